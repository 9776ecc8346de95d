#pragma once
// Records cut out of the service's replies. Field names follow the service's keys where a
// record is read from a keyed reply.

#include <string>

namespace lunvex {

struct StationRecord {
    std::string shortCode;
    std::string name;
    std::string telecode;
    std::string pinyin;
    std::string initials;
    int index = 0;
    // The city the station belongs to, as the service's list gives it (its current form only;
    // empty otherwise).
    std::string cityCode{};  // four digits
    std::string cityName{};
};

struct PassengerRecord {
    std::string passenger_name;
    std::string sex_name;
    std::string passenger_type;
    std::string passenger_type_name;
    std::string passenger_id_type_code;
    std::string passenger_id_type_name;
    std::string passenger_id_no;
    std::string mobile_no;

    friend bool operator==(const PassengerRecord&, const PassengerRecord&) = default;
};

// One train of a remaining-ticket reply; the position of each field's source in the train text
// is noted after it.
struct TrainRecord {
    std::string trainCode;                // 3
    std::string trainNo;                  // 2
    std::string departTime;               // 8
    std::string arriveTime;               // 9
    std::string fromStationName;          // 6, resolved to the name by QueryTickets
    std::string fromStationCode;          // 6
    std::string toStationName;            // 7, resolved to the name by QueryTickets
    std::string toStationCode;            // 7
    std::string duration;                 // 10
    std::string canBuy;                   // 11
    std::string leftTicket;               // 12
    std::string businessCount;            // 32
    std::string firstClassCount;          // 31
    std::string secondClassCount;         // 30
    std::string hardSeatCount;            // 29
    std::string hardSleeperCount;         // 28
    std::string noSeatCount;              // 26
    std::string position25Count;          // 25
    std::string softSeatCount;            // 24
    std::string softSleeperCount;         // 23
    std::string premiumSoftSleeperCount;  // 20
    std::string otherCount;               // 22
    std::string secretStr;                // 0
    std::string locationCode;             // 15
    std::string waitlistFlag;             // 37, "1": the service takes waitlist (候补) orders
    std::string tail;                     // 38 on, as sent ("" when the row ends earlier)

    bool TakesWaitlist() const { return waitlistFlag == "1"; }
};

struct OrderRecord {
    std::string sequence_no;
    std::string order_date;
    std::string ticket_totalnum;
    std::string str_ticket_price_page;
    std::string cancel_flag;
    std::string train_no;
    std::string station_train_code;
    std::string start_train_date_page;
    std::string from_station_name;
    std::string to_station_name;
    std::string passenger_name;
    std::string seat_type_name;
    std::string coach_name;
    std::string seat_name;
    std::string lose_time;
    std::string ticket_type_name;
    std::string start_time_page;
    std::string arrive_time_page;
};

}  // namespace lunvex
