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
// From its first byte, a request must be whole within this, however slowly its bytes come.
constexpr std::chrono::seconds kRequestDeadline(10);
constexpr std::chrono::seconds kWriteDeadline(kTransferTimeoutSeconds);
constexpr int kListenBacklog = 1024;
constexpr int kDeadlineCheckMs = 250;

// Writing to a connection the client has closed raises SIGPIPE, whose default action ends the
// process. A handler the program has installed itself is left in place.
void IgnoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
    }
}

// The caller owns the result. The last check compares the two files, so a key that belongs to
// another certificate fails here and not in the first handshake.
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

// These limit a single wait in a send or receive. A client that sends one byte now and then
// restarts them, which is why connections carry a deadline as well.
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

// An exception that left the connection's thread would end the whole process, so a failing handler
// becomes a bare 500 reply.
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

// A joinable acceptThread_ marks a running server, so a second Start changes nothing. Every later
// failure goes through Stop, which releases whatever has been opened so far and leaves the object
// ready for another Start.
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
    // Stop leaves this flag set, so it must be cleared before the thread starts, or AcceptLoop
    // would return at once.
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
    // Lets a restarted server bind its port while old connections on it are still in TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, kListenBacklog) != 0) {
        return false;
    }
    // With port 0 the kernel picks a free port, and this is how Port() learns its number.
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

// The order matters: the accepting thread is joined first, so no connection can be added after the
// list is taken, and the TLS context is freed last, when no thread uses it. Calling it again is
// harmless, because the descriptors are then -1 and the context is null; the destructor relies on
// that.
void HttpsServer::Stop() {
    stopping_ = true;
    stopSignal_.notify_all();
    if (acceptThread_.joinable()) {
        const char byte = 0;
        // The byte makes poll in AcceptLoop return now instead of at its next time-out.
        [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
        acceptThread_.join();
    }
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        for (const auto& connection : connections_) {
            // A connection that has closed its socket holds -1; its old number may already belong
            // to another descriptor.
            if (connection->socket >= 0) {
                shutdown(connection->socket, SHUT_RDWR);
            }
        }
        connections.swap(connections_);
    }
    for (const auto& connection : connections) {
        // Joined without mutex_, since the threads still need it in EnterPhase and CloseSocket.
        // The swap moved just the list's nodes, so the Connection references they hold stay valid.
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
        // The time-out keeps the clean-up going when no client connects: a connection past its
        // deadline is shut down about 250 ms late at most.
        const int ready = poll(watched, 2, kDeadlineCheckMs);
        ReapFinished();
        CloseOverdue();
        if (ready <= 0 || (watched[1].revents & POLLIN) != 0) {
            continue;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            const int socket =
                accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
            if (socket >= 0) {
                Admit(socket, peer.sin_addr.s_addr);
            }
        }
    }
}

