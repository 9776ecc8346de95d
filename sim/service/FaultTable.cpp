#include "sim/service/FaultTable.h"

#include <algorithm>

#include "sim/service/JsonText.h"
#include "sim/service/ServicePages.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

HttpReply HtmlReply(int status, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.AddHeader("Content-Type", "text/html;charset=utf-8");
    reply.body = std::move(body);
    return reply;
}

}  // namespace

void FaultTable::Set(const std::string& path, const Fault& fault) {
    std::lock_guard lock(mutex_);
    faults_[path] = fault;
}

void FaultTable::Clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<Fault> FaultTable::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto found = faults_.find(path);
    if (found == faults_.end()) {
        return std::nullopt;
    }
    const Fault fault = found->second;
    if (fault.times > 0 && --found->second.times == 0) {
        faults_.erase(found);
    }
    return fault;
}

std::optional<HttpReply> ReplacingReply(const Fault& fault) {
    switch (fault.kind) {
        case FaultKind::ServerError:
            return HtmlReply(500, ErrorPage(500));
        case FaultKind::EmptyBody: {
            HttpReply reply;
            reply.AddHeader("Content-Type", "application/json;charset=UTF-8");
            return reply;
        }
        case FaultKind::ConnectionReset: {
            HttpReply reply;
            reply.resetConnection = true;
            return reply;
        }
        case FaultKind::MessagesError: {
            HttpReply reply;
            reply.AddHeader("Content-Type", "application/json;charset=UTF-8");
            reply.body = Envelope(false, "", {fault.message.empty() ? texts::Busy : fault.message});
            return reply;
        }
        case FaultKind::ServiceBusy:
            return HtmlReply(200, BusyPage());
        default:
            return std::nullopt;
    }
}

void SpoilReply(const Fault& fault, HttpReply& reply) {
    switch (fault.kind) {
        case FaultKind::Latency:
        case FaultKind::SlowerThanTimeout:
            reply.delayMs = std::max(0, fault.delayMs);
            break;
        case FaultKind::TruncatedJson:
            reply.body.resize(reply.body.size() / 2);
            break;
        case FaultKind::MalformedJson:
            std::replace(reply.body.begin(), reply.body.end(), '"', '\'');
            break;
        default:
            break;
    }
}

}  // namespace lunvex::sim
