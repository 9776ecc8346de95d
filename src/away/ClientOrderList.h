#pragma once
// The unfinished-order list read through the service client, for the payment watch.

#include "away/AwayNotifier.h"
#include "client/TicketClient.h"

namespace lunvex {

// `client` must outlive the query.
OrderListQuery UnfinishedOrderQuery(TicketClient& client);

}  // namespace lunvex
