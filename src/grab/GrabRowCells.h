#pragma once
// The grab list's nine cells, drawn from a request and its row's state: 车次, 出发站, 到达站,
// 出发日期, 乘车人, 乘客类型, 证件号码, 座位类型, 状态. Nothing reads them back: a station shows by
// its name (its code stays in the request), the document number masked as the service shows
// it, while the request keeps it whole for the order.

#include <array>
#include <string>

#include "grab/GrabJourney.h"
#include "grab/GrabRequest.h"
#include "grab/RowState.h"

namespace lunvex {

using GrabRow = std::array<std::string, 9>;
inline constexpr int kGrabRowStatusCell = 8;

GrabRow GrabRowCells(const GrabRequest& request, const RowState& state = {},
                     const RowNumberOf& rowNumberOf = {});
// A journey's line: a journey of one passenger, date and train reads as that request's row; one
// of several lists its passengers ("张三、李四"), the span of its dates ("1月27日–1月29日"), its
// trains ("G101、G103") and its classes in order.
GrabRow JourneyRowCells(const GrabJourney& journey, const RowState& state = {},
                        const RowNumberOf& rowNumberOf = {});

// The seat order as a list to read: every wish's class with its choice in brackets when it has
// one, in the order to try ("二等座(1B) → 一等座").
std::string SeatOrderText(const std::vector<SeatWish>& seats);
// One wish of it ("硬卧(下铺)"); with `choice`, that text in the brackets instead (none if empty).
std::string SeatWishText(const SeatWish& seat);
std::string SeatWishText(const SeatWish& seat, const std::string& choice);
// Pieces of a seat order joined in the order to try.
std::string JoinSeatOrder(const std::vector<std::string>& pieces);

}  // namespace lunvex
