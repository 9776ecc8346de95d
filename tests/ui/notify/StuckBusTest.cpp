// A session bus that accepts the connection and never answers: notifications are handed to the
// sending thread at once, the window's thread keeps running its events while that thread waits
// on the bus, and when the bus goes away the cost is one warning line.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ui/DesktopNotifier.h"

namespace lunvex {
namespace {

// A Unix socket that takes one connection, reads what comes and never answers.
class StuckBus {
public:
    explicit StuckBus(const QString& path) : path_(path.toStdString()) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        listening_ =
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 4) == 0;
        if (listening_) {
            reader_ = std::thread([this] { Read(); });
        }
    }
    ~StuckBus() { Close(); }

    bool Listening() const { return listening_; }
    std::string Address() const { return "unix:path=" + path_; }
    // True once a client connected and sent something.
    bool Contacted() const { return contacted_; }
    // Ends the connection and the socket: the client's wait ends.
    void Close() {
        std::call_once(closed_, [this] {
            ::shutdown(listener_, SHUT_RDWR);
            const int client = client_.exchange(-1);
            if (client >= 0) {
                ::shutdown(client, SHUT_RDWR);
            }
            if (reader_.joinable()) {
                reader_.join();
            }
            ::close(listener_);
            ::unlink(path_.c_str());
        });
    }

private:
    void Read() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        client_ = client;
        char buffer[256];
        while (::read(client, buffer, sizeof buffer) > 0) {
            contacted_ = true;
        }
        ::close(client);
    }

    std::string path_;
    int listener_ = -1;
    bool listening_ = false;
    std::atomic<int> client_ = -1;
    std::atomic<bool> contacted_ = false;
    std::thread reader_;
    std::once_flag closed_;
};

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::mutex warningsMutex;
QStringList warnings;

void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) {
        std::lock_guard lock(warningsMutex);
        warnings << text;
    }
}

int NotifierWarnings() {
    std::lock_guard lock(warningsMutex);
    return static_cast<int>(warnings.filter(QStringLiteral("desktop notifications")).size());
}

TEST(DesktopNotifierStuckBus, TheWindowThreadNeverWaitsOnABusThatDoesNotAnswer) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    StuckBus bus(folder.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(bus.Listening());
    // Nothing in this process has reached the session bus yet: the notifier's is this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.Address()));
    qInstallMessageHandler(KeepWarnings);

    QElapsedTimer elapsed;
    elapsed.start();
    DesktopNotifier notifier;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(notifier.Notify(QStringLiteral("购票成功"), QStringLiteral("G101")));
    }
    EXPECT_LT(elapsed.elapsed(), 200);

    // The sending thread is on the bus, waiting for an answer; this thread's timer keeps ticking.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    ASSERT_TRUE(RunUntil([&bus] { return bus.Contacted(); }, 10000));
    const int before = ticks;
    EXPECT_TRUE(RunUntil([&] { return ticks >= before + 5; }, 5000));
    EXPECT_TRUE(notifier.Notify(QStringLiteral("登录失效"), QString()));
    EXPECT_LT(elapsed.elapsed(), 15000);

    // The bus goes away: one warning line, for all the notifications that were not sent.
    bus.Close();
    ASSERT_TRUE(RunUntil([] { return NotifierWarnings() > 0; }, 60000));
    EXPECT_EQ(NotifierWarnings(), 1);
    qInstallMessageHandler(nullptr);
}

}  // namespace
}  // namespace lunvex
