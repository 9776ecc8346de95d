// Ten workers grabbing for a minute at the real pace while the simulator's fault modes come and
// go on every endpoint: nothing crashes or hangs, the workers keep cycling, no train is ordered
// twice, and the log holds only the engine's own lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <chrono>
#include <random>
#include <thread>

#include "GrabRows.h"
#include "RecordingObserver.h"
#include "SimulatedService.h"
#include "grab/GrabEngine.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

constexpr auto kRunTime = 60s;
constexpr int kRows = 10;
constexpr int kSoldOutRows = 5;  // these never get tickets and must cycle the whole time

const std::vector<std::string> kPaths{
    testing::kQueryPath,       testing::kCheckUserPath,  testing::kSubmitPath,
    testing::kBookingPagePath, testing::kCheckOrderPath, testing::kQueueCountPath,
    testing::kConfirmPath,     testing::kWaitTimePath,   testing::kResultPath};

const std::vector<sim::Fault> kFaults{
    {.kind = sim::FaultKind::ServerError},
    {.kind = sim::FaultKind::ConnectionReset},
    {.kind = sim::FaultKind::SlowerThanTimeout, .delayMs = 1500},
    {.kind = sim::FaultKind::TruncatedJson},
    {.kind = sim::FaultKind::MalformedJson},
    {.kind = sim::FaultKind::ServiceBusy},
    {.kind = sim::FaultKind::EmptyBody},
    {.kind = sim::FaultKind::MessagesError},
    {.kind = sim::FaultKind::Latency, .delayMs = 400},
};

// Every second, two endpoints get a random fault; every other second or so all are cleared.
void ChangeFaults(sim::Simulator& sim, std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> path(0, kPaths.size() - 1);
    std::uniform_int_distribution<std::size_t> fault(0, kFaults.size() - 1);
    if (random() % 2 == 0) {
        sim.ClearFaults();
    }
    for (int i = 0; i < 2; ++i) {
        sim.SetFault(kPaths[path(random)], kFaults[fault(random)]);
    }
}

void PayUnpaidOrders(sim::Simulator& sim) {
    for (const sim::OrderInfo& order : sim.Orders(testing::SimulatedService::kUserName)) {
        if (order.state == "unpaid") {
            sim.PayOrder(order.sequenceNo);
        }
    }
}

TEST(GrabFaultsTest, WorkersSurviveAMinuteOfFaults) {
    testing::SimulatedService service(1000);
    ASSERT_TRUE(service.SignIn());
    GrabListModel list;
    for (int row = 0; row < kRows; ++row) {
        // A day each: rows of one passenger's trip would be alternatives of each other.
        const std::string date = service.sim.DateFromToday(3 + row);
        const std::string code = "G" + std::to_string(row + 1);
        service.sim.AddTrain(date, "VNP", "AOH",
                             {.code = code, .seats = {{"O", "无"}, {"1", "无"}}});
        if (row >= kSoldOutRows) {
            service.sim.ScheduleSeatCycle(date, code, "O", {{"无", 2000ms}, {"有", 1500ms}});
        }
        testing::RowSpec spec;
        spec.train = code;
        spec.date = date;
        spec.seatOrder = "硬座| ,二等座| ,";
        list.AppendRow(testing::MakeRow(spec));
    }
    testing::RecordingObserver observer;
    auto engine = std::make_unique<GrabEngine>(list, *service.service, observer);
    engine->StartGrabbing(service.sim.DateFromToday(0));

    std::mt19937 random(20240501);
    const auto end = std::chrono::steady_clock::now() + kRunTime;
    while (std::chrono::steady_clock::now() < end) {
        ChangeFaults(service.sim, random);
        PayUnpaidOrders(service.sim);
        std::this_thread::sleep_for(1s);
    }
    EXPECT_GE(engine->LiveWorkerCount(), kSoldOutRows);

    const auto stopped = std::chrono::steady_clock::now();
    engine->StopGrabbing();
    const auto deadline = stopped + 15s;
    while (engine->LiveWorkerCount() > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a worker hangs";
        std::this_thread::sleep_for(20ms);
    }
    engine.reset();

    const std::vector<int> tries = observer.TryCounts();
    EXPECT_GE(*std::max_element(tries.begin(), tries.end()), 5);
    EXPECT_GE(tries.size(), static_cast<std::size_t>(kRows * 5));

    std::map<std::string, int> ordersPerTrain;
    for (const sim::OrderInfo& order : service.sim.Orders(testing::SimulatedService::kUserName)) {
        EXPECT_EQ(order.passengerName, "张三");
        ++ordersPerTrain[order.trainCode];
    }
    for (const auto& [train, count] : ordersPerTrain) {
        EXPECT_EQ(count, 1) << train;
        EXPECT_GT(std::stoi(train.substr(1)), kSoldOutRows) << train;
    }

    const QRegularExpression engineLine(
        QStringLiteral("^(抢票开始！|(购票成功|请手动查看购票信息)!日期：\\d{4}-\\d\\d-\\d\\d,"
                       "车次：G\\d+,购票人：张三)"
                       "\\r\\n$"));
    std::set<std::string> trainsWithALine;
    for (const std::string& line : observer.LogLines()) {
        EXPECT_TRUE(engineLine.match(QString::fromStdString(line)).hasMatch()) << line;
        const auto train = line.find("车次：");
        if (train != std::string::npos) {
            EXPECT_TRUE(
                trainsWithALine.insert(line.substr(train, line.find(',', train) - train)).second)
                << "two lines for one row: " << line;
        }
    }
    for (const auto& [train, count] : ordersPerTrain) {
        EXPECT_TRUE(trainsWithALine.contains("车次：" + train))
            << "no line for the order of " << train;
    }
    std::cout << "orders placed: " << ordersPerTrain.size()
              << ", log lines: " << observer.LogLines().size()
              << ", try count reports: " << tries.size() << "\n";
    for (const sim::OrderInfo& order : service.sim.Orders(testing::SimulatedService::kUserName)) {
        std::cout << "order " << order.sequenceNo << " " << order.trainCode << " " << order.seatType
                  << " " << order.state << "\n";
    }
    for (const std::string& line : observer.LogLines()) {
        std::cout << "line " << line;
    }

    service.sim.ClearFaults();
    EXPECT_EQ(service.client->CheckUser(), "成功") << "the sign-in survived";
}

}  // namespace
}  // namespace lunvex
