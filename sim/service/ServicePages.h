#pragma once
// The HTML pages of the service: sign-in, the account's start page, the booking page with its
// script values, the unfinished-order page, error and busy pages.

#include <string>
#include <vector>

namespace lunvex::sim {

struct OfferedSeat {
    std::string code;
    std::string name;
    std::string fare;   // "553.0"
    std::string count;  // the count text of the remaining-ticket reply
};

// The values of a reserved train that the booking page's ticketInfoForPassengerForm carries.
struct TicketInfo {
    std::string keyCheck;
    std::string leftTicketStr;
    long long trainDateMillis = 0;  // the travel date's midnight in service time
    std::string trainDate;          // "yyyy-MM-dd"
    std::string trainCode;
    std::string trainNo;
    std::string fromCode;
    std::string fromName;
    std::string toCode;
    std::string toName;
    std::string departTime;
    std::string arriveTime;
    std::string duration;
    std::string location;
    std::string purposeCodes;  // "00" or "0X00"
    std::vector<OfferedSeat> seats;
};

// One unpaid order as the unfinished-order page lists it.
struct UnpaidOrderLine {
    std::string sequenceNo;
    std::string trainCode;
    std::string departs;  // "yyyy-MM-dd HH:mm"
    std::string fromName;
    std::string toName;
    std::string passengers;  // names joined by "、"
    std::string total;       // yuan ("553.5")
    std::string loseTime;    // the payment deadline
};

std::string LoginPage();
std::string MyPage(const std::string& userName);
// `info` null: a page without a reserved train (ticketInfoForPassengerForm is null).
std::string BookingPageHtml(const std::string& token, const TicketInfo* info);
// The account's unfinished orders, each with its pay-by time; the user pays there.
std::string UnfinishedOrdersPageHtml(const std::vector<UnpaidOrderLine>& orders);
std::string ErrorPage(int status);
std::string BusyPage();
// The ticket query page; it loads the station list script at `stationScript` (path and query).
std::string QueryPageHtml(const std::string& stationScript);
// Where the service sends an address that queries too often.
std::string ThrottledPage();

}  // namespace lunvex::sim
