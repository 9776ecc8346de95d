/*
 * Polls for the active modal window from a timer, so that tests can get past dialogs that block in
 * their own event loop. Each poll deals with at most one window: message boxes are recorded and
 * answered, other dialogs are named and passed to the handler.
 */
#include "support/MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QThread>

namespace lunvex::testing {

MessageBoxWatcher::MessageBoxWatcher(int pollIntervalMs, QObject* parent) : QObject(parent) {
    timer_.setInterval(pollIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MessageBoxWatcher::Poll);
    timer_.start();
}

QStringList MessageBoxWatcher::Texts() const {
    QStringList texts;
    for (const SeenMessageBox& box : seen_) {
        texts << box.text;
    }
    return texts;
}

void MessageBoxWatcher::Clear() {
    seen_.clear();
    dialogNames_.clear();
}

bool MessageBoxWatcher::WaitForCount(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The count is the total since the last Clear, not the number of new boxes. Events must be
    // processed here, since the timer that calls Poll fires only from an event loop; the short
    // sleep keeps the wait from spinning.
    while (Count() < count && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return Count() >= count;
}

void MessageBoxWatcher::SetDialogHandler(std::function<void(QDialog&)> handler) {
    dialogHandler_ = std::move(handler);
}

void MessageBoxWatcher::SetQuestionAnswerer(std::function<void(QMessageBox&)> answerer) {
    questionAnswerer_ = std::move(answerer);
}

void MessageBoxWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Recorded before it is answered, while the box is certain to exist. A box that its
        // answerer leaves open is recorded again at the next poll.
        seen_.push_back({box->objectName(), box->windowTitle(), box->text(),
                         static_cast<int>(box->buttons().size()),
                         box->windowModality() == Qt::ApplicationModal});
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok != nullptr) {
            ok->click();
        } else if (questionAnswerer_) {
            questionAnswerer_(*box);
        } else {
            box->done(0);
        }
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    // A dialog already with the handler is not recorded or handed over a second time if Poll is
    // entered meanwhile.
    if (dialog == nullptr || dialog == handling_) {
        return;
    }
    dialogNames_ << dialog->objectName();
    handling_ = dialog;
    if (dialogHandler_) {
        dialogHandler_(*dialog);
    } else {
        dialog->reject();
    }
    handling_ = nullptr;
}

}  // namespace lunvex::testing
