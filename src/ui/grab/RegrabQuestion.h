#pragma once
// 重新抢票 on a row whose order stands: grabbing the row again buys its passenger a second ticket
// while the first order is still there to pay, so the user is asked first.

#include <optional>

#include "grab/GrabListModel.h"

class QWidget;

namespace lunvex {

// Whether 重新抢票 may go ahead on `row`: at once for a row without an order; for a row whose
// order was placed, only when the user says so to a question naming the order (keeping it is
// the default answer).
bool ConfirmRegrab(QWidget* parent, const std::optional<GrabListRow>& row);

}  // namespace lunvex
