// Journeys through the real windows against the simulator: two trains picked at once in the grid,
// two more dates and two passengers ticked in the booking dialog make one journey line, whose
// rounds cost what the dialog said and whose first order ends its grabbing; a date past the sale
// period waits, sending nothing, until the service's clock passes its opening; an unpaid order of
// one journey holds another's ordering until it is cancelled.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimeZone>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/LogEdit.h"
#include "ui/account/SimulatedWindow.h"
#include "ui/orders/UnfinishedOrdersScreen.h"

namespace lunvex {
namespace {

using namespace std::chrono_literals;

const char* const kQueryPath = "/otn/leftTicket/query";
const char* const kSubmitPath = "/otn/leftTicket/submitOrderRequest";

const std::vector<sim::Passenger> kTravellers{
    {.name = "张三", .sexCode = "M", .idNo = "110101198001011234"},
    {.name = "李四", .sexCode = "F", .idNo = "110101198203034567"},
    {.name = "王五", .sexCode = "M", .idNo = "110101199505056789"},
};

enum Column { kTrain = 0, kDate = 3, kPassenger = 4, kStatus = 8 };

QString Iso(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// "1月27日", as the grab list names a date.
QString MonthDay(const QDate& date) {
    return QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
}

// The travel date a logged ticket query asked for.
std::string QueriedDate(const sim::LoggedRequest& request) {
    const std::string key = "leftTicketDTO.train_date=";
    const std::size_t at = request.query.find(key);
    return at == std::string::npos ? std::string() : request.query.substr(at + key.size(), 10);
}

class JourneyGrabTest : public testing::SimulatedWindow {
protected:
    void SignIn() {
        sim_.AddAccount("family", "pw-family", kTravellers);
        SignInAs(QStringLiteral("family"), QStringLiteral("pw-family"),
                 static_cast<int>(kTravellers.size()));
    }

    // Queries 北京南 → 上海虹桥 on `date` (set in 日期框1).
    void QueryOn(const QDate& date) {
        Controls().travelDateEdit->setDate(date);
        QueryTrainsBetween(QStringLiteral("北京南|VNP"), QStringLiteral("上海虹桥|AOH"));
    }

    // Picks the grid rows of `codes` (a click, then Ctrl+clicks), lets `fill` fill in the booking
    // dialog that Enter opens, and confirms it; a refusal's message is recorded by the watcher.
    void Book(const std::vector<QString>& codes,
              std::function<void(const BookingDialogControls&)> fill) {
        auto* grid = Controls().resultGrid;
        Qt::KeyboardModifiers modifier = Qt::NoModifier;
        for (const QString& code : codes) {
            int row = 0;
            while (row < grid->rowCount() &&
                   (grid->item(row, 0) == nullptr || grid->item(row, 0)->text() != code)) {
                ++row;
            }
            ASSERT_LT(row, grid->rowCount()) << code.toStdString();
            const QRect cell = grid->visualItemRect(grid->item(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifier, cell.center());
            modifier = Qt::ControlModifier;
        }
        ASSERT_EQ(grid->selectionModel()->selectedRows().size(), static_cast<int>(codes.size()));
        auto scheduled = std::make_shared<bool>(false);
        watcher_.SetDialogHandler([fill = std::move(fill), scheduled](QDialog& dialog) {
            if (std::exchange(*scheduled, true)) {
                return;
            }
            const BookingDialogControls* booking = testing::BookingControls(dialog);
            ASSERT_NE(booking, nullptr);
            fill(*booking);
            QTimer::singleShot(0, &dialog, [&dialog, booking] {
                booking->confirmButton->click();
                if (dialog.isVisible()) {
                    booking->backButton->click();
                }
            });
        });
        const int before = testing::ShownRowCount(*Controls().grabList);
        QTest::keyClick(grid, Qt::Key_Return);
        // The list view takes the new line in a queued call.
        ASSERT_TRUE(WaitFor(
            [&] { return testing::ShownRowCount(*Controls().grabList) == before + 1; }, 5000))
            << watcher_.DialogNames().join(' ').toStdString() << ": "
            << watcher_.Texts().join(' ').toStdString();
    }

    // Seats for the trains `codes` on each of `dates`, with second class `count`.
    void AddTrains(const std::vector<QDate>& dates, const std::vector<const char*>& codes,
                   const char* count) {
        for (const QDate& date : dates) {
            for (const char* code : codes) {
                AddMorningTrain(Iso(date), code, {{"O", count}, {"M", "无"}});
            }
        }
    }

    QString Status(int row) const { return testing::ShownCell(*Controls().grabList, row, kStatus); }
    QString Log() const { return GrabLog(); }

    // The dates the ticket queries from the log's entry `since` on asked for, in order.
    std::vector<std::string> QueriedDates(std::size_t since = 0) const {
        std::vector<std::string> dates;
        const std::vector<sim::LoggedRequest> log = sim_.RequestLog();
        for (std::size_t i = since; i < log.size(); ++i) {
            if (log[i].path == kQueryPath) {
                dates.push_back(QueriedDate(log[i]));
            }
        }
        return dates;
    }

    std::size_t Submits() const { return Requests(kSubmitPath).size(); }

    // On 未完成订单, cancels the order listed first, answering the question with 取消订单.
    void CancelTheUnfinishedOrder() {
        Controls().pages->setCurrentIndex(2);
        auto* screen = window_->findChild<UnfinishedOrdersScreen*>();
        ASSERT_NE(screen, nullptr);
        auto* orderList = Controls().unfinishedOrderList;
        ASSERT_TRUE(WaitFor(
            [&] { return screen->RunningLoads() == 0 && orderList->topLevelItemCount() > 0; },
            15000));
        orderList->setCurrentItem(orderList->topLevelItem(0));
        watcher_.SetQuestionAnswerer([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == "取消订单") {
                    button->click();
                }
            }
        });
        Click(Controls().cancelOrderButton);
    }
};

// Two trains, three dates, two passengers: one line, one order for both on the train and date
// that had seats, and every round one query per date, as the dialog said.
TEST_F(JourneyGrabTest, OneJourneyLineOrdersOnceForBothPassengersAtThePriceTheDialogSaid) {
    const QDate first =
        QDate::fromString(QString::fromStdString(sim_.DateFromToday(3)), "yyyy-MM-dd");
    const std::vector<QDate> dates{first, first.addDays(1), first.addDays(2)};
    AddTrains(dates, {"G101", "G103"}, "无");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryOn(first));

