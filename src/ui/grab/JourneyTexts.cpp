/*
 * Puts a journey and its standing into the words the views show. StandingOf first draws the
 * ordered train and the blocking order out of the row's state. JourneyStateText then words the
 * journey as a whole, while AlternativeStateText starts from the state of one date and turns to
 * the row's state where that decides the wording. Trains of the same date share its state; the
 * train code matters only once the date has an order.
 */
#include "ui/grab/JourneyTexts.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "util/TextOps.h"

namespace lunvex {

namespace {

using Clock = std::chrono::system_clock;

void AddOnce(std::vector<std::string>& parts, const std::string& part) {
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
        parts.push_back(part);
    }
}

// 930 minutes gives "15:30". A time of day needs six bytes with its terminator, and snprintf cuts
// anything longer to the buffer.
std::string ClockText(std::chrono::minutes time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(time.count() / 60),
                  static_cast<int>(time.count() % 60));
    return text;
}

// Explicit query pairs win over the trains' own stations. Pairs may repeat here; StationsText
// drops the repeats.
std::vector<StationPair> ShownPairs(const GrabJourney& journey) {
    if (!journey.queryPairs.empty()) {
        return journey.queryPairs;
    }
    std::vector<StationPair> pairs;
    for (const JourneyTrain& train : journey.trains) {
        pairs.push_back(train.stations);
    }
    return pairs;
}

// Returned by value, since an index beyond the known dates yields a fresh default state.
AlternativeState DateState(const JourneyStanding& standing, std::size_t dateIndex) {
    const std::vector<AlternativeState>& dates = standing.progress.dates;
    return dateIndex < dates.size() ? dates[dateIndex] : AlternativeState{};
}

// The earliest sale opening of the dates that wait for theirs, when no date grabs.
std::optional<Clock::time_point> OnlyWaitingForSale(const JourneyProgress& progress) {
    std::optional<Clock::time_point> earliest;
    for (const AlternativeState& date : progress.dates) {
        // One grabbing date settles it, even after a waiting one was found. Openings on the 13th
        // and 15th give the 13th; with a third date grabbing the result is empty.
        if (date.status == AlternativeStatus::kGrabbing) {
            return std::nullopt;
        }
        if (date.status == AlternativeStatus::kNotOnSale && date.onSaleAt) {
            earliest = earliest ? std::min(*earliest, *date.onSaleAt) : *date.onSaleAt;
        }
    }
    return earliest;
}

// The order number alone is not enough: in any other status, such as throttled, the row's own text
// is shown. StandingOf fills the number only for kHeldByUnpaid, so for the other two statuses the
// caller must set it.
bool HeldByUnpaidOrder(const JourneyStanding& standing) {
    const RowStatus status = standing.state.status;
    return !standing.unpaidOrderId.empty() &&
           (status == RowStatus::kGrabbing || status == RowStatus::kRefused ||
            status == RowStatus::kHeldByUnpaid);
}

// An alternative that grabs: what holds the whole journey's ordering, if anything does.
std::string GrabbingText(const JourneyStanding& standing,
                         std::chrono::steady_clock::time_point now) {
    if (HeldByUnpaidOrder(standing)) {
        return AwaitingPaymentText(standing.unpaidOrderId);
    }
    // These three statuses halt the row as a whole, so their text replaces 抢票中 on each grabbing
    // date.
    switch (standing.state.status) {
        case RowStatus::kThrottled:
        case RowStatus::kNotSignedIn:
        case RowStatus::kSessionLost:
            return RowStateText(standing.state, {}, now);
        default:
            return "抢票中";
    }
}

std::string OrderedText(const JourneyStanding& standing, const std::string& trainCode,
                        std::chrono::steady_clock::time_point now) {
    // With G1 ordered, the G2 row of the same date reads as stopped because the trip is booked.
    // When the ordered train is unknown, all rows of the date take the order's text.
    if (!standing.orderedTrain.empty() && standing.orderedTrain != trainCode) {
        return TripBookedText();
    }
    return standing.state.IsDone() || standing.state.IsOrderGone()
               ? RowStateText(standing.state, {}, now)
               : std::string("已下单");
}

}  // namespace

