// Travelling together through the real windows against the simulator: three rows for one train
// and date become one order for the three passengers, once the train has seats for all three;
// the same passengers' rows on another train are their alternatives and stop. Cancelling the
// family's order from one passenger's row asks first, naming everyone it takes with it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <set>

#include "ui/LogEdit.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/SimulatedWindow.h"
#include "ui/orders/UnfinishedOrdersScreen.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

// The order matters: Book's passenger number is an index into this list as well as into the
// dialog's passenger box, and the order's tickets are compared with it position by position.
const std::vector<sim::Passenger> kFamily{
    {.name = "张三", .sexCode = "M", .idNo = "110101198001011234"},
    {.name = "李梅", .sexCode = "F", .idNo = "110101198203034567"},
    {.name = "张小宝", .sexCode = "M", .idNo = "110101201505056789"},
};

class PartyGrabTest : public testing::SimulatedWindow {
protected:
    void SignIn() {
        sim_.AddAccount("family", "pw-family", kFamily);
        SignInAs(QStringLiteral("family"), QStringLiteral("pw-family"), 3);
    }

    void QueryTrains() {
        QueryTrainsBetween(QStringLiteral("北京|BJP"), QStringLiteral("上海|SHH"));
    }

    // Double-clicks the train's grid row and books 二等座 for the account's passenger number
    // `passenger`, with the seat letter 1D unless `withSeatLetter` is false.
    void Book(const QString& trainCode, int passenger, bool withSeatLetter = true) {
        watcher_.SetDialogHandler([passenger, withSeatLetter](QDialog& dialog) {
            const BookingDialogControls* booking = testing::BookingControls(dialog);
            ASSERT_NE(booking, nullptr);
            testing::ChooseBooking(*booking, passenger, 0, {});
            booking->seatLetterCombo->setCurrentIndex(withSeatLetter ? 3 : -1);  // 3: 1D
            testing::SeatClassBox(*booking, QStringLiteral("二等座"))->click();
            booking->confirmButton->click();
        });
        auto* grid = Controls().resultGrid;
        int row = 0;
        while (row < grid->rowCount() && grid->item(row, 0)->text() != trainCode) {
            ++row;
        }
        ASSERT_LT(row, grid->rowCount());
        const QRect cell = grid->visualItemRect(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }

    QString Log() const { return GrabLog(); }

    QString Status(int row) const { return testing::ShownCell(*Controls().grabList, row, 8); }
};

// Booked one by one, the three on G101 are one journey and the two on G103 another: the first
// gets one order for all three once seats are enough, and the second then waits for that order
// to be paid or cancelled, ordering nothing meanwhile.
TEST_F(PartyGrabTest, ThreeRowsGiveOneOrderAndTheOtherJourneyWaits) {
    const QString date = TravelInThreeDays();
    for (const char* code : {"G101", "G103"}) {
        AddMorningTrain(date, code, {{"O", "无"}, {"M", "无"}});
    }
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryTrains());
    for (int passenger = 0; passenger < 3; ++passenger) {
        ASSERT_NO_FATAL_FAILURE(Book(QStringLiteral("G101"), passenger));
    }
    for (int passenger = 0; passenger < 2; ++passenger) {
        ASSERT_NO_FATAL_FAILURE(Book(QStringLiteral("G103"), passenger));
    }
    auto* grabList = Controls().grabList;
    ASSERT_EQ(testing::ShownRowCount(*grabList), 2);
    EXPECT_EQ(testing::ShownCell(*grabList, 0, 4), "张三、李梅、张小宝");
    EXPECT_EQ(testing::ShownCell(*grabList, 1, 4), "张三、李梅");

    // Two seats are not enough for the party; three are.
    sim_.SetSeatCount(date.toStdString(), "G101", "O", "2");
    sim_.ScheduleSeatChange(date.toStdString(), "G101", "O", "3", 2s);
    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Status(0) == "抢票中" && Status(1) == "抢票中"; }, 5000));

    ASSERT_TRUE(WaitFor([&] { return Status(1).startsWith("待支付：订单 "); }, 30000))
        << Log().toStdString();
    const std::vector<sim::OrderInfo> orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 1u);
    const QString orderId = QString::fromStdString(orders[0].sequenceNo);
    EXPECT_EQ(Status(1), "待支付：订单 " + orderId + " 付款或取消后继续");
    sim_.SetSeatCount(date.toStdString(), "G103", "O", "有");
    const std::size_t submitted = sim_.RequestLog().size();
    ASSERT_TRUE(WaitFor([&] { return sim_.RequestLog().size() >= submitted + 4; }, 10000));
    Click(Controls().stopGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Log().endsWith("抢票已停止！\r\n"); }, 10000));
    const QString line = "购票成功!日期：" + date + ",车次：G101,购票人：";
    EXPECT_EQ(Log(), "欢迎使用本软件，请多提意见！\r\n抢票开始！\r\n" + line +
                         "张三,席别：二等座\r\n" + line + "李梅,席别：二等座\r\n" + line +
                         "张小宝,席别：二等座\r\n已下单 张三、李梅、张小宝：" +
                         QDate::fromString(date, Qt::ISODate).toString(QStringLiteral("M月d日")) +
                         " G101 北京南→上海虹桥 二等座，订单号：" + orderId +
                         "\r\n另有1个行程待订单" + orderId +
                         "付款或取消后继续下单\r\n抢票已停止！\r\n")
        << Log().toStdString();

    ASSERT_EQ(sim_.Orders("family").size(), 1u) << "the waiting journey ordered nothing";
    ASSERT_EQ(orders[0].tickets.size(), 3u);
    std::set<std::string> seats;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(orders[0].tickets[i].passengerName, kFamily[i].name);
        EXPECT_EQ(orders[0].tickets[i].passengerIdNo, kFamily[i].idNo);
        seats.insert(orders[0].tickets[i].seatName);
    }
    // Everyone asked 1D: 张三 has it, the others sit beside him in the same row.
    EXPECT_EQ(orders[0].tickets[0].seatName, "001D号");
    EXPECT_EQ(seats, (std::set<std::string>{"001C号", "001D号", "001F号"}));
    for (const sim::OrderTicket& ticket : orders[0].tickets) {
        EXPECT_EQ(ticket.coach, orders[0].tickets[0].coach) << "the family shares a coach";
    }
    EXPECT_EQ(orders[0].trainCode, "G101");
    // Two seats were never tried: the one order check is the one that placed the order, and
    // the waiting journey sent no order request.
    int orderChecks = 0;
    int submits = 0;
    for (const sim::LoggedRequest& request : sim_.RequestLog()) {
        orderChecks += request.path == "/otn/confirmPassenger/checkOrderInfo" ? 1 : 0;
        submits += request.path == "/otn/leftTicket/submitOrderRequest" ? 1 : 0;
    }
    EXPECT_EQ(orderChecks, 1);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(sim_.SeatCount(date.toStdString(), "G101", "O"), "无");
    EXPECT_EQ(Status(0), "已下单：" + orderId);
    EXPECT_TRUE(watcher_.Texts().isEmpty());
}

