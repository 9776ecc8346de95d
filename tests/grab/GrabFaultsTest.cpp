// Ten workers grabbing for a minute at the real pace while the simulator's fault modes come and
// go on every endpoint, and the confirmation and the order-number polls lose every other reply
// after the service has acted on it ("order placed, answer lost"): nothing crashes or hangs, the
// workers keep cycling, at least one order is placed, no passenger ever holds two orders for one
// train and date, and the log holds only the engine's own lines, every one of them also on the
// grab page after its hand-over to the UI thread. The program takes over a minute: the faults
// need that long at the real pace to meet every order step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <random>
#include <thread>
#include <tuple>

#include "FaultSchedule.h"
#include "GrabRows.h"
#include "RecordingObserver.h"
#include "SimulatedService.h"
#include "grab/GrabEngine.h"
#include "ui/AppState.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/GrabScreen.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

constexpr auto kRunTime = 60s;
constexpr int kRows = 10;
constexpr int kSoldOutRows = 5;  // these never get tickets and must cycle the whole time

// The confirmation and the order-number polls keep their lost-reply fault for the whole run.
const sim::Fault kLostReply{.kind = sim::FaultKind::ReplyLost, .oneIn = 2};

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
        spec.seats = {{"硬座", ""}, {"二等座", ""}};
        list.AppendRow(testing::MakeRow(spec));
    }
    testing::SetLostReplies(service.sim, kLostReply);
    // The grab page shows what the engine reports: its lines go through the page's own hand-over
    // from the worker threads to the UI thread.
    AppState pageState("https://127.0.0.1:9");
    MainWindow window(pageState);
    GrabScreen& page = *window.findChild<GrabScreen*>();
    testing::RecordingObserver observer;
    observer.SetLogHook([&page](const std::string& line) { page.AppendLog(line); });
    auto engine = std::make_unique<GrabEngine>(list, *service.client, observer);
    engine->StartGrabbing();

    std::mt19937 random(20240501);
    const auto end = std::chrono::steady_clock::now() + kRunTime;
    while (std::chrono::steady_clock::now() < end) {
        testing::ChangeFaults(service.sim, random, kLostReply);
        testing::PayUnpaidOrders(service.sim);
        // As the orders page does at each load: a paid order no longer holds the others.
        engine->OnUnfinishedOrdersSeen({});
        // The run's pace, not a synchronisation: the faults change once a second, and the
        // page empties its queue meanwhile.
        QTest::qWait(1000);
    }
    EXPECT_GE(engine->LiveWorkerCount(), kSoldOutRows);
    // The workers came through the faults: once they end, an order follows. (While they last a
    // full attempt rarely meets seven clean replies in a row: a reply that is cut, malformed or
    // not the service's fails its step.)
    service.sim.ClearFaults();
    // The checks below tell whether an order came.
    std::ignore = QTest::qWaitFor(
        [&] { return !service.sim.Orders(testing::SimulatedService::kUserName).empty(); }, 30000);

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
    std::map<std::tuple<std::string, std::string, std::string>, int> ordersPerPassengerTrainDate;
    for (const sim::OrderInfo& order : service.sim.Orders(testing::SimulatedService::kUserName)) {
        EXPECT_EQ(order.passengerName, "张三");
        ++ordersPerTrain[order.trainCode];
        ++ordersPerPassengerTrainDate[{order.passengerIdNo, order.trainCode, order.trainDate}];
    }
    EXPECT_GE(ordersPerTrain.size(), 1u) << "no order was placed";
    for (const auto& [key, count] : ordersPerPassengerTrainDate) {
        EXPECT_EQ(count, 1) << std::get<1>(key) << " " << std::get<2>(key);
    }
    for (const auto& [train, count] : ordersPerTrain) {
        EXPECT_EQ(count, 1) << train;
        EXPECT_GT(std::stoi(train.substr(1)), kSoldOutRows) << train;
    }

    const QRegularExpression engineLine(QStringLiteral(
        "^(抢票开始！|抢票已停止！|(购票成功|请手动查看购票信息)!日期：\\d{4}-\\d\\d-\\d\\d,"
        "车次：G\\d+,购票人：张三,席别：二等座|"
        "下单失败!日期：\\d{4}-\\d\\d-\\d\\d,车次：G\\d+,购票人：张三,原因：[^\\r\\n]*|"
        "(已下单|待查看) 张三：\\d+月\\d+日 G\\d+ \\S+→\\S+ 二等座(，订单号：E\\d+)?|"
        "另有\\d+个行程待订单E\\d+付款或取消后继续下单)"
        "\\r\\n$"));
    std::set<std::string> trainsWithALine;
    for (const std::string& line : observer.LogLines()) {
        EXPECT_TRUE(engineLine.match(QString::fromStdString(line)).hasMatch()) << line;
        const auto train = line.find("车次：");
        if (train != std::string::npos && !line.starts_with("下单失败!")) {
            EXPECT_TRUE(
                trainsWithALine.insert(line.substr(train, line.find(',', train) - train)).second)
                << "two lines for one row: " << line;
        }
    }
    for (const auto& [train, count] : ordersPerTrain) {
        EXPECT_TRUE(trainsWithALine.contains("车次：" + train))
            << "no line for the order of " << train;
    }
    // Every line reached the page, none twice (the page's order may interleave workers
    // differently, each worker's own lines stay in order).
    QApplication::processEvents();
    QStringList pageLines =
        window.Controls().grabLog->RawText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(pageLines.isEmpty());
    pageLines.removeFirst();  // the welcome line
    QStringList engineLines;
    for (const std::string& line : observer.LogLines()) {
        engineLines << QString::fromStdString(line).chopped(2);
    }
    EXPECT_EQ(pageLines.size(), engineLines.size());
    pageLines.sort();
    engineLines.sort();
    EXPECT_EQ(pageLines, engineLines);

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
    EXPECT_EQ(service.client->CheckSession(), SessionState::kSignedIn) << "the sign-in survived";
}

}  // namespace
}  // namespace lunvex
