#include "sim/service/DemoScenario.h"

#include <array>
#include <functional>

#include "sim/service/RandomText.h"
#include "sim/service/Service.h"

namespace lunvex::sim {
namespace {

using namespace std::chrono_literals;

// The trains of the presale period and of a week beyond it, not yet on sale: a journey can
// hold dates that open later.
constexpr int kDays = 30 + 7;
// The demo account lives for one run on loopback, its password shown beside the sign-in: a
// tenth of the service's digest cost, checked the same way, keeps the demo's start short.
constexpr int kDemoHashIterations = PasswordHash::kDefaultIterations / 10;

// One table row. `highSpeed` decides in SpecOf which set of seat types the train gets.
struct DemoTrain {
    const char* code;
    const char* from;
    const char* to;
    const char* depart;
    const char* arrive;
    const char* duration;
    bool highSpeed;
    const char* location;
};

// The durations are typed in, not computed, so a changed time needs a changed duration: T109
// leaves at 19:33 and 15:33 later it is 11:06 the next day. AddTrains refers to G5 and G7 by code,
// and AddHistory repeats the times of G1 and G79. The size must drop with a removed row, or the
// array would end in a train with null texts.
constexpr std::array<DemoTrain, 23> kTrains = {{
    {"G101", "VNP", "AOH", "06:44", "12:38", "05:54", true, "P2"},
    {"G5", "VNP", "AOH", "11:00", "15:38", "04:38", true, "P3"},
    {"G1", "VNP", "AOH", "09:00", "13:28", "04:28", true, "P2"},
    {"G3", "VNP", "AOH", "14:00", "18:28", "04:28", true, "P3"},
    {"G7", "VNP", "AOH", "19:00", "23:28", "04:28", true, "P2"},
    {"T109", "BJP", "SHH", "19:33", "11:06", "15:33", false, "P1"},
    {"G102", "AOH", "VNP", "06:43", "12:23", "05:40", true, "H6"},
    {"G2", "AOH", "VNP", "09:00", "13:28", "04:28", true, "H6"},
    {"G8", "AOH", "VNP", "19:00", "23:18", "04:18", true, "H6"},
    {"T110", "SHH", "BJP", "17:38", "09:06", "15:28", false, "H2"},
    {"G79", "BXP", "IZQ", "10:00", "18:02", "08:02", true, "P4"},
    {"G65", "BXP", "IZQ", "07:00", "16:12", "09:12", true, "P4"},
    {"G80", "IZQ", "BXP", "10:00", "18:03", "08:03", true, "Q6"},
    {"G66", "IZQ", "BXP", "07:45", "17:00", "09:15", true, "Q6"},
    {"G71", "BXP", "IOQ", "08:00", "16:52", "08:52", true, "P4"},
    {"G72", "IOQ", "BXP", "08:05", "17:05", "09:00", true, "Q9"},
    {"G1305", "AOH", "IOQ", "08:20", "19:33", "11:13", true, "H6"},
    {"G1306", "IOQ", "AOH", "08:33", "19:53", "11:20", true, "Q9"},
    {"G6011", "IZQ", "IOQ", "07:00", "07:36", "00:36", true, "Q6"},
    {"G6013", "IZQ", "IOQ", "09:12", "09:48", "00:36", true, "Q6"},
    {"G6012", "IOQ", "IZQ", "08:00", "08:36", "00:36", true, "Q9"},
    {"G7301", "HGH", "AOH", "06:50", "07:49", "00:59", true, "H6"},
    {"G7302", "AOH", "HGH", "08:00", "08:59", "00:59", true, "H6"},
}};

// A count text that varies from train to train and day to day.
std::string VariedCount(const std::string& code, int day, int seat) {
    static constexpr std::array<const char*, 8> kCounts = {"有", "有", "有", "20",
                                                           "12", "5",  "无", "有"};
    // Nothing random: within one run the same train, day and seat give the same text. If the hash
    // is a multiple of 8, day 1 and seat 4 give 11, and 11 % 8 = 3 picks "20".
    const std::size_t mix =
        std::hash<std::string>{}(code) + static_cast<std::size_t>(day * 7 + seat);
    return kCounts[mix % kCounts.size()];
}

TrainSpec SpecOf(const DemoTrain& train, int day) {
    TrainSpec spec;
    spec.code = train.code;
    spec.departTime = train.depart;
    spec.arriveTime = train.arrive;
    spec.duration = train.duration;
    spec.locationCode = train.location;
    spec.takesWaitlist = train.highSpeed;  // so a sold-out class can say so
    if (train.highSpeed) {
        spec.seats = {{"9", VariedCount(spec.code, day, 1)},
                      {"M", VariedCount(spec.code, day, 2)},
                      {"O", VariedCount(spec.code, day, 3)},
                      {"W", "无"}};
    } else {
        spec.seats = {{"4", VariedCount(spec.code, day, 4)},
                      {"3", VariedCount(spec.code, day, 5)},
                      {"1", VariedCount(spec.code, day, 6)},
                      {"W", VariedCount(spec.code, day, 7)}};
    }
    return spec;
}

// AddHistory uses the first two by position, so the list must keep at least two. The third sets
// its own type, while the others keep the defaults of Passenger.
std::vector<Passenger> DemoPassengers() {
    Passenger first;
    first.name = "张三";
    first.sexCode = "M";
    first.idNo = "110101199001011234";
    first.mobile = "13800000001";
    Passenger second;
    second.name = "李四";
    second.sexCode = "F";
    second.idNo = "310101199202022345";
    second.mobile = "13900000002";
    Passenger third;
    third.name = "王小明";
    third.sexCode = "M";
    third.idNo = "440101200403033456";
    third.type = "3";
    third.typeName = "学生";
    return {first, second, third};
}

void AddTrains(Service& service) {
    for (int day = 0; day < kDays; ++day) {
        const std::string date = service.DateFromToday(day);
        for (const DemoTrain& train : kTrains) {
            service.AddTrain(date, train.from, train.to, SpecOf(train, day));
        }
        // This comes after the inner loop because G7 and G5 must already be among the date's
        // trains, with the counts from SpecOf.
        service.SetSeatCount(date, "G7", "9", "无");
        service.SetSeatCount(date, "G7", "M", "无");
        // Five seconds sold out and three with two seats make up the eight-second round. SpecOf
        // gives W no seats either, so O is the only type G7 ever offers.
        service.ScheduleSeatChanges(date, "G7", "O", {{"无", 5000ms}, {"2", 3000ms}}, true);
        // Two seats, then three: a party of three waits for the third.
        service.SetSeatCount(date, "G5", "9", "无");
        service.SetSeatCount(date, "G5", "M", "无");
        service.ScheduleSeatChanges(date, "G5", "O", {{"2", 5000ms}, {"3", 4000ms}}, true);
    }
}

// Both orders are placed some days before their train runs: 14 days ago for a trip 10 days ago,
// and 45 for one 40 days ago.
void AddHistory(Service& service, const std::string& userName,
                const std::vector<Passenger>& passengers) {
    CompletedOrderSpec first;
    first.passenger = passengers[0];
    first.trainCode = "G1";
    first.trainDate = service.DateFromToday(-10);
    first.departTime = "09:00";
    first.arriveTime = "13:28";
    first.orderTime = service.DateFromToday(-14) + " 10:21:07";
    service.AddCompletedOrder(userName, first);
    // Starts as a copy, so any field not set again below carries over from the first order.
    CompletedOrderSpec second = first;
    second.passenger = passengers[1];
    second.trainCode = "G79";
    second.fromTelecode = "BXP";
    second.toTelecode = "IZQ";
    second.departTime = "10:00";
    second.arriveTime = "18:02";
    second.trainDate = service.DateFromToday(-40);
    second.orderTime = service.DateFromToday(-45) + " 20:02:44";
    service.AddCompletedOrder(userName, second);
}

}  // namespace

DemoAccount LoadDemoScenario(Service& service) {
    DemoAccount account{"demo", "demo" + RandomDigits(6)};
    const std::vector<Passenger> passengers = DemoPassengers();
    service.AddAccount(account.userName, account.password, passengers, kDemoHashIterations);
    AddTrains(service);
    AddHistory(service, account.userName, passengers);
    // A query limit that a grab at the default pace (five queries a second per worker, a
    // handful of workers) stays far below.
    service.SetQueryLimit({.limit = 2000,
                           .window = std::chrono::seconds(10),
                           .firstBan = std::chrono::minutes(1),
                           .longestBan = std::chrono::hours(1)});
    return account;
}

}  // namespace lunvex::sim
