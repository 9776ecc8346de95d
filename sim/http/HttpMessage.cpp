/*
 * Helpers for HTTP messages: looking up a request header, naming a status code and formatting a
 * date. Header lookup works on the raw header lines each time and keeps no index, so its cost
 * grows with the number of lines.
 */
#include "sim/http/HttpMessage.h"

#include <cctype>

namespace lunvex::sim {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and a plain char above 127 may
        // be negative, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// The first matching line wins, and lines without a colon are skipped. A missing header and one
// with an empty value both give an empty string, so callers can't tell them apart.
std::string HttpRequest::Header(std::string_view name) const {
    for (const std::string& line : headerLines) {
        const std::size_t colon = line.find(':');
        // Splitting at the first colon keeps later ones in the value: "Host: localhost:8080" gives
        // "localhost:8080".
        if (colon != std::string::npos &&
            SameLetters(Trimmed(std::string_view(line).substr(0, colon)), name)) {
            return std::string(Trimmed(std::string_view(line).substr(colon + 1)));
        }
    }
    return {};
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        // A status not listed above still gets a phrase, so a status line built from it is never
        // left without one.
        default:
            return "Unknown";
    }
}

std::string HttpDateText(std::time_t moment) {
    std::tm parts{};
    // Converts to UTC, which the fixed "GMT" in the format relies on. The _r variant fills the
    // local struct and not a shared one, so threads can format dates at the same time.
    gmtime_r(&moment, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

}  // namespace lunvex::sim
