#include "app/SessionBusProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace lunvex {

namespace {

using Clock = std::chrono::steady_clock;

// The socket address of the first unix entry of a D-Bus address list
// ("unix:path=/run/user/1000/bus,guid=…;…"); nothing when there is none.
std::optional<sockaddr_un> UnixAddress(std::string_view addresses) {
    while (!addresses.empty()) {
        const std::size_t end = addresses.find(';');
        std::string_view entry = addresses.substr(0, end);
        // Moves on to the next entry before this one is judged, so that continue cannot loop
        // forever; after the last entry the list becomes empty.
        addresses = end == std::string_view::npos ? std::string_view() : addresses.substr(end + 1);
        if (!entry.starts_with("unix:")) {
            continue;
        }
        entry.remove_prefix(5);
        for (std::string_view key : {"path=", "abstract="}) {
            const std::size_t at = entry.find(key);
            // The key must open the entry or follow a comma, so the tail of a longer key does not
            // count.
            if (at == std::string_view::npos || (at > 0 && entry[at - 1] != ',')) {
                continue;
            }
            std::string_view value = entry.substr(at + key.size());
            value = value.substr(0, value.find(','));
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const bool abstract = key == "abstract=";
            // A path must leave room for its ending zero: where sun_path has 108 bytes, 107
            // characters fit and 108 do not. A value that does not fit ends the search, and later
            // entries are not tried.
            if (value.empty() || value.size() + (abstract ? 1 : 0) >= sizeof address.sun_path) {
                return std::nullopt;
            }
            value.copy(address.sun_path + (abstract ? 1 : 0), value.size());
            return address;
        }
    }
    return std::nullopt;
}

// Waits for `events` on `fd` until `deadline`; false on time-out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Computed anew on each round, so a poll interrupted by a signal goes on with the time
        // left, not the full time. Less than one millisecond rounds to 0 and counts as time-out.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Connected to the bus, the client's first words; true when the bus says anything back (or
// closes) before `deadline`.
bool Answers(int fd, Clock::time_point deadline) {
    // EXTERNAL takes the user id as the hex codes of its decimal digits: 1000 becomes "31303030".
    std::string hexUid;
    for (const char digit : std::to_string(getuid())) {
        constexpr std::string_view hex = "0123456789abcdef";
        hexUid += hex[static_cast<unsigned char>(digit) >> 4];
        hexUid += hex[static_cast<unsigned char>(digit) & 0xf];
    }
    // The protocol wants a zero byte before the first command; it is added as a one-character
    // string because a literal beginning with it would be read as empty.
    const std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + hexUid + "\r\n";
    if (!WaitFor(fd, POLLOUT, deadline) ||
        send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
        return true;  // it went away: the toolkit will find out at once
    }
    return WaitFor(fd, POLLIN, deadline);
}

// Where the address points when the bus is left out: every use fails at once.
constexpr const char* kNoSessionBus = "unix:path=/nonexistent/lunvex-no-session-bus";

}  // namespace

bool SessionBusHangs(std::chrono::milliseconds limit) {
    const char* addresses = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<sockaddr_un> address = UnixAddress(addresses ? addresses : "");
    if (!address) {
        return false;
    }
    // One deadline covers connecting, sending and the reply, so the steps together stay within the
    // limit.
    const Clock::time_point deadline = Clock::now() + limit;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool hangs = false;
    const int connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    if (connected == 0 || errno == EINPROGRESS || errno == EAGAIN) {
        // A socket that has become writable may still have failed to connect; SO_ERROR tells
        // which, and a failed connection is not a hang.
        int error = 0;
        socklen_t length = sizeof error;
        const bool ready = connected == 0 || WaitFor(fd, POLLOUT, deadline);
        if (!ready) {
            hangs = true;  // not even the connection is taken up
        } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
            hangs = !Answers(fd, deadline);
        }
    }
    close(fd);
    return hangs;
}

bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime != nullptr && *runtime != '\0' &&
           stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

std::string LeaveOutAHangingSessionBus(std::chrono::milliseconds limit) {
    if (!HasSessionBus()) {
        // Else the bus libraries would launch a bus of their own (dbus-launch), which would
        // outlive this process with whatever it activated.
        setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
        return "no session bus; going on without it (no desktop notifications, no secret store)";
    }
    if (!SessionBusHangs(limit)) {
        return {};
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
    return "the session bus does not answer; going on without it (no desktop notifications)";
}

}  // namespace lunvex
