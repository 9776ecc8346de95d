/*
 * Turns the bytes of a TlsStream into one HttpRequest and an HttpReply into the bytes to send.
 * ReadRequest consumes the stream strictly in wire order, request line, headers, then body, so
 * that after a success the next unread byte starts the client's next request. Input over a limit
 * or malformed ends as Refused with a status to send, while a stream that ends between requests
 * ends as Closed, with nobody left to answer. FormatReply adds the framing headers itself.
 */
#include "sim/http/HttpWire.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "sim/http/TlsStream.h"

namespace lunvex::sim {
namespace {

// What one request may hold, checked before it is read into memory: a line, the header lines
// all together, their number, and the body (the service's forms are a few kilobytes).
constexpr std::size_t kMaxLine = 16384;
constexpr std::size_t kMaxHeaderBytes = 32768;
constexpr std::size_t kMaxHeaderLines = 100;
constexpr std::size_t kMaxBody = 65536;

RequestRead Refuse(int status) {
    RequestRead read;
    read.outcome = RequestRead::Outcome::Refused;
    read.refusalStatus = status;
    return read;
}

// "GET /a?b=1 HTTP/1.1" has its spaces at 3 and 10, so the target is the 6 characters from 4 on,
// the path "/a" and the query "b=1". Without a "?" the mark is npos, and the path is the whole
// target.
bool ParseRequestLine(const std::string& line, HttpRequest& request, std::string& version) {
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos || first == 0) {
        return false;
    }
    request.method = line.substr(0, first);
    const std::string target = line.substr(first + 1, second - first - 1);
    version = line.substr(second + 1);
    if (target.empty() || target.front() != '/' || version.rfind("HTTP/1.", 0) != 0) {
        return false;
    }
    const std::size_t mark = target.find('?');
    request.path = target.substr(0, mark);
    request.query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    return true;
}

bool ReadHeaderLines(TlsStream& stream, HttpRequest& request) {
    std::string line;
    std::size_t left = kMaxHeaderBytes;
    for (;;) {
        if (!stream.ReadLine(line, std::min(kMaxLine, left))) {
            return false;
        }
        if (line.empty()) {
            return true;
        }
        if (request.headerLines.size() == kMaxHeaderLines) {
            return false;
        }
        // Cannot wrap below zero: ReadLine succeeds only for a line no longer than the limit it
        // was given, which is at most `left`.
        left -= line.size();
        request.headerLines.push_back(line);
    }
}

bool LowerEquals(std::string value, std::string_view expected) {
    for (char& c : value) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return value == expected;
}

// HTTP/1.0 closes unless the client asks to stay; later 1.x versions stay unless it asks to close.
bool KeepsAlive(const HttpRequest& request, const std::string& version) {
    const std::string connection = request.Header("Connection");
    if (version == "HTTP/1.0") {
        return LowerEquals(connection, "keep-alive");
    }
    return !LowerEquals(connection, "close");
}

}  // namespace

RequestRead ReadRequest(TlsStream& stream, HttpRequest& request) {
    request = HttpRequest{};
    std::string line;
    if (!stream.ReadLine(line, kMaxLine)) {
        // An empty line here means the stream ended before a request began; some text means a
        // cut-off or overlong request line.
        return line.empty() ? RequestRead{} : Refuse(400);
    }
    std::string version;
    if (!ParseRequestLine(line, request, version)) {
        return Refuse(400);
    }
    if (!ReadHeaderLines(stream, request)) {
        return Refuse(431);
    }
    // A body is measured by Content-Length alone. Bytes framed in another way would be taken for
    // the next request.
    if (!request.Header("Transfer-Encoding").empty()) {
        return Refuse(411);
    }
    const std::string lengthText = request.Header("Content-Length");
    std::size_t length = 0;
    if (!lengthText.empty()) {
        const auto [end, error] =
            std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        // The whole text must be a number that fits: "12x" stops early, "-1" does not parse as
        // unsigned, and too many digits report an error.
        if (error != std::errc() || end != lengthText.data() + lengthText.size()) {
            return Refuse(400);
        }
        if (length > kMaxBody) {
            return Refuse(413);
        }
    }
    // The client may hold its body back until it sees this line, so it goes out before ReadExact
    // waits for the body.
    if (length > 0 && LowerEquals(request.Header("Expect"), "100-continue") &&
        !stream.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) {
        return {};
    }
    if (!stream.ReadExact(request.body, length)) {
        return {};
    }
    RequestRead read;
    read.outcome = RequestRead::Outcome::Request;
    read.keepAlive = KeepsAlive(request, version);
    return read;
}

std::string FormatReply(const HttpReply& reply, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " ";
    out += ReasonPhrase(reply.status);
    out += "\r\nDate: " + (reply.date.empty() ? HttpDateText(std::time(nullptr)) : reply.date) +
           "\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

}  // namespace lunvex::sim
