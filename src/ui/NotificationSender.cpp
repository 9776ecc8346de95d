#include "ui/NotificationSender.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <thread>

namespace lunvex {

NotificationSender& NotificationSender::Instance() {
    // Never destroyed: its thread may be waiting on the bus when the process ends.
    static auto* sender = new NotificationSender;
    return *sender;
}

NotificationSender::NotificationSender() {
    std::thread([this] { Run(); }).detach();
    // Run from the application object's destructor, before the bus's global state goes.
    qAddPostRoutine([] { Instance().End(); });
}

void NotificationSender::End() {
    std::unique_lock lock(mutex_);
    ending_ = true;
    waiting_.clear();
    posted_.notify_one();
    ended_.wait_for(lock, kEndWait, [this] { return stopped_; });
}

void NotificationSender::Post(std::optional<QDBusConnection> connection, QDBusMessage call) {
    {
        std::lock_guard lock(mutex_);
        if (ending_) {
            return;
        }
        if (waiting_.size() == kMaxWaiting) {
            waiting_.pop_front();
        }
        waiting_.push_back({std::move(connection), std::move(call)});
    }
    posted_.notify_one();
}

void NotificationSender::Run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (ending_) {
                stopped_ = true;
                ended_.notify_all();
                return;
            }
            item = std::move(waiting_.front());
            waiting_.pop_front();
        }
        Send(item);
    }
}

void NotificationSender::Send(Item& item) {
    if (!item.connection) {
        item.connection = QDBusConnection::sessionBus();
    }
    // No reply is awaited: an absent service answers with an error that nobody needs.
    if (item.connection->isConnected() && item.connection->send(item.call)) {
        return;
    }
    if (!warned_) {
        warned_ = true;
        qWarning("lunvex: desktop notifications cannot be sent: %s",
                 qPrintable(item.connection->lastError().message()));
    }
}

}  // namespace lunvex
