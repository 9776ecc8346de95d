#pragma once
// What the user asked to grab, as the booking dialog built it from typed values: the passenger's
// record, the ticket type, both stations, the date, the train and the seat wishes in the order to
// try. The grab list holds requests; its cells and the saved file are drawn from them, and the
// workers read them as they are. What a worker learns while ordering is in its OrderSession.

#include <optional>
#include <string>
#include <vector>

#include "client/Records.h"
#include "client/SeatClasses.h"
#include "client/Station.h"
#include "client/TicketType.h"
#include "util/TravelDate.h"

namespace lunvex {

// One acceptable seat class: its name (a class without a seat type code, 无座, is shown but
// never grabbed) and the seat letter ("1D") or the berth chosen for it, none for no choice.
struct SeatWish {
    std::string seatClass;
    std::string seatLetter{};      // for a class with seat letters (一等座, 二等座)
    std::optional<Berth> berth{};  // for a class whose order takes a berth wish (硬卧)

    // The choice as the row and the saved list write it: the seat letter or the berth's name
    // ("1D", "下铺"); empty for none.
    std::string ChoiceText() const;
    // The wish of a written choice: a berth's name is the berth, anything else (trimmed) the
    // seat letter.
    static SeatWish Of(std::string seatClass, const std::string& choice);

    friend bool operator==(const SeatWish&, const SeatWish&) = default;
};

// The train a request is for, as the query that listed it returned it.
struct GrabTrain {
    std::string trainCode;
    Station from;
    Station to;
    TravelDate travelDate{};  // the date the train was queried for
    // The names of the classes the train has (its count neither empty nor "--"), in table
    // order; empty when not known.
    std::vector<std::string> seatClasses{};

    friend bool operator==(const GrabTrain&, const GrabTrain&) = default;
};

// The train of a query's record, on the date it was queried for.
GrabTrain GrabTrainOf(const TrainRecord& train, TravelDate travelDate);

struct GrabRequest {
    PassengerRecord passenger;
    TicketType ticketType = TicketType::kAdult;
    Station from;
    Station to;
    TravelDate travelDate{};
    std::string trainCode;
    std::vector<SeatWish> seats;

    // The purpose of the trip: a student ticket is queried and ordered as such.
    bool IsStudent() const { return ticketType == TicketType::kStudent; }

    friend bool operator==(const GrabRequest&, const GrabRequest&) = default;
};

}  // namespace lunvex
