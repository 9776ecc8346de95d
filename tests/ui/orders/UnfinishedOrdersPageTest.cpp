// Page 2 against the simulator: loading the unfinished order, the payment countdown and
// cancelling.
#include <QGroupBox>
#include <QRegularExpression>
#include <set>

#include "grab/GrabEngine.h"
#include "support/CellFit.h"
#include "ui/LogEdit.h"
#include "ui/grab/GrabScreen.h"
#include "ui/orders/OrderPagesFixture.h"

namespace lunvex::testing {
namespace {

const char* const kOrdersPath = "/otn/queryOrder/queryMyOrderNoComplete";
const char* const kCancelPath = "/otn/queryOrder/cancelNoCompleteMyOrder";

using UnfinishedOrdersPage = OrderPages;

TEST_F(UnfinishedOrdersPage, BeforeSignInNothingIsFound) {
    TurnToPage(2);
    WaitForLoads();
    EXPECT_EQ(Requests(kOrdersPath).size(), 1u);
    EXPECT_EQ(UnfinishedCaption(), "未查询到订单信息");
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_FALSE(Countdown()->isActive());
    EXPECT_EQ(CountdownLabel(), "0分0秒");
    EXPECT_EQ(watcher_.Count(), 0);
}

TEST_F(UnfinishedOrdersPage, NoReplyIsNotNoOrders) {
    sim_.SetFault(kOrdersPath, {.kind = sim::FaultKind::ConnectionReset});
    TurnToPage(2);
    WaitForLoads();
    EXPECT_EQ(UnfinishedCaption(), "无法连接到服务：连接中断");
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
}

// A load starts within the page turn; the turn to page 2 afterwards is the sign that the
// earlier turns are over: once every load has finished, only its request was sent.
TEST_F(UnfinishedOrdersPage, OtherPagesLoadNothing) {
    for (int page : {1, 3, 0}) {
        TurnToPage(page);
    }
    EXPECT_EQ(screen_->RunningLoads(), 0);
    TurnToPage(2);
    EXPECT_EQ(screen_->RunningLoads(), 1);
    WaitForLoads();
    EXPECT_EQ(Requests(kOrdersPath).size(), 1u);
}

// A load that finds an order also sets the frame's caption back after an earlier empty load.
TEST_F(UnfinishedOrdersPage, ShowsThePlacedOrderInTenCells) {
    TurnToPage(2);
    WaitForLoads();
    ASSERT_EQ(UnfinishedCaption(), "未查询到订单信息");

    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    const std::optional<sim::OrderInfo> placed = OrderInService(sequenceNo);
    ASSERT_TRUE(placed.has_value());
    ShowUnfinishedOrders();

    EXPECT_EQ(UnfinishedCaption(), "当前未完成订单列表");
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    const QStringList cells = OrderRowTexts(*UnfinishedList(), 0);
    ASSERT_EQ(cells.size(), 10);
    EXPECT_EQ(cells[0].toStdString(), sequenceNo);
    EXPECT_EQ(cells[1].toStdString(), placed->orderTime);
    EXPECT_EQ(cells[2], "G101");
    EXPECT_EQ(cells[3], "北京南06:44");
    EXPECT_EQ(cells[4], "上海虹桥12:38");
    EXPECT_EQ(cells[5], "张三");
    EXPECT_TRUE(QRegularExpression(R"(^成人票\(\d{2}车\d{3}[A-F]号\)$)").match(cells[6]).hasMatch())
        << cells[6].toStdString();
    EXPECT_EQ(cells[7], "1");
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d$)").match(cells[8]).hasMatch())
        << cells[8].toStdString();
    EXPECT_EQ(cells[9], "可以");
    // Readable at the design size: the order number, its date and the arrival station whole,
    // every other cut cell whole in its tool tip, and no sideways scrolling.
    for (const int column : {0, 1, 3, 4}) {
        EXPECT_TRUE(testing::CellTextFits(*UnfinishedList(), 0, column))
            << cells[column].toStdString();
    }
    EXPECT_EQ(testing::CutCellsWithoutTip(*UnfinishedList()), QStringList());
    EXPECT_TRUE(testing::ColumnsFitTheList(*UnfinishedList()));

