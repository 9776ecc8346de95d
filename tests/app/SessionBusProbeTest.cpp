// The session bus asked before the toolkit is: a bus that accepts and never answers is found
// within the limit and left out of the run (the toolkit's own use then fails at once); a bus
// that answers, refuses, or is not set is left alone.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/SessionBusProbe.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

// A bus socket that takes connections and either never answers or answers the handshake.
class FakeBus {
public:
    FakeBus(const std::string& path, bool answers, bool abstract = false) : answers_(answers) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path + (abstract ? 1 : 0), path.size());
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        server_ = std::thread([this] { Serve(); });
    }
    ~FakeBus() {
        ::shutdown(listener_, SHUT_RDWR);
        server_.join();
        ::close(listener_);
    }

private:
    void Serve() {
        for (;;) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                return;
            }
            char buffer[128];
            if (::read(client, buffer, sizeof buffer) > 0 && answers_) {
                const std::string_view reply = "REJECTED EXTERNAL\r\n";
                [[maybe_unused]] const ssize_t sent = ::write(client, reply.data(), reply.size());
            }
            clients_.push_back(client);  // held open, as a hanging bus holds it
        }
    }

    int listener_ = -1;
    bool answers_;
    std::vector<int> clients_;
    std::thread server_;
};

void SetBus(const std::string& address) {
    address.empty() ? unsetenv("DBUS_SESSION_BUS_ADDRESS")
                    : setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

// Without a session bus, none is to be launched for the program (it would outlive it): the
// address is pointed nowhere. A bus at $XDG_RUNTIME_DIR/bus is a session bus.
TEST(SessionBusProbe, WithoutASessionBusNoneIsLaunched) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
    SetBus("");
    EXPECT_FALSE(HasSessionBus());
    EXPECT_NE(LeaveOutAHangingSessionBus(500ms).find("no session bus"), std::string::npos);
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                 "unix:path=/nonexistent/lunvex-no-session-bus");
    {
        FakeBus usual(runtime.filePath(QStringLiteral("bus")).toStdString(), true);
        SetBus("");
        EXPECT_TRUE(HasSessionBus());
        EXPECT_EQ(LeaveOutAHangingSessionBus(500ms), "");
        EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    }
    savedRuntime.isNull() ? unsetenv("XDG_RUNTIME_DIR")
                          : setenv("XDG_RUNTIME_DIR", savedRuntime.constData(), 1);
}

TEST(SessionBusProbe, OnlyABusThatAcceptsAndNeverAnswersHangs) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string stuckPath = folder.filePath(QStringLiteral("stuck")).toStdString();
    const std::string answeringPath = folder.filePath(QStringLiteral("answering")).toStdString();
    const std::string abstractName = "lunvex-probe-test-" + std::to_string(getpid());
    FakeBus stuck(stuckPath, false);
    FakeBus answering(answeringPath, true);
    FakeBus stuckAbstract(abstractName, false, true);
    const struct {
        std::string address;
        bool hangs;
    } cases[] = {
        {"", false},
        {"unix:path=/nonexistent/bus", false},
        {"tcp:host=127.0.0.1,port=1", false},
        {"unix:path=" + answeringPath + ",guid=0123", false},
        {"unix:path=" + stuckPath, true},
        {"tcp:host=127.0.0.1,port=1;unix:path=" + stuckPath, true},
        {"unix:abstract=" + abstractName, true},
    };
    for (const auto& c : cases) {
        SetBus(c.address);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(SessionBusHangs(500ms), c.hangs) << c.address;
        EXPECT_LT(elapsed.elapsed(), 3000) << c.address;
    }

    // Left out, the bus costs the toolkit nothing: its first use fails at once.
    SetBus("unix:path=" + stuckPath);
    EXPECT_FALSE(LeaveOutAHangingSessionBus(500ms).empty());
    SetBus("unix:path=" + answeringPath);
    EXPECT_TRUE(LeaveOutAHangingSessionBus(500ms).empty());
    SetBus("unix:path=" + stuckPath);
    ASSERT_FALSE(LeaveOutAHangingSessionBus(500ms).empty());
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    EXPECT_LT(elapsed.elapsed(), 3000);
}

}  // namespace
}  // namespace lunvex
