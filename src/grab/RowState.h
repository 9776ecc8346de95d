#pragma once
// The one state of a grab-list row, held by the grab list and rendered by the 状态 column, the
// buttons, the log, the notifications and the saved file. Moves follow a small table, so a late
// report of a worker never overwrites what came after it (an order placed stays placed).

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "grab/GrabRowId.h"
#include "grab/OrderStep.h"
#include "util/TravelDate.h"

namespace lunvex {

enum class RowStatus {
    kWaiting,           // grabs at the next start
    kArmed,             // grabs at the timed start
    kWaitingForWorker,  // its new worker waits for the row's stopped one to end
    kGrabbing,          // its worker queries and orders
    kInParty,           // grabbed with the row `otherRow`, which leads (同行：第N行)
    kRefused,       // the service refused the last attempt at `failedStep`: `detail` is its words
    kThrottled,     // the service throttles the account: querying waits `pauseSeconds`
    kNotSignedIn,   // grabbing without a sign-in: queries, orders nothing
    kSessionLost,   // the session went: queries, orders nothing until the next sign-in
    kHeldByUnpaid,  // another journey's order `detail` is unpaid: queries, orders nothing
    kNotOnSale,     // none of the journey's dates is on sale yet: the first opens at `onSaleAt`
    kOrdered,       // done: order `detail` placed
    kHandCheck,     // done: the user has to look (`detail`: the order number, if one came)
    kStopped,       // grabbing stopped; `detail` says why when it was not the user, `otherRow`
                    // names the row whose order holds the passenger's trip when that was why
    kCancelled,     // order `detail` was cancelled: grabs again at the next start
    kExpired,       // order `detail` passed its pay deadline: grabs again at the next start
};

// The alternative a journey's order holds: its date, train and the class ordered.
struct OrderedAlternative {
    TravelDate date;
    std::string trainCode;
    std::string seatClass;

    friend bool operator==(const OrderedAlternative&, const OrderedAlternative&) = default;
};

struct RowState {
    RowStatus status = RowStatus::kWaiting;
    std::string detail;    // an order number, or the service's words; never a sentence of ours
    GrabRowId otherRow{};  // kInParty: the leading row; kStopped: the row that booked the trip
    OrderStep failedStep = OrderStep::kNone;  // kRefused
    // kThrottled: the pause's end (querying goes on then; the 状态 cell counts down).
    std::optional<std::chrono::steady_clock::time_point> pausedUntil{};
    // kOrdered, kHandCheck and a gone order: the alternative the order was made on.
    std::optional<OrderedAlternative> ordered{};
    // kNotOnSale: when the earliest of the journey's dates goes on sale.
    std::optional<std::chrono::system_clock::time_point> onSaleAt{};

    // Done rows are never grabbed again by a start; only 重新抢票 makes them waiting.
    bool IsDone() const { return status == RowStatus::kOrdered || status == RowStatus::kHandCheck; }
    // Whether a worker is grabbing for the row.
    bool IsGrabbing() const;
    // What the saved list keeps: done rows and gone orders; every other state is kept as waiting.
    bool IsKept() const { return IsDone() || IsOrderGone(); }
    bool IsOrderGone() const {
        return status == RowStatus::kCancelled || status == RowStatus::kExpired;
    }

    friend bool operator==(const RowState&, const RowState&) = default;
};

// Whether a row in `from` may move to `to`.
bool CanMoveRow(RowStatus from, RowStatus to);

// The number a row is shown under (from 1), for texts that name another row; 0 when it is gone.
using RowNumberOf = std::function<int(GrabRowId)>;

// The date a moment falls on in China time (UTC+8), the service's calendar.
TravelDate ChinaDateOf(std::chrono::system_clock::time_point moment);

// The 状态 cell's text at `now` (a throttling pause counts down); `rowNumberOf` numbers the row a
// party or a booked trip names.
std::string RowStateText(
    const RowState& state, const RowNumberOf& rowNumberOf = {},
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// A refused step in the user's words, with the service's `message` where the step has one
// ("提交订单请求失败!失败原因:<message>").
std::string OrderStepFailureText(OrderStep step, const std::string& message);
// "查询过于频繁，N秒后继续", N the whole seconds `left`, rounded up; once the pause is over,
// "查询过于频繁，试查中".
std::string ThrottleCountdownText(std::chrono::milliseconds left);

// The word each status is saved under ("ordered", …), and back; nothing for an unknown word.
std::string RowStatusWord(RowStatus status);
bool ReadRowStatusWord(const std::string& word, RowStatus& status);

}  // namespace lunvex
