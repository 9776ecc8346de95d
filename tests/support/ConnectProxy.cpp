/*
 * Runs a small tunnelling proxy on loopback with blocking sockets. One thread accepts clients, and
 * each client gets a thread that reads the request head, records it, dials the target and then
 * copies bytes both ways until one side ends. The mutex covers the request list, the sockets and
 * the stop flag, which the threads share with the caller. Stopping shuts the recorded sockets
 * down, which wakes the threads from their blocking calls, and closes them after the threads are
 * joined.
 */
#include "support/ConnectProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace lunvex::testing {
namespace {

bool SendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end
        // the whole test process. A send may take only part of the data, hence the loop.
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The request head up to its blank line; empty when the peer closed first.
std::string ReadHead(int socket) {
    std::string head;
    char c = 0;
    while (head.size() < 16384 && !head.ends_with("\r\n\r\n")) {
        // One byte at a time, so nothing after the blank line is consumed: those bytes belong to
        // the tunnel and must stay in the socket for Relay.
        if (recv(socket, &c, 1, 0) != 1) {
            return {};
        }
        head += c;
    }
    return head;
}

std::string HeaderValue(const std::string& head, const std::string& name) {
    // The line break in front ties the name to the start of a header line; the match is
    // case-sensitive.
    const std::size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) {
        return {};
    }
    // The 4 covers the leading line break and the ": " after the name.
    const std::size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

int ConnectTo(const std::string& target) {
    const std::size_t colon = target.rfind(':');
    if (colon == std::string::npos) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(target.substr(colon + 1))));
    if (inet_pton(AF_INET, target.substr(0, colon).c_str(), &address.sin_addr) != 1) {
        return -1;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

}  // namespace

ConnectProxy::~ConnectProxy() {
    Stop();
}

bool ConnectProxy::Start() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // The port is still 0 at bind, so the kernel picks a free one, and getsockname writes it back
    // into the address.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return false;
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void ConnectProxy::Stop() {
    {
        // The lock is released before the joins, because the threads need it to finish. A second
        // call, such as the destructor's, returns at the flag.
        std::lock_guard lock(mutex_);
        if (stopping_ || listener_ < 0) {
            return;
        }
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        for (const int socket : sockets_) {
            shutdown(socket, SHUT_RDWR);
        }
    }
    acceptThread_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    for (const int socket : sockets_) {
        close(socket);
    }
    close(listener_);
}

std::string ConnectProxy::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<SeenConnect> ConnectProxy::Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void ConnectProxy::AcceptLoop() {
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(mutex_);
        // A client accepted while Stop ran is not among the sockets it shut down, so it is closed
        // here and gets no thread.
        if (client < 0 || stopping_) {
            if (client >= 0) {
                close(client);
            }
            return;
        }
        sockets_.push_back(client);
        connections_.emplace_back([this, client] { Serve(client); });
    }
}

void ConnectProxy::Serve(int client) {
    const std::string head = ReadHead(client);
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    if (!line.starts_with("CONNECT ")) {
        const char* refused = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n";
        SendAll(client, refused, std::strlen(refused));
        return;
    }
    const std::string target = line.substr(8, line.find(' ', 8) - 8);
    {
        std::lock_guard lock(mutex_);
        seen_.push_back({target, HeaderValue(head, "Proxy-Authorization")});
    }
    const int upstream = ConnectTo(target);
    if (upstream < 0) {
        const char* refused = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
        SendAll(client, refused, std::strlen(refused));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        sockets_.push_back(upstream);
        // Stop may have gone through the sockets before this one was added.
        if (stopping_) {
            shutdown(upstream, SHUT_RDWR);
        }
    }
    const char* established = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (SendAll(client, established, std::strlen(established))) {
        Relay(client, upstream);
    }
}

void ConnectProxy::Relay(int client, int upstream) {
    pollfd sockets[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    char buffer[16384];
    for (;;) {
        if (poll(sockets, 2, -1) <= 0) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if ((sockets[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t got = recv(sockets[i].fd, buffer, sizeof(buffer), 0);
            // 1 - i is the opposite side. End of stream or an error on either side ends both
            // directions.
            if (got <= 0 || !SendAll(sockets[1 - i].fd, buffer, static_cast<std::size_t>(got))) {
                shutdown(client, SHUT_RDWR);
                shutdown(upstream, SHUT_RDWR);
                return;
            }
        }
    }
}

}  // namespace lunvex::testing
