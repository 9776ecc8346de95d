/*
 * Keeps decrypted bytes in buffer_, with position_ at the first unread one. Fill appends what one
 * SSL_read returns, and ReadLine and ReadExact take from there, so bytes that arrive behind a line
 * wait for the next read of either kind. Handshake must succeed before any reading or writing. The
 * socket is borrowed: its owner closes it.
 */
#include "sim/http/TlsStream.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace lunvex::sim {

TlsStream::TlsStream(SSL_CTX* context, int socket) : ssl_(SSL_new(context)), socket_(socket) {
    if (ssl_ != nullptr) {
        SSL_set_fd(ssl_, socket_);
    }
}

TlsStream::~TlsStream() {
    if (ssl_ != nullptr) {
        SSL_free(ssl_);
    }
}

bool TlsStream::Handshake() {
    return ssl_ != nullptr && SSL_accept(ssl_) == 1;
}

bool TlsStream::WaitReadable(int timeoutMs) {
    // Bytes already taken off the socket are invisible to poll, which could then wait for data
    // that is here. An ended stream also makes poll return, and the next read finds the end.
    if (position_ < buffer_.size() || SSL_pending(ssl_) > 0) {
        return true;
    }
    pollfd entry{socket_, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool TlsStream::Fill() {
    // The buffer is emptied only when all of it has been read, so unread bytes are never lost.
    if (position_ == buffer_.size()) {
        buffer_.clear();
        position_ = 0;
    }
    char chunk[16384];
    const int got = SSL_read(ssl_, chunk, sizeof chunk);
    if (got <= 0) {
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
}

bool TlsStream::ReadLine(std::string& line, std::size_t maxLength) {
    line.clear();
    for (;;) {
        const std::size_t end = buffer_.find('\n', position_);
        if (end != std::string::npos) {
            line.append(buffer_, position_, end - position_);
            position_ = end + 1;
            // The CR is removed from the assembled line, so it may arrive in an earlier chunk than
            // its LF.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line.size() <= maxLength;
        }
        line.append(buffer_, position_, std::string::npos);
        position_ = buffer_.size();
        if (line.size() > maxLength || !Fill()) {
            return false;
        }
    }
}

bool TlsStream::ReadExact(std::string& out, std::size_t count) {
    out.clear();
    while (out.size() < count) {
        if (position_ == buffer_.size() && !Fill()) {
            return false;
        }
        const std::size_t take = std::min(count - out.size(), buffer_.size() - position_);
        out.append(buffer_, position_, take);
        position_ += take;
    }
    return true;
}

bool TlsStream::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const int sent = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void TlsStream::Close() {
    if (ssl_ != nullptr) {
        SSL_shutdown(ssl_);
    }
}

}  // namespace lunvex::sim
