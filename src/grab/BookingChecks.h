#pragma once
// What the booking dialog refuses to add to the grab list: a row that repeats one already there,
// a seat letter for a class the train does not have, and seat letters that cannot keep the
// row's party in one row.

#include <string>
#include <vector>

#include "grab/GrabRequest.h"

namespace lunvex {

// Why `request` cannot join a grab list holding `listed` (in row order), as the dialog says it;
// empty when it can. `trainClasses` names the classes the request's train has; when empty
// (not known), no seat letter is refused for it.
std::string BookingRefusal(const GrabRequest& request, const std::vector<GrabRequest>& listed,
                           const std::vector<std::string>& trainClasses);

}  // namespace lunvex
