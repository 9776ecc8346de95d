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
    : QObject(&combo), combo_(combo), edit_(edit) {
    // Asking the combo box for its list would make the list now, for every station box at the
    // window's start; the list's frame is polished as it first opens, and says so to the combo.
    combo.installEventFilter(this);
}

// `popup` is a child of the combo box just polished: the frame that holds the list, once Qt
// has made it.
void PopupTypingForwarder::WatchListOf(QObject* popup) {
    auto* list = popup->findChild<QAbstractItemView*>();
    if (list != nullptr && list != watchedList_) {
        list->installEventFilter(this);
        watchedList_ = list;
    }
}

bool PopupTypingForwarder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &combo_) {
        if (event->type() == QEvent::ChildPolished) {
            WatchListOf(static_cast<QChildEvent*>(event)->child());
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && EditsTheLine(*static_cast<QKeyEvent*>(event))) {
        QCoreApplication::sendEvent(&edit_, event);
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        QCoreApplication::sendEvent(&edit_, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lunvex
