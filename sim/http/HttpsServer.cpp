#include "sim/http/HttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <exception>

#include "sim/http/HttpWire.h"
#include "sim/http/TlsStream.h"

namespace lunvex::sim {
namespace {

constexpr int kHandshakeTimeoutSeconds = 5;
constexpr int kIdleTimeoutMs = 15000;

std::string PeerAddress(int socket) {
    sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    char text[INET_ADDRSTRLEN] = {};
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text)) == nullptr) {
        return {};
    }
    return text;
}
constexpr int kTransferTimeoutSeconds = 30;
constexpr std::size_t kMaxConnections = 512;
constexpr int kListenBacklog = 1024;

void IgnoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
    }
}

SSL_CTX* MakeContext(const std::string& certFile, const std::string& keyFile) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

void SetSocketTimeouts(int socket, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void SetSocketOptions(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    SetSocketTimeouts(socket, kHandshakeTimeoutSeconds);
}

HttpReply CallHandler(const HttpsServer::Handler& handler, const HttpRequest& request) {
    try {
        return handler(request);
    } catch (const std::exception&) {
        HttpReply reply;
        reply.status = 500;
        return reply;
    }
}

}  // namespace

HttpsServer::HttpsServer(Handler handler) : handler_(std::move(handler)) {}

HttpsServer::~HttpsServer() {
    Stop();
}

bool HttpsServer::Start(int port, const std::string& certFile, const std::string& keyFile) {
    if (acceptThread_.joinable()) {
        return false;
    }
    IgnoreBrokenPipes();
    context_ = MakeContext(certFile, keyFile);
    if (context_ == nullptr || !Listen(port)) {
        Stop();
        return false;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        Stop();
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    stopping_ = false;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

bool HttpsServer::Listen(int port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        return false;
    }
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, kListenBacklog) != 0) {
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void HttpsServer::Stop() {
    stopping_ = true;
    stopSignal_.notify_all();
    if (acceptThread_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
        acceptThread_.join();
    }
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        for (const auto& connection : connections_) {
            if (connection->socket >= 0) {
                shutdown(connection->socket, SHUT_RDWR);
            }
        }
        connections.swap(connections_);
    }
    for (const auto& connection : connections) {
        connection->thread.join();
    }
    for (int* descriptor : {&listener_, &wakeRead_, &wakeWrite_}) {
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    }
    if (context_ != nullptr) {
        SSL_CTX_free(context_);
        context_ = nullptr;
    }
}

void HttpsServer::AcceptLoop() {
    pollfd watched[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    while (!stopping_) {
        const int ready = poll(watched, 2, 1000);
        ReapFinished();
        if (ready <= 0 || (watched[1].revents & POLLIN) != 0) {
            continue;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0) {
                Admit(socket);
            }
        }
    }
}

void HttpsServer::Admit(int socket) {
    SetSocketOptions(socket);
    std::lock_guard lock(mutex_);
    if (stopping_ || !MakeRoom()) {
        close(socket);
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    Connection& admitted = *connection;
    connections_.push_back(std::move(connection));
    admitted.thread = std::thread([this, &admitted] { Serve(admitted); });
}

bool HttpsServer::MakeRoom() {
    std::size_t open = 0;
    Connection* oldestIdle = nullptr;
    for (const auto& connection : connections_) {
        if (connection->evicted || connection->finished || connection->socket < 0) {
            continue;
        }
        ++open;
        if (connection->idle &&
            (oldestIdle == nullptr || connection->idleSince < oldestIdle->idleSince)) {
            oldestIdle = connection.get();
        }
    }
    if (open < kMaxConnections) {
        return true;
    }
    if (oldestIdle == nullptr) {
        return false;
    }
    // Its thread sees the end of the stream and closes the connection.
    shutdown(oldestIdle->socket, SHUT_RDWR);
    oldestIdle->evicted = true;
    return true;
}

void HttpsServer::MarkIdle(Connection& connection, bool idle) {
    std::lock_guard lock(mutex_);
    connection.idle = idle;
    connection.idleSince = Clock::now();
}

void HttpsServer::ReapFinished() {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpsServer::Serve(Connection& connection) {
    {
        TlsStream stream(context_, connection.socket);
        bool open = stream.Handshake();
        if (open) {
            SetSocketTimeouts(connection.socket, kTransferTimeoutSeconds);
        }
        while (open && !stopping_) {
            MarkIdle(connection, true);
            if (!stream.WaitReadable(kIdleTimeoutMs)) {
                break;
            }
            MarkIdle(connection, false);
            HttpRequest request;
            request.peerAddress = PeerAddress(connection.socket);
            const RequestRead read = ReadRequest(stream, request);
            if (read.outcome == RequestRead::Outcome::Request) {
                open = Answer(stream, connection, request, read.keepAlive);
            } else {
                if (read.outcome == RequestRead::Outcome::Refused) {
                    Refuse(stream, read.refusalStatus);
                }
                open = false;
            }
        }
        stream.Close();
    }
    CloseSocket(connection);
    connection.finished = true;
}

bool HttpsServer::Answer(TlsStream& stream, Connection& connection, const HttpRequest& request,
                         bool keepAlive) {
    const HttpReply reply = CallHandler(handler_, request);
    if (reply.delayMs > 0 && !PauseUnlessStopping(reply.delayMs)) {
        return false;
    }
    if (reply.resetConnection) {
        ResetSocket(connection);
        return false;
    }
    return stream.WriteAll(FormatReply(reply, keepAlive)) && keepAlive;
}

void HttpsServer::Refuse(TlsStream& stream, int status) {
    HttpReply reply;
    reply.status = status;
    stream.WriteAll(FormatReply(reply, false));
}

bool HttpsServer::PauseUnlessStopping(int delayMs) {
    std::unique_lock lock(mutex_);
    return !stopSignal_.wait_for(lock, std::chrono::milliseconds(delayMs),
                                 [this] { return stopping_.load(); });
}

// Closes the connection with a TCP reset. The descriptor number stays taken by an unconnected
// socket until the connection's normal clean-up, so nothing else can reuse it meanwhile.
void HttpsServer::ResetSocket(Connection& connection) {
    std::lock_guard lock(mutex_);
    const linger abort{1, 0};
    setsockopt(connection.socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    const int placeholder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (placeholder >= 0) {
        dup3(placeholder, connection.socket, O_CLOEXEC);
        close(placeholder);
    } else {
        shutdown(connection.socket, SHUT_RDWR);
    }
}

void HttpsServer::CloseSocket(Connection& connection) {
    std::lock_guard lock(mutex_);
    close(connection.socket);
    connection.socket = -1;
}

}  // namespace lunvex::sim
