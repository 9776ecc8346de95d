#pragma once
// A loopback HTTPS server for exchange tests and benchmarks: port 0, the process's loopback
// certificate, one catch-all handler per path set by the test.

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace lunvex::testing {

class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool IsRunning() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;  // https://127.0.0.1:<port><path>
    static const std::string& CaFile();

    void On(const std::string& path, Handler handler);

    // A handler that waits until Release() (or the server's end), for stalled-server tests.
    Handler Stall();
    void Release();

private:
    void Dispatch(const httplib::Request& request, httplib::Response& response);

    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, Handler> handlers_;
};

// Request headers as "name: value" lines, without the server's own bookkeeping entries.
std::string EchoHeaders(const httplib::Request& request);

// A free loopback port with nothing listening on it.
int UnusedPort();

}  // namespace lunvex::testing
