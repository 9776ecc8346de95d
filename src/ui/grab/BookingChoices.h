#pragma once
// What the user has chosen in the booking dialog so far: the passenger, the ticket type, the
// ticked seat classes in tick order, the seat letter and the berth. The dialog's boxes write it
// as they change; the seat order label, the checks of 确认 and the grab-list row are drawn from it
// alone, never from the boxes.

#include <optional>
#include <string>
#include <vector>

#include "client/Records.h"
#include "client/SeatClasses.h"
#include "client/TicketType.h"
#include "grab/GrabRequest.h"

namespace lunvex {

struct BookingChoices {
    std::optional<PassengerRecord> passenger;
    std::optional<TicketType> ticketType;
    std::vector<const SeatClass*> seatOrder;  // the ticked classes, in tick order
    std::string seatLetter;                   // "1D", empty for none
    std::optional<Berth> berth;

    // Ticking appends the class at the end, unticking removes it, ticking again moves it to the
    // end.
    void Tick(const SeatClass& seat, bool ticked);
    // The ticked classes in tick order, with the seat letter for the classes that have seat
    // letters and the berth for the class whose order takes a berth wish.
    std::vector<SeatWish> Wishes() const;
    // The seat order as it will be tried ("硬卧(下铺) → 二等座(1D)"); with a berth chosen, a
    // sleeper whose order takes no berth wish says so ("软卧(不能选铺位)").
    std::string ShownSeatOrder() const;
    // What 确认 must refuse, in the message's words; nothing when the choices make a row.
    std::optional<std::string> Problem(const GrabTrain& train) const;
    // The row of the choices for `train`; only when Problem() has nothing.
    GrabRequest Request(const GrabTrain& train) const;
};

}  // namespace lunvex
