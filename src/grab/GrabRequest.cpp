#include "grab/GrabRequest.h"

#include "client/SeatClasses.h"

namespace lunvex {

GrabTrain GrabTrainOf(const TrainRecord& train, const std::string& travelDate) {
    GrabTrain grabTrain{train.trainCode,
                        {train.fromStationName, train.fromStationCode},
                        {train.toStationName, train.toStationCode},
                        travelDate};
    for (const SeatClass& seat : AllSeatClasses()) {
        const std::string& count = train.*seat.count;
        if (!count.empty() && count != "--") {
            grabTrain.seatClasses.emplace_back(seat.name);
        }
    }
    return grabTrain;
}

}  // namespace lunvex
