#pragma once
// Parties: grab-list rows that travel together. Rows with the same travel date, train, from and
// to station, ticket purpose (student or not) and ordered seat classes are grabbed by one worker
// whose order carries every passenger of them, at most five passengers an order.

#include <cstddef>
#include <string>
#include <vector>

#include "grab/GrabRequest.h"
#include "grab/GrabRowId.h"

namespace lunvex {

inline constexpr std::size_t kMaxOrderPassengers = 5;

struct GrabPartyMember {
    GrabRowId row;
    GrabRequest request;
};

// The members in row order; the first one leads (its row values go into the queries and order
// steps). The same passenger may stand in more than one row of a party.
struct GrabParty {
    std::vector<GrabPartyMember> members;
};

// Who the passenger of a request is: the ID type and number (the name when the row has no number).
std::string PassengerKey(const GrabRequest& request);
// One trip of one passenger: the passenger, the travel date and the two stations. Rows with the
// same trip are alternatives of each other: once one has its order, the others stop.
std::string TripKey(const GrabRequest& request);

// Cuts the rows (in row order) into parties: rows that travel together, in row order, each party
// of at most kMaxOrderPassengers different passengers. A row whose passenger is already in one of
// the parties of its kind joins that party. Parties come in the order of their first rows.
std::vector<GrabParty> FormGrabParties(std::vector<GrabPartyMember> rows);

// The members whose passengers go on the order: the first member of each passenger, in row order.
std::vector<const GrabPartyMember*> DistinctPassengers(const std::vector<GrabPartyMember>& members);

}  // namespace lunvex
