#include "ui/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace lunvex {

void ScreenFit::Keep(QWidget& window) {
    window.installEventFilter(new ScreenFit(window));
    FitNow(window);
}

ScreenFit::ScreenFit(QWidget& window) : QObject(&window), window_(window) {}

void ScreenFit::FitNow(QWidget& window) {
    const QScreen* shownOn = window.screen();
    if (shownOn == nullptr) {
        return;
    }
    const QRect room = shownOn->availableGeometry();
    const QSize frame =
        window.isVisible() ? window.frameGeometry().size() - window.size() : QSize(0, 0);
    const QSize fitting = window.size().boundedTo(room.size() - frame);
    if (fitting != window.size()) {
        window.resize(fitting);
    }
    QRect outer(window.pos(), fitting + frame);
    if (!room.contains(outer)) {
        outer.moveLeft(std::clamp(outer.left(), room.left(), room.right() + 1 - outer.width()));
        outer.moveTop(std::clamp(outer.top(), room.top(), room.bottom() + 1 - outer.height()));
        window.move(outer.topLeft());
    }
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &window_ &&
        (type == QEvent::Show ||
         (!frameSeen_ && (type == QEvent::Move || type == QEvent::Resize)))) {
        FitSoon();
    }
    return QObject::eventFilter(watched, event);
}

// After the event: the window manager's frame and position are known by then, if it set them.
void ScreenFit::FitSoon() {
    if (fitPending_) {
        return;
    }
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        if (window_.isVisible() && window_.frameGeometry().size() != window_.size()) {
            frameSeen_ = true;
        }
        FitNow(window_);
    });
}

}  // namespace lunvex
