#pragma once
// What the user is told when a worker has an order placed, or one to check by hand.

#include <string>
#include <vector>

#include "client/SeatClasses.h"
#include "grab/GrabRowId.h"
#include "util/TravelDate.h"

namespace lunvex {

struct OrderNotice {
    bool placed = true;  // false: the service's answer has to be checked by hand
    std::vector<std::string> passengerNames;
    std::string trainCode;
    std::string seatClass;      // the class ordered ("硬卧")
    std::vector<Berth> berths;  // the berths the party wished in it, in passenger order
    TravelDate travelDate{};
    std::string fromStationName;
    std::string toStationName;
    std::string orderId;      // the order number; empty when none came
    std::string payDeadline;  // "yyyy-MM-dd HH:mm:ss", service time; empty when unknown
    GrabRowId journey{};      // the grab-list journey this order made done
    int othersHeld = 0;       // other journeys that wait for this order to be paid
};

}  // namespace lunvex
