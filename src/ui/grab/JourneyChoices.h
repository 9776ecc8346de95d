#pragma once
// What the traveller has chosen in the booking dialog so far, with no widget in it: the
// passengers who travel together (each with a ticket type, a seat letter and a berth), the
// ticked seat classes in tick order, the dates, the trains or a departure window, and whether
// the station pairs are widened to their cities. The dialog's boxes write it as they change;
// its labels, the checks of 确认 and the journey it hands on are drawn from it alone.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "client/Records.h"
#include "client/SeatClasses.h"
#include "client/TicketType.h"
#include "grab/GrabJourney.h"
#include "ui/grab/JourneyOffer.h"
#include "util/TravelDate.h"

namespace lunvex {

// A passenger ticked in the dialog; the ticket type stays unset until chosen.
struct ChosenTraveller {
    PassengerRecord passenger;
    std::optional<TicketType> ticketType{};
    std::string seatLetter{};  // "1D", empty for none
    std::optional<Berth> berth{};

    friend bool operator==(const ChosenTraveller&, const ChosenTraveller&) = default;
};

class JourneyChoices {
public:
    // `today` is the service's today; the queried date is the journey's first date.
    JourneyChoices(JourneyOffer offer, TravelDate today, int presaleDays = kDefaultPresaleDays);

    // Passengers. Adding one already there only makes it current; a sixth is refused with the
    // message's words. The current traveller is the one the type, letter and berth boxes edit.
    std::optional<std::string> AddTraveller(const PassengerRecord& passenger);
    void RemoveTraveller(const PassengerRecord& passenger);
    bool Travels(const PassengerRecord& passenger) const;
    const std::vector<ChosenTraveller>& Travellers() const { return travellers_; }
    // The traveller the boxes edit: the one last added or chosen; with nobody ticked, the
    // choices a traveller added next starts with.
    const ChosenTraveller& Current() const;
    void SetTicketType(std::optional<TicketType> type);
    void SetSeatLetter(std::string letter);
    void SetBerth(std::optional<Berth> berth);

    // Seat classes: ticking appends the class at the end, unticking removes it, ticking again
    // moves it to the end.
    void TickSeatClass(const SeatClass& seat, bool ticked);
    // The current traveller's seat order as it will be tried ("硬卧(下铺) → 二等座(1D)"); with a
    // berth chosen, a sleeper whose order takes no berth wish says so ("软卧(不能选铺位)").
    std::string ShownSeatOrder() const;

    // Dates, in the order added, the queried one first. A date before today or one already
    // listed is refused with the reason; one after the last date on sale is taken as waiting.
    std::optional<std::string> AddDate(TravelDate date);
    void RemoveDate(TravelDate date);
    const std::vector<TravelDate>& Dates() const { return dates_; }
    void SetPresaleDays(int days);
    int PresaleDays() const { return presaleDays_; }
    // Today + presale days - 1.
    TravelDate LastDateOnSale() const;
    // The day `date` goes on sale: the date less the presale period (its last day on sale).
    TravelDate SaleOpens(TravelDate date) const;
    // The departure station's sale hour (minutes after midnight, China time), as the traveller
    // set it; nothing until set.
    void SetSaleTime(std::optional<std::chrono::minutes> saleTime);
    // "未开售：1月13日 起售" for a date not yet on sale ("未开售：1月13日 15:30 起售" with the sale
    // hour set); empty for one on sale.
    std::string DateStanding(TravelDate date) const;

    // A departure window stands in for the picked trains while set.
    void SetWindow(std::optional<DepartureWindow> window);
    const std::optional<DepartureWindow>& Window() const { return window_; }

    // Widening to the cities: offered when every pair queried has a city pair (set by the
    // dialog from the station list), the cities' own stations then queried.
    void SetCityPairs(std::vector<StationPair> cityPairs);
    const std::vector<StationPair>& CityPairs() const { return cityPairs_; }
    bool CanWidenToCities() const { return !cityPairs_.empty(); }
    void WidenToCities(bool widen);
    bool WidenedToCities() const { return widened_ && CanWidenToCities(); }

    // What 确认 must refuse, in the message's words; nothing when the journey can be made.
    std::optional<std::string> Problem() const;
    // The journey of the choices; whole only when Problem() has nothing.
    GrabJourney Journey() const;
    // What one round of the journey costs: one query per date and pair ("每轮查询 3 次").
    std::size_t QueriesPerRound() const;
    std::string RoundCostText() const;

    const JourneyOffer& Offer() const { return offer_; }

private:
    ChosenTraveller* CurrentTraveller();
    std::vector<StationPair> OwnPairs() const;
    std::vector<StationPair> QueryPairs() const;
    std::optional<std::string> TravellerProblem() const;

    JourneyOffer offer_;
    TravelDate today_;
    int presaleDays_;
    std::optional<std::chrono::minutes> saleTime_;
    std::vector<ChosenTraveller> travellers_;
    std::optional<std::size_t> current_;
    ChosenTraveller template_;  // what the boxes edit while nobody travels
    std::vector<const SeatClass*> seatOrder_;
    std::vector<TravelDate> dates_;
    std::optional<DepartureWindow> window_;
    std::vector<StationPair> cityPairs_;
    bool widened_ = false;
};

}  // namespace lunvex
