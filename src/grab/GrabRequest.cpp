#include "grab/GrabRequest.h"

namespace lunvex {

GrabTrain GrabTrainOf(const TrainRecord& train, const std::string& travelDate) {
    return {train.trainCode,
            {train.fromStationName, train.fromStationCode},
            {train.toStationName, train.toStationCode},
            travelDate};
}

}  // namespace lunvex
