#include "sim/service/QrCodes.h"

#include "sim/service/RandomText.h"

namespace lunvex::sim {

std::string QrCodes::Issue(SysSeconds now) {
    Forget(now);
    latest_ = RandomHex(8, false) + "-" + RandomHex(4, false) + "-" + RandomHex(4, false) + "-" +
              RandomHex(4, false) + "-" + RandomHex(12, false);
    codes_[latest_] = Code{.issued = now};
    return latest_;
}

// Codes long past their lifetime are forgotten, so the map stays small.
void QrCodes::Forget(SysSeconds now) {
    std::erase_if(codes_, [&](const auto& entry) {
        return now - entry.second.issued > 2 * rules_.lifetime + std::chrono::minutes(1);
    });
}

QrCodes::Code* QrCodes::Live(const std::string& uuid, SysSeconds now) {
    const auto found = codes_.find(uuid);
    if (found == codes_.end()) {
        return nullptr;
    }
    Code& code = found->second;
    if (code.state != State::kConfirmed && now - code.issued >= rules_.lifetime) {
        code.state = State::kExpired;
    }
    if (!rules_.autoUser.empty() && code.state != State::kExpired) {
        if (code.state == State::kWaiting && now - code.issued >= rules_.autoScanAfter) {
            code.state = State::kScanned;
        }
        if (code.state == State::kScanned && now - code.issued >= rules_.autoConfirmAfter) {
            code.state = State::kConfirmed;
            code.userName = rules_.autoUser;
        }
    }
    return &code;
}

bool QrCodes::Scan(const std::string& uuid, SysSeconds now) {
    Code* code = Live(uuid, now);
    if (code == nullptr || code->state != State::kWaiting) {
        return false;
    }
    code->state = State::kScanned;
    return true;
}

bool QrCodes::Confirm(const std::string& uuid, const std::string& userName, SysSeconds now) {
    Code* code = Live(uuid, now);
    if (code == nullptr || code->state != State::kScanned) {
        return false;
    }
    code->state = State::kConfirmed;
    code->userName = userName;
    return true;
}

QrCodes::State QrCodes::Check(const std::string& uuid, SysSeconds now, std::string& uamtk) {
    Code* code = Live(uuid, now);
    if (code == nullptr) {
        return State::kUnknown;
    }
    const State state = code->state;
    if (state == State::kConfirmed) {
        uamtk = RandomHex(40, false);
        uamtks_[uamtk] = code->userName;
        codes_.erase(uuid);  // used
    }
    return state;
}

std::optional<std::string> QrCodes::TradeUamtk(const std::string& uamtk) {
    const auto found = uamtks_.find(uamtk);
    if (uamtk.empty() || found == uamtks_.end()) {
        return std::nullopt;
    }
    std::string newAppTk = RandomHex(40, false);
    appTks_[newAppTk] = found->second;
    uamtks_.erase(found);
    return newAppTk;
}

std::optional<std::string> QrCodes::TradeAppTk(const std::string& newAppTk, std::string& userName) {
    const auto found = appTks_.find(newAppTk);
    if (newAppTk.empty() || found == appTks_.end()) {
        return std::nullopt;
    }
    userName = found->second;
    appTks_.erase(found);
    return RandomHex(40, false);
}

}  // namespace lunvex::sim
