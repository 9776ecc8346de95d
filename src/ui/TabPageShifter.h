#pragma once
// Keeps the controls of a tab control's pages where the form puts them relative to the tab
// control itself. Qt places page widgets below the tab bar (and that offset changes with the
// style and the caption font), so each control is moved by the page's current offset whenever
// the page area moves or resizes.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <vector>

class QTabWidget;
class QWidget;

namespace lunvex {

class TabPageShifter : public QObject {
    Q_OBJECT
public:
    explicit TabPageShifter(QTabWidget& tab);

    // `control` lies on a page of the tab; `designedTopLeft` is relative to the tab control.
    void Track(QWidget& control, QPoint designedTopLeft);
    // Moves every tracked control to its designed place for the current page offsets.
    void Apply();
    // Places a tracked `control` `by` away from its designed place from now on (a control below
    // one that grew with the window); false when it is not tracked here.
    bool Shift(const QWidget& control, QPoint by);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tracked {
        QPointer<QWidget> control;
        QPoint designedTopLeft;
        QPoint shift;
    };
    QTabWidget& tab_;
    std::vector<Tracked> tracked_;
};

}  // namespace lunvex
