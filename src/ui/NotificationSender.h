#pragma once
// The one thread of the process that sends desktop notifications. Reaching the session bus the
// first time, and each send, may wait as long as the bus makes it; only this thread waits. What
// waits to be sent is bounded: beyond kMaxWaiting the oldest is dropped.

#include <QDBusConnection>
#include <QDBusMessage>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace lunvex {

class NotificationSender {
public:
    static constexpr std::size_t kMaxWaiting = 16;

    // The process's sender, started at the first use and never ended (the process ends it).
    static NotificationSender& Instance();

    // Queues `call` for `connection`, or for the session bus when there is none; returns at once.
    void Post(std::optional<QDBusConnection> connection, QDBusMessage call);

private:
    struct Item {
        std::optional<QDBusConnection> connection;
        QDBusMessage call;
    };

    NotificationSender();
    void Run();
    void Send(Item& item);

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Item> waiting_;
    bool warned_ = false;  // sending thread only
};

}  // namespace lunvex
