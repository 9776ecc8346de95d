#pragma once
// Seat letters and berths: the booking dialog's choices ("1A"…"1F", "下铺") of a party's
// passengers turned into the choose_seats value and the berths of the queue confirmation for the
// whole party.

#include <expected>
#include <string>
#include <vector>

#include "client/SeatClasses.h"
#include "grab/GrabParty.h"

namespace lunvex {

// Each passenger's seat choice for the class named `seatClass`, in the order of `passengers`;
// empty for a passenger whose row does not want the class or chose no seat.
std::vector<std::string> PartySeatChoices(const std::vector<const GrabPartyMember*>& passengers,
                                          const std::string& seatClass);

// The berths the party's passengers wish in the class named `seatClass`, in passenger order, one
// for each passenger whose row chose one; none for a class whose order takes no berth wish.
std::vector<Berth> PartyBerths(const std::vector<const GrabPartyMember*>& passengers,
                               const std::string& seatClass);

// The choose_seats text for a party in the class `seatTypeCode`, one row digit and letter per
// passenger in the order the passengers go on the order. `choices` holds each passenger's choice
// ("1D"; empty or anything else not a row digit and a letter A-F for none). A passenger keeps
// the chosen seat (a letter the class lacks moves on to the class's next one; a seat a passenger
// before has taken counts as no choice); the others sit beside the chosen seats in the row of
// the first passenger's choice, nearest letter first and toward the window (the row's later
// letter) of two as near: "1D" and two without a choice give "1D1F1C". Empty when nobody chose
// a seat or the class has no letters (only 一等座 "M": A, C, D, F and 二等座 "O": A, B, C, D, F
// have them); the reason, as the booking dialog tells it, when the row cannot seat them all.
std::expected<std::string, std::string> PartyChooseSeats(const std::string& seatTypeCode,
                                                         const std::vector<std::string>& choices);

}  // namespace lunvex
