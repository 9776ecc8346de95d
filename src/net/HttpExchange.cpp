#include "net/HttpExchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "net/CookieJar.h"
#include "net/CookieText.h"
#include "net/HeaderBlocks.h"
#include "util/TextOps.h"

namespace lunvex {
namespace {

constexpr long kMaxRedirects = 10;
constexpr const char* kSystemCaPath = "/etc/ssl/certs";
constexpr std::size_t kMaxHeaderBytes = 1u << 20;  // all header lines of a redirect chain

std::atomic<std::uint64_t> connectionsOpened{0};
std::mutex optionsMutex;
TransportOptions transportOptions;

// DNS answers are shared between all exchanges; libcurl locks them through these callbacks, one
// mutex per kind of data. TLS sessions stay with their handle: a shared session object would be
// used and released by OpenSSL on several threads at once, which buys only a shorter handshake on
// the rare new connection. Connections are not shared this way either (libcurl does not support a
// connection cache used by concurrent threads); they live in pooled handles.
std::array<std::mutex, CURL_LOCK_DATA_LAST> shareMutexes;

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareMutexes[static_cast<size_t>(data)].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
    shareMutexes[static_cast<size_t>(data)].unlock();
}

CURLSH* MakeShare() {
    CURLSH* share = curl_share_init();
    if (share == nullptr)
        return nullptr;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    return share;
}

// Idle easy handles keep their open connections, so an exchange that takes one reuses a kept-alive
// connection to the same host. Each handle serves one exchange at a time; options never carry
// over (curl_easy_reset on return). The handle returned last is taken first, so that a client
// making one exchange at a time keeps to one connection. As many idle handles are kept as
// exchanges ran at once at the most within the last half minute or so (at least
// kMinIdleHandles, at most kMaxIdleHandles): with N workers querying, N handles and their
// connections stay, so a steady grab opens no connections, and when the work shrinks the surplus
// goes as handles come back, the one idle the longest first. Never destroyed: worker threads may
// still be exchanging while the process exits.
class HandlePool {
public:
    static HandlePool& Instance() {
        static HandlePool* pool = new HandlePool();
        return *pool;
    }

    CURL* Acquire() {
        {
            std::lock_guard lock(mutex_);
            ++busy_;
            NotePeak();
            if (!idle_.empty()) {
                CURL* handle = idle_.back();
                idle_.pop_back();
                return handle;
            }
        }
        CURL* handle = curl_easy_init();
        if (handle != nullptr && share_ != nullptr)
            curl_easy_setopt(handle, CURLOPT_SHARE, share_);
        if (handle == nullptr) {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        return handle;
    }

    // Keeps the handle for the next exchange; beyond the limit the handle idle the longest goes
    // instead (its connection is the likeliest to have been closed by the server meanwhile).
    void Release(CURL* handle) {
        curl_easy_reset(handle);
        CURL* surplus = nullptr;
        {
            std::lock_guard lock(mutex_);
            --busy_;
            NotePeak();
            idle_.push_back(handle);
            if (idle_.size() > IdleLimit()) {
                surplus = idle_.front();
                idle_.pop_front();
            }
        }
        if (surplus != nullptr)
            curl_easy_cleanup(surplus);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMinIdleHandles = 16;
    static constexpr std::size_t kMaxIdleHandles = 512;
    static constexpr Clock::duration kPeakWindow = std::chrono::seconds(30);

    HandlePool() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = MakeShare();
    }

    // With mutex_ held: the most exchanges at once in this window and the one before.
    void NotePeak() {
        const Clock::time_point now = Clock::now();
        if (now - windowStart_ >= kPeakWindow) {
            lastWindowPeak_ = now - windowStart_ >= 2 * kPeakWindow ? 0 : windowPeak_;
            windowPeak_ = 0;
            windowStart_ = now;
        }
        windowPeak_ = std::max(windowPeak_, busy_);
    }

    std::size_t IdleLimit() const {
        return std::clamp(std::max(windowPeak_, lastWindowPeak_), kMinIdleHandles, kMaxIdleHandles);
    }

    std::mutex mutex_;
    std::deque<CURL*> idle_;  // the one idle the longest at the front
    std::size_t busy_ = 0;    // handles out for an exchange
    std::size_t windowPeak_ = 0;
    std::size_t lastWindowPeak_ = 0;
    Clock::time_point windowStart_ = Clock::now();
    CURLSH* share_ = nullptr;
};

struct HandleReturn {
    void operator()(CURL* handle) const { HandlePool::Instance().Release(handle); }
};
using PooledHandle = std::unique_ptr<CURL, HandleReturn>;

struct HeaderListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

// What came back: the body and, per reply of a redirect chain, its header lines.
struct Reply {
    std::size_t maxBodyBytes = 0;
    std::string body;
    std::size_t headerBytes = 0;
    std::vector<std::vector<std::string>> headerBlocks;
    bool tooLarge = false;
};

// Returning less than was given makes curl fail the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
    auto* reply = static_cast<Reply*>(target);
    if (size * count > reply->maxBodyBytes - reply->body.size()) {
        reply->tooLarge = true;
        return 0;
    }
    reply->body.append(data, size * count);
    return size * count;
}

size_t CollectHeaderLine(char* data, size_t size, size_t count, void* target) {
    auto* reply = static_cast<Reply*>(target);
    reply->headerBytes += size * count;
    if (reply->headerBytes > kMaxHeaderBytes) {
        reply->tooLarge = true;
        return 0;
    }
    std::string_view line(data, size * count);
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/") || reply->headerBlocks.empty())
        reply->headerBlocks.emplace_back();
    if (!line.empty())
        reply->headerBlocks.back().emplace_back(line);
    return size * count;
}

// CR, LF and NUL would end a header line early; a value taken from a reply must not add lines.
std::string HeaderSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n' && c != '\0')
            safe.push_back(c);
    }
    return safe;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

