#include "ui/WindowGrowth.h"

#include <QEvent>
#include <QWidget>

namespace lunvex {

WindowGrowth::WindowGrowth(QWidget& form)
    : QObject(&form), window_(form), designedSize_(form.size()) {
    window_.setMinimumSize(designedSize_);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_.installEventFilter(this);
}

void WindowGrowth::Grow(QWidget& control, unsigned directions) {
    growing_.push_back({&control, control.size(), directions});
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
    for (const Growing& entry : growing_) {
        if (!entry.control) {
            continue;
        }
        const int width =
            entry.designedSize.width() + ((entry.directions & kWider) != 0 ? extra.width() : 0);
        const int height =
            entry.designedSize.height() + ((entry.directions & kTaller) != 0 ? extra.height() : 0);
        entry.control->resize(width, height);
    }
}

}  // namespace lunvex
