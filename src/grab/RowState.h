#pragma once
// The one state of a grab-list row, held by the grab list and rendered by the 状态 column, the
// buttons, the log, the notifications and the saved file. Moves follow a small table, so a late
// report of a worker never overwrites what came after it (an order placed stays placed).

#include <chrono>
#include <optional>
#include <string>

namespace lunvex {

enum class RowStatus {
    kWaiting,      // grabs at the next start
    kArmed,        // grabs at the timed start
    kGrabbing,     // its worker queries and orders
    kInParty,      // grabbed with the row `partyLead` (同行：第N行)
    kRefused,      // the service refused the last attempt: `detail` is its reason
    kNotSignedIn,  // grabbing without a sign-in: queries, orders nothing
    kSessionLost,  // the session went: queries, orders nothing until the next sign-in
    kOrdered,      // done: order `detail` placed
    kHandCheck,    // done: the user has to look (`detail`: the order number, if one came)
    kStopped,      // grabbing stopped; `detail` says why when it was not the user
    kCancelled,    // order `detail` was cancelled: grabs again at the next start
    kExpired,      // order `detail` passed its pay deadline: grabs again at the next start
};

struct RowState {
    RowStatus status = RowStatus::kWaiting;
    std::string detail;
    int partyLead = 0;  // kInParty: the leading row, from 1
    // kRefused while the service throttles: querying goes on then (the 状态 cell counts down).
    std::optional<std::chrono::steady_clock::time_point> pausedUntil{};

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

// The 状态 cell's text at `now` (a throttling pause counts down).
std::string RowStateText(const RowState& state, std::chrono::steady_clock::time_point now =
                                                    std::chrono::steady_clock::now());

// The word each status is saved under ("ordered", …), and back; nothing for an unknown word.
std::string RowStatusWord(RowStatus status);
bool ReadRowStatusWord(const std::string& word, RowStatus& status);

}  // namespace lunvex
