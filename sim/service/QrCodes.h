#pragma once
// The passport's QR sign-in codes and the tickets a confirmed code leads to: a code is issued,
// scanned and confirmed by the phone app for one account, and lapses after its lifetime; a
// confirmed code gives the passport's uamtk ticket once, the uamtk gives one newapptk, and the
// newapptk signs one otn session in. Not locked: the service calls it under its own lock.

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "sim/service/ServiceClock.h"

namespace lunvex::sim {

// How the codes behave. With `autoUser` set, every code is scanned `autoScanAfter` after it
// was issued and confirmed for that account `autoConfirmAfter` after it was issued (the demo's
// phone).
struct QrCodeRules {
    std::chrono::seconds lifetime{std::chrono::minutes(2)};
    std::string autoUser{};
    std::chrono::seconds autoScanAfter{4};
    std::chrono::seconds autoConfirmAfter{8};
};

class QrCodes {
public:
    enum class State { kWaiting, kScanned, kConfirmed, kExpired, kUnknown };

    void SetRules(QrCodeRules rules) { rules_ = std::move(rules); }
    std::string Issue(SysSeconds now);
    // The latest code issued; empty when none.
    const std::string& Latest() const { return latest_; }
    // The phone app's steps; false for a code that is unknown, used, lapsed or in another state.
    bool Scan(const std::string& uuid, SysSeconds now);
    bool Confirm(const std::string& uuid, const std::string& userName, SysSeconds now);
    // The code's state as checkqr tells it. kConfirmed is told once, with the passport ticket in
    // `uamtk`; the code is used from then on (kUnknown).
    State Check(const std::string& uuid, SysSeconds now, std::string& uamtk);
    // The hand-off's two trades; none for a ticket that is unknown or already traded.
    std::optional<std::string> TradeUamtk(const std::string& uamtk);
    std::optional<std::string> TradeAppTk(const std::string& newAppTk, std::string& userName);

private:
    struct Code {
        SysSeconds issued{};
        State state = State::kWaiting;
        std::string userName{};
    };
    Code* Live(const std::string& uuid, SysSeconds now);
    void Forget(SysSeconds now);

    QrCodeRules rules_;
    std::map<std::string, Code> codes_;
    std::string latest_;
    std::map<std::string, std::string> uamtks_;  // ticket -> user
    std::map<std::string, std::string> appTks_;  // newapptk -> user
};

}  // namespace lunvex::sim