void Append(HeaderList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown != nullptr) {
        list.release();
        list.reset(grown);
    }
}

// The Cookie header (when the jar is not empty), then the block's lines; curl's own Accept,
// Expect and Content-Type are suppressed unless the block sets them.
HeaderList BuildRequestHeaders(std::string_view cookieText, std::string_view block) {
    HeaderList list;
    if (!cookieText.empty())
        Append(list, "Cookie: " + HeaderSafe(cookieText));
    std::vector<std::string> names;
    for (const std::string& line : SplitText(block, "\r\n")) {
        const std::string name = HeaderSafe(HeaderName(line));
        if (line.empty() || name.empty())
            continue;
        const std::string value = HeaderSafe(HeaderValue(line));
        // "Name;" is curl's way to send a header with an empty value.
        Append(list, value.empty() ? name + ";" : name + ": " + value);
        names.push_back(LowerAscii(name));
    }
    for (const char* builtIn : {"Accept", "Expect", "Content-Type"}) {
        if (std::find(names.begin(), names.end(), LowerAscii(builtIn)) == names.end()) {
            Append(list, std::string(builtIn) + ":");
        }
    }
    return list;
}

// Request header lists built on this thread, kept while their block and the jar's text stay the
// same: a worker sends the same few blocks with an unchanged jar over and over. Each list is used
// only by this thread's exchange of the moment (curl lets go of it when the handle is reset).
class RequestHeaderCache {
public:
    const curl_slist* Headers(const CookieJar* jar, std::string_view block) {
        Entry* entry = Find(jar, block);
        const bool cookiesChanged =
            jar != nullptr && jar->CopyTextIfChanged(entry->generation, entry->cookieText);
        if (!entry->list || cookiesChanged)
            entry->list = BuildRequestHeaders(entry->cookieText, block);
        return entry->list.get();
    }

private:
    static constexpr std::size_t kEntries = 8;
    struct Entry {
        const CookieJar* jar = nullptr;
        std::string block;
        std::uint64_t generation = 0;  // of the jar's text in `cookieText`; 0: none taken yet
        std::string cookieText;
        HeaderList list;
    };

    Entry* Find(const CookieJar* jar, std::string_view block) {
        for (Entry& entry : entries_) {
            if (entry.list && entry.jar == jar && entry.block == block)
                return &entry;
        }
        Entry& oldest = entries_[next_];
        next_ = (next_ + 1) % kEntries;
        oldest = Entry{};
        oldest.jar = jar;
        oldest.block = block;
        return &oldest;
    }

    std::array<Entry, kEntries> entries_{};
    std::size_t next_ = 0;
};

// curl silently sends a request again on a fresh connection when a reused one dies before any
// reply byte; for a form post the service may already have acted on (an order placed, its answer
// lost) that would do it twice. So a request with a body goes out once: a second attempt is
// stopped before it is sent unless a reply has begun (a redirect being followed), and the
// exchange fails instead, leaving the caller to settle what happened.
struct SendOnce {
    const Reply* reply = nullptr;
    bool attempted = false;
    bool resendAllowed = false;
};

int AllowAttempt(void* client, char*, char*, int, int) {
    auto* once = static_cast<SendOnce*>(client);
    if (once->attempted && once->reply->headerBlocks.empty() && !once->resendAllowed)
        return CURL_PREREQFUNC_ABORT;
    once->attempted = true;
    return CURL_PREREQFUNC_OK;
}

