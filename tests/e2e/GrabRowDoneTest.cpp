// Grabbing as a first-time traveller meets it, through the real windows against the simulator:
// a row whose order was placed is done (stop, start and a cancelled order book nothing again,
// until the user asks for it), and an order step the service keeps refusing shows its reason.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <utility>

#include "grab/GrabEngine.h"
#include "ui/LogEdit.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/SimulatedWindow.h"
#include "ui/grab/GrabScreen.h"
#include "ui/orders/UnfinishedOrdersScreen.h"

namespace lunvex {
namespace {

constexpr int kStatusColumn = 8;
const char* const kSubmitPath = "/otn/leftTicket/submitOrderRequest";
const char* const kQueryPath = "/otn/leftTicket/query";

class GrabRowDoneTest : public testing::SimulatedWindow {
protected:
    void SetUp() override {
        SimulatedWindow::SetUp();
        date_ = TravelInThreeDays();
        AddMorningTrain(date_, "G101", {{"O", "有"}});
        sim_.AddAccount("traveller", "pw-traveller",
                        {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"}});
    }

    QTreeView* GrabList() const { return Controls().grabList; }
    GrabEngine& Engine() const { return window_->findChild<GrabScreen*>()->Engine(); }
    QString Log() const { return GrabLog(); }
    QString SuccessLine() const {
        return "购票成功!日期：" + date_ + ",车次：G101,购票人：张三,席别：二等座\r\n";
    }

    bool WaitForLog(const QString& text, int timeoutMs = 30000) {
        return WaitFor([&] { return Log().contains(text); }, timeoutMs);
    }
    // The success line and the trip line of the latest order, then `after`.
    bool WaitForOrderedLog(const QString& after, int timeoutMs = 30000) {
        return WaitFor(
            [&] {
                const std::vector<sim::OrderInfo> orders = sim_.Orders("traveller");
                return !orders.empty() &&
                       Log().contains(SuccessLine() + TripLine(orders.back().sequenceNo) + after);
            },
            timeoutMs);
    }
    QString TripLine(const std::string& orderId) const {
        return "已下单 张三：" +
               QDate::fromString(date_, Qt::ISODate).toString(QStringLiteral("M月d日")) +
               " G101 北京南→上海虹桥 二等座，订单号：" + QString::fromStdString(orderId) + "\r\n";
    }

    void CancelTheUnfinishedOrder() {
        auto* screen = window_->findChild<UnfinishedOrdersScreen*>();
        Controls().pages->setCurrentIndex(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RunningLoads() == 0; }, 15000));
        QApplication::processEvents();
        auto* orders = Controls().unfinishedOrderList;
        ASSERT_EQ(testing::ShownRowCount(*orders), 1);
        orders->setCurrentItem(orders->topLevelItem(0));
        watcher_.Clear();
        watcher_.SetQuestionAnswerer(
            [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        Click(Controls().cancelOrderButton);  // returns once the question, the cancel and its
                                              // message are done
        ASSERT_EQ(watcher_.Count(), 2);
        ASSERT_TRUE(watcher_.Texts()[1].endsWith("取消成功")) << watcher_.Texts()[1].toStdString();
    }

    // Opens the grab list's right-click menu on row 0 and picks `action`.
    void ChooseFromRowMenu(const QString& action) {
        QTreeView* list = GrabList();
        const QPoint point = list->visualRect(list->model()->index(0, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &event);
        auto* menu = list->findChild<QMenu*>(QStringLiteral("grabRowMenu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        const QList<QAction*> actions = menu->actions();
        const auto chosen = std::find_if(actions.begin(), actions.end(),
                                         [&](QAction* a) { return a->text() == action; });
        ASSERT_NE(chosen, actions.end());
        (*chosen)->trigger();
        menu->hide();
    }

    std::size_t OrderCount() const { return sim_.Orders("traveller").size(); }

    QString date_;
};

// The service refuses a student ticket for anyone but a student on every attempt: the dialog
// refuses it first.
TEST_F(GrabRowDoneTest, AStudentTicketForAnAdultIsRefusedByTheDialog) {
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook(2, false));
    EXPECT_EQ(watcher_.Texts(), QStringList{"该乘客不是学生，不能购买学生票"});
    EXPECT_EQ(testing::ShownRowCount(*GrabList()), 0);
    EXPECT_EQ(state_->grabList.RowCount(), 0);
}

// The row's order placed: grabbing ends and the buttons are idle; a start skips the done row.
// Its order cancelled on 未完成订单: the row says so and the next start grabs it again, one new
// order. 重新抢票 asks first, the new order standing; said yes to while grabbing is stopped, the
// row waits, and grabs at the next start only.
TEST_F(GrabRowDoneTest, BookedRowIsNotStartedAgainUntilItsOrderIsGoneOrTheUserAsks) {
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    ASSERT_EQ(testing::ShownRowCount(*GrabList()), 1);
    const testing::ShownRow row(*GrabList(), 0);
    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitForOrderedLog("抢票结束\r\n")) << Log().toStdString();
    ASSERT_EQ(OrderCount(), 1u);
    const QString first = QString::fromStdString(sim_.Orders("traveller").at(0).sequenceNo);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controls().startGrabButton->isEnabled(); }, 5000));
    EXPECT_FALSE(Controls().stopGrabButton->isEnabled());
    EXPECT_EQ(row->text(kStatusColumn), "已下单：" + first);

    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitForOrderedLog("抢票结束\r\n抢票列表中已没有要抢的车票。\r\n", 5000))
        << Log().toStdString();
    EXPECT_TRUE(Engine().WorkerRows().empty());

