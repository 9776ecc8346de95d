/*
 * Turns a written seat choice into a seat wish and back into text, and copies a queried train
 * record, with the classes it shows, into a grab train.
 */
#include "grab/GrabRequest.h"

#include "client/SeatClasses.h"
#include "util/TextOps.h"

namespace lunvex {

std::string SeatWish::ChoiceText() const {
    return berth ? std::string(BerthName(*berth)) : seatLetter;
}

SeatWish SeatWish::Of(std::string seatClass, const std::string& choice) {
    SeatWish wish{std::move(seatClass), {}, BerthNamed(choice)};
    // Only a choice that names no berth becomes a seat letter, so a wish never carries both.
    if (!wish.berth) {
        wish.seatLetter = TrimText(choice);
    }
    return wish;
}

GrabTrain GrabTrainOf(const TrainRecord& train, TravelDate travelDate) {
    GrabTrain grabTrain{train.trainCode,
                        {train.fromStationName, train.fromStationCode},
                        {train.toStationName, train.toStationCode},
                        travelDate};
    for (const SeatClass& seat : AllSeatClasses()) {
        const std::string& count = train.*seat.count;
        // Any other count keeps the class, even "0".
        if (!count.empty() && count != "--") {
            grabTrain.seatClasses.emplace_back(seat.name);
        }
    }
    return grabTrain;
}

}  // namespace lunvex
