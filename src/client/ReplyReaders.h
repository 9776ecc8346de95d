#pragma once
// The readers that reduce one service reply to what an operation answers. The order pipeline's
// and the order list's replies are JSON and are read as JSON; each of their readers decides the
// step's outcome once, and the service's words stay inside them. The sign-in flags and the
// booking page (HTML with a script) are read by marker search. None keeps state.

#include <string>
#include <string_view>

#include "client/Records.h"
#include "client/ServiceError.h"
#include "client/TicketService.h"

namespace lunvex {

// Sign-in and user check
bool CaptchaAccepted(std::string_view reply);  // holds msg":"TRUE
bool LoginAccepted(std::string_view reply);    // holds loginCheck":"Y
bool UserConfirmed(std::string_view reply);    // holds flag":true
bool UserSignedOut(std::string_view reply);    // holds flag":false

// The service's refusals: a reply carrying a non-empty "messages" list (a quick look for the
// list's opening), and its first message read from the JSON reply (empty when there is none or
// the reply is not JSON).
bool HasServiceMessage(std::string_view reply);
std::string FirstServiceMessage(std::string_view reply);

// A refusal in the service's words: signed out when the words say no user is signed in.
ServiceError RefusalOf(std::string message);

// The repeat-submit token of a booking page (up to the next apostrophe), as the passenger load
// reads it.
std::string PassengerPageToken(std::string_view page);

// Order pipeline. A reply that is not JSON is unrecognised.
ServiceStatus ReadSubmitOrderReply(std::string_view reply);  // "status" true
// The booking page's values, cut by their markers; the page is refused without leftTicketStr.
BookingPageValues ReadBookingPage(std::string_view page);
ServiceResult<BookingPageValues> ReadBookingPageReply(std::string_view page);
// The order check and the queue confirmation: data's "submitStatus" true; else data's "errMsg"
// or the first message.
ServiceStatus ReadSubmitStatusReply(std::string_view reply);
// "status" true, the queue not longer than the tickets ("op_2" not "true") and some tickets
// left (of two counts in "ticket", the first not "0"), each refusal in the client's words.
ServiceStatus ReadQueueCountReply(std::string_view reply);
// data's "orderId"; empty while the order waits (null or absent).
ServiceResult<std::string> ReadOrderWaitReply(std::string_view reply);
ServiceStatus ReadQueuedOrderReply(std::string_view reply);  // data's "submitStatus" true

// Orders
ServiceResult<UnfinishedOrderList> ReadUnfinishedOrdersReply(const std::string& reply);
ServiceStatus ReadCancelReply(std::string_view reply);  // "status" true
// Every ticket listed (none for no order in the dates); unrecognised when the reply is not JSON.
ServiceResult<std::vector<OrderRecord>> ReadCompletedOrdersReply(const std::string& reply);

// The script engine's date text ("Mon Jan 15 08:00:00 2018 GMT+0800") rebuilt as the service's
// form value: weekday, month, day, year, time and " GMT+0800", percent-encoded with "+" for the
// spaces, followed by the zone-name suffix. "" unless the text has exactly six parts.
std::string DateFormValue(std::string_view engineDateText);

}  // namespace lunvex
