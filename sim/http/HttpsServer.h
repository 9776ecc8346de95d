#pragma once
// A small HTTPS/1.1 server on 127.0.0.1: one thread accepts, one thread serves each kept-alive
// connection. Replies can be delayed or replaced by a connection reset.
//
// Slow, idle or half-open connections cannot starve new clients: the TLS handshake and each
// whole request have a deadline (however the bytes trickle in), a kept-alive connection that
// stays idle is closed, and when the connection cap, or one address's cap, is reached, the
// connection waiting the longest (for its handshake, its next request or the rest of one) is
// closed to make room. A connection whose request is being answered is never closed for room.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim/http/HttpMessage.h"

namespace lunvex::sim {

class TlsStream;

class HttpsServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // The connection caps: every open connection, and those from one address.
    struct ConnectionLimits {
        std::size_t total = 512;
        std::size_t perAddress = 128;
    };

    explicit HttpsServer(Handler handler);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Before Start: other caps than the service's (a benchmark's many clients from one address).
    void SetConnectionLimits(ConnectionLimits limits) { limits_ = limits; }
    // Before Start: how long a kept-alive connection may wait for its next request (15 s).
    void SetIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
    // Loads the certificate, binds 127.0.0.1:`port` (0: any) and starts accepting.
    bool Start(int port, const std::string& certFile, const std::string& keyFile);
    void Stop();
    int Port() const { return port_; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { Handshake, Idle, Reading, Answering, Writing };
    struct Connection {
        int socket = -1;
        uint32_t address = 0;  // the client's IPv4 address
        std::thread thread;
        std::atomic<bool> finished{false};
        // Guarded by mutex_: what the connection does, since when, and by when it must be done.
        Phase phase = Phase::Handshake;
        Clock::time_point since = Clock::now();
        Clock::time_point deadline = Clock::time_point::max();
        bool evicted = false;
    };

    bool Listen(int port);
    void AcceptLoop();
    void Admit(int socket, uint32_t address);
    void Serve(Connection& connection);
    bool Answer(TlsStream& stream, Connection& connection, const HttpRequest& request,
                bool keepAlive);
    void Refuse(TlsStream& stream, int status);
    bool PauseUnlessStopping(int delayMs);
    void ResetSocket(Connection& connection);
    void CloseSocket(Connection& connection);
    void ReapFinished();
    void EnterPhase(Connection& connection, Phase phase);
    // Closes every connection past its deadline.
    void CloseOverdue();
    // With mutex_ held: makes room for one more connection from `address`; false when every
    // connection that stands in the way is being answered.
    bool MakeRoom(uint32_t address);
    // With mutex_ held: ends the connection; its thread sees the end of the stream.
    static void Evict(Connection& connection);

    Handler handler_;
    ConnectionLimits limits_;
    std::chrono::milliseconds idleTimeout_{15000};
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::mutex mutex_;  // guards connections_ and every Connection::socket
    std::condition_variable stopSignal_;
    std::list<std::unique_ptr<Connection>> connections_;
    std::atomic<bool> stopping_{false};
};

}  // namespace lunvex::sim
