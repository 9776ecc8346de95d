#pragma once
// The one thread of the process that sends desktop notifications. Reaching the session bus the
// first time, and each send, may wait as long as the bus makes it; only this thread waits. What
// waits to be sent is bounded: beyond kMaxWaiting the oldest is dropped.

#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace lunvex {

class NotificationSender {
public:
    static constexpr std::size_t kMaxWaiting = 16;

    // How long the application's end waits for a send under way.
    static constexpr std::chrono::seconds kEndWait{2};

    // The process's sender, started at the first use. It ends with the application object: what
    // still waits is dropped and a send under way is waited for (up to kEndWait), so that the
    // bus's own state is never torn down under it.
    static NotificationSender& Instance();

    // Queues `call` for `connection`, or for the session bus when there is none; returns at once.
    // After the end, nothing is sent.
    void Post(std::optional<QDBusConnection> connection, QDBusMessage call);

private:
    struct Item {
        std::optional<QDBusConnection> connection;
        QDBusMessage call;
    };

    NotificationSender();
    void Run();
    void Send(Item& item);
    void End();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable ended_;
    std::deque<Item> waiting_;
    bool ending_ = false;
    bool stopped_ = false;  // the thread left its loop
    bool warned_ = false;   // sending thread only
};

}  // namespace lunvex
