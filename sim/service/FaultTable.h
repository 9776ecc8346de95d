#pragma once
// Faults on demand, per endpoint path, and what each does to a reply. Thread-safe.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sim/http/HttpMessage.h"
#include "sim/service/Simulator.h"

namespace lunvex::sim {

// A fault set for this path hits every path that has none of its own.
inline constexpr std::string_view kEveryPath = "*";
// How many cookies a cookie flood sets.
inline constexpr int kFloodCookies = 1000;

class FaultTable {
public:
    void Set(const std::string& path, const Fault& fault);
    void Clear();
    // The fault for this request, counting it against the fault's number of hits.
    std::optional<Fault> Take(const std::string& path);

private:
    std::mutex mutex_;
    struct Entry {
        Fault fault;
        long long seen = 0;  // requests to the path since the fault was set
    };
    std::map<std::string, Entry> faults_;
};

// A fault written as text, "PATH=KIND[,delay=MS][,times=N][,one-in=N][,message=TEXT]", for
// example "/otn/leftTicket/query=server-error,one-in=3". Kinds: latency, server-error,
// empty-body, connection-reset, slower-than-timeout, truncated-json, malformed-json,
// messages-error, service-busy, reply-lost, cookie-flood; PATH "*" is every path. On a mistake:
// nothing, and `error` says what.
struct PathFault {
    std::string path;
    Fault fault;
};
std::optional<PathFault> ParseFaultText(std::string_view text, std::string& error);

// Faults that replace the service's work: the reply to send instead. Nothing for faults that
// act on the normal reply.
std::optional<HttpReply> ReplacingReply(const Fault& fault);
// Faults that act on the normal reply.
void SpoilReply(const Fault& fault, HttpReply& reply);

}  // namespace lunvex::sim
