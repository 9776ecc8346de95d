#pragma once
// A small HTTPS/1.1 server on 127.0.0.1: one thread accepts, one thread serves each kept-alive
// connection. Replies can be delayed or replaced by a connection reset.
//
// Idle or half-open connections cannot starve new clients: the TLS handshake has a short limit,
// a kept-alive connection that stays idle is closed, and when the connection cap is reached the
// connection idle the longest is closed to make room.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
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

    explicit HttpsServer(Handler handler);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Loads the certificate, binds 127.0.0.1:`port` (0: any) and starts accepting.
    bool Start(int port, const std::string& certFile, const std::string& keyFile);
    void Stop();
    int Port() const { return port_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int socket = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
        // Guarded by mutex_: waiting for a handshake or the next request, and since when.
        bool idle = true;
        Clock::time_point idleSince = Clock::now();
        bool evicted = false;
    };

    bool Listen(int port);
    void AcceptLoop();
    void Admit(int socket);
    void Serve(Connection& connection);
    bool Answer(TlsStream& stream, Connection& connection, const HttpRequest& request,
                bool keepAlive);
    void Refuse(TlsStream& stream, int status);
    bool PauseUnlessStopping(int delayMs);
    void ResetSocket(Connection& connection);
    void CloseSocket(Connection& connection);
    void ReapFinished();
    void MarkIdle(Connection& connection, bool idle);
    // With mutex_ held: makes room for one more connection; false when every one is busy.
    bool MakeRoom();

    Handler handler_;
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