    EXPECT_EQ(state_->payDeadlineText.Get(), placed->loseTime);
    EXPECT_TRUE(Countdown()->isActive());
    EXPECT_EQ(Countdown()->interval(), 1000);
}

TEST_F(UnfinishedOrdersPage, TwoOrdersShowOnlyTheFirst) {
    SignIn();
    const std::string first = AddUnpaidOrder("张三", "110101199001011234", "G101");
    const std::string second = AddUnpaidOrder("李四", "110101199202022345", "G103");
    ASSERT_NE(first, second);
    ShowUnfinishedOrders();

    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    const QStringList cells = OrderRowTexts(*UnfinishedList(), 0);
    EXPECT_EQ(cells[0].toStdString(), first);
    EXPECT_EQ(cells[2], "G101");
    EXPECT_EQ(cells[5], "张三");
    EXPECT_EQ(state_->payDeadlineText.Get(), OrderInService(first)->loseTime);
}

TEST_F(UnfinishedOrdersPage, AnOrderOfSeveralPassengersShowsOneRowPerTicket) {
    SignIn();
    sim::CompletedOrderSpec spec = OrderFor("张三", "110101199001011234", "G101");
    spec.fellowPassengers = {{.name = "李四", .idNo = "110101199202022345"},
                             {.name = "王五", .idNo = "110101199303033456"}};
    const std::string sequenceNo = sim_.AddUnpaidOrder(kUserName, spec);
    ShowUnfinishedOrders();

    const std::vector<QStringList> rows = Rows(*UnfinishedList());
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<QString> names{"张三", "李四", "王五"};
    std::set<QString> seats;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].toStdString(), sequenceNo);
        EXPECT_EQ(rows[i][5], names[i]);
        EXPECT_EQ(rows[i][7], "3");
        seats.insert(rows[i][6]);
    }
    EXPECT_EQ(seats.size(), 3u) << "each ticket shows its own seat";
    EXPECT_EQ(state_->payDeadlineText.Get(), OrderInService(sequenceNo)->loseTime);

    // Cancelling from any row cancels the whole order, once the user agrees.
    AgreeToQuestions();
    UnfinishedList()->setCurrentItem(UnfinishedList()->topLevelItem(2));
    Click(Controls().cancelOrderButton);
    ASSERT_EQ(watcher_.Count(), 2);
    EXPECT_EQ(OrderInService(sequenceNo)->state, "cancelled");
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_FALSE(Countdown()->isActive());
}

TEST_F(UnfinishedOrdersPage, TurningAwayAndBackReloads) {
    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    ShowUnfinishedOrders();
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    UnfinishedList()->topLevelItem(0)->setText(0, "stale");

    ShowUnfinishedOrders();
    EXPECT_EQ(Requests(kOrdersPath).size(), 2u);
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    EXPECT_EQ(UnfinishedList()->topLevelItem(0)->text(0).toStdString(), sequenceNo);

    // The order went meanwhile: the next load empties the list and says so.
    ASSERT_TRUE(sim_.PayOrder(sequenceNo));
    ShowUnfinishedOrders();
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_EQ(UnfinishedCaption(), "未查询到订单信息");
}

// Loads overlap when the user turns pages quickly; each result replaces the one before, so the
// list never holds more than the one order.
TEST_F(UnfinishedOrdersPage, OverlappingLoadsLeaveOneRow) {
    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    sim::Fault slow;
    slow.kind = sim::FaultKind::Latency;
    slow.delayMs = 100;
    sim_.SetFault(kOrdersPath, slow);
    for (int turn = 0; turn < 5; ++turn) {
        TurnToPage(1);
        TurnToPage(2);
    }
    EXPECT_GT(screen_->RunningLoads(), 1);
    WaitForLoads();
    EXPECT_EQ(Requests(kOrdersPath).size(), 5u);
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    EXPECT_EQ(UnfinishedList()->topLevelItem(0)->text(0).toStdString(), sequenceNo);
}

// A window closed while a load is still waiting for the service waits for it, and the late
// result goes nowhere.
TEST_F(UnfinishedOrdersPage, ClosingTheWindowDuringALoadIsSafe) {
    SignIn();
    AddUnpaidOrder();
    sim::Fault slow;
    slow.kind = sim::FaultKind::Latency;
    slow.delayMs = 300;
    sim_.SetFault(kOrdersPath, slow);
    TurnToPage(2);
    ASSERT_EQ(screen_->RunningLoads(), 1);
    window_.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(Requests(kOrdersPath).size(), 1u);
}

