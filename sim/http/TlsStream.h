#pragma once
// A blocking TLS byte stream over one accepted socket, with a read buffer for line reading.

#include <openssl/ssl.h>

#include <string>
#include <string_view>

namespace lunvex::sim {

class TlsStream {
public:
    TlsStream(SSL_CTX* context, int socket);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    bool Handshake();
    // Waits up to `timeoutMs` for the next byte; false on time-out, end of stream or error.
    bool WaitReadable(int timeoutMs);
    // One line without its CR LF (a bare LF also ends it); false when the stream ends first or
    // the line grows beyond `maxLength`.
    bool ReadLine(std::string& line, std::size_t maxLength);
    bool ReadExact(std::string& out, std::size_t count);
    bool WriteAll(std::string_view bytes);
    // Sends the TLS close notification (best effort).
    void Close();

private:
    bool Fill();

    SSL* ssl_ = nullptr;
    int socket_;
    std::string buffer_;
    std::size_t position_ = 0;
};

}  // namespace lunvex::sim