    ASSERT_NO_FATAL_FAILURE(CancelTheUnfinishedOrder());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return row->text(kStatusColumn) == "已取消：" + first; }, 5000))
        << row->text(kStatusColumn).toStdString();
    EXPECT_EQ(state_->grabList.Rows().at(0).state,
              (RowState{RowStatus::kCancelled, first.toStdString()}));
    EXPECT_EQ(Engine().LiveWorkerCount(), 0) << "grabbing is not running";

    Controls().pages->setCurrentIndex(1);
    Click(Controls().startGrabButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log().count(SuccessLine()) == 2; }, 30000))
        << Log().toStdString();
    EXPECT_EQ(OrderCount(), 2u);
    ASSERT_TRUE(WaitForOrderedLog("抢票结束\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Engine().LiveWorkerCount() == 0; }, 5000));

    // 重新抢票 on the row of the unpaid second order asks first, naming the order; keeping it
    // (the default, and Escape) leaves the row as it was.
    const std::string second = sim_.Orders("traveller").at(1).sequenceNo;
    const QString question = QString::fromStdString(
        "订单" + second + "（张三）未支付前仍然有效，重新抢票会为张三再买一张票。仍要重新抢票？");
    QString defaultAnswer;
    watcher_.Clear();
    watcher_.SetQuestionAnswerer([&defaultAnswer](QMessageBox& box) {
        defaultAnswer = box.defaultButton()->text();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(QStringLiteral("重新抢票")));
    EXPECT_EQ(watcher_.Texts(), QStringList{question});
    EXPECT_EQ(defaultAnswer, "保留订单");
    EXPECT_EQ(state_->grabList.Rows().at(0).state.status, RowStatus::kOrdered);
    EXPECT_EQ(state_->grabList.Rows().at(0).state.detail, second);

    // 重新抢票 while stopped, said yes to: the row waits; no worker, no query, until 开始抢票.
    watcher_.SetQuestionAnswerer([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    const std::size_t queries = Requests(kQueryPath).size();
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(QStringLiteral("重新抢票")));
    EXPECT_EQ(watcher_.Texts(), (QStringList{question, question}));
    EXPECT_EQ(state_->grabList.Rows().at(0).state, RowState{});
    EXPECT_TRUE(Engine().WorkerRows().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->text(kStatusColumn).isEmpty(); }, 5000));
    EXPECT_EQ(Requests(kQueryPath).size(), queries);
    Click(Controls().startGrabButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Requests(kQueryPath).size() > queries; }, 10000));
    Click(Controls().stopGrabButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Engine().LiveWorkerCount() == 0; }, 10000));
}

// An unpaid order made elsewhere: the service refuses every new order until it is settled.
TEST_F(GrabRowDoneTest, ARefusalRepeatedByTheServiceIsLoggedOnceAndShownInTheRow) {
    ASSERT_NO_FATAL_FAILURE(SignInQueryAndBook());
    ASSERT_EQ(testing::ShownRowCount(*GrabList()), 1);
    sim::CompletedOrderSpec unpaid;
    unpaid.passenger = {.name = "张三", .sexCode = "M", .idNo = "110101199001011234"};
    unpaid.trainCode = "G103";
    unpaid.trainDate = date_.toStdString();
    sim_.AddUnpaidOrder("traveller", unpaid);
    Click(Controls().startGrabButton);
    // The service's reason whole, the link it carries reduced to its text.
    const QString reason =
        QStringLiteral("提交订单请求失败!失败原因:您还有未处理的订单，请您到[未完成订单]进行处理!");
    const QString refusalLine =
        "下单失败!日期：" + date_ + ",车次：G101,购票人：张三,原因：" + reason + "\r\n";
    ASSERT_TRUE(WaitForLog(refusalLine, 15000)) << Log().toStdString();
    const std::size_t attempts = Requests(kSubmitPath).size();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Requests(kSubmitPath).size() >= attempts + 3; }, 15000));
    // While the row grabs, its status is the reason; stopping it says so.
    const testing::ShownRow row(*GrabList(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->text(kStatusColumn) == reason; }, 5000))
        << row->text(kStatusColumn).toStdString();
    for (int column = 0; column <= kStatusColumn; ++column) {
        EXPECT_EQ(row->toolTip(column), row->text(column)) << column;  // cut cells stay readable
    }
    Click(Controls().stopGrabButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->text(kStatusColumn) == "已停止"; }, 5000))
        << row->text(kStatusColumn).toStdString();
    EXPECT_EQ(Log().count(refusalLine), 1) << Log().toStdString();
    EXPECT_EQ(Log().count("下单失败!"), 1) << Log().toStdString();
    EXPECT_EQ(OrderCount(), 1u);  // the one made elsewhere
}

}  // namespace
}  // namespace lunvex
