#pragma once
// Keeps a window inside its screen's free area: a window larger than that area (the main window
// or a tall dialog at a scale factor of 2 on a 1600x1000 screen) is made as large as the area
// allows, its frame included, and moved inside it. A window manager adds the frame, and may move
// the window, some time after the window shows: until a fit has seen the frame, every move or
// resize is fitted again, so the title bar never pushes the bottom of the window (its horizontal
// scroll bar, a dialog's buttons) off the screen.

#include <QObject>

class QEvent;
class QWidget;

namespace lunvex {

class ScreenFit : public QObject {
    Q_OBJECT
public:
    // Fits `window` (a top-level widget) from now on; owned by it.
    static void Keep(QWidget& window);

    // Fits `window` once, now.
    static void FitNow(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenFit(QWidget& window);
    void FitSoon();

    QWidget& window_;
    bool frameSeen_ = false;
    bool fitPending_ = false;
};

}  // namespace lunvex
