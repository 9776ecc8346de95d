#pragma once
// The grab list's nine cells, drawn from a request and its row's state: 车次, 出发站, 到达站,
// 出发日期, 乘车人, 乘客类型, 证件号码, 座位类型, 状态. Nothing reads them back.

#include <array>
#include <string>

#include "grab/GrabRequest.h"
#include "grab/RowState.h"

namespace lunvex {

using GrabRow = std::array<std::string, 9>;
inline constexpr int kGrabRowStatusCell = 8;

GrabRow GrabRowCells(const GrabRequest& request, const RowState& state = {});

// The seat order as the booking dialog shows it: every wish's class, "|", its choice (one space
// for none) and ",", in order ("硬卧| ,二等座|1D,").
std::string SeatOrderText(const std::vector<SeatWish>& seats);

}  // namespace lunvex
