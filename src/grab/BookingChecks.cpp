#include "grab/BookingChecks.h"

#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>

#include "client/SeatClasses.h"
#include "grab/GrabParty.h"
#include "grab/SeatChoice.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// A class of `request` that a listed row for the same passenger, train and date also wants.
std::string RepeatedClass(const GrabRequest& request, const std::vector<GrabRequest>& listed) {
    for (const GrabRequest& row : listed) {
        if (PassengerKey(row) != PassengerKey(request) || row.trainCode != request.trainCode ||
            row.travelDate != request.travelDate) {
            continue;
        }
        for (const SeatWish& wish : request.seats) {
            if (std::any_of(row.seats.begin(), row.seats.end(), [&](const SeatWish& other) {
                    return other.seatClass == wish.seatClass;
                })) {
                return wish.seatClass;
            }
        }
    }
    return {};
}

// A class given a seat letter that the train does not have.
std::string LetteredClassMissing(const GrabRequest& request,
                                 const std::vector<std::string>& trainClasses) {
    if (trainClasses.empty()) {
        return {};
    }
    for (const SeatWish& wish : request.seats) {
        if (!wish.ChoiceText().empty() && std::find(trainClasses.begin(), trainClasses.end(),
                                                    wish.seatClass) == trainClasses.end()) {
            return wish.seatClass;
        }
    }
    return {};
}

// Why the seat letters of the party `request` would travel in cannot seat it in one row.
std::string PartySeatsRefusal(const GrabRequest& request, const std::vector<GrabRequest>& listed) {
    // Made-up ids for the list as it would be: the listed rows, then the new one.
    std::vector<GrabPartyMember> rows;
    std::uint64_t nextId = 1;
    for (const GrabRequest& row : listed) {
        rows.push_back({GrabRowId{nextId++}, row});
    }
    const GrabRowId added{nextId};
    rows.push_back({added, request});
    for (const GrabParty& party : FormGrabParties(std::move(rows))) {
        const bool holdsAdded =
            std::any_of(party.members.begin(), party.members.end(),
                        [added](const GrabPartyMember& m) { return m.row == added; });
        if (!holdsAdded) {
            continue;
        }
        const std::vector<const GrabPartyMember*> passengers = DistinctPassengers(party.members);
        for (const SeatWish& wish : request.seats) {
            const std::optional<std::string> code = SeatClassTable(wish.seatClass);
            if (!code) {
                continue;
            }
            const std::expected<std::string, std::string> seats =
                PartyChooseSeats(*code, PartySeatChoices(passengers, wish.seatClass));
            if (!seats) {
                return seats.error();
            }
        }
    }
    return {};
}

}  // namespace

std::string BookingRefusal(const GrabRequest& request, const std::vector<GrabRequest>& listed,
                           const std::vector<std::string>& trainClasses) {
    if (const std::string repeated = RepeatedClass(request, listed); !repeated.empty()) {
        return request.passenger.passenger_name + "的" + DateText(request.travelDate) + " " +
               request.trainCode + " " + repeated + "已在抢票列表中";
    }
    if (const std::string missing = LetteredClassMissing(request, trainClasses); !missing.empty()) {
        return request.trainCode + "次列车没有" + missing + "，不能选座";
    }
    return PartySeatsRefusal(request, listed);
}

}  // namespace lunvex
