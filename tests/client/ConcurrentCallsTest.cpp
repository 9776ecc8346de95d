// Several workers calling the one client at once, as the grabbing engine does: each call gets
// the answer to its own request.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/ServiceOutcome.h"
#include "support/TestDate.h"

namespace lunvex {
namespace {

TEST(ConcurrentCalls, EveryWorkerGetsItsOwnTrainAndDate) {
    sim::Simulator sim;
    ASSERT_TRUE(sim.Start());
    SetTransportOptions({.caFile = sim.CaFile(), .connectTimeoutMs = 5000, .stallTimeoutMs = 5000});
    sim.AddAccount("worker", "pw", {{.name = "张三", .sexCode = "M", .idNo = "1101"}});
    const std::string date = sim.DateFromToday(2);
    constexpr int Workers = 6;
    for (int i = 0; i < Workers; ++i) {
        sim.AddTrain(date, "VNP", "AOH",
                     {.code = "G" + std::to_string(i + 1),
                      .departTime = "0" + std::to_string(i) + ":00",
                      .arriveTime = "12:00",
                      .duration = "06:00",
                      .locationCode = "P" + std::to_string(i + 1),
                      .seats = {{"O", std::to_string(10 + i)}}});
    }
    CookieJar jar;
    TicketClient client(sim.BaseUrl(), jar);
    ASSERT_FALSE(client.FetchCaptcha().empty());
    ASSERT_TRUE(client.Login("worker", "pw", sim.CorrectCaptchaAnswer(jar.Text())));

    // Each worker's train date is a different day; the date text names that day.
    const std::string millis[Workers] = {"1515945600000", "1516032000000", "1516118400000",
                                         "1516204800000", "1516291200000", "1516377600000"};
    const char* days[Workers] = {"Mon+Jan+15+", "Tue+Jan+16+", "Wed+Jan+17+",
                                 "Thu+Jan+18+", "Fri+Jan+19+", "Sat+Jan+20+"};
    std::atomic<int> wrong{0};
    std::atomic<int> calls{0};
    {
        std::vector<std::jthread> workers;
        for (int i = 0; i < Workers; ++i) {
            workers.emplace_back([&, i] {
                const std::string wanted = "G" + std::to_string(i + 1);
                for (int round = 0; round < 15; ++round) {
                    const ServiceResult<TrainRecord> train = client.QueryTicketsForGrab(
                        {testing::TestDate(date), {"北京南", "VNP"}, {"上海虹桥", "AOH"}}, wanted);
                    if (!train || train->trainCode != wanted ||
                        train->secondClassCount != std::to_string(10 + i) ||
                        train->locationCode != "P" + std::to_string(i + 1)) {
                        ++wrong;
                    }
                    if (client.CheckSession() != SessionState::kSignedIn) {
                        ++wrong;
                    }
                    if (TicketClient::MillisToDateText(millis[i]).rfind(days[i], 0) != 0) {
                        ++wrong;
                    }
                    ++calls;
                }
            });
        }
        workers.emplace_back([&] {
            for (int round = 0; round < 10; ++round) {
                std::vector<PassengerRecord> passengers;
                if (testing::OutcomeInto(client.LoadPassengers(), passengers) != "成功" ||
                    passengers.size() != 1 || passengers[0].passenger_name != "张三") {
                    ++wrong;
                }
                std::string from = "VNP", to = "AOH";
                std::vector<TrainRecord> trains;
                if (testing::OutcomeInto(
                        client.QueryTickets({testing::TestDate(date), {"", from}, {"", to}, false}),
                        trains) != "成功" ||
                    trains.size() != Workers) {
                    ++wrong;
                }
            }
        });
    }
    EXPECT_EQ(calls.load(), Workers * 15);
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace lunvex
