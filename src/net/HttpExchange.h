#pragma once
// One synchronous request and reply over libcurl. Connections are reused across exchanges and
// threads: finished exchanges leave their handle, with its open connections, in a process-wide
// pool for the next exchange (each handle serves one exchange at a time; the pool keeps as many
// as ran at once lately, within bounds); DNS answers are shared. Only https is spoken and TLS peers
// are always verified; a request is never redirected to plain http. A proxy is used when one is
// set, else the environment's as libcurl reads it (https_proxy, all_proxy, no_proxy), unless that
// is turned off; TLS to the service is verified end to end through the proxy's tunnel. Every
// exchange has a whole-exchange time limit and a reply size limit, so a trickling or endless peer
// cannot hold it for ever.

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/ReplyTiming.h"

namespace lunvex {

class CookieJar;

using ByteSet = std::string;  // raw bytes; may hold NULs

struct TransportOptions {
    std::string caFile;                     // extra trusted CA (PEM); empty: system store only
    long connectTimeoutMs = 30000;          // name resolution, TCP and TLS handshake
    long stallTimeoutMs = 30000;            // a transfer making no progress this long fails
    long exchangeTimeoutMs = 60000;         // the whole exchange, redirects included
    std::size_t maxReplyBytes = 16u << 20;  // a longer reply body fails the transfer
    // A kept-alive connection idle this long (in whole seconds) is not reused: servers close idle
    // connections, some after a few seconds, and a closed TLS connection may still look alive, so
    // a post after a pause (a sign-in after reading the captcha) would fail on it.
    long keptConnectionIdleLimitMs = 3000;
    // "http://", "https://", "socks5://" or "socks5h://" URL, with an optional
    // "user:password@"; empty: the environment's proxy, or none when `environmentProxy` is off.
    std::string proxy{};
    bool environmentProxy = true;
};

// Why an exchange got no readable reply.
enum class TransferFailure {
    None,                   // a reply came (whatever its status)
    NotSecure,              // the URL is not https: nothing was sent
    NameNotFound,           // the host name could not be resolved
    Refused,                // nothing listens there
    TimedOut,               // connecting, a stalled transfer or the whole-exchange limit
    CertificateNotTrusted,  // the peer's certificate failed verification
    TooLarge,               // the reply went beyond the size limit
    Broken,                 // the connection broke or the reply was not HTTP
    ProxyNameNotFound,      // the proxy's host name could not be resolved
    ProxyRefused,           // nothing listens where the proxy should be
};

// The reason as shown to the user ("连接被拒绝", …); empty for None. A proxy's failure names the
// proxy ("无法连接到代理：连接被拒绝"), so the service or server behind it is not blamed.
std::string TransferFailureText(TransferFailure failure);
bool IsProxyFailure(TransferFailure failure);

// Process-wide transport options, read at the start of every exchange.
void SetTransportOptions(const TransportOptions& options);
TransportOptions GetTransportOptions();

// One request. An empty `method` means GET; empty `headers` means
// DefaultHeaders.
struct HttpRequest {
    std::string url{};
    std::string method{};
    ByteSet body{};
    std::string headers{};
    bool followRedirects = true;
    // A request with a body goes out once: when a reused connection dies before any reply byte,
    // the exchange fails rather than send it again on a fresh one, since the peer may have acted
    // on it. A request whose repetition does no harm (a notification) sets this to be sent again
    // in that case, as a request without a body always is.
    bool resendOnDeadConnection = false;
};

// What came back. `body` is empty after a failed transfer, and `failure` says why no readable
// reply came (None when one did, whatever its status). `timing` holds
// when the request left and the reply began, with the reply's Date header; it stays empty
// after a failed transfer or a followed redirect.
struct HttpReply {
    ByteSet body{};
    // Where the reply came from: the request's URL, or the target of the last followed redirect.
    std::string url{};
    TransferFailure failure = TransferFailure::None;
    long status = 0;  // the HTTP status of a reply that came; 0 after a failed transfer
    ReplyTiming timing;
};

// How many connections all exchanges of the process have opened so far (a reused kept-alive
// connection counts none): how well connections are kept, for measuring.
std::uint64_t ConnectionsOpened();

// `cookies`, when given, is sent as the Cookie header (when not empty) and the reply's
// Set-Cookie lines are merged into it.
HttpReply HttpExchange(const HttpRequest& request, CookieJar* cookies = nullptr);

}  // namespace lunvex
