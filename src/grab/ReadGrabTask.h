#pragma once
// The reader of grab-list rows in their old saved form, display cells: kept only to read a list
// saved before the list kept typed fields. It cuts each value out of its cell as the cells were
// written (张三(成人[1]), 北京南|VNP, 二代身份证[1](1101…), 硬卧| ,二等座|1D,).

#include <optional>

#include "grab/GrabRequest.h"
#include "grab/GrabRowCells.h"
#include "grab/RowState.h"

namespace lunvex {

// Nothing when the ticket type cell names no ticket type.
std::optional<GrabRequest> ReadGrabTask(const GrabRow& cells);

// The done mark an old list kept for a row ("已下单：E123…", "请手动查看"); waiting for none.
RowState ReadOldDoneMark(const std::string& mark);

}  // namespace lunvex
