#include "ui/TabPageShifter.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>

namespace lunvex {

TabPageShifter::TabPageShifter(QTabWidget& tab) : QObject(&tab), tab_(tab) {
    tab_.installEventFilter(this);
    // The pages sit in this inner stack, which can move or resize without the tab widget doing so.
    if (auto* stack = tab_.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        stack->installEventFilter(this);
    }
}

void TabPageShifter::Track(QWidget& control, QPoint designedTopLeft) {
    tracked_.push_back({&control, designedTopLeft, QPoint(0, 0)});
    Apply();
}

void TabPageShifter::Apply() {
    for (const Tracked& entry : tracked_) {
        if (!entry.control) {
            continue;
        }
        QWidget* page = entry.control->parentWidget();
        const QPoint pageOffset = page->mapTo(&tab_, QPoint(0, 0));
        entry.control->move(entry.designedTopLeft + entry.shift - pageOffset);
    }
}

bool TabPageShifter::Shift(const QWidget& control, QPoint by) {
    for (Tracked& entry : tracked_) {
        if (entry.control == &control) {
            entry.shift = by;
            Apply();
            return true;
        }
    }
    return false;
}

bool TabPageShifter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            Apply();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lunvex
