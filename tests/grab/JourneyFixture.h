#pragma once
// A family's trip home for the holiday as a journey, for the journey views' tests and picture:
// 张三 (adult) and 李四 (student) on any of 1月27日–1月29日, four trains from 北京南 to 上海虹桥,
// second class before first; and what grabbing has seen of it a few rounds in: the 27th and the
// 28th queried (one ticket here and there, then enough on G103 of the 28th, the round that will
// order), the 29th not yet on sale.

#include <chrono>
#include <string>
#include <vector>

#include "grab/GrabJourney.h"
#include "grab/JourneyProgress.h"

namespace lunvex::testing {

inline TravelDate Jan(unsigned day) {
    return TravelDate{std::chrono::year(2027), std::chrono::January, std::chrono::day(day)};
}

inline PassengerRecord JourneyPassenger(const std::string& name, const std::string& idNo) {
    PassengerRecord passenger;
    passenger.passenger_name = name;
    passenger.passenger_id_type_code = "1";
    passenger.passenger_id_type_name = "二代身份证";
    passenger.passenger_id_no = idNo;
    return passenger;
}

inline StationPair BeijingSouthToHongqiao() {
    return {{"北京南", "VNP"}, {"上海虹桥", "AOH"}};
}

inline GrabJourney HolidayJourney() {
    GrabJourney journey;
    journey.travellers = {
        {JourneyPassenger("张三", "110101198001011234"), TicketType::kAdult, "1D", std::nullopt},
        {JourneyPassenger("李四", "110101200501012345"), TicketType::kStudent, "1F", std::nullopt},
    };
    journey.seatClasses = {"二等座", "一等座"};
    journey.dates = {Jan(27), Jan(28), Jan(29)};
    journey.queryPairs = {BeijingSouthToHongqiao()};
    const std::vector<std::pair<std::string, std::string>> trains{
        {"G101", "07:00"}, {"G103", "07:20"}, {"G105", "08:00"}, {"G107", "08:35"}};
    for (const auto& [code, departs] : trains) {
        journey.trains.push_back({code, BeijingSouthToHongqiao(), departs, {"二等座", "一等座"}});
    }
    return journey;
}

// 2027-01-13 09:15:07 China time (01:15:07 UTC), when the rounds below were seen (a second
// apart each): the 28th is the last date on sale.
inline std::chrono::system_clock::time_point SeenAt(int second = 0) {
    return std::chrono::sys_days(Jan(13)) + std::chrono::hours(1) + std::chrono::minutes(15) +
           std::chrono::seconds(7 + second);
}

// When the 29th goes on sale: 2027-01-14 08:00 China time (00:00 UTC).
inline std::chrono::system_clock::time_point SaleOfThe29th() {
    return std::chrono::sys_days(Jan(14));
}

inline JourneyProgress HolidayProgress() {
    JourneyProgress progress;
    progress.sightings = {
        {Jan(27), "G101", {"无", "无"}, SeenAt(0)}, {Jan(27), "G103", {"无", "1"}, SeenAt(0)},
        {Jan(27), "G105", {"无", "无"}, SeenAt(0)}, {Jan(27), "G107", {"无", "无"}, SeenAt(0)},
        {Jan(28), "G101", {"1", "无"}, SeenAt(1)},  {Jan(28), "G103", {"有", "12"}, SeenAt(1)},
        {Jan(28), "G105", {"无", ""}, SeenAt(1)},
    };
    progress.dates = {
        {AlternativeStatus::kGrabbing, std::nullopt},
        {AlternativeStatus::kGrabbing, std::nullopt},
        {AlternativeStatus::kNotOnSale, SaleOfThe29th()},
    };
    return progress;
}

}  // namespace lunvex::testing
