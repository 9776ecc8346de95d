#pragma once
// What one order attempt learns and passes from step to step: the train's values from the
// query, the booking page's token and keys, the passenger texts of the order check and the order
// number. Made new for every attempt, so nothing of an earlier attempt is sent again.

#include <string>
#include <vector>

#include "client/OrderPassengers.h"
#include "client/ReplyReaders.h"

namespace lunvex {

struct OrderSession {
    // From the query result and the row's seat class.
    std::string seatType;
    std::string trainNo;
    std::string trainLocation;
    std::string secretStr;
    std::string leftTicket;
    std::string chooseSeats;
    // Everyone on the order, the leading row's passenger first.
    std::vector<OrderPassenger> passengers;
    // From the booking page: token, leftTicketStr, train date, key_check_isChange.
    BookingPageValues page;
    // From the order check.
    std::string passengerTicketStr;
    std::string oldPassengerStr;
    // From the order-number polls.
    std::string orderId;
};

}  // namespace lunvex
