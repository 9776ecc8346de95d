#pragma once
// One HTTP request as the simulator received it, and the reply it sends.

#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lunvex::sim {

struct HttpRequest {
    std::string method;
    std::string path;                      // the target up to "?"
    std::string query;                     // the raw text after "?"
    std::vector<std::string> headerLines;  // as received, without the line end
    std::string body;
    std::string peerAddress;  // the client's IP address as text ("127.0.0.1")

    // The value of the first header with this name (letter case ignored), trimmed; empty when
    // the request has none.
    std::string Header(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // besides the framing headers
    std::string body;
    int delayMs = 0;               // wait this long before sending anything
    bool resetConnection = false;  // send nothing; reset the connection instead
    std::string date;              // the Date header's value; empty: the machine's clock now

    void AddHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
};

std::string_view ReasonPhrase(int status);

// `moment` as an HTTP Date header value ("Mon, 14 Dec 2026 12:00:00 GMT").
std::string HttpDateText(std::time_t moment);

}  // namespace lunvex::sim
