#include "client/OrderPassengers.h"

#include "net/Encoding.h"

namespace lunvex {

std::string PassengerTicketText(const std::string& seatType,
                                const std::vector<OrderPassenger>& passengers) {
    std::string text;
    for (const OrderPassenger& p : passengers) {
        if (!text.empty()) {
            text += "_";
        }
        text += UrlEncode(seatType + ",0," + std::string(TicketTypeCode(p.ticketType)) + "," +
                              p.passengerName + "," + p.idTypeCode + "," + p.idNo + ",,N",
                          true, true);
    }
    return text;
}

std::string OldPassengerText(const std::vector<OrderPassenger>& passengers) {
    std::string text;
    for (const OrderPassenger& p : passengers) {
        text +=
            UrlEncode(p.passengerName + "," + p.idTypeCode + "," + p.idNo + "," + p.passengerType,
                      true, true) +
            "_";
    }
    return text;
}

}  // namespace lunvex
