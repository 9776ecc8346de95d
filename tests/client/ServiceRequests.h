#pragma once
// Checking what the client sent, through the simulator's request log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/service/Simulator.h"

namespace lunvex::testing {

inline const std::string OldChromeAgent =
    "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/39.0.2171.95 Safari/537.36";

// The header lines each block puts on the wire.
inline std::vector<std::string> XhrLines(const std::string& base) {
    return {"X-Requested-With: XMLHttpRequest",
            "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like "
            "Gecko) Chrome/49.0.2623.75 Safari/537.36",
            "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
            "Referer: " + base + "/otn/login/init", "Upgrade-Insecure-Requests: 1"};
}
inline std::vector<std::string> PageLines() {
    return {OldChromeAgent,
            "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8",
            "Upgrade-Insecure-Requests: 1"};
}
inline std::vector<std::string> CaptchaLines(const std::string& base) {
    std::vector<std::string> lines{"Referer: " + base + "/otn/login/init"};
    for (const std::string& line : PageLines()) {
        lines.push_back(line);
    }
    return lines;
}
inline std::vector<std::string> PassengerLines(const std::string& base) {
    return {"Referer: " + base + "/otn/confirmPassenger/initDc", OldChromeAgent};
}
inline std::vector<std::string> TicketQueryLines(const std::string& base) {
    return {"Referer: " + base + "/otn/leftTicket/init"};
}

struct ExpectedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::vector<std::string> headerLines;  // the block's lines
    std::string body;
    std::string cookies;  // the jar as sent; empty: no Cookie header at all
};

inline bool IsTransportHeader(const std::string& line) {
    return line.starts_with("Host:") || line.starts_with("Content-Length:");
}

// Exact comparison; the transport's own Host and Content-Length lines aside (the latter must
// match the body).
inline void ExpectRequest(const sim::LoggedRequest& sent, const ExpectedRequest& expected) {
    SCOPED_TRACE(expected.path);
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.path, expected.path);
    EXPECT_EQ(sent.query, expected.query);
    EXPECT_EQ(sent.body, expected.body);
    std::vector<std::string> lines;
    for (const std::string& line : sent.headers) {
        if (line.starts_with("Content-Length:")) {
            EXPECT_EQ(line, "Content-Length: " + std::to_string(expected.body.size()));
        }
        if (!IsTransportHeader(line)) {
            lines.push_back(line);
        }
    }
    std::vector<std::string> wanted;
    if (!expected.cookies.empty()) {
        wanted.push_back("Cookie: " + expected.cookies);
    }
    wanted.insert(wanted.end(), expected.headerLines.begin(), expected.headerLines.end());
    EXPECT_EQ(lines, wanted);
}

// The Cookie header line of a logged request, "" when it sent none.
inline std::string CookieSent(const sim::LoggedRequest& sent) {
    for (const std::string& line : sent.headers) {
        if (line.starts_with("Cookie: ")) {
            return line.substr(8);
        }
    }
    return {};
}

}  // namespace lunvex::testing
