#pragma once
// Lets a fixed-geometry form grow past its design size: the controls named to grow take the
// extra width, height or both, and every other control keeps its designed place and size. The
// form cannot be made smaller than its design (in a scroll area, a smaller window scrolls it).

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <vector>

class QWidget;

namespace lunvex {

class WindowGrowth : public QObject {
    Q_OBJECT
public:
    enum Direction : unsigned { kWider = 1u, kTaller = 2u, kBoth = kWider | kTaller };

    // `form` (the window, or the page that holds its controls) is at its design size now.
    explicit WindowGrowth(QWidget& form);

    // `control` (at its designed size) grows with the window in `directions`; taller by the
    // given half of the extra height when `heightShare` is kUpperHalf or kLowerHalf.
    enum Share { kAll, kUpperHalf, kLowerHalf };
    void Grow(QWidget& control, unsigned directions, Share heightShare = kAll);
    // `control` keeps its size and moves down by the upper half of the extra height: it lies
    // below a control that takes that half.
    void MoveDownByUpperHalf(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Growing {
        QPointer<QWidget> control;
        QSize designedSize;
        QPoint designedPlace;
        unsigned directions;
        Share heightShare;
        bool movesDown;
    };
    void Apply();

    QWidget& window_;
    QSize designedSize_;
    std::vector<Growing> growing_;
};

}  // namespace lunvex