// Runs on the accepting thread. The socket gets its time-outs before its thread exists, so the
// handshake is limited from its first read.
void HttpsServer::Admit(int socket, uint32_t address) {
    SetSocketOptions(socket);
    std::lock_guard lock(mutex_);
    if (stopping_ || !MakeRoom(address)) {
        close(socket);
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->address = address;
    connection->deadline = connection->since + std::chrono::seconds(kHandshakeTimeoutSeconds);
    // The thread keeps a reference to the Connection. That is sound because the list holds it by
    // pointer, and it is erased only after its thread has been joined.
    Connection& admitted = *connection;
    connections_.push_back(std::move(connection));
    admitted.thread = std::thread([this, &admitted] { Serve(admitted); });
}

bool HttpsServer::MakeRoom(uint32_t address) {
    std::size_t open = 0;
    std::size_t fromAddress = 0;
    Connection* oldest = nullptr;
    Connection* oldestFromAddress = nullptr;
    const auto older = [](const Connection* candidate, const Connection* than) {
        return than == nullptr || candidate->since < than->since;
    };
    for (const auto& connection : connections_) {
        if (connection->evicted || connection->finished || connection->socket < 0) {
            continue;
        }
        ++open;
        const bool sameAddress = connection->address == address;
        fromAddress += sameAddress ? 1 : 0;
        if (connection->phase == Phase::Answering || connection->phase == Phase::Writing) {
            continue;
        }
        if (older(connection.get(), oldest)) {
            oldest = connection.get();
        }
        if (sameAddress && older(connection.get(), oldestFromAddress)) {
            oldestFromAddress = connection.get();
        }
    }
    Connection* victim = nullptr;
    if (fromAddress >= limits_.perAddress) {
        victim = oldestFromAddress;
    } else if (open >= limits_.total) {
        victim = oldest;
    } else {
        return true;
    }
    if (victim == nullptr) {
        return false;
    }
    Evict(*victim);
    return true;
}

// Shut down, not closed: the descriptor still belongs to the connection's thread, and closing it
// here could let a new socket take its number while that thread uses it. The flag keeps the
// connection from being counted or evicted twice.
void HttpsServer::Evict(Connection& connection) {
    shutdown(connection.socket, SHUT_RDWR);
    connection.evicted = true;
}

void HttpsServer::CloseOverdue() {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    for (const auto& connection : connections_) {
        if (!connection->evicted && !connection->finished && connection->socket >= 0 &&
            connection->deadline < now) {
            Evict(*connection);
        }
    }
}

// `since` restarts with each phase, so MakeRoom compares how long connections have been in their
// present step, not how old they are.
void HttpsServer::EnterPhase(Connection& connection, Phase phase) {
    std::lock_guard lock(mutex_);
    connection.phase = phase;
    connection.since = Clock::now();
    switch (phase) {
        case Phase::Reading:
            connection.deadline = connection.since + kRequestDeadline;
            break;
        case Phase::Writing:
            connection.deadline = connection.since + kWriteDeadline;
            break;
        default:  // the idle wait has its own limit; an answer takes what it takes
            connection.deadline = Clock::time_point::max();
            break;
    }
}

void HttpsServer::ReapFinished() {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        // `finished` is the last thing Serve sets, after its last use of mutex_, so joining with
        // the lock held is short and cannot deadlock.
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
            EnterPhase(connection, Phase::Idle);
            if (!stream.WaitReadable(static_cast<int>(idleTimeout_.count()))) {
                break;
            }
            EnterPhase(connection, Phase::Reading);
            HttpRequest request;
            request.peerAddress = PeerAddress(connection.socket);
            const RequestRead read = ReadRequest(stream, request);
            if (read.outcome == RequestRead::Outcome::Request) {
                open = Answer(stream, connection, request, read.keepAlive);
            } else {
                if (read.outcome == RequestRead::Outcome::Refused) {
                    EnterPhase(connection, Phase::Writing);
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

// Returns whether the connection goes on to another request. The delay runs in the Answering
// phase, which has no deadline, so a long one does not get the connection closed, and it comes
// before a reset too.
bool HttpsServer::Answer(TlsStream& stream, Connection& connection, const HttpRequest& request,
                         bool keepAlive) {
    EnterPhase(connection, Phase::Answering);
    const HttpReply reply = CallHandler(handler_, request);
    if (reply.delayMs > 0 && !PauseUnlessStopping(reply.delayMs)) {
        return false;
    }
    if (reply.resetConnection) {
        ResetSocket(connection);
        return false;
    }
    EnterPhase(connection, Phase::Writing);
    return stream.WriteAll(FormatReply(reply, keepAlive)) && keepAlive;
}

void HttpsServer::Refuse(TlsStream& stream, int status) {
    HttpReply reply;
    reply.status = status;
    // Told to close, because after a refused request it is unknown where the next one would start.
    stream.WriteAll(FormatReply(reply, false));
}

// True when the full delay has passed, false when the server is stopping. The wait releases
// mutex_, so other connections carry on meanwhile.
bool HttpsServer::PauseUnlessStopping(int delayMs) {
    std::unique_lock lock(mutex_);
    return !stopSignal_.wait_for(lock, std::chrono::milliseconds(delayMs),
                                 [this] { return stopping_.load(); });
}

// Closes the connection with a TCP reset. The descriptor number stays taken by an unconnected
// socket until the connection's normal clean-up, so nothing else can reuse it meanwhile.
void HttpsServer::ResetSocket(Connection& connection) {
    std::lock_guard lock(mutex_);
    // With lingering on and a time of zero, closing the socket drops unsent data and sends a reset
    // instead of the normal ending.
    const linger abort{1, 0};
    setsockopt(connection.socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    const int placeholder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (placeholder >= 0) {
        // dup3 closes the old socket as it puts the placeholder under the same number, and that
        // close sends the reset.
        dup3(placeholder, connection.socket, O_CLOEXEC);
        close(placeholder);
    } else {
        shutdown(connection.socket, SHUT_RDWR);
    }
}

void HttpsServer::CloseSocket(Connection& connection) {
    std::lock_guard lock(mutex_);
    // Closing and setting -1 under one lock keeps Stop, MakeRoom and CloseOverdue from shutting
    // down a number that has passed to another descriptor.
    close(connection.socket);
    connection.socket = -1;
}

}  // namespace lunvex::sim
