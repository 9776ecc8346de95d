// The whole road of one grab through the real windows against the simulator: sign in, query,
// double-click a train, choose passenger, ticket type and classes, confirm, start grabbing;
// the simulator gets tickets back a few seconds later and the order is placed once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/LogEdit.h"
#include "ui/account/LoginScreen.h"
#include "ui/account/SimulatedWindow.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

// The helpers run in the order SignIn, QueryTrains, BookFirstTrain, each working on the window as
// the one before left it. An ASSERT that fails in a helper leaves only that helper, so the test
// wraps each call in ASSERT_NO_FATAL_FAILURE.
class GrabRoadTest : public testing::SimulatedWindow {
protected:
    void SignIn() {
        // Both passengers have the same name and sex, so only the ID number can show which of them
        // was booked.
        sim_.AddAccount("traveller", "pw-traveller",
                        {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"},
                         {.name = "张三", .sexCode = "M", .idNo = "310101198502023456"}});
        SignInAs(QStringLiteral("traveller"), QStringLiteral("pw-traveller"), 2);
    }

    void QueryTrains() {
        QueryTrainsBetween(QStringLiteral("北京|BJP"), QStringLiteral("上海|SHH"));
    }

    void BookFirstTrain() {
        // The handler has to be in place before the double click that brings up the dialog. A
        // failed ASSERT in it returns from the lambda alone, leaving the dialog unconfirmed.
        watcher_.SetDialogHandler([](QDialog& dialog) {
            const BookingDialogControls* booking = testing::BookingControls(dialog);
            ASSERT_NE(booking, nullptr);
            // Index 1 is the second passenger, whose number ends in 3456. The classes are given in
            // order of preference, shown later as "硬卧 → 二等座".
            testing::ChooseBooking(*booking, 1, 0, {"硬卧", "二等座"});
            booking->confirmButton->click();
        });
        auto* grid = Controls().resultGrid;
        // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to
        // the grid itself.
        const QRect cell = grid->visualItemRect(grid->item(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        ASSERT_EQ(watcher_.DialogNames(), QStringList{"BookingDialog"});
    }

    QString Log() const { return GrabLog(); }

    bool WaitForLog(const QString& text, int timeoutMs) {
        // The log is read afresh at each check; a timeout gives false and leaves the failure to
        // the caller.
        return WaitFor([&] { return Log().contains(text); }, timeoutMs);
    }
};

TEST_F(GrabRoadTest, OneGrabFromSignInToThePlacedOrder) {
    const QString date = TravelInThreeDays();
    // Only M has tickets at first, and the booking does not include it, so nothing may be ordered
    // until O changes.
    AddMorningTrain(date, "G101", {{"3", "无"}, {"O", "无"}, {"M", "有"}});

    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryTrains());
    ASSERT_NO_FATAL_FAILURE(BookFirstTrain());
    EXPECT_EQ(Controls().pages->currentIndex(), 1);
    auto* grabList = Controls().grabList;
    ASSERT_EQ(testing::ShownRowCount(*grabList), 1);
    // The first and last four of the 18 characters stay visible, with ten stars between them.
    EXPECT_EQ(testing::ShownCell(*grabList, 0, 6), "3101**********3456");
    EXPECT_EQ(testing::ShownCell(*grabList, 0, 7), "硬卧 → 二等座");

    sim_.ScheduleSeatChange(date.toStdString(), "G101", "O", "有", 3s);
    Click(Controls().startGrabButton);
    EXPECT_FALSE(Controls().startGrabButton->isEnabled());

    EXPECT_TRUE(Controls().stopGrabButton->isEnabled());

    // The only row is done: grabbing ends, says so once, and the buttons are idle again.
    ASSERT_TRUE(WaitForLog("抢票结束\r\n", 30000)) << Log().toStdString();
    // Stops the test here if there is no order, because element 0 is read just below.
    ASSERT_EQ(sim_.Orders("traveller").size(), 1u);
    // The traveller's line, then the trip the order holds with its number.
    const QString success =
        "购票成功!日期：" + date + ",车次：G101,购票人：张三,席别：二等座\r\n已下单 张三：" +
        QDate::fromString(date, Qt::ISODate).toString(QStringLiteral("M月d日")) +
        " G101 北京南→上海虹桥 二等座，订单号：" +
        QString::fromStdString(sim_.Orders("traveller")[0].sequenceNo) + "\r\n";
    // Comparing the whole log also catches a repeated or unexpected line, which a contains check
    // would miss.
    EXPECT_EQ(Log(), "欢迎使用本软件，请多提意见！\r\n抢票开始！\r\n" + success + "抢票结束\r\n");
    // Text that is not a number after the first five characters converts to 0 and fails too.
    EXPECT_GT(Controls().tryCountLabel->text().mid(5).toInt(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().startGrabButton->isEnabled(); }, 5000));
    EXPECT_FALSE(Controls().stopGrabButton->isEnabled());

    const std::vector<sim::OrderInfo> orders = sim_.Orders("traveller");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].passengerName, "张三");
    // This is the number of the second 张三; the name alone would match either passenger.
    EXPECT_EQ(orders[0].passengerIdNo, "310101198502023456");
    EXPECT_EQ(orders[0].trainCode, "G101");
    EXPECT_EQ(orders[0].seatType, "O");
    EXPECT_EQ(orders[0].trainDate, date.toStdString());
    EXPECT_TRUE(watcher_.Texts().isEmpty());
}

}  // namespace
}  // namespace lunvex