// A body is handed to curl whole, with its size, so that the request line, the headers and the
// body leave in one write.
void SetMethodAndBody(CURL* handle, const std::string& verb, const ByteSet& payload,
                      SendOnce& once) {
    if (verb == "GET" && payload.empty()) {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (verb == "HEAD" && payload.empty()) {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        return;
    }
    if (verb != "POST")
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, verb.c_str());
    if (verb == "POST" || !payload.empty()) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(payload.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, payload.data());
        curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, AllowAttempt);
        curl_easy_setopt(handle, CURLOPT_PREREQDATA, &once);
    }
}

bool IsHttpsUrl(const std::string& url) {
    return LowerAscii(url.substr(0, 8)) == "https://";
}

void SetTransport(CURL* handle, const TransportOptions& options, bool followRedirects) {
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The password travels in these requests: https only, redirects included.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::max(options.connectTimeoutMs, 1L));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                     std::max((options.stallTimeoutMs + 999) / 1000, 1L));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, std::max(options.exchangeTimeoutMs, 1L));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxReplyBytes));
    // curl counts idle time in whole seconds and drops a connection idle longer than its limit.
    curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN,
                     std::max(options.keptConnectionIdleLimitMs / 1000 - 1, 0L));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(handle, CURLOPT_CAPATH, kSystemCaPath);
    }
    // The set proxy; no text lets curl take one from the environment, an empty text keeps it
    // from doing so. A pooled handle may carry an earlier exchange's setting, so it is always set.
    const char* proxy = !options.proxy.empty()     ? options.proxy.c_str()
                        : options.environmentProxy ? nullptr
                                                   : "";
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy);
}

// The host of `url`, lower case; empty when the URL cannot be read.
std::string HostOf(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), curl_url_cleanup);
    char* host = nullptr;
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return {};
    }
    std::string text = LowerAscii(host);
    curl_free(host);
    return text;
}

std::string Environment(const char* lower, const char* upper) {
    const char* value = std::getenv(lower);
    if (value == nullptr || *value == '\0')
        value = std::getenv(upper);
    return value == nullptr ? std::string() : std::string(value);
}

// Whether no_proxy exempts `host`: "*", or an entry that is the host or one of its domains.
bool ExemptFromProxy(const std::string& host) {
    for (std::string entry : SplitText(Environment("no_proxy", "NO_PROXY"), ",")) {
        entry = LowerAscii(TrimText(entry));
        if (entry.starts_with('.'))
            entry.erase(0, 1);
        if (entry == "*" || (!entry.empty() && (host == entry || host.ends_with("." + entry))))
            return true;
    }
    return false;
}

// Whether curl goes through a proxy for `url`: the set one, or the environment's as curl reads
// it. Through a proxy curl connects only to the proxy, so a refused connection is the proxy's.
bool ThroughProxy(const TransportOptions& options, const std::string& url) {
    if (!options.proxy.empty())
        return !ExemptFromProxy(HostOf(url));
    if (!options.environmentProxy)
        return false;
    std::string proxy = Environment("https_proxy", "HTTPS_PROXY");
    if (proxy.empty())
        proxy = Environment("all_proxy", "ALL_PROXY");
    return !proxy.empty() && !ExemptFromProxy(HostOf(url));
}

TransferFailure FailureOf(CURLcode code, const Reply& reply, bool throughProxy) {
    switch (code) {
        case CURLE_OK:
            return TransferFailure::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return TransferFailure::NotSecure;
        case CURLE_COULDNT_RESOLVE_HOST:
            return TransferFailure::NameNotFound;
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransferFailure::ProxyNameNotFound;
        case CURLE_COULDNT_CONNECT:
            return throughProxy ? TransferFailure::ProxyRefused : TransferFailure::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return TransferFailure::TimedOut;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return TransferFailure::CertificateNotTrusted;
        case CURLE_FILESIZE_EXCEEDED:
            return TransferFailure::TooLarge;
        default:
            return reply.tooLarge ? TransferFailure::TooLarge : TransferFailure::Broken;
    }
}

void SetCollectors(CURL* handle, Reply& reply) {
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, CollectHeaderLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &reply);
}

// Each reply's cookies in the order the replies came; with none (a failed transfer) the merge
// still runs once and only brings the jar into its normal form.
void MergeReplyCookies(CookieJar& jar, const Reply& reply) {
    std::vector<std::string> cookieTexts;
    for (const auto& lines : reply.headerBlocks)
        cookieTexts.push_back(NewCookiesFromHeaders(lines));
    if (cookieTexts.empty())
        cookieTexts.emplace_back();
    for (const std::string& text : cookieTexts)
        jar.Merge(text);
}

