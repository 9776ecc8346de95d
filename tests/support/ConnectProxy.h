#pragma once
// A plain HTTP CONNECT proxy on 127.0.0.1 for tests: it answers each CONNECT with "200
// Connection established" and relays the tunnel's bytes both ways untouched, and records every
// CONNECT request it saw (its request line and Proxy-Authorization header).

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lunvex::testing {

struct SeenConnect {
    std::string target;         // "127.0.0.1:4433"
    std::string authorization;  // the Proxy-Authorization header's value; empty when none
};

class ConnectProxy {
public:
    ConnectProxy() = default;
    ~ConnectProxy();  // stops
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    bool Start();  // binds a free port
    void Stop();
    int Port() const { return port_; }
    std::string Url() const;  // "http://127.0.0.1:<port>"

    std::vector<SeenConnect> Seen() const;

private:
    void AcceptLoop();
    void Serve(int client);
    void Relay(int client, int upstream);

    int listener_ = -1;
    int port_ = 0;
    bool stopping_ = false;
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<int> sockets_;  // open sockets, shut down on Stop
    std::vector<SeenConnect> seen_;
};

}  // namespace lunvex::testing
