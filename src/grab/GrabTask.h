#pragma once
// One grab worker's record: the texts of its grab-list row, plus the order values the worker
// fills in during its order attempts. An unset field is the empty text.

#include <string>
#include <vector>

#include "client/OrderPassengers.h"

namespace lunvex {

struct GrabTask {
    // From the row.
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
    // From the query result.
    std::string trainLocation;
    // From the row.
    std::string travelDate;
    // From the booking page.
    std::string pageTrainDate;
    // The seat type code of the current order attempt.
    std::string seatType;
    // From the row: one piece per wanted seat class, "code|choice,", in the order to try.
    std::string seatCodeList;
    // From the query result.
    std::string trainNo;
    std::string secretStr;
    std::string leftTicket;
    // From the order steps.
    std::string passengerTicketStr;
    std::string oldPassengerStr;
    std::string keyCheckIsChange;
    std::string orderId;
    std::string token;
    std::string leftTicketStr;
    // For a party: its other passengers, in row order (none for a row grabbed alone).
    std::vector<OrderPassenger> fellowPassengers;
    // The seats asked for in the current attempt (choose_seats), from the row's choice.
    std::string chooseSeats;
};

}  // namespace lunvex
