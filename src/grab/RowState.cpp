#include "grab/RowState.h"

#include "grab/ThrottleGate.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace lunvex {

namespace {

using S = RowStatus;

bool IsActive(RowStatus status) {
    return status == S::kGrabbing || status == S::kInParty || status == S::kRefused ||
           status == S::kNotSignedIn || status == S::kSessionLost;
}

bool IsOneOf(RowStatus status, std::initializer_list<RowStatus> statuses) {
    for (const RowStatus s : statuses) {
        if (s == status) {
            return true;
        }
    }
    return false;
}

constexpr std::array<std::pair<RowStatus, const char*>, 12> kWords{{
    {S::kWaiting, "waiting"},
    {S::kArmed, "armed"},
    {S::kGrabbing, "grabbing"},
    {S::kInParty, "inParty"},
    {S::kRefused, "refused"},
    {S::kNotSignedIn, "notSignedIn"},
    {S::kSessionLost, "sessionLost"},
    {S::kOrdered, "ordered"},
    {S::kHandCheck, "handCheck"},
    {S::kStopped, "stopped"},
    {S::kCancelled, "cancelled"},
    {S::kExpired, "expired"},
}};

}  // namespace

bool RowState::IsGrabbing() const {
    return IsActive(status);
}

// The transitions: a row that is not done grabs, stops and waits again; a grabbing row ends
// done or stopped; a done row waits again at the user's word or when its order is gone; a row
// whose order is gone grabs again like a waiting one.
bool CanMoveRow(RowStatus from, RowStatus to) {
    if (from == to) {
        return true;
    }
    switch (from) {
        case S::kWaiting:
        case S::kArmed:
        case S::kStopped:
        case S::kCancelled:
        case S::kExpired:
            return IsActive(to) || IsOneOf(to, {S::kWaiting, S::kArmed, S::kStopped});
        case S::kOrdered:
            return IsOneOf(to, {S::kWaiting, S::kCancelled, S::kExpired});
        case S::kHandCheck:
            return IsOneOf(to, {S::kWaiting, S::kCancelled, S::kExpired});
        default:  // grabbing, in a party, refused, not signed in, session lost
            return IsActive(to) || IsOneOf(to, {S::kOrdered, S::kHandCheck, S::kStopped});
    }
}

std::string RowStateText(const RowState& state, std::chrono::steady_clock::time_point now) {
    switch (state.status) {
        case S::kWaiting:
            return state.detail;
        case S::kArmed:
            return "等待定时开始";
        case S::kGrabbing:
            return "抢票中";
        case S::kInParty:
            return "同行：第" + std::to_string(state.partyLead) + "行";
        case S::kRefused:
            if (state.pausedUntil) {
                return ThrottleGate::CountdownText(
                    std::chrono::ceil<std::chrono::milliseconds>(*state.pausedUntil - now));
            }
            return state.detail;
        case S::kNotSignedIn:
            return "未登录";
        case S::kSessionLost:
            return "登录失效";
        case S::kOrdered:
            return "已下单：" + state.detail;
        case S::kHandCheck:
            return "请手动查看";
        case S::kStopped:
            return state.detail.empty() ? "已停止" : "已停止：" + state.detail;
        case S::kCancelled:
            return "已取消：" + state.detail;
        case S::kExpired:
            return "已超时：" + state.detail;
    }
    return {};
}

std::string RowStatusWord(RowStatus status) {
    for (const auto& [s, word] : kWords) {
        if (s == status) {
            return word;
        }
    }
    return {};
}

bool ReadRowStatusWord(const std::string& word, RowStatus& status) {
    for (const auto& [s, w] : kWords) {
        if (word == w) {
            status = s;
            return true;
        }
    }
    return false;
}

}  // namespace lunvex
