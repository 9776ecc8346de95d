// Page 3 against the simulator: the completed-order query between the page's two dates.
#include <QDate>
#include <QDateTimeEdit>

#include "support/CellFit.h"
#include "ui/orders/OrderPagesFixture.h"

namespace lunvex::testing {
namespace {

// Drives the completed-order page as a user would: a test sets the two dates, clicks the query
// button, then reads the list, the frame caption, the message watcher and the simulator's request
// log. Orders are put into the simulator first, at days counted from its own today, so a range
// either covers them or misses them whatever the real date is. The path below picks the page's
// requests out of the log and also names the request that is made to fail.
const char* const kCompletedPath = "/otn/queryOrder/queryMyOrder";

class CompletedOrdersPage : public OrderPages {
protected:
    void SetDates(const QDate& start, const QDate& end) {
        Controls().completedStartDateEdit->setDate(start);
        Controls().completedEndDateEdit->setDate(end);
    }

    // Counted from the simulator's today rather than the machine's, so the range edges and the
    // added orders share one calendar.
    QDate ServiceDate(int daysFromToday) const {
        return QDate::fromString(QString::fromStdString(sim_.DateFromToday(daysFromToday)),
                                 "yyyy-MM-dd");
    }

    // A paid order for a journey already made, ordered `daysAgo` days before today.
    std::string AddTravelledOrder(const std::string& passengerName, const std::string& idNo,
                                  const std::string& trainCode, int daysAgo) {
        // OrderFor sets a train date three days ahead, so both dates are replaced here. With
        // daysAgo 20 the order is placed at day -20 and travels at day -18; the journey lies in
        // the past only for daysAgo above 2.
        sim::CompletedOrderSpec order = OrderFor(passengerName, idNo, trainCode);
        order.trainDate = sim_.DateFromToday(-daysAgo + 2);
        order.orderTime = sim_.DateFromToday(-daysAgo) + " 10:00:00";
        return sim_.AddCompletedOrder(kUserName, order);
    }

