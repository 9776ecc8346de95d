/*
 * Builds the nine texts of a grab-list line from a request or a journey together with the row's
 * state. A journey that comes down to one plain request is drawn by the request's function; any
 * other gathers its values into lists that are joined with repeats dropped, while the seat order
 * keeps each entry.
 */
#include "grab/GrabRowCells.h"

#include <algorithm>

#include "client/IdNumberMask.h"
#include "util/TextOps.h"

namespace lunvex {

std::string SeatWishText(const SeatWish& seat, const std::string& choice) {
    return choice.empty() ? seat.seatClass : seat.seatClass + "(" + choice + ")";
}

std::string SeatWishText(const SeatWish& seat) {
    return SeatWishText(seat, seat.ChoiceText());
}

std::string JoinSeatOrder(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        // The arrow goes in only once there is text, so the first piece gets none in front and an
        // empty list gives an empty string.
        text += (text.empty() ? "" : " → ") + piece;
    }
    return text;
}

std::string SeatOrderText(const std::vector<SeatWish>& seats) {
    std::vector<std::string> pieces;
    for (const SeatWish& seat : seats) {
        pieces.push_back(SeatWishText(seat));
    }
    return JoinSeatOrder(pieces);
}

GrabRow GrabRowCells(const GrabRequest& request, const RowState& state,
                     const RowNumberOf& rowNumberOf) {
    const PassengerRecord& p = request.passenger;
    // The values fill the array by position: their order is the column order, and the state text
    // must stay last, at kGrabRowStatusCell.
    return {request.trainCode,
            request.from.name,
            request.to.name,
            DateText(request.travelDate),
            p.passenger_name + "(" + p.passenger_type_name + "[" + p.passenger_type + "])",
            TicketTypeItem(request.ticketType),
            MaskIdNumber(p.passenger_id_no),
            SeatOrderText(request.seats),
            RowStateText(state, rowNumberOf)};
}

namespace {

// Keeps the first appearance of each text, so the order of the input survives: G101, G103, G101
// reads "G101、G103".
std::string JoinedOnce(const std::vector<std::string>& parts) {
    std::vector<std::string> once;
    for (const std::string& part : parts) {
        if (std::find(once.begin(), once.end(), part) == once.end()) {
            once.push_back(part);
        }
    }
    return JoinTexts(once, "、");
}

std::string StationsText(const std::vector<Station>& stations) {
    std::vector<std::string> names;
    for (const Station& station : stations) {
        names.push_back(station.name);
    }
    return JoinedOnce(names);
}

// An empty list goes to DateListText as well, so front() is called only when there is a date.
std::string DatesText(const std::vector<TravelDate>& dates) {
    return dates.size() == 1 ? DateText(dates.front()) : DateListText(dates);
}

// Hours and minutes are padded to two digits: 65 minutes reads "01:05".
std::string WindowText(const DepartureWindow& window) {
    const auto clock = [](std::chrono::minutes at) {
        const auto hours = at.count() / 60;
        const auto minutes = at.count() % 60;
        return (hours < 10 ? "0" : "") + std::to_string(hours) + (minutes < 10 ? ":0" : ":") +
               std::to_string(minutes);
    };
    return clock(window.earliest) + "–" + clock(window.latest);
}

}  // namespace

GrabRow JourneyRowCells(const GrabJourney& journey, const RowState& state,
                        const RowNumberOf& rowNumberOf) {
    const std::vector<JourneyAlternative> alternatives = ListedAlternatives(journey);
    // A window forces the long form even for one traveller and one alternative, because the first
    // cell then shows the window instead of a train. The size checks also ensure that front() has
    // an alternative to return.
    if (journey.travellers.size() == 1 && alternatives.size() == 1 && !journey.window) {
        return GrabRowCells(AlternativeRequests(journey, alternatives.front()).front(), state,
                            rowNumberOf);
    }
    std::vector<std::string> trains;
    std::vector<Station> froms;
    std::vector<Station> tos;
    for (const JourneyTrain& train : journey.trains) {
        trains.push_back(train.trainCode);
        froms.push_back(train.stations.from);
        tos.push_back(train.stations.to);
    }
    // The queried stations join those of the listed trains, so a journey without listed trains
    // still shows its stations; StationsText drops the repeats.
    for (const StationPair& pair : journey.queryPairs) {
        froms.push_back(pair.from);
        tos.push_back(pair.to);
    }
    std::vector<std::string> names;
    std::vector<std::string> types;
    std::vector<std::string> numbers;
    for (const JourneyTraveller& traveller : journey.travellers) {
        names.push_back(traveller.passenger.passenger_name);
        types.push_back(TicketTypeItem(traveller.ticketType));
        numbers.push_back(MaskIdNumber(traveller.passenger.passenger_id_no));
    }
    std::vector<SeatWish> classes;
    for (const std::string& seatClass : journey.seatClasses) {
        // The wish carries a class name alone, so no brackets follow it in the seat order.
        classes.push_back(SeatWish{seatClass});
    }
    // Names, types and numbers are each reduced separately and need not line up: two adults give
    // two names but one ticket type.
    return {journey.window ? WindowText(*journey.window) : JoinedOnce(trains),
            StationsText(froms),
            StationsText(tos),
            DatesText(journey.dates),
            JoinedOnce(names),
            JoinedOnce(types),
            JoinedOnce(numbers),
            SeatOrderText(classes),
            RowStateText(state, rowNumberOf)};
}

}  // namespace lunvex
