/*
 * Converts a queried train record, or the train a grab row names, into the types the booking
 * dialog starts from.
 */
#include "ui/grab/JourneyOffer.h"

namespace lunvex {

JourneyTrain JourneyTrainOf(const TrainRecord& train) {
    GrabTrain listed = GrabTrainOf(train, {});
    return {std::move(listed.trainCode),
            {std::move(listed.from), std::move(listed.to)},
            train.departTime,
            std::move(listed.seatClasses)};
}

JourneyOffer JourneyOfferOf(const GrabTrain& train) {
    // The departure time stays empty here, and this single train fills both the picked and the
    // listed trains.
    JourneyTrain picked{train.trainCode, {train.from, train.to}, {}, train.seatClasses};
    JourneyOffer offer{{picked},
                       {picked},
                       train.travelDate.ok() ? std::optional(train.travelDate) : std::nullopt,
                       picked.stations};
    return offer;
}

}  // namespace lunvex
