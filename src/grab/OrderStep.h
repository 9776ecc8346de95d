#pragma once
// The steps of one order attempt, in the order it runs them: what a failed attempt names as the
// step the service refused, for the page that tells the user.

namespace lunvex {

enum class OrderStep {
    kNone,          // no step failed
    kUserCheck,     // the user check before the order
    kSubmitOrder,   // the order request
    kBookingPage,   // the booking page's values
    kOrderCheck,    // the passengers' check
    kQueueCount,    // the queue count
    kQueueConfirm,  // the queue confirmation
    kOrderWait,     // the order-number polls
    kOrderResult,   // the order's result
};

}  // namespace lunvex
