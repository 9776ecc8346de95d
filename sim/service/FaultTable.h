#pragma once
// Faults on demand, per endpoint path, and what each does to a reply. Thread-safe.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "sim/http/HttpMessage.h"
#include "sim/service/Simulator.h"

namespace lunvex::sim {

class FaultTable {
public:
    void Set(const std::string& path, const Fault& fault);
    void Clear();
    // The fault for this request, counting it against the fault's number of hits.
    std::optional<Fault> Take(const std::string& path);

private:
    std::mutex mutex_;
    std::map<std::string, Fault> faults_;
};

// Faults that replace the service's work: the reply to send instead. Nothing for faults that
// act on the normal reply.
std::optional<HttpReply> ReplacingReply(const Fault& fault);
// Faults that act on the normal reply.
void SpoilReply(const Fault& fault, HttpReply& reply);

}  // namespace lunvex::sim
