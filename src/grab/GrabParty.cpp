#include "grab/GrabParty.h"

#include <algorithm>
#include <set>

#include "util/TextOps.h"

namespace lunvex {

namespace {

// The seat type codes of a seat code list, without the choices.
std::string SeatClasses(const std::string& seatCodeList) {
    std::string codes;
    for (const std::string& piece : SplitText(seatCodeList, ",")) {
        codes += TextBefore(piece + "|", "|") + ",";
    }
    return codes;
}

std::string TravelKey(const GrabTask& task) {
    const char* purpose = task.ticketType == "3" ? "student" : "adult";
    return task.travelDate + "\n" + task.trainCode + "\n" + task.fromStationCode + "\n" +
           task.toStationCode + "\n" + purpose + "\n" + SeatClasses(task.seatCodeList);
}

bool HasPassenger(const GrabParty& party, const std::string& passenger) {
    return std::any_of(party.members.begin(), party.members.end(),
                       [&](const GrabPartyMember& m) { return PassengerKey(m.task) == passenger; });
}

}  // namespace

std::string PassengerKey(const GrabTask& task) {
    return task.idNo.empty() ? "name:" + task.passengerName : task.idTypeCode + ":" + task.idNo;
}

std::string TripKey(const GrabTask& task) {
    return PassengerKey(task) + "\n" + task.travelDate + "\n" + task.fromStationCode + "\n" +
           task.toStationCode;
}

std::vector<GrabParty> FormGrabParties(std::vector<GrabPartyMember> rows) {
    std::vector<GrabParty> parties;
    std::vector<std::string> kinds;  // the travel key of each party
    for (GrabPartyMember& row : rows) {
        const std::string kind = TravelKey(row.task);
        const std::string passenger = PassengerKey(row.task);
        GrabParty* joined = nullptr;
        GrabParty* open = nullptr;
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
        if (seen.insert(PassengerKey(member.task)).second) {
            distinct.push_back(&member);
        }
    }
    return distinct;
}

}  // namespace lunvex
