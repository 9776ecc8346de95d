/*
 * Collects the choices made for one offer (travellers, seats, dates, window, stations) and turns
 * them into a GrabJourney. Ticket type, seat letter and berth go to the current traveller or, with
 * none, to template_, from which new travellers are copied. Dates are judged against the day given
 * at construction. Journey builds from whatever has been chosen so far, so a caller that needs a
 * complete journey asks Problem first.
 */
#include "ui/grab/JourneyChoices.h"

#include <algorithm>
#include <utility>

#include "grab/GrabRowCells.h"

namespace lunvex {

namespace {

const std::string kNoBerthWish = "不能选铺位";
const std::string kStudentPassenger = "3";

bool TakesNoBerthWish(const SeatClass& seat) {
    return seat.sleeper && seat.berths.empty();
}

bool StationIsWhole(const Station& station) {
    return !station.name.empty() && !station.code.empty();
}

bool TrainIsWhole(const JourneyTrain& train) {
    return !train.trainCode.empty() && StationIsWhole(train.stations.from) &&
           StationIsWhole(train.stations.to);
}

// Only a wish the class can take is copied, and seat letters go before berths. A class with
// neither gets its name alone, while the traveller's wishes stay stored for other classes.
SeatWish WishOf(const SeatClass& seat, const ChosenTraveller& traveller) {
    SeatWish wish{std::string(seat.name), {}, {}};
    if (!seat.seatLetters.empty()) {
        wish.seatLetter = traveller.seatLetter;
    } else if (!seat.berths.empty()) {
        wish.berth = traveller.berth;
    }
    return wish;
}

// Keeps the order in which pairs first appear.
void AppendOnce(std::vector<StationPair>& pairs, const StationPair& pair) {
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) {
        pairs.push_back(pair);
    }
}

// "李四：" before a traveller's own problem when several travel; nothing for one alone.
std::string Whose(const ChosenTraveller& traveller, std::size_t travellerCount) {
    return travellerCount > 1 ? traveller.passenger.passenger_name + "：" : std::string();
}

// "08:00".
std::string ClockText(std::chrono::minutes time) {
    // Pads to two digits: 485 minutes become 8 and 5, shown as "08:05".
    const auto two = [](long value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return two(time.count() / 60) + ":" + two(time.count() % 60);
}

}  // namespace

// At least one presale day is kept, so the last date on sale is never before today.
JourneyChoices::JourneyChoices(JourneyOffer offer, TravelDate today, int presaleDays)
    : offer_(std::move(offer)),
      today_(today),
      presaleDays_(std::clamp(presaleDays, 1, kLongestPresaleDays)) {
    if (offer_.date) {
        dates_.push_back(*offer_.date);
    }
}

std::optional<std::string> JourneyChoices::AddTraveller(const PassengerRecord& passenger) {
    const auto listed =
        std::find_if(travellers_.begin(), travellers_.end(),
                     [&](const ChosenTraveller& t) { return t.passenger == passenger; });
    if (listed != travellers_.end()) {
        // Adding a listed traveller again only makes them current; their choices stay.
        current_ = static_cast<std::size_t>(listed - travellers_.begin());
        return std::nullopt;
    }
    if (travellers_.size() >= kMaxJourneyTravellers) {
        return "一个行程最多" + std::to_string(kMaxJourneyTravellers) + "位乘客同行，不能再添加" +
               passenger.passenger_name;
    }
    // Wishes set before anyone was added sit in the template, so the new traveller starts with
    // them.
    ChosenTraveller traveller = template_;
    traveller.passenger = passenger;
    travellers_.push_back(std::move(traveller));
    current_ = travellers_.size() - 1;
    return std::nullopt;
}

void JourneyChoices::RemoveTraveller(const PassengerRecord& passenger) {
    const auto listed =
        std::find_if(travellers_.begin(), travellers_.end(),
                     [&](const ChosenTraveller& t) { return t.passenger == passenger; });
    if (listed == travellers_.end()) {
        return;
    }
    travellers_.erase(listed);
    // The last traveller becomes current, whoever was before, since the old index may now point
    // past the end. With nobody left, the setters write to the template again.
    current_ = travellers_.empty() ? std::nullopt : std::optional(travellers_.size() - 1);
}

bool JourneyChoices::Travels(const PassengerRecord& passenger) const {
    return std::any_of(travellers_.begin(), travellers_.end(),
                       [&](const ChosenTraveller& t) { return t.passenger == passenger; });
}

const ChosenTraveller& JourneyChoices::Current() const {
    return current_ ? travellers_[*current_] : template_;
}

// The pointer is for immediate use: adding or removing a traveller may move the elements.
ChosenTraveller* JourneyChoices::CurrentTraveller() {
    return current_ ? &travellers_[*current_] : &template_;
}

void JourneyChoices::SetTicketType(std::optional<TicketType> type) {
    CurrentTraveller()->ticketType = type;
}

void JourneyChoices::SetSeatLetter(std::string letter) {
    CurrentTraveller()->seatLetter = std::move(letter);
}

void JourneyChoices::SetBerth(std::optional<Berth> berth) {
    CurrentTraveller()->berth = berth;
}

void JourneyChoices::TickSeatClass(const SeatClass& seat, bool ticked) {
    // Classes are told apart by address, so unticking needs the same object that was ticked, and
    // it must outlive these choices. Ticking a class again moves it to the end of the order.
    std::erase(seatOrder_, &seat);
    if (ticked) {
        seatOrder_.push_back(&seat);
    }
}

std::string JourneyChoices::ShownSeatOrder() const {
    const ChosenTraveller& traveller = Current();
    std::vector<std::string> shown;
    for (const SeatClass* seat : seatOrder_) {
        const SeatWish wish = WishOf(*seat, traveller);
        // The traveller wants a berth but this sleeper class offers no choice, so the text says so
        // instead of silently dropping the wish.
        const bool noBerth = traveller.berth && TakesNoBerthWish(*seat);
        shown.push_back(noBerth ? SeatWishText(wish, kNoBerthWish) : SeatWishText(wish));
    }
    return JoinSeatOrder(shown);
}

std::optional<std::string> JourneyChoices::AddDate(TravelDate date) {
    if (!date.ok()) {
        return "日期不正确";
    }
    if (date < today_) {
        return MonthDayText(date) + "已过去，只能添加今天（" + MonthDayText(today_) +
               "）以后的日期";
    }
    if (std::find(dates_.begin(), dates_.end(), date) != dates_.end()) {
        return MonthDayText(date) + "已在乘车日期中";
    }
    // Dates keep the order they were added in. One not yet on sale is accepted too; DateStanding
    // tells when it opens.
    dates_.push_back(date);
    return std::nullopt;
}

void JourneyChoices::RemoveDate(TravelDate date) {
    std::erase(dates_, date);
}

void JourneyChoices::SetPresaleDays(int days) {
    presaleDays_ = std::clamp(days, 1, kLongestPresaleDays);
}

TravelDate JourneyChoices::LastDateOnSale() const {
    // Today counts as the first day: with 15 presale days, 1 June gives 15 June.
    return AddDays(today_, presaleDays_ - 1);
}

TravelDate JourneyChoices::SaleOpens(TravelDate date) const {
    // The reverse of LastDateOnSale: with 15 presale days, 20 June opens on 6 June.
    return AddDays(date, -(presaleDays_ - 1));
}

void JourneyChoices::SetSaleTime(std::optional<std::chrono::minutes> saleTime) {
    saleTime_ = saleTime;
}

std::string JourneyChoices::DateStanding(TravelDate date) const {
    if (date <= LastDateOnSale()) {
        return {};
    }
    // Without a known sale time only the day is named.
    return "未开售：" + MonthDayText(SaleOpens(date)) +
           (saleTime_ ? " " + ClockText(*saleTime_) : "") + " 起售";
}

void JourneyChoices::SetWindow(std::optional<DepartureWindow> window) {
    window_ = window;
}

void JourneyChoices::SetCityPairs(std::vector<StationPair> cityPairs) {
    cityPairs_ = std::move(cityPairs);
}

void JourneyChoices::WidenToCities(bool widen) {
    widened_ = widen;
}

// Each picked train's own pair, or with a window the pair queried.
std::vector<StationPair> JourneyChoices::OwnPairs() const {
    std::vector<StationPair> pairs;
    // A window without a queried pair falls through to the trains' pairs.
    if (window_ && offer_.queried) {
        pairs.push_back(*offer_.queried);
        return pairs;
    }
    for (const JourneyTrain& train : offer_.trains) {
        AppendOnce(pairs, train.stations);
    }
    return pairs;
}

std::vector<StationPair> JourneyChoices::QueryPairs() const {
    return WidenedToCities() ? cityPairs_ : OwnPairs();
}

// All identity numbers are checked before any ticket type, so a missing number is reported first
// even if an earlier traveller lacks a type.
std::optional<std::string> JourneyChoices::TravellerProblem() const {
    for (const ChosenTraveller& traveller : travellers_) {
        if (traveller.passenger.passenger_id_no.empty()) {
            return "乘车人信息不完整,请重新确认！";
        }
    }
    for (const ChosenTraveller& traveller : travellers_) {
        if (!traveller.ticketType) {
            return Whose(traveller, travellers_.size()) + "请选择车票类型！";
        }
    }
    return std::nullopt;
}

std::optional<std::string> JourneyChoices::Problem() const {
    // The offer must have its own date, even when others were added to dates_.
    if (offer_.trains.empty() || !offer_.date ||
        !std::all_of(offer_.trains.begin(), offer_.trains.end(), TrainIsWhole)) {
        return "列车信息不完整,请重新确认！";
    }
    if (travellers_.empty()) {
        return "乘车人信息不完整,请重新确认！";
    }
    // Must come before the student check below, which reads ticketType without testing that it is
    // set.
    if (std::optional<std::string> problem = TravellerProblem()) {
        return problem;
    }
    if (seatOrder_.empty()) {
        return "请选择座位类型！";
    }
    for (const ChosenTraveller& traveller : travellers_) {
        if (*traveller.ticketType == TicketType::kStudent &&
            traveller.passenger.passenger_type != kStudentPassenger) {
            // the service refuses it
            return Whose(traveller, travellers_.size()) + "该乘客不是学生，不能购买学生票";
        }
    }
    if (dates_.empty()) {
        return "请至少选择一个乘车日期";
    }
    // Equal ends pass; only a reversed window is refused.
    if (window_ && window_->earliest > window_->latest) {
        return "出发时间段的开始不能晚于结束";
    }
    return std::nullopt;
}

GrabJourney JourneyChoices::Journey() const {
    GrabJourney journey{{}, {}, dates_, QueryPairs(), {}, window_, {}};
    for (const ChosenTraveller& chosen : travellers_) {
        // A ticket type not chosen yet counts as adult, so the query count can be worked out
        // before the choices are complete.
        journey.travellers.push_back({chosen.passenger,
                                      chosen.ticketType.value_or(TicketType::kAdult),
                                      chosen.seatLetter, chosen.berth});
    }
    for (const SeatClass* seat : seatOrder_) {
        journey.seatClasses.emplace_back(seat->name);
    }
    // With a window the trains stay empty; AddBookedJourney then picks them from the listed ones.
    if (!window_) {
        journey.trains = offer_.trains;
    }
    journey.saleOpening = {presaleDays_, saleTime_};
    return journey;
}

// Builds the whole journey on each call, so the count follows the current dates, stations and
// window.
std::size_t JourneyChoices::QueriesPerRound() const {
    return RoundQueries(Journey()).size();
}

std::string JourneyChoices::RoundCostText() const {
    return "每轮查询 " + std::to_string(QueriesPerRound()) + " 次";
}

}  // namespace lunvex
