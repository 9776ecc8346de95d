/*
 * Sorts each key press that reaches the combo box's open list: keys that edit a line go to the
 * edit box, and the rest stay with the list.
 */
#include "ui/account/PopupTypingForwarder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace lunvex {

namespace {

// Special keys are settled by code, because Return, Tab and Escape can carry a control character
// as text. Other keys count by their text: "a" is printable and edits the line, while Shift alone
// has no text and stays with the list.
bool EditsTheLine(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

PopupTypingForwarder::PopupTypingForwarder(QComboBox& combo, QLineEdit& edit)
    : QObject(&combo), edit_(edit) {
    combo.view()->installEventFilter(this);
}

bool PopupTypingForwarder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && EditsTheLine(*static_cast<QKeyEvent*>(event))) {
        QCoreApplication::sendEvent(&edit_, event);
        return true;
    }
    // Characters composed in an input method, such as Chinese ones, arrive as this event and not
    // as key presses.
    if (event->type() == QEvent::InputMethod) {
        QCoreApplication::sendEvent(&edit_, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lunvex