    void Query() { Click(Controls().queryOrdersButton); }
};

TEST_F(CompletedOrdersPage, FrameCaptionNamesTheCompletedOrders) {
    EXPECT_EQ(CompletedCaption(), "已完成订单列表");
    EXPECT_EQ(UnfinishedCaption(), "当前未完成订单列表");
}

TEST_F(CompletedOrdersPage, SendsThePageDatesWithLeadingZeros) {
    SignIn();
    // The cases cover single-digit months and days, a range across the turn of the year, and a
    // range whose start and end are the same day.
    const struct {
        QDate start;
        QDate end;
        const char* sent;
    } cases[] = {
        {{2016, 3, 1}, {2016, 3, 9}, "queryStartDate=2016-03-01&queryEndDate=2016-03-09"},
        {{2025, 12, 31}, {2026, 1, 1}, "queryStartDate=2025-12-31&queryEndDate=2026-01-01"},
        {{2026, 1, 5}, {2026, 1, 5}, "queryStartDate=2026-01-05&queryEndDate=2026-01-05"},
    };
    for (const auto& c : cases) {
        // Without clearing, the second case would find two requests and fail the count below.
        sim_.ClearRequestLog();
        SetDates(c.start, c.end);
        Query();
        const auto sent = Requests(kCompletedPath);
        ASSERT_EQ(sent.size(), 1u) << c.sent;
        EXPECT_EQ(sent[0].method, "POST");
        // The whole body is compared, so the field order and the empty last field are held fixed
        // along with the dates.
        EXPECT_EQ(sent[0].body,
                  std::string("come_from_flag=my_order&pageIndex=0&pageSize=8&query_where=H&") +
                      c.sent + "&queryType=1&sequeue_train_name=");
    }
    EXPECT_EQ(watcher_.Count(), 0);
}

TEST_F(CompletedOrdersPage, ShowsOneRowPerTicketOfTheReply) {
    SignIn();
    const std::string older = AddTravelledOrder("张三", "110101199001011234", "G101", 20);
    const std::string newer = AddTravelledOrder("李四", "110101199202022345", "G103", 10);
    SetDates(ServiceDate(-30), ServiceDate(0));
    Query();

    const std::vector<QStringList> rows = Rows(*CompletedList());
    ASSERT_EQ(rows.size(), 2u);
    // The service lists the newest order first.
    EXPECT_EQ(rows[0][0].toStdString(), newer);
    EXPECT_EQ(rows[1][0].toStdString(), older);
    EXPECT_EQ(rows[0][1].toStdString(), sim_.DateFromToday(-10) + " 10:00:00");
    EXPECT_EQ(rows[0][2], "G103");
    EXPECT_EQ(rows[1][2], "G101");
    EXPECT_EQ(rows[0][3], "北京南06:44");
    EXPECT_EQ(rows[0][4], "上海虹桥12:38");
    EXPECT_EQ(rows[0][5], "李四");
    EXPECT_EQ(rows[1][5], "张三");
    for (const QStringList& row : rows) {
        EXPECT_TRUE(row[6].startsWith("成人票(") && row[6].contains("车") && row[6].endsWith("号)"))
            << row[6].toStdString();
        EXPECT_EQ(row[7], "1");
        EXPECT_FALSE(row[8].isEmpty());
        EXPECT_EQ(row[9], "不可以");
    }
    // A column too narrow for its cell still lets the whole text be read, in the tool tip.
    for (int column = 0; column < 10; ++column) {
        const QTreeWidgetItem* item = CompletedList()->topLevelItem(0);
        EXPECT_EQ(item->toolTip(column), item->text(column)) << column;
    }
    // The order number, its date and both stations are never cut, nor is the list scrolled
    // sideways.
    for (int row = 0; row < 2; ++row) {
        for (const int column : {0, 1, 3, 4}) {
            EXPECT_TRUE(CellTextFits(*CompletedList(), row, column)) << row << "," << column;
        }
    }
    EXPECT_TRUE(ColumnsFitTheList(*CompletedList()));
    EXPECT_EQ(CompletedCaption(), "已完成订单列表");
    EXPECT_EQ(watcher_.Count(), 0);
}

TEST_F(CompletedOrdersPage, ARangeWithoutOrdersEmptiesTheList) {
    SignIn();
    AddTravelledOrder("张三", "110101199001011234", "G101", 20);
    SetDates(ServiceDate(-30), ServiceDate(0));
    Query();
    ASSERT_EQ(CompletedList()->topLevelItemCount(), 1);

    SetDates(ServiceDate(-9), ServiceDate(-1));
    Query();
    EXPECT_EQ(Requests(kCompletedPath).size(), 2u);
    EXPECT_EQ(CompletedList()->topLevelItemCount(), 0);
    EXPECT_EQ(CompletedCaption(), "未查询到订单信息");

    SetDates(ServiceDate(-25), ServiceDate(-15));
    Query();
    EXPECT_EQ(CompletedList()->topLevelItemCount(), 1);
    EXPECT_EQ(CompletedCaption(), "已完成订单列表");
    EXPECT_EQ(watcher_.Count(), 0);
}

TEST_F(CompletedOrdersPage, NoReplyIsNotNoOrders) {
    SignIn();
    sim_.SetFault(kCompletedPath, {.kind = sim::FaultKind::ConnectionReset});
    SetDates(ServiceDate(-30), ServiceDate(0));
    Query();
    EXPECT_EQ(CompletedList()->topLevelItemCount(), 0);
    EXPECT_EQ(CompletedCaption(), "无法连接到服务：连接中断");
}

TEST_F(CompletedOrdersPage, AnEndDateBeforeTheStartIsRefusedWithAMessage) {
    SignIn();
    AddTravelledOrder("张三", "110101199001011234", "G101", 20);
    SetDates(ServiceDate(-30), ServiceDate(0));
    Query();
    ASSERT_EQ(CompletedList()->topLevelItemCount(), 1);
    sim_.ClearRequestLog();

    SetDates(ServiceDate(-1), ServiceDate(-2));
    Query();
    ASSERT_TRUE(watcher_.WaitForCount(1));
    EXPECT_EQ(watcher_.Texts(), QStringList{"结束时间不能早于起始时间！"});
    EXPECT_TRUE(Requests(kCompletedPath).empty());
    // The refused query leaves the earlier result in place: no request is sent and the row stays.
    EXPECT_EQ(CompletedList()->topLevelItemCount(), 1);
}

TEST_F(CompletedOrdersPage, BeforeSignInTheQueryIsSentAndNothingShown) {
    SetDates(ServiceDate(-30), ServiceDate(0));
    Query();
    EXPECT_EQ(Requests(kCompletedPath).size(), 1u);
    EXPECT_EQ(CompletedList()->topLevelItemCount(), 0);
    EXPECT_EQ(CompletedCaption(), "未查询到订单信息");
    // The page's messages are modal and shown within the click, which has returned with the
    // reply shown: any message would have been seen and closed by now.
    EXPECT_EQ(watcher_.Count(), 0);
}

}  // namespace
}  // namespace lunvex::testing
