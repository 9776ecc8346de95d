/*
 * Words a trip as one line from two sources: a journey with one of its alternatives, or an order
 * notice. Both TripText overloads gather names, date, train, stations and class and meet in Trip,
 * so the two wordings stay alike. An empty class skips the berth wording and leaves no trailing
 * space.
 */
#include "away/TripText.h"

#include <vector>

#include "client/SeatClasses.h"
#include "util/TextOps.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// "张三、李四：1月28日 G101 北京南→上海虹桥 二等座"
std::string Trip(const std::vector<std::string>& names, const std::string& date,
                 const std::string& trainCode, const std::string& from, const std::string& to,
                 const std::string& seatClass) {
    return JoinTexts(names, "、") + "：" + date + " " + trainCode + " " + from + "→" + to +
           (seatClass.empty() ? "" : " " + seatClass);
}

// Gives nothing for a class that is unknown or has no berths, so a berth wish is not shown beside
// a plain seat. Travellers without a wish are skipped, so positions here do not match those in
// `travellers`.
std::vector<Berth> WishedBerths(const GrabJourney& journey, std::string_view seatClass) {
    const SeatClass* known = SeatClassNamed(seatClass);
    std::vector<Berth> berths;
    if (known == nullptr || known->berths.empty()) {
        return berths;
    }
    for (const JourneyTraveller& traveller : journey.travellers) {
        if (traveller.berth) {
            berths.push_back(*traveller.berth);
        }
    }
    return berths;
}

}  // namespace

std::string TripText(const GrabJourney& journey, const JourneyAlternative& alternative,
                     std::string_view seatClass) {
    std::vector<std::string> names;
    for (const JourneyTraveller& traveller : journey.travellers) {
        names.push_back(traveller.passenger.passenger_name);
    }
    const StationPair& stations = alternative.train.stations;
    return Trip(names, MonthDayText(alternative.date), alternative.train.trainCode,
                stations.from.name, stations.to.name,
                seatClass.empty()
                    ? std::string()
                    : SeatClassWithBerths(seatClass, WishedBerths(journey, seatClass)));
}

// The notice carries its own berths, which are passed on as they are, without the filter
// WishedBerths applies.
std::string TripText(const OrderNotice& notice) {
    return Trip(notice.passengerNames, MonthDayText(notice.travelDate), notice.trainCode,
                notice.fromStationName, notice.toStationName,
                notice.seatClass.empty() ? std::string()
                                         : SeatClassWithBerths(notice.seatClass, notice.berths));
}

std::string JourneysWaitingText(std::size_t waitingJourneys) {
    if (waitingJourneys == 0) {
        return {};
    }
    return "另有 " + std::to_string(waitingJourneys) + " 个行程待此订单付款或取消后继续下单";
}

}  // namespace lunvex
