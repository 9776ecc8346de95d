#pragma once
// A small HTTPS/1.1 server on 127.0.0.1: one thread accepts, one thread serves each kept-alive
// connection. Replies can be delayed or replaced by a connection reset.

#include <openssl/ssl.h>

#include <atomic>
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
    struct Connection {
        int socket = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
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
