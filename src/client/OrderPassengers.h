#pragma once
// The passengers of one order and the two passenger texts the order check and the queue
// confirmation send for them.

#include <string>
#include <vector>

#include "client/TicketType.h"

namespace lunvex {

struct OrderPassenger {
    TicketType ticketType = TicketType::kAdult;
    std::string passengerName;
    std::string passengerType;
    std::string idTypeCode;
    std::string idNo;
};

// The value of passengerTicketStr: for each passenger "seat,0,ticketType,name,idType,idNo,,N",
// percent-encoded, the pieces joined by "_".
std::string PassengerTicketText(const std::string& seatType,
                                const std::vector<OrderPassenger>& passengers);

// The value of oldPassengerStr: for each passenger "name,idType,idNo,passengerType",
// percent-encoded and followed by "_", the pieces one after the other.
std::string OldPassengerText(const std::vector<OrderPassenger>& passengers);

}  // namespace lunvex
