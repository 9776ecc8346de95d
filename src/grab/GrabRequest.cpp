#include "grab/GrabRequest.h"

#include <array>
#include <utility>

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

std::string TicketTypeItem(const std::string& ticketType) {
    static const std::array<std::pair<const char*, const char*>, 4> kItems{{
        {"1", "成人票(1)"},
        {"2", "儿童票(2)"},
        {"3", "学生票(3)"},
        {"4", "残军票(4)"},
    }};
    for (const auto& [code, item] : kItems) {
        if (ticketType == code) {
            return item;
        }
    }
    return {};
}

}  // namespace lunvex
