#pragma once
// The trip an order holds, as notifications, away messages and the grab log name it: the
// passengers, the date, the train, its stations and the class ordered with the berths wished
// ("张三、李四：1月28日 G101 北京南→上海虹桥 硬卧(下铺)").

#include <cstddef>
#include <string>
#include <string_view>

#include "grab/GrabJourney.h"
#include "grab/OrderNotice.h"

namespace lunvex {

// The alternative of `journey` ordered in `seatClass`, with the berths its travellers wished in
// that class (a class whose order takes no berth wish is named alone).
std::string TripText(const GrabJourney& journey, const JourneyAlternative& alternative,
                     std::string_view seatClass);
// The same for a concluded order; a date that is no "yyyy-MM-dd" text is named as it came.
std::string TripText(const OrderNotice& notice);
// What an order's notification and message add while it holds the account and other journeys
// order nothing: "另有 2 个行程待此订单付款或取消后继续下单"; empty when none waits.
std::string JourneysWaitingText(std::size_t waitingJourneys);

}  // namespace lunvex