WallClock::time_point AfterStart(CURL* handle, CURLINFO info, WallClock::time_point start) {
    curl_off_t micros = 0;
    curl_easy_getinfo(handle, info, &micros);
    return start + std::chrono::microseconds(micros);
}

// One reply only: with a redirect followed, curl adds the times of every request together.
ReplyTiming TimingOf(CURL* handle, WallClock::time_point start, const Reply& reply) {
    if (reply.headerBlocks.size() != 1)
        return {};
    ReplyTiming timing;
    for (const std::string& line : reply.headerBlocks.front()) {
        if (LowerAscii(HeaderName(line)) == "date")
            timing.date = TrimText(HeaderValue(line));
    }
    timing.sentAt = AfterStart(handle, CURLINFO_PRETRANSFER_TIME_T, start);
    timing.firstByteAt = AfterStart(handle, CURLINFO_STARTTRANSFER_TIME_T, start);
    return timing;
}

}  // namespace

void SetTransportOptions(const TransportOptions& options) {
    std::lock_guard lock(optionsMutex);
    transportOptions = options;
}

TransportOptions GetTransportOptions() {
    std::lock_guard lock(optionsMutex);
    return transportOptions;
}

std::uint64_t ConnectionsOpened() {
    return connectionsOpened.load(std::memory_order_relaxed);
}

std::string TransferFailureText(TransferFailure failure) {
    switch (failure) {
        case TransferFailure::None:
            return {};
        case TransferFailure::NotSecure:
            return "地址不是 https";
        case TransferFailure::NameNotFound:
            return "找不到服务器";
        case TransferFailure::Refused:
            return "连接被拒绝";
        case TransferFailure::TimedOut:
            return "连接超时";
        case TransferFailure::CertificateNotTrusted:
            return "证书不受信任";
        case TransferFailure::TooLarge:
            return "回复过大";
        case TransferFailure::ProxyNameNotFound:
            return "无法连接到代理：找不到代理服务器";
        case TransferFailure::ProxyRefused:
            return "无法连接到代理：连接被拒绝";
        case TransferFailure::Broken:
            break;
    }
    return "连接中断";
}

bool IsProxyFailure(TransferFailure failure) {
    return failure == TransferFailure::ProxyNameNotFound ||
           failure == TransferFailure::ProxyRefused;
}

HttpReply HttpExchange(const HttpRequest& request, CookieJar* cookies) {
    HttpReply result;
    result.failure = TransferFailure::Broken;
    if (!IsHttpsUrl(request.url)) {
        result.failure = TransferFailure::NotSecure;
        if (cookies)
            MergeReplyCookies(*cookies, Reply{});  // nothing sent, as after a failed transfer
        return result;
    }
    PooledHandle handle(HandlePool::Instance().Acquire());
    if (!handle)
        return result;  // nothing sent, the jar untouched

    const std::string verb = request.method.empty() ? "GET" : request.method;
    thread_local RequestHeaderCache headerCache;
    thread_local const std::string defaultHeaders = DefaultHeaders();
    const curl_slist* requestHeaders =
        headerCache.Headers(cookies, request.headers.empty() ? defaultHeaders : request.headers);
    const TransportOptions options = GetTransportOptions();
    Reply reply;
    reply.maxBodyBytes = options.maxReplyBytes;

    curl_easy_setopt(handle.get(), CURLOPT_URL, request.url.c_str());
    SetTransport(handle.get(), options, request.followRedirects);
    SendOnce once{&reply, false, request.resendOnDeadConnection};
    SetMethodAndBody(handle.get(), verb, request.body, once);
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, requestHeaders);
    SetCollectors(handle.get(), reply);

    const WallClock::time_point performedAt = WallClock::now();
    result.failure =
        FailureOf(curl_easy_perform(handle.get()), reply, ThroughProxy(options, request.url));
    long connects = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_NUM_CONNECTS, &connects);
    connectionsOpened.fetch_add(static_cast<std::uint64_t>(connects), std::memory_order_relaxed);
    if (result.failure != TransferFailure::None)
        reply = Reply{};
    else
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.timing = TimingOf(handle.get(), performedAt, reply);
    const char* effectiveUrl = nullptr;
    curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &effectiveUrl);
    result.url = effectiveUrl != nullptr ? effectiveUrl : request.url;
    if (cookies)
        MergeReplyCookies(*cookies, reply);
    result.body = std::move(reply.body);
    return result;
}

}  // namespace lunvex