// One seat letter for the first of three: the other two sit beside it, the three side by side
// in one row of one coach.
TEST_F(PartyGrabTest, OneSeatLetterSeatsTheFamilySideBySideInOneRow) {
    const QString date = TravelInThreeDays();
    AddMorningTrain(date, "G101", {{"O", "有"}});
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryTrains());
    for (int passenger = 0; passenger < 3; ++passenger) {
        ASSERT_NO_FATAL_FAILURE(Book(QStringLiteral("G101"), passenger, passenger == 0));
    }
    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Log().count("购票成功!") == 3; }, 30000))
        << Log().toStdString();
    const std::vector<sim::OrderInfo> orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 1u);
    ASSERT_EQ(orders[0].tickets.size(), 3u);
    std::vector<std::string> seats;
    for (const sim::OrderTicket& ticket : orders[0].tickets) {
        EXPECT_EQ(ticket.coach, orders[0].tickets[0].coach);
        seats.push_back(ticket.seatName);
    }
    EXPECT_EQ(seats, (std::vector<std::string>{"001D号", "001F号", "001C号"}));
}

TEST_F(PartyGrabTest, CancellingOneRowAsksFirstNamingTheWholeFamily) {
    const QString date = TravelInThreeDays();
    AddMorningTrain(date, "G101", {{"O", "有"}});
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryTrains());
    for (int passenger = 0; passenger < 3; ++passenger) {
        ASSERT_NO_FATAL_FAILURE(Book(QStringLiteral("G101"), passenger));
    }
    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Log().count("购票成功!") == 3; }, 30000))
        << Log().toStdString();
    Click(Controls().stopGrabButton);
    const std::vector<sim::OrderInfo> orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 1u);
    const sim::OrderInfo& order = orders[0];
    ASSERT_EQ(order.tickets.size(), 3u);

    Controls().pages->setCurrentIndex(2);
    auto* screen = window_->findChild<UnfinishedOrdersScreen*>();
    ASSERT_TRUE(WaitFor([&] { return screen->RunningLoads() == 0; }, 15000));
    QApplication::processEvents();
    auto* orderList = Controls().unfinishedOrderList;
    ASSERT_EQ(testing::ShownRowCount(*orderList), 3);
    orderList->setCurrentItem(orderList->topLevelItem(1));  // 李梅's row only

    QString expected = QString::fromStdString("取消订单" + order.sequenceNo + "？将同时取消：");
    for (std::size_t i = 0; i < 3; ++i) {
        const sim::OrderTicket& ticket = order.tickets[i];
        std::string seat = ticket.seatName;
        seat.resize(seat.size() - std::string("号").size());
        expected += QString::fromStdString((i == 0 ? "" : "，") + ticket.passengerName + " " +
                                           ticket.coach + "车" + seat);
    }
    QString defaultAnswer;
    watcher_.SetQuestionAnswerer([&](QMessageBox& box) {
        defaultAnswer = box.defaultButton()->text();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    const std::string cancelPath = "/otn/queryOrder/cancelNoCompleteMyOrder";
    Click(Controls().cancelOrderButton);  // returns once the question is answered and its outcome
                                          // carried out
    ASSERT_EQ(watcher_.Count(), 1);
    EXPECT_EQ(watcher_.Texts()[0], expected);
    EXPECT_EQ(defaultAnswer, "保留订单");
    EXPECT_TRUE(Requests(cancelPath).empty());
    EXPECT_EQ(sim_.Orders("family")[0].state, "unpaid");
    EXPECT_EQ(testing::ShownRowCount(*orderList), 3);

    watcher_.SetQuestionAnswerer([](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == "取消订单") {
                button->click();
            }
        }
    });
    Click(Controls().cancelOrderButton);
    ASSERT_EQ(watcher_.Count(), 3);
    EXPECT_EQ(watcher_.Texts()[1], expected);
    EXPECT_EQ(watcher_.Texts()[2],
              QString::fromStdString("订单：" + order.sequenceNo + " 取消成功"));
    EXPECT_EQ(Requests(cancelPath).size(), 1u);
    EXPECT_EQ(sim_.Orders("family")[0].state, "cancelled");
    EXPECT_EQ(testing::ShownRowCount(*orderList), 0);
}

}  // namespace
}  // namespace lunvex
