#pragma once
// The unfinished-order list read through the service client, for the payment watch.

#include "away/AwayNotifier.h"
#include "client/TicketService.h"

namespace lunvex {

// `service` must outlive the query. An empty list (every order paid or cancelled) is an answer;
// a service that gave none (unreachable, signed out) gives nothing.
OrderListQuery UnfinishedOrderQuery(TicketService& service);

}  // namespace lunvex
