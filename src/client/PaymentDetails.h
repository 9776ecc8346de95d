#pragma once
// What the payment panel shows of an unfinished order, and where the service lets the user pay
// it. Lunvex pays nothing itself: the user pays on the service's own unfinished-order page, in a
// browser or on a phone.

#include <string>

namespace lunvex {

struct PaymentDetails {
    std::string sequenceNo;  // the order number
    std::string amount;      // the order's total in yuan ("553.5"); empty when the reply has none
    std::string deadline;    // the time by which it must be paid ("2016-03-15 14:30:00")
};

// The details of the order the unfinished-order list shows (the reply's first order): its
// number and deadline as the list reads them, and the total price of that same order.
PaymentDetails ReadPaymentDetails(const std::string& unfinishedOrdersReply);

// The service's page of the account's unfinished orders, where they are paid, on the service at
// `baseUrl` ("https://host[:port]").
std::string UnfinishedOrderPageUrl(const std::string& baseUrl);

}  // namespace lunvex