std::string PassengersText(const GrabJourney& journey) {
    std::vector<std::string> names;
    for (const JourneyTraveller& traveller : journey.travellers) {
        names.push_back(traveller.passenger.passenger_name);
    }
    return JoinTexts(names, "、");
}

std::string DatesText(const std::vector<TravelDate>& dates) {
    return DateListText(dates);
}

std::string TrainsText(const GrabJourney& journey) {
    if (journey.window) {
        return DepartureWindowText(*journey.window);
    }
    std::vector<std::string> codes;
    for (const JourneyTrain& train : journey.trains) {
        AddOnce(codes, train.trainCode);
    }
    return JoinTexts(codes, "、");
}

std::string DepartureWindowText(const DepartureWindow& window) {
    return ClockText(window.earliest) + "–" + ClockText(window.latest) + " 出发";
}

// Each side lists its names once, in order of first appearance: A→C and B→C become "A、B→C".
// Without pairs the text is empty, with no lone arrow.
std::string StationsText(const GrabJourney& journey) {
    std::vector<std::string> from;
    std::vector<std::string> to;
    for (const StationPair& pair : ShownPairs(journey)) {
        AddOnce(from, pair.from.name);
        AddOnce(to, pair.to.name);
    }
    return from.empty() ? std::string() : JoinTexts(from, "、") + "→" + JoinTexts(to, "、");
}

std::string SeatClassesText(const GrabJourney& journey) {
    return JoinTexts(journey.seatClasses, ">");
}

// Eight hours are added before rounding down to the day, so 16:30 UTC on 12 January counts as 13
// January in China.
TravelDate ServiceDateOf(Clock::time_point moment) {
    return TravelDate{std::chrono::floor<std::chrono::days>(moment + std::chrono::hours(8))};
}

std::string TripBookedText() {
    return "已停止：行程已购票";
}

std::string NotOnSaleText(TravelDate saleOpens) {
    return "未开售：" + MonthDayText(saleOpens) + " 起售";
}

std::string AwaitingPaymentText(const std::string& orderId) {
    return "待支付：订单 " + orderId + " 付款或取消后继续";
}

JourneyStanding StandingOf(const RowState& state, const JourneyProgress& progress) {
    JourneyStanding standing{state, progress};
    if (state.ordered) {
        standing.orderedTrain = state.ordered->trainCode;
    }
    // `detail` is read as an order number in this status only.
    if (state.status == RowStatus::kHeldByUnpaid) {
        standing.unpaidOrderId = state.detail;
    }
    return standing;
}

std::string JourneyStateText(const JourneyStanding& standing,
                             std::chrono::steady_clock::time_point now) {
    if (HeldByUnpaidOrder(standing)) {
        return AwaitingPaymentText(standing.unpaidOrderId);
    }
    // Checked only while the row grabs, so a sale date does not hide a throttled or signed-out
    // state.
    if (standing.state.status == RowStatus::kGrabbing) {
        if (const auto opens = OnlyWaitingForSale(standing.progress)) {
            return NotOnSaleText(ServiceDateOf(*opens));
        }
    }
    return RowStateText(standing.state, {}, now);
}

std::string AlternativeStateText(const JourneyStanding& standing, std::size_t dateIndex,
                                 const std::string& trainCode,
                                 std::chrono::steady_clock::time_point now) {
    const AlternativeState date = DateState(standing, dateIndex);
    // Each status but kWaiting returns its text inside the switch. A waiting date shows the row's
    // text while the row is armed, and otherwise nothing.
    switch (date.status) {
        case AlternativeStatus::kOrdered:
            return OrderedText(standing, trainCode, now);
        case AlternativeStatus::kTripBooked:
            return TripBookedText();
        case AlternativeStatus::kNotOnSale:
            return date.onSaleAt ? NotOnSaleText(ServiceDateOf(*date.onSaleAt))
                                 : std::string("未开售");
        case AlternativeStatus::kGrabbing:
            return GrabbingText(standing, now);
        case AlternativeStatus::kWaiting:
            break;
    }
    return standing.state.status == RowStatus::kArmed ? RowStateText(standing.state, {}, now)
                                                      : std::string();
}

}  // namespace lunvex