    QString roundCost;
    ASSERT_NO_FATAL_FAILURE(Book({"G101", "G103"}, [&](const BookingDialogControls& booking) {
        testing::AddDate(booking, dates[1]);
        testing::AddDate(booking, dates[2]);
        testing::TickTraveller(booking, 0, 0);
        testing::TickTraveller(booking, 1, 0);
        testing::SeatClassBox(booking, "二等座")->click();
        roundCost = booking.roundCostLabel->text();
    }));
    EXPECT_TRUE(watcher_.Texts().isEmpty()) << watcher_.Texts().join(' ').toStdString();
    EXPECT_EQ(roundCost, "每轮查询 3 次");
    const auto* grabList = Controls().grabList;
    ASSERT_EQ(testing::ShownRowCount(*grabList), 1);
    EXPECT_EQ(testing::ShownCell(*grabList, 0, kPassenger), "张三、李四");
    EXPECT_EQ(testing::ShownCell(*grabList, 0, kDate),
              MonthDay(dates[0]) + "–" + MonthDay(dates[2]));
    EXPECT_EQ(testing::ShownCell(*grabList, 0, kTrain), "G101、G103");

    const std::size_t started = sim_.RequestLog().size();
    Click(Controls().startGrabButton);
    // Two whole rounds and more without seats, then seats on the second date's second train.
    ASSERT_TRUE(WaitFor([&] { return QueriedDates(started).size() >= 7; }, 30000))
        << Log().toStdString();
    EXPECT_EQ(Submits(), 0u);
    ASSERT_TRUE(sim_.SetSeatCount(Iso(dates[1]).toStdString(), "G103", "O", "有"));

