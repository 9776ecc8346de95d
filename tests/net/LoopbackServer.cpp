#include "net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "sim/http/Certificate.h"

namespace lunvex::testing {

LoopbackServer::LoopbackServer()
    : server_(sim::SharedLoopbackCertificate().certFile.c_str(),
              sim::SharedLoopbackCertificate().keyFile.c_str()) {
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(1000000);
    // Stopping waits for every open connection's keep-alive period; clients keep theirs open.
    server_.set_keep_alive_timeout(1);
    // Each open connection holds a worker while it waits; keep enough for pooled client
    // connections plus a burst of concurrent exchanges.
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    const auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    };
    server_.Get(".*", dispatch);
    server_.Post(".*", dispatch);
    server_.Put(".*", dispatch);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
}

LoopbackServer::~LoopbackServer() {
    Release();
    server_.stop();
    if (thread_.joinable())
        thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

const std::string& LoopbackServer::CaFile() {
    return sim::SharedLoopbackCertificate().certFile;
}

void LoopbackServer::On(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

LoopbackServer::Handler LoopbackServer::Stall() {
    return [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased_; });
        response.set_content("too late", "text/plain");
    };
}

void LoopbackServer::Release() {
    {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

void LoopbackServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        const auto found = handlers_.find(request.path);
        if (found != handlers_.end())
            handler = found->second;
    }
    if (handler) {
        handler(request, response);
    } else {
        response.status = 404;
    }
}

std::string EchoHeaders(const httplib::Request& request) {
    std::string lines;
    for (const auto& [name, value] : request.headers) {
        if (name.starts_with("REMOTE_") || name.starts_with("LOCAL_"))
            continue;
        lines += name + ": " + value + "\n";
    }
    return lines;
}

int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

}  // namespace lunvex::testing
