#pragma once
// The marker searches that reduce one service reply to the values an operation needs. Each
// reader works only on the reply it is given; none keeps state.

#include <string>
#include <string_view>

#include "client/Records.h"

namespace lunvex {

// Sign-in and user check
bool CaptchaAccepted(std::string_view reply);  // holds msg":"TRUE
bool LoginAccepted(std::string_view reply);    // holds loginCheck":"Y
bool UserConfirmed(std::string_view reply);    // holds flag":true
bool UserSignedOut(std::string_view reply);    // holds flag":false

// The service's refusals: a reply carrying a non-empty "messages" list, and its first message
// (cut at the next double quote; empty when there is no list).
bool HasServiceMessage(std::string_view reply);
std::string FirstServiceMessage(std::string_view reply);

// The repeat-submit token of a booking page (up to the next apostrophe), as the passenger load
// reads it.
std::string PassengerPageToken(std::string_view page);

// Order pipeline
std::string SubmitOrderResult(std::string_view reply);  // "成功" or the service's message

struct BookingPageValues {
    std::string token;
    std::string leftTicketStr;
    std::string trainDate;
    std::string keyCheckIsChange;
};
BookingPageValues ReadBookingPage(std::string_view page);

// CheckOrderInfo and ConfirmSingleForQueue: "成功" or the message after errMsg.
std::string SubmitStatusResult(std::string_view reply);
std::string QueueCountResult(std::string_view reply);
std::string WaitingOrderId(std::string_view reply);     // the quoted orderId, or ""
std::string QueuedOrderResult(std::string_view reply);  // "成功" or the first message

// Orders
bool HasUnfinishedOrders(std::string_view reply);  // holds orderDBList
bool CancelAccepted(std::string_view reply);       // holds status":true

// The script engine's date text ("Mon Jan 15 08:00:00 2018 GMT+0800") rebuilt as the service's
// form value: weekday, month, day, year, time and " GMT+0800", percent-encoded with "+" for the
// spaces, followed by the zone-name suffix. "" unless the text has exactly six parts.
std::string DateFormValue(std::string_view engineDateText);

}  // namespace lunvex
