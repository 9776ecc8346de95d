#pragma once
// What the booking dialog is opened with: the trains picked in the query's grid, each on its own
// stations as the query listed it (a query between two cities lists the trains of every station
// of each), every train the query listed, the date queried and the pair queried.

#include <optional>
#include <vector>

#include "client/Records.h"
#include "grab/GrabJourney.h"
#include "grab/GrabRequest.h"
#include "util/TravelDate.h"

namespace lunvex {

// The presale period assumed until the traveller or a setting says otherwise.
inline constexpr int kDefaultPresaleDays = 15;
inline constexpr int kLongestPresaleDays = 60;

struct JourneyOffer {
    std::vector<JourneyTrain> trains;
    std::vector<JourneyTrain> listed{};
    std::optional<TravelDate> date{};
    std::optional<StationPair> queried{};
};

// The train of a query's record: its code, its own stations, its departure and its classes.
JourneyTrain JourneyTrainOf(const TrainRecord& train);

// The offer of one train as a grab row names it (no date when the row's is none).
JourneyOffer JourneyOfferOf(const GrabTrain& train);

}  // namespace lunvex
