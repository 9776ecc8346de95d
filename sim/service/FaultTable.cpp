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

constexpr std::pair<std::string_view, FaultKind> kKindNames[] = {
    {"latency", FaultKind::Latency},
    {"server-error", FaultKind::ServerError},
    {"empty-body", FaultKind::EmptyBody},
    {"connection-reset", FaultKind::ConnectionReset},
    {"slower-than-timeout", FaultKind::SlowerThanTimeout},
    {"truncated-json", FaultKind::TruncatedJson},
    {"malformed-json", FaultKind::MalformedJson},
    {"messages-error", FaultKind::MessagesError},
    {"service-busy", FaultKind::ServiceBusy},
    {"reply-lost", FaultKind::ReplyLost},
    {"cookie-flood", FaultKind::CookieFlood},
};

// Allowing digits only, and at most nine, means std::stoi can neither throw nor overflow:
// 999999999 still fits a 32-bit int.
std::optional<int> Count(std::string_view text, int least) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    const int value = std::stoi(std::string(text));
    return value >= least ? std::optional<int>(value) : std::nullopt;
}

// One ",name=value" setting of a fault text.
bool ApplySetting(std::string_view setting, Fault& fault, std::string& error) {
    const std::size_t equals = setting.find('=');
    const std::string_view name = setting.substr(0, equals);
    // Without '=' the value is empty, so a bare "delay" is reported as needing a number, and a
    // bare "message" ends up as an unknown setting.
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : setting.substr(equals + 1);
    if (name == "message" && equals != std::string_view::npos) {
        fault.message = std::string(value);
        return true;
    }
    // Each row points straight into `fault`. The least values matter to Take: 0 for `times` means
    // no limit, and `one-in` is a divisor, so it starts at 1.
    const struct {
        std::string_view name;
        int* target;
        int least;
    } numbers[] = {
        {"delay", &fault.delayMs, 0}, {"times", &fault.times, 0}, {"one-in", &fault.oneIn, 1}};
    for (const auto& number : numbers) {
        if (name != number.name) {
            continue;
        }
        const std::optional<int> parsed = Count(value, number.least);
        if (!parsed) {
            error = "\"" + std::string(setting) + "\" needs a whole number of at least " +
                    std::to_string(number.least);
            return false;
        }
        *number.target = *parsed;
        return true;
    }
    error = "unknown setting \"" + std::string(setting) + "\"";
    return false;
}

}  // namespace

std::optional<PathFault> ParseFaultText(std::string_view text, std::string& error) {
    const std::size_t equals = text.find('=');
    const bool everyPath = text.substr(0, equals) == kEveryPath;
    if (equals == std::string_view::npos || (!text.starts_with("/otn/") && !everyPath)) {
        error = "\"" + std::string(text) +
                "\" is not PATH=KIND (the path begins with /otn/, or is * for every path)";
        return std::nullopt;
    }
    PathFault parsed{std::string(text.substr(0, equals)), {}};
    std::string_view rest = text.substr(equals + 1);
    const std::string_view kind = rest.substr(0, rest.find(','));
    const auto* found = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                     [&](const auto& entry) { return entry.first == kind; });
    if (found == std::end(kKindNames)) {
        error = "unknown fault kind \"" + std::string(kind) + "\"";
        return std::nullopt;
    }
    parsed.fault.kind = found->second;
    rest.remove_prefix(std::min(rest.size(), kind.size() + 1));
    while (!rest.empty()) {
        const std::size_t comma =
            rest.starts_with("message=") ? std::string_view::npos : rest.find(',');
        if (!ApplySetting(rest.substr(0, comma), parsed.fault, error)) {
            return std::nullopt;
        }
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
    return parsed;
}

// Replaces any earlier fault for the path, and its counters start over.
void FaultTable::Set(const std::string& path, const Fault& fault) {
    std::lock_guard lock(mutex_);
    faults_[path] = Entry{fault, 0};
}

void FaultTable::Clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<Fault> FaultTable::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto found = faults_.find(path);
    if (found == faults_.end()) {
        found = faults_.find(std::string(kEveryPath));
    }
    if (found == faults_.end()) {
        return std::nullopt;
    }
    Entry& entry = found->second;
    if (entry.fault.oneIn > 1 && entry.seen++ % entry.fault.oneIn != 0) {
        return std::nullopt;
    }
    const Fault fault = entry.fault;
    if (fault.times > 0 && --entry.fault.times == 0) {
        faults_.erase(found);
    }
    return fault;
}

// An empty result means the fault has no reply of its own and needs an existing one for SpoilReply
// to work on.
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
        case FaultKind::ReplyLost:
            reply.resetConnection = true;
            break;
        case FaultKind::CookieFlood:
            for (int i = 0; i < kFloodCookies; ++i) {
                reply.AddHeader("Set-Cookie",
                                "flood" + std::to_string(i) + "=" + std::to_string(i) + "; Path=/");
            }
            break;
        default:
            break;
    }
}

}  // namespace lunvex::sim
