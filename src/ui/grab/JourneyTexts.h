#pragma once
// The texts of a journey as the grab page shows it: the journey line's cells (its passengers,
// the span of its dates, its trains or departure window, its stations and its classes in
// preference) and where the journey and each of its alternatives stand. Pure functions of the
// typed journey, its row state and what grabbing has learnt of it.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "grab/GrabJourney.h"
#include "grab/JourneyProgress.h"
#include "grab/RowState.h"
#include "util/TravelDate.h"

namespace lunvex {

// "张三、李四"
std::string PassengersText(const GrabJourney& journey);
// "1月27日" for one date; "1月27日–1月29日" for dates that follow each other (whatever the order
// they were listed in); else each in the order listed: "1月27日、1月29日".
std::string DatesText(const std::vector<TravelDate>& dates);
// "G101、G103" (each code once, in preference), or the window's text.
std::string TrainsText(const GrabJourney& journey);
// "07:00–12:00 出发"
std::string DepartureWindowText(const DepartureWindow& window);
// "北京南→上海虹桥"; several stations on a side are each named once: "北京南、北京→上海虹桥".
std::string StationsText(const GrabJourney& journey);
// "二等座>一等座"
std::string SeatClassesText(const GrabJourney& journey);

// The date of a moment on the service's clock (China time).
TravelDate ServiceDateOf(std::chrono::system_clock::time_point moment);
// "已停止：行程已购票": another alternative of the journey holds its order.
std::string TripBookedText();
// "未开售：1月27日 起售": the date the alternative's sale opens.
std::string NotOnSaleText(TravelDate saleOpens);
// "待支付：订单 E123456789 付款或取消后继续": another journey's order holds the account.
std::string AwaitingPaymentText(const std::string& orderId);

// Where a journey stands, as its line and its details draw it.
struct JourneyStanding {
    RowState state;            // the journey's row state
    JourneyProgress progress;  // what its queries saw, where each date stands
    // The train of the journey's order while it holds one: the order's other alternatives on
    // the same date are stopped like those of the other dates. Empty: not known.
    std::string orderedTrain{};
    // The unpaid order of another journey that holds this one's ordering; empty for none.
    std::string unpaidOrderId{};
};

// Where the journey of a grab-list row stands: the train its order holds (from the alternative
// ordered) and the unpaid order that holds it (the detail of a row held by one).
JourneyStanding StandingOf(const RowState& state, const JourneyProgress& progress);

// The journey line's 状态: the row state's text, unless the journey queries without ordering
// while another journey's order is unpaid, or every date it grabs waits for its sale (the
// earliest opening named).
std::string JourneyStateText(
    const JourneyStanding& standing,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// The state of the alternative on the journey's `dateIndex`-th date with the train `trainCode`.
std::string AlternativeStateText(
    const JourneyStanding& standing, std::size_t dateIndex, const std::string& trainCode,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace lunvex