class PaymentCountdownPage : public OrderPages {
protected:
    // Shows a fresh unpaid order and returns its deadline text.
    std::string ShowOrder() {
        SignIn();
        const std::string sequenceNo = AddUnpaidOrder();
        ShowUnfinishedOrders();
        EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 1);
        EXPECT_TRUE(Countdown()->isActive());
        return OrderInService(sequenceNo)->loseTime;
    }

    // Lets the countdown tick every millisecond instead of every second.
    void TickFast() { Countdown()->setInterval(1); }

    bool WaitForLabel(const QString& text) {
        return QTest::qWaitFor([&] { return CountdownLabel() == text; }, 5000);
    }
};

TEST_F(PaymentCountdownPage, CountsDownFromTheDeadline) {
    const std::string deadline = ShowOrder();
    SetTimeBefore(deadline, (29 * 60 + 30) * 1000);  // when the timer starts
    now_ += 1000;                                    // the first tick, one second later
    TickFast();
    EXPECT_TRUE(WaitForLabel("29分29秒")) << CountdownLabel().toStdString();
    // The deadline it counts to, on the service's clock and saying so.
    EXPECT_EQ(Controls().paymentCountdownLabel->toolTip().toStdString(),
              "支付截止：" + deadline + " 北京时间");
    now_ += 1000;
    EXPECT_TRUE(WaitForLabel("29分28秒")) << CountdownLabel().toStdString();
    now_ += 23 * 1000;
    EXPECT_TRUE(WaitForLabel("29分5秒")) << CountdownLabel().toStdString();
    SetTimeBefore(deadline, 9 * 60 * 1000 + 500);
    EXPECT_TRUE(WaitForLabel("9分0秒")) << CountdownLabel().toStdString();
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    EXPECT_TRUE(Countdown()->isActive());
}

TEST_F(PaymentCountdownPage, APassedDeadlineEmptiesTheListAndStopsTheTimer) {
    const std::string deadline = ShowOrder();
    TickFast();
    SetTimeBefore(deadline, 1000);
    ASSERT_TRUE(WaitForLabel("0分1秒"));
    SetTimeBefore(deadline, -999);  // less than a second past: still the last second
    ASSERT_TRUE(WaitForLabel("0分0秒"));
    SetTimeBefore(deadline, -1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Countdown()->isActive(); }, 5000));
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_EQ(CountdownLabel(), "已超时") << "not a last second that looks stuck";
}

// An order paid elsewhere is gone from the next load: the countdown stops and says nothing is
// left to pay, rather than counting down to a deadline no listed order has.
TEST_F(UnfinishedOrdersPage, AnOrderPaidElsewhereStopsTheCountdown) {
    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    ShowUnfinishedOrders();
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    ASSERT_TRUE(Countdown()->isActive());
    ASSERT_TRUE(sim_.PayOrder(sequenceNo));
    ShowUnfinishedOrders();
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_FALSE(Countdown()->isActive());
    EXPECT_EQ(CountdownLabel(), "--");
}

// A journey's order kept from an earlier run holds the other journeys; the first load of the
// page after the order was paid through the service lets them order again, and the log says so.
GrabJourney OneTravellerJourney(const std::string& name, const std::string& trainCode) {
    GrabJourney journey;
    JourneyTraveller traveller;
    traveller.passenger.passenger_name = name;
    journey.travellers = {traveller};
    journey.seatClasses = {"二等座"};
    journey.trains = {{trainCode, {}}};
    return journey;
}

TEST_F(UnfinishedOrdersPage, AnOrderPaidThroughTheServiceReleasesTheJourneysItHeld) {
    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    const GrabRowId ordered = state_->grabList.AppendJourney(OneTravellerJourney("张三", "G101"),
                                                             {RowStatus::kOrdered, sequenceNo});
    const GrabRowId waiting = state_->grabList.AppendJourney(OneTravellerJourney("李四", "G103"));
    GrabScreen* grab = window_->findChild<GrabScreen*>();
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->Engine().RestoreHoldsFromList(), std::vector<std::string>{sequenceNo});
    EXPECT_EQ(grab->Engine().UnpaidOrderHolding(waiting), sequenceNo);
    EXPECT_EQ(grab->Engine().UnpaidOrderHolding(ordered), std::nullopt) << "its own order";

    ShowUnfinishedOrders();
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    EXPECT_EQ(grab->Engine().UnpaidOrderHolding(waiting), sequenceNo) << "listed: still unpaid";

    ASSERT_TRUE(sim_.PayOrder(sequenceNo));
    ShowUnfinishedOrders();
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_EQ(grab->Engine().UnpaidOrderHolding(waiting), std::nullopt);
    const QString released = QString::fromStdString("订单" + sequenceNo) +
                             QStringLiteral("已不在未完成订单中，其他行程继续下单\r\n");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Controls().grabLog->RawText().endsWith(released); }, 5000));
}