    ASSERT_TRUE(WaitFor([&] { return Log().endsWith("抢票结束\r\n"); }, 30000))
        << Log().toStdString();
    const std::vector<sim::OrderInfo> orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].trainCode, "G103");
    EXPECT_EQ(orders[0].trainDate, Iso(dates[1]).toStdString());
    ASSERT_EQ(orders[0].tickets.size(), 2u);
    EXPECT_EQ(orders[0].tickets[0].passengerName, "张三");
    EXPECT_EQ(orders[0].tickets[1].passengerName, "李四");
    EXPECT_EQ(Status(0), QString::fromStdString("已下单：" + orders[0].sequenceNo));
    EXPECT_EQ(Submits(), 1u);
    EXPECT_TRUE(WaitFor([&] { return Controls().startGrabButton->isEnabled(); }, 5000));
    EXPECT_FALSE(Controls().stopGrabButton->isEnabled());

    // Each round asked each date once, in the order listed: the dialog's count a round.
    const std::size_t perRound = roundCost.section(' ', 1, 1).toUInt();
    ASSERT_EQ(perRound, 3u);
    const std::vector<std::string> queried = QueriedDates(started);
    ASSERT_GE(queried.size(), 2 * perRound + 1);
    std::vector<std::string> round(queried.begin(), queried.begin() + perRound);
    EXPECT_EQ(round,
              (std::vector<std::string>{Iso(dates[0]).toStdString(), Iso(dates[1]).toStdString(),
                                        Iso(dates[2]).toStdString()}));
    for (std::size_t i = perRound; i < queried.size(); ++i) {
        EXPECT_EQ(queried[i], queried[i - perRound]) << "query " << i;
    }
    // The order follows the query that saw the seats' date: the round ends there, the later
    // date being less preferred.
    EXPECT_EQ(queried.back(), Iso(dates[1]).toStdString());
}

// A date past the sale period waits without a query until the service's clock passes its
// opening; the client's clock follows the service's through the replies another journey's
// queries bring meanwhile.
TEST_F(JourneyGrabTest, ADateNotOnSaleWaitsUnqueriedAndGrabsAtItsOpening) {
    constexpr int kPresaleDays = 3;
    const QTime saleTime(15, 30);
    sim_.SetPresaleDays(kPresaleDays);
    sim_.SetSaleTime(15h + 30min);
    sim_.SetSessionIdleLimit(std::chrono::hours(72));  // the clock jumps by up to two days
    const QDate today =
        QDate::fromString(QString::fromStdString(sim_.DateFromToday(0)), "yyyy-MM-dd");
    const QDate onSale = today.addDays(1);
    const QDate later = today.addDays(kPresaleDays);  // opens tomorrow at 15:30
    AddTrains({onSale}, {"G101"}, "无");
    AddTrains({later}, {"G101"}, "有");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryOn(onSale));

    QString laterStanding;
    ASSERT_NO_FATAL_FAILURE(Book({"G101"}, [&](const BookingDialogControls& booking) {
        booking.presaleDaysBox->setValue(kPresaleDays);
        booking.saleTimeBox->setTime(saleTime);
        testing::AddDate(booking, later);
        booking.dateList->setCurrentItem(booking.dateList->topLevelItem(0));  // the queried date
        booking.removeDateButton->click();
        laterStanding = booking.dateList->topLevelItem(0)->text(1);
        testing::TickTraveller(booking, 0, 0);
        testing::SeatClassBox(booking, "二等座")->click();
    }));
    EXPECT_EQ(laterStanding, "未开售：" + MonthDay(today.addDays(1)) + " 15:30 起售");
    // Another journey, on sale and without seats, keeps querying.
    ASSERT_NO_FATAL_FAILURE(Book({"G101"}, [](const BookingDialogControls& booking) {
        testing::TickTraveller(booking, 1, 0);
        testing::SeatClassBox(booking, "二等座")->click();
    }));
    EXPECT_TRUE(watcher_.Texts().isEmpty()) << watcher_.Texts().join(' ').toStdString();

    const std::string laterText = Iso(later).toStdString();
    const auto laterQueries = [&] {
        const std::vector<std::string> dates = QueriedDates();
        return std::count(dates.begin(), dates.end(), laterText);
    };
    const std::size_t started = sim_.RequestLog().size();
    Click(Controls().startGrabButton);
    const QString waiting = "未开售：" + MonthDay(today.addDays(1)) + " 起售";
    ASSERT_TRUE(
        WaitFor([&] { return Status(0) == waiting && QueriedDates(started).size() >= 4; }, 30000))
        << Status(0).toStdString() << "\n"
        << Log().toStdString();
    EXPECT_EQ(laterQueries(), 0);
    EXPECT_EQ(Status(1), "抢票中");

    // The service's clock moves two seconds past the opening.
    QDateTime openingChina = QDateTime::fromString(
        QString::fromStdString(sim_.SaleOpening(laterText, "VNP")), "yyyy-MM-dd HH:mm:ss");
    openingChina.setTimeZone(QTimeZone(8 * 3600));
    ASSERT_TRUE(openingChina.isValid()) << sim_.SaleOpening(laterText, "VNP");
    const qint64 ahead =
        openingChina.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch() + 2000;
    ASSERT_GT(ahead, 0);
    sim_.SetClockOffset(std::chrono::milliseconds(ahead));

    ASSERT_TRUE(WaitFor([&] { return Status(0).startsWith("已下单："); }, 30000))
        << Status(0).toStdString() << "\n"
        << Log().toStdString();
    const std::vector<sim::OrderInfo> orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].trainDate, laterText);
    EXPECT_EQ(orders[0].passengerName, "张三");
    EXPECT_EQ(Status(0), QString::fromStdString("已下单：" + orders[0].sequenceNo));
    // Every query of the later date came after its opening, on the service's clock.
    const auto openingMoment = std::chrono::sys_time<std::chrono::milliseconds>(
        std::chrono::milliseconds(openingChina.toMSecsSinceEpoch()));
    for (const sim::LoggedRequest& request : Requests(kQueryPath)) {
        if (QueriedDate(request) == laterText) {
            EXPECT_GE(request.serviceTime, openingMoment);
        }
    }
    EXPECT_GE(laterQueries(), 1);
    Click(Controls().stopGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Log().endsWith("抢票已停止！\r\n"); }, 10000));
}

