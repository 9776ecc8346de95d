/*
 * Holds the rules and wordings for a grab row's state: which statuses count as grabbing, which
 * moves between statuses are allowed, what the user reads for each, and a fixed word per status
 * that can be read back. The functions keep nothing between calls; the present time and the lookup
 * of row numbers come from the caller. IsActive ties the first two together, since both IsGrabbing
 * and CanMoveRow rest on it.
 */
#include "grab/RowState.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace lunvex {

namespace {

using S = RowStatus;

// Includes statuses in which the row only waits, such as kThrottled or kNotOnSale. A status added
// here becomes reachable from every row that is not done, and should then fall under the default
// case of CanMoveRow. kArmed is left out: its timed start is still to come.
bool IsActive(RowStatus status) {
    return status == S::kWaitingForWorker || status == S::kGrabbing || status == S::kInParty ||
           status == S::kRefused || status == S::kThrottled || status == S::kNotSignedIn ||
           status == S::kSessionLost || status == S::kHeldByUnpaid || status == S::kNotOnSale;
}

bool IsOneOf(RowStatus status, std::initializer_list<RowStatus> statuses) {
    for (const RowStatus s : statuses) {
        if (s == status) {
            return true;
        }
    }
    return false;
}

// Read in both directions, so each status and each word may appear only once. The size is fixed: a
// new status needs its own entry and a larger count, and without an entry its word is empty.
constexpr std::array<std::pair<RowStatus, const char*>, 16> kWords{{
    {S::kWaiting, "waiting"},
    {S::kArmed, "armed"},
    {S::kWaitingForWorker, "waitingForWorker"},
    {S::kGrabbing, "grabbing"},
    {S::kInParty, "inParty"},
    {S::kRefused, "refused"},
    {S::kThrottled, "throttled"},
    {S::kNotSignedIn, "notSignedIn"},
    {S::kSessionLost, "sessionLost"},
    {S::kHeldByUnpaid, "heldByUnpaid"},
    {S::kNotOnSale, "notOnSale"},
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
    // Staying in a status is allowed even for a done row, so a state can be replaced by one that
    // differs only in its details.
    if (from == to) {
        return true;
    }
    switch (from) {
        case S::kWaiting:
        case S::kArmed:
        case S::kStopped:
        case S::kCancelled:
        case S::kExpired:
            // An order is out of reach from here: kWaiting to kOrdered is refused, while kWaiting
            // to kGrabbing to kOrdered passes.
            return IsActive(to) || IsOneOf(to, {S::kWaiting, S::kArmed, S::kStopped});
        case S::kOrdered:
            // An ordered row cannot grab again directly. It first becomes waiting, cancelled or
            // expired, and from each of these the group above lets it grab.
            return IsOneOf(to, {S::kWaiting, S::kCancelled, S::kExpired});
        case S::kHandCheck:
            return IsOneOf(to, {S::kWaiting, S::kCancelled, S::kExpired});
        default:  // a worker's: waiting for the row's last one, grabbing, in a party, refused,
                  // throttled, not signed in, session lost
            return IsActive(to) || IsOneOf(to, {S::kOrdered, S::kHandCheck, S::kStopped});
    }
}

namespace {

// The state names the other row by its id, so its number is looked up each time the text is made.
// Without a lookup the number reads 0.
std::string NumberText(GrabRowId row, const RowNumberOf& rowNumberOf) {
    return std::to_string(rowNumberOf ? rowNumberOf(row) : 0);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new status lacks a text. Waiting gives
// an empty text.
std::string RowStateText(const RowState& state, const RowNumberOf& rowNumberOf,
                         std::chrono::steady_clock::time_point now) {
    switch (state.status) {
        case S::kWaiting:
            return {};
        case S::kArmed:
            return "等待定时开始";
        case S::kWaitingForWorker:
            return "等待";
        case S::kGrabbing:
            return "抢票中";
        case S::kInParty:
            return "同行：第" + NumberText(state.otherRow, rowNumberOf) + "行";
        case S::kRefused:
            return OrderStepFailureText(state.failedStep, state.detail);
        case S::kThrottled:
            // Rounded up, so a rest of less than a millisecond still counts as time left. Without
            // an end time the pause counts as over and the text says that a trial query is
            // running.
            return ThrottleCountdownText(
                state.pausedUntil
                    ? std::chrono::ceil<std::chrono::milliseconds>(*state.pausedUntil - now)
                    : std::chrono::milliseconds(0));
        case S::kNotSignedIn:
            return "未登录";
        case S::kSessionLost:
            return "登录失效";
        case S::kHeldByUnpaid:
            return "待支付：订单 " + state.detail + " 付款或取消后继续";
        case S::kNotOnSale:
            return state.onSaleAt
                       ? "未开售：" + MonthDayText(ChinaDateOf(*state.onSaleAt)) + " 起售"
                       : "未开售";
        case S::kOrdered:
            return "已下单：" + state.detail;
        case S::kHandCheck:
            return "请手动查看";
        case S::kStopped:
            // Another row as the cause goes before `detail`, which is not shown in that case.
            if (state.otherRow.IsValid()) {
                return "已停止：乘车人当日已有车票(第" + NumberText(state.otherRow, rowNumberOf) +
                       "行)";
            }
            return state.detail.empty() ? "已停止" : "已停止：" + state.detail;
        case S::kCancelled:
            return "已取消：" + state.detail;
        case S::kExpired:
            return "已超时：" + state.detail;
    }
    return {};
}

// China keeps UTC+8 all year, so a fixed shift followed by rounding down to whole days gives the
// local date: 17:00 UTC is 01:00 in China and yields the next day.
TravelDate ChinaDateOf(std::chrono::system_clock::time_point moment) {
    return TravelDate(std::chrono::floor<std::chrono::days>(moment + std::chrono::hours(8)));
}

// The user check and the booking page ignore `message`, as OrderAttempt gives none for them. The
// last two steps ask for a check by hand because the order may exist.
std::string OrderStepFailureText(OrderStep step, const std::string& message) {
    switch (step) {
        case OrderStep::kNone:
            return message;
        case OrderStep::kUserCheck:
            return "核查用户失败";
        case OrderStep::kSubmitOrder:
            return "提交订单请求失败!失败原因:" + message;
        case OrderStep::kBookingPage:
            return "初始化信息失败!";
        case OrderStep::kOrderCheck:
            return "检查订单信息失败!失败原因:" + message;
        case OrderStep::kQueueCount:
            return "获取队列数量失败!失败原因:" + message;
        case OrderStep::kQueueConfirm:
            return "确认进入队列失败!失败原因:" + message;
        case OrderStep::kOrderWait:
            return "确认订单等待时间失败,请手动查看购票结果!";
        case OrderStep::kOrderResult:
            return "获取单程队列订单结果失败,请手动查看购票结果!";
    }
    return message;
}

std::string ThrottleCountdownText(std::chrono::milliseconds left) {
    if (left.count() <= 0) {
        return "查询过于频繁，试查中";
    }
    // Rounded up, so 4200 ms reads as 5 seconds and a pause still running never shows 0.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
    return "查询过于频繁，" + std::to_string(seconds) + "秒后继续";
}

std::string RowStatusWord(RowStatus status) {
    for (const auto& [s, word] : kWords) {
        if (s == status) {
            return word;
        }
    }
    return {};
}

// The match is exact. For an unknown word `status` keeps its old value, so the caller must test
// the result before using it.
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
