#pragma once
// What one order attempt learns and passes from step to step: the train's values from the
// query, the booking page's token and keys, the passenger texts of the order check and the order
// number. Made new for every attempt, so nothing of an earlier attempt is sent again.

#include <optional>
#include <string>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/SeatClasses.h"
#include "client/TicketService.h"

namespace lunvex {

struct OrderSession {
    // From the query result and the row's seat wish.
    std::string seatType;
    std::string trainNo;
    std::string trainLocation;
    std::string secretStr;
    std::string leftTicket;
    std::string chooseSeats;
    std::vector<Berth> berths;  // one per passenger who wished a berth
    // Everyone on the order, the leading row's passenger first.
    std::vector<OrderPassenger> passengers;
    // From the booking page: token, leftTicketStr, train date, key_check_isChange.
    BookingPageValues page;
    // From the order check.
    PassengerTexts passengerTexts;
    // From the order-number polls.
    std::string orderId;
};

}  // namespace lunvex
