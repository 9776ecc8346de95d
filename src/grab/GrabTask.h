#pragma once
// One grab-list row's values as a worker grabs them: the passenger, the trip and the seat
// classes to try. What the worker learns while ordering lives in the attempt's OrderSession.

#include <string>

namespace lunvex {

struct GrabTask {
    std::string passengerName;
    std::string passengerType;
    std::string ticketType;
    std::string idTypeCode;
    std::string idNo;
    std::string fromStationName;
    std::string toStationName;
    std::string fromStationCode;
    std::string toStationCode;
    std::string trainCode;
    std::string travelDate;
    // One piece per wanted seat class, "code|choice,", in the order to try.
    std::string seatCodeList;
};

}  // namespace lunvex
