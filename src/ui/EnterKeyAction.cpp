/*
 * Works as an event filter parented to its owner, so one object can serve several widgets.
 */
#include "ui/EnterKeyAction.h"

#include <QKeyEvent>
#include <QWidget>

namespace lunvex {

EnterKeyAction::EnterKeyAction(QObject& owner, std::function<void()> action)
    : QObject(&owner), action_(std::move(action)) {}

void EnterKeyAction::Watch(QWidget& widget) {
    widget.installEventFilter(this);
}

bool EnterKeyAction::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Enter is the key on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            action_();
            // Returning true keeps the widget from handling the key itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lunvex
