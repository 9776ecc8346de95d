#pragma once
// Turning a grab-list row into a worker's GrabTask.

#include <optional>
#include <string>
#include <string_view>

#include "grab/GrabListModel.h"
#include "grab/GrabTask.h"

namespace lunvex {

// The seat code list of a row's seat order cell ("硬卧| ,二等座| ,"): for every piece whose
// class has a seat type code, in order, the code, "|", the text after the piece's "|" and ",".
// Pieces of classes without a code are dropped.
std::string BuildSeatCodeList(std::string_view seatOrderCell);

// A task with the row fields and the seat code list set; every order field empty.
GrabTask ReadGrabTask(const GrabRow& row);

// The task of the model's 0-based row, or nothing when there is no such row.
std::optional<GrabTask> ReadGrabTask(const GrabListModel& list, int row);

}  // namespace lunvex
