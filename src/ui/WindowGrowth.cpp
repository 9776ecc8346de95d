#include "ui/WindowGrowth.h"

#include <QEvent>
#include <QTabWidget>
#include <QWidget>

#include "ui/TabPageShifter.h"

namespace lunvex {

namespace {

// Moves `control` by `by` from `designedPlace`; a control of a tab page through the page's
// shifter, which places it again whenever the page moves.
void PlaceShifted(QWidget& control, QPoint designedPlace, QPoint by) {
    for (QWidget* up = control.parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* tab = qobject_cast<QTabWidget*>(up)) {
            auto* shifter = tab->findChild<TabPageShifter*>(QString(), Qt::FindDirectChildrenOnly);
            if (shifter != nullptr && shifter->Shift(control, by)) {
                return;
            }
            break;
        }
    }
    control.move(designedPlace + by);
}

}  // namespace

WindowGrowth::WindowGrowth(QWidget& form)
    : QObject(&form), window_(form), designedSize_(form.size()) {
    window_.setMinimumSize(designedSize_);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_.installEventFilter(this);
}

void WindowGrowth::Grow(QWidget& control, unsigned directions, Share heightShare) {
    growing_.push_back({&control, control.size(), control.pos(), directions, heightShare, false});
    Apply();
}

void WindowGrowth::MoveDownByUpperHalf(QWidget& control) {
    growing_.push_back({&control, control.size(), control.pos(), 0, kUpperHalf, true});
    Apply();
}

bool WindowGrowth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Resize) {
        Apply();
    }
    return QObject::eventFilter(watched, event);
}

void WindowGrowth::Apply() {
    const QSize extra = (window_.size() - designedSize_).expandedTo(QSize(0, 0));
    const int upperHalf = extra.height() / 2;
    const auto heightOf = [&](Share share) {
        return share == kAll ? extra.height()
                             : (share == kUpperHalf ? upperHalf : extra.height() - upperHalf);
    };
    for (const Growing& entry : growing_) {
        if (!entry.control) {
            continue;
        }
        if (entry.movesDown) {
            PlaceShifted(*entry.control, entry.designedPlace, QPoint(0, upperHalf));
            continue;
        }
        const int width =
            entry.designedSize.width() + ((entry.directions & kWider) != 0 ? extra.width() : 0);
        const int height = entry.designedSize.height() +
                           ((entry.directions & kTaller) != 0 ? heightOf(entry.heightShare) : 0);
        entry.control->resize(width, height);
        if (entry.heightShare == kLowerHalf) {
            PlaceShifted(*entry.control, entry.designedPlace, QPoint(0, upperHalf));
        }
    }
}

}  // namespace lunvex
