#pragma once
// The away messages for each event of grabbing and of a placed order's payment. Texts are drawn
// from the records; nothing here carries a password, cookie or token.

#include <string>
#include <vector>

#include "away/AwayMessage.h"
#include "client/Records.h"
#include "grab/OrderNotice.h"

namespace lunvex {

// An order placed (`tickets`: its entries in the unfinished-order list, for coach and seat;
// may be empty) or one to check by hand.
AwayMessage OrderMessage(const OrderNotice& notice, const std::vector<OrderRecord>& tickets,
                         const std::string& payUrl);
AwayMessage PaymentReminderMessage(const OrderNotice& notice, const std::string& payUrl);
AwayMessage OrderExpiredMessage(const OrderNotice& notice);
AwayMessage SessionLostMessage();
AwayMessage GrabbingEndedMessage();
// A test with a sample order in every field (order number, deadline, passengers, seats, …), so
// that a template shows what a real order's message will look like.
AwayMessage TestMessage(const std::string& payUrl);

}  // namespace lunvex
