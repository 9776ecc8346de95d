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
AwayMessage TestMessage();

}  // namespace lunvex
