#pragma once
// One synchronous request and reply over libcurl. Connections are reused across exchanges and
// threads: finished exchanges leave their handle, with its open connections, in a process-wide
// pool for the next exchange (each handle serves one exchange at a time); DNS answers are
// shared. TLS peers are always verified; a secure request is never redirected to
// plain http, and no proxy is used unless one is given.

#include <string>

#include "net/ReplyTiming.h"

namespace lunvex {

class CookieJar;

using ByteSet = std::string;  // raw bytes; may hold NULs

struct TransportOptions {
    std::string caFile;             // extra trusted CA (PEM); empty: system store only
    long connectTimeoutMs = 30000;  // name resolution, TCP and TLS handshake
    long stallTimeoutMs = 30000;    // a transfer making no progress this long fails
};

// Process-wide transport options, read at the start of every exchange.
void SetTransportOptions(const TransportOptions& options);
TransportOptions GetTransportOptions();

// Returns the reply body (empty on a failed transfer). `cookies`, when given, is sent as the
// Cookie header (when not empty) and the reply's Set-Cookie lines are merged into it. An empty
// `method` means GET, empty `headers` means DefaultHeaders. The status is never looked at.
// `timing`, when given, receives when the request left and the reply began, with the reply's
// Date header; it stays empty after a failed transfer or a followed redirect.
ByteSet HttpExchange(const std::string& url, const std::string& method = {},
                     const std::string& body = {}, CookieJar* cookies = nullptr,
                     const std::string& headers = {}, bool noRedirect = false,
                     const ByteSet& bodyBytes = {}, const std::string& proxy = {},
                     ReplyTiming* timing = nullptr);

}  // namespace lunvex