TEST_F(PaymentCountdownPage, ADeadlineThatIsNotADateTimeEndsTheCountdown) {
    const std::string deadline = ShowOrder();
    SetTimeBefore(deadline, 600 * 1000);
    TickFast();
    ASSERT_TRUE(WaitForLabel("10分0秒"));
    state_->payDeadlineText.Set("待定");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Countdown()->isActive(); }, 5000));
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_EQ(CountdownLabel(), "--");
}

using CancelOrderPage = OrderPages;

TEST_F(CancelOrderPage, NoRowSelectedSendsNothing) {
    SignIn();
    AddUnpaidOrder();
    ShowUnfinishedOrders();
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    ASSERT_EQ(UnfinishedList()->currentItem(), nullptr);

    Click(Controls().cancelOrderButton);
    ASSERT_TRUE(watcher_.WaitForCount(1));
    EXPECT_EQ(watcher_.Texts(), QStringList{"请选择欲取消的订单！"});
    EXPECT_EQ(watcher_.Seen()[0].title, "信息：");
    EXPECT_TRUE(Requests(kCancelPath).empty());
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 1);
}

TEST_F(CancelOrderPage, ASuccessfulCancelEmptiesTheListAndStopsTheCountdown) {
    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    ShowUnfinishedOrders();
    SetTimeBefore(OrderInService(sequenceNo)->loseTime, 1500 * 1000);
    Countdown()->setInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountdownLabel() == "25分0秒"; }, 5000));
    UnfinishedList()->setCurrentItem(UnfinishedList()->topLevelItem(0));
    AgreeToQuestions();

    Click(
        Controls()
            .cancelOrderButton);  // returns once the question, the cancel and its message are done
    ASSERT_EQ(watcher_.Count(), 2);
    EXPECT_EQ(watcher_.Texts()[1], QString::fromStdString("订单：" + sequenceNo + " 取消成功"));
    ASSERT_EQ(Requests(kCancelPath).size(), 1u);
    EXPECT_EQ(Requests(kCancelPath)[0].body,
              "sequence_no=" + sequenceNo + "&cancel_flag=cancel_order");
    EXPECT_EQ(OrderInService(sequenceNo)->state, "cancelled");
    EXPECT_EQ(UnfinishedList()->topLevelItemCount(), 0);
    EXPECT_FALSE(Countdown()->isActive());
    EXPECT_EQ(CountdownLabel(), "已取消");
}

TEST_F(CancelOrderPage, AFailedCancelKeepsTheRow) {
    SignIn();
    const std::string sequenceNo = AddUnpaidOrder();
    ShowUnfinishedOrders();
    ASSERT_TRUE(sim_.PayOrder(sequenceNo));  // paid elsewhere meanwhile: no longer cancellable
    UnfinishedList()->setCurrentItem(UnfinishedList()->topLevelItem(0));
    AgreeToQuestions();

    Click(Controls().cancelOrderButton);
    ASSERT_EQ(watcher_.Count(), 2);
    EXPECT_EQ(watcher_.Texts()[1],
              QString::fromStdString("订单：" + sequenceNo + " 取消失败，请重试"));
    EXPECT_EQ(Requests(kCancelPath).size(), 1u);
    ASSERT_EQ(UnfinishedList()->topLevelItemCount(), 1);
    EXPECT_EQ(UnfinishedList()->topLevelItem(0)->text(0).toStdString(), sequenceNo);
    EXPECT_TRUE(Countdown()->isActive());
}

TEST_F(CancelOrderPage, PayButtonShowsThePanelOnly) {
    auto* panel = Controls().paymentPanel;
    ASSERT_FALSE(panel->isVisible());
    TurnToPage(2);
    WaitForLoads();
    sim_.ClearRequestLog();
    Click(Controls().payOrderButton);
    EXPECT_TRUE(panel->isVisible());
    Click(Controls().payOrderButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(sim_.RequestLog().empty());
    EXPECT_EQ(watcher_.Count(), 0);
}

}  // namespace
}  // namespace lunvex::testing