// The first journey's unpaid order holds the second's ordering, with seats there, until it is
// cancelled on 未完成订单; then the second orders.
TEST_F(JourneyGrabTest, AnUnpaidOrderHoldsTheOtherJourneyUntilItIsCancelled) {
    const QDate date =
        QDate::fromString(QString::fromStdString(sim_.DateFromToday(3)), "yyyy-MM-dd");
    const std::string day = Iso(date).toStdString();
    AddTrains({date}, {"G101"}, "有");
    AddTrains({date}, {"G103"}, "无");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(QueryOn(date));
    ASSERT_NO_FATAL_FAILURE(Book({"G101"}, [](const BookingDialogControls& booking) {
        testing::TickTraveller(booking, 0, 0);
        testing::TickTraveller(booking, 1, 0);
        testing::SeatClassBox(booking, "二等座")->click();
    }));
    ASSERT_NO_FATAL_FAILURE(Book({"G103"}, [](const BookingDialogControls& booking) {
        testing::TickTraveller(booking, 2, 0);
        testing::SeatClassBox(booking, "二等座")->click();
    }));

    Click(Controls().startGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Status(0).startsWith("已下单："); }, 30000))
        << Log().toStdString();
    std::vector<sim::OrderInfo> orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 1u);
    const std::string firstOrder = orders[0].sequenceNo;
    EXPECT_EQ(orders[0].trainCode, "G101");
    // G101's second class is withdrawn, so the first journey finds nothing to order once its
    // order is gone; G103 gets seats, which the held journey sees and leaves.
    ASSERT_TRUE(sim_.SetSeatCount(day, "G101", "O", "--"));
    ASSERT_TRUE(sim_.SetSeatCount(day, "G103", "O", "有"));
    const QString held = QString::fromStdString("待支付：订单 " + firstOrder + " 付款或取消后继续");
    ASSERT_TRUE(WaitFor([&] { return Status(1) == held; }, 30000)) << Status(1).toStdString();
    const std::size_t heldSince = sim_.RequestLog().size();
    ASSERT_TRUE(WaitFor([&] { return QueriedDates(heldSince).size() >= 4; }, 30000));
    EXPECT_EQ(Submits(), 1u) << "the held journey sent no order request";
    EXPECT_EQ(Status(1), held);
    EXPECT_EQ(sim_.Orders("family").size(), 1u);

    ASSERT_NO_FATAL_FAILURE(CancelTheUnfinishedOrder());
    EXPECT_TRUE(
        watcher_.Texts().contains(QString::fromStdString("订单：" + firstOrder + " 取消成功")))
        << watcher_.Texts().join(' ').toStdString();
    ASSERT_TRUE(WaitFor([&] { return Status(1).startsWith("已下单："); }, 30000))
        << Status(1).toStdString() << "\n"
        << Log().toStdString();
    orders = sim_.Orders("family");
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].state, "cancelled");
    EXPECT_EQ(orders[1].state, "unpaid");
    EXPECT_EQ(orders[1].trainCode, "G103");
    EXPECT_EQ(orders[1].passengerName, "王五");
    EXPECT_EQ(Status(1), QString::fromStdString("已下单：" + orders[1].sequenceNo));
    EXPECT_EQ(Submits(), 2u);
    Click(Controls().stopGrabButton);
    ASSERT_TRUE(WaitFor([&] { return Log().endsWith("抢票已停止！\r\n"); }, 10000));
}

}  // namespace
}  // namespace lunvex
