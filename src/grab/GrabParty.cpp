/*
 * Groups single-passenger rows into parties that can share one order. Rows belong together when
 * their travel keys are equal, and a party takes new passengers up to kMaxOrderPassengers.
 * Passengers are told apart by PassengerKey throughout.
 */
#include "grab/GrabParty.h"

#include <algorithm>
#include <set>

#include "client/SeatClasses.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// The seat type codes of the wishes, without the choices; classes without a code drop out.
std::string SeatClassCodes(const std::vector<SeatWish>& seats) {
    // Codes keep the order of the wishes, so the same classes wished in another order give another
    // travel key and another party.
    std::string codes;
    for (const SeatWish& seat : seats) {
        if (const std::optional<std::string> code = SeatClassTable(seat.seatClass)) {
            codes += *code + ",";
        }
    }
    return codes;
}

std::string TravelKey(const GrabRequest& request) {
    const char* purpose = request.IsStudent() ? "student" : "adult";
    return DateText(request.travelDate) + "\n" + request.trainCode + "\n" + request.from.code +
           "\n" + request.to.code + "\n" + purpose + "\n" + SeatClassCodes(request.seats);
}

bool HasPassenger(const GrabParty& party, const std::string& passenger) {
    return std::any_of(party.members.begin(), party.members.end(), [&](const GrabPartyMember& m) {
        return PassengerKey(m.request) == passenger;
    });
}

}  // namespace

std::string PassengerKey(const GrabRequest& request) {
    const PassengerRecord& p = request.passenger;
    // Without a document number the name stands in, so two such passengers of one name count as
    // one person.
    return p.passenger_id_no.empty() ? "name:" + p.passenger_name
                                     : p.passenger_id_type_code + ":" + p.passenger_id_no;
}

std::string TripKey(const GrabRequest& request) {
    // Train, classes and purpose are left out: one passenger's requests for two trains on the same
    // day and stations share a key.
    return PassengerKey(request) + "\n" + DateText(request.travelDate) + "\n" + request.from.code +
           "\n" + request.to.code;
}

std::vector<GrabParty> FormGrabParties(std::vector<GrabPartyMember> rows) {
    std::vector<GrabParty> parties;
    std::vector<std::string> kinds;  // the travel key of each party
    for (GrabPartyMember& row : rows) {
        const std::string kind = TravelKey(row.request);
        const std::string passenger = PassengerKey(row.request);
        GrabParty* joined = nullptr;
        GrabParty* open = nullptr;
        // A party that already has the passenger wins even when full, as the row adds nobody new
        // to it. Otherwise the latest party of the kind is enough to check, since a new one is
        // opened only when the one before it is full.
        for (std::size_t i = 0; i < parties.size(); ++i) {
            if (kinds[i] != kind) {
                continue;
            }
            if (HasPassenger(parties[i], passenger)) {
                joined = &parties[i];
                break;
            }
            open = &parties[i];  // the latest party of this kind
        }
        // Passengers are counted, not rows: two rows of one passenger and one of another take two
        // places.
        if (joined == nullptr && open != nullptr &&
            DistinctPassengers(open->members).size() < kMaxOrderPassengers) {
            joined = open;
        }
        if (joined == nullptr) {
            parties.emplace_back();
            kinds.push_back(kind);
            joined = &parties.back();
        }
        joined->members.push_back(std::move(row));
    }
    return parties;
}

std::vector<const GrabPartyMember*> DistinctPassengers(
    const std::vector<GrabPartyMember>& members) {
    std::vector<const GrabPartyMember*> distinct;
    std::set<std::string> seen;
    for (const GrabPartyMember& member : members) {
        // The first row of each passenger stands for the rest. The pointers lead into `members`,
        // which must stay unchanged while they are used.
        if (seen.insert(PassengerKey(member.request)).second) {
            distinct.push_back(&member);
        }
    }
    return distinct;
}

}  // namespace lunvex
