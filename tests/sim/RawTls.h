/*
 * Opens a blocking TCP socket to the loopback address, runs a verified TLS handshake over it in
 * the constructor, and then hands raw bytes back and forth. A failed connect or handshake is not
 * thrown but kept as a flag, so a caller checks Connected() before relying on the rest. Sending
 * and reading replies block; the wait for the server's close switches the same socket to
 * non-blocking for its duration.
 */
#pragma once
// A TLS connection to the simulator that sends exactly the bytes a test writes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace lunvex::sim::testing {

class RawTls {
public:
    RawTls(int port, const std::string& caFile) {
        context_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr);
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, socket_);
        // Besides leading to `caFile`, the certificate must be issued for this host, or the
        // handshake fails.
        SSL_set1_host(ssl_, "127.0.0.1");
        connected_ = connected_ && SSL_connect(ssl_) == 1;
    }
    ~RawTls() {
        // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it and it
        // needs its own close.
        SSL_free(ssl_);
        close(socket_);
        SSL_CTX_free(context_);
    }
    RawTls(const RawTls&) = delete;
    RawTls& operator=(const RawTls&) = delete;

    bool Connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) ==
               static_cast<int>(bytes.size());
    }
    // Reads one reply framed by Content-Length; empty when the connection ends first.
    std::string ReadReply() {
        std::string reply;
        char chunk[4096];
        for (;;) {
            const std::size_t end = reply.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t at = reply.find("Content-Length: ");
                // Without the header the length counts as 0 and the reply is complete at the blank
                // line. The 16 skips the text "Content-Length: ".
                const std::size_t length =
                    at == std::string::npos ? 0 : std::stoul(reply.substr(at + 16));
                if (reply.size() >= end + 4 + length) {
                    return reply;
                }
            }
            const int got = SSL_read(ssl_, chunk, sizeof chunk);
            if (got <= 0) {
                return {};
            }
            reply.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // True once the server has ended the connection, waiting at most `timeoutMs` for a sign of
    // it; false when the connection is still open then. What else comes (a session ticket) is
    // passed over.
    bool EndedWithin(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const int flags = fcntl(socket_, F_GETFL);
        // Non-blocking, SSL_read reports WANT_READ when nothing is there instead of waiting past
        // the limit.
        fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
        bool ended = false;
        for (;;) {
            char byte = 0;
            const int got = SSL_read(ssl_, &byte, 1);
            const int error = SSL_get_error(ssl_, got);
            if (got <= 0 && error != SSL_ERROR_WANT_READ) {
                ended = true;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd entry{socket_, POLLIN, 0};
            // After a byte was read the loop tries again at once, since more may already be
            // decrypted where poll cannot see it.
            if (got <= 0 &&
                (left.count() < 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)) {
                break;
            }
        }
        // ReadReply needs the socket blocking again.
        fcntl(socket_, F_SETFL, flags);
        return ended;
    }

private:
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    int socket_ = -1;
    bool connected_ = false;
};

}  // namespace lunvex::sim::testing
