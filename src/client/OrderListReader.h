#pragma once
// Reads every ticket of an order-list reply (the unfinished-order and completed-order queries)
// as an OrderRecord, one record per passenger entry. Each field is taken from the nearest enclosing
// entry that carries it: the passenger's own entry first, then its ticket, then its order, and so
// on outward, so order-level values (order number, date, ticket count) reach every ticket of the
// order and no ticket ever borrows a value from another ticket.

#include <string>
#include <vector>

#include "client/Records.h"

namespace lunvex {

// The tickets in reply order; none when the reply is empty, not JSON or lists no passenger.
std::vector<OrderRecord> ReadOrderTickets(const std::string& reply);

}  // namespace lunvex
