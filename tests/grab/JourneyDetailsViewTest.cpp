// The journey details view on real widgets with the holiday journey: its line, its travellers,
// its twelve alternatives in preference with their states, and its grid; a new standing moves
// only the rows whose state changed.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "JourneyFixture.h"
#include "ui/grab/AvailabilityGrid.h"
#include "ui/grab/AvailabilityGridModel.h"
#include "ui/grab/JourneyDetailsView.h"

namespace lunvex {
namespace {

using testing::HolidayJourney;
using testing::HolidayProgress;
using testing::Jan;
using testing::SeenAt;

// topLevelItem gives null for a row that does not exist, so tests assert the row count before they
// read cells. The cast is needed because the columns are a scoped enum.
QString Cell(const QTreeWidget& list, int row, AlternativeColumn column) {
    return list.topLevelItem(row)->text(static_cast<int>(column));
}

QString Cell(const QTreeWidget& list, int row, TravellerColumn column) {
    return list.topLevelItem(row)->text(static_cast<int>(column));
}

// The state texts of the alternatives, date after date.
QStringList States(const JourneyDetailsView& view) {
    // Gathering the whole column lets a test compare all rows at once, so a state on the wrong row
    // shows up as well as a wrong state.
    QStringList states;
    for (int row = 0; row < view.Alternatives().topLevelItemCount(); ++row) {
        states << Cell(view.Alternatives(), row, AlternativeColumn::kState);
    }
    return states;
}

struct DetailsFixture : ::testing::Test {
    DetailsFixture() {
        view.SetJourney(HolidayJourney());
        view.show();
        // EXPECT, since a constructor cannot use ASSERT. The journey is set before the window
        // shows, and each test starts with no standing given.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The row's own status and the progress of its dates are separate inputs: the first drives the
    // state text of the journey, the second the states of its alternatives.
    JourneyStanding Grabbing() const {
        JourneyStanding standing;
        standing.state.status = RowStatus::kGrabbing;
        standing.progress = HolidayProgress();
        return standing;
    }

    JourneyDetailsView view;
};

TEST_F(DetailsFixture, ShowsTheJourneysLineAndTravellers) {
    EXPECT_EQ(view.Headline(), "张三、李四  北京南→上海虹桥");
    EXPECT_EQ(view.Summary(), "1月27日–1月29日 · G101、G103、G105、G107 · 二等座>一等座");
    const QTreeWidget& travellers = view.Travellers();
    ASSERT_EQ(travellers.topLevelItemCount(), 2);
    EXPECT_EQ(Cell(travellers, 0, TravellerColumn::kName), "张三");
    EXPECT_EQ(Cell(travellers, 0, TravellerColumn::kTicketType), "成人票(1)");
    // The number is shown masked, with only its first four and last four characters readable.
    EXPECT_EQ(Cell(travellers, 0, TravellerColumn::kIdNumber), "1101**********1234");
    EXPECT_EQ(Cell(travellers, 0, TravellerColumn::kWish), "1D");
    EXPECT_EQ(Cell(travellers, 1, TravellerColumn::kName), "李四");
    EXPECT_EQ(Cell(travellers, 1, TravellerColumn::kTicketType), "学生票(3)");
    EXPECT_EQ(Cell(travellers, 1, TravellerColumn::kWish), "1F");
}

TEST_F(DetailsFixture, ListsEveryAlternativeInPreferenceDateFirst) {
    const QTreeWidget& alternatives = view.Alternatives();
    // Three dates times four trains make twelve rows, and row = date × 4 + train. Row 5 is
    // therefore the second date's second train, G103 at 07:20. The two seat classes add no rows.
    ASSERT_EQ(alternatives.topLevelItemCount(), 12);
    EXPECT_EQ(Cell(alternatives, 0, AlternativeColumn::kDate), "1月27日");
    EXPECT_EQ(Cell(alternatives, 0, AlternativeColumn::kTrain), "G101");
    EXPECT_EQ(Cell(alternatives, 3, AlternativeColumn::kTrain), "G107");
    EXPECT_EQ(Cell(alternatives, 4, AlternativeColumn::kDate), "1月28日");
    EXPECT_EQ(Cell(alternatives, 4, AlternativeColumn::kTrain), "G101");
    EXPECT_EQ(Cell(alternatives, 5, AlternativeColumn::kStations), "北京南→上海虹桥");
    EXPECT_EQ(Cell(alternatives, 5, AlternativeColumn::kDepart), "07:20");
    EXPECT_EQ(Cell(alternatives, 11, AlternativeColumn::kDate), "1月29日");
    // Before any standing, nothing grabs.
    EXPECT_EQ(States(view), QStringList(12, QString()));
    EXPECT_EQ(view.StateText(), "");
}

TEST_F(DetailsFixture, ShowsEachAlternativesStateAndTheGrid) {
    view.SetStanding(Grabbing());
    const QString grabbing = "抢票中";
    const QString notOnSale = "未开售：1月14日 起售";
    // Progress is kept per date and spread over that date's four trains: rows 0–7 grab, and rows
    // 8–11 share the third date's wait.
    EXPECT_EQ(States(view),
              QStringList({grabbing, grabbing, grabbing, grabbing, grabbing, grabbing, grabbing,
                           grabbing, notOnSale, notOnSale, notOnSale, notOnSale}));
    EXPECT_EQ(
        view.Alternatives().topLevelItem(8)->toolTip(static_cast<int>(AlternativeColumn::kState)),
        "未开售：1月14日 起售\n起售时间：1月14日 08:00（北京时间）");
    EXPECT_EQ(view.StateText(), "抢票中");
    // A grid cell joins the counts of the two seat classes with a slash, here 有 and 12.
    EXPECT_EQ(view.Grid().Model().index(1, 1).data().toString(), "有/12");
}

TEST_F(DetailsFixture, AnOrderStopsEveryOtherAlternativeAndMovesOnlyTheirRows) {
    view.SetStanding(Grabbing());
    // Attached after the first standing, so it counts only what the order changes.
    QSignalSpy moved(view.Alternatives().model(), &QAbstractItemModel::dataChanged);

    // G103 on the 28th gets the order.
    JourneyStanding ordered = Grabbing();
    ordered.state = {RowStatus::kOrdered, "E123456789"};
    // The progress marks a whole date as ordered, so the train's code is what picks the one row.
    // On the 28th only row 5 = 1 × 4 + 1 shows the order, and the other three trains read as
    // stopped.
    ordered.orderedTrain = "G103";
    ordered.progress.dates = {{AlternativeStatus::kTripBooked},
                              {AlternativeStatus::kOrdered},
                              {AlternativeStatus::kTripBooked}};
    view.SetStanding(ordered);
    const QString stopped = "已停止：行程已购票";
    EXPECT_EQ(States(view),
              QStringList({stopped, stopped, stopped, stopped, stopped, "已下单：E123456789",
                           stopped, stopped, stopped, stopped, stopped, stopped}));
    EXPECT_EQ(view.StateText(), "已下单：E123456789");
    // Each row's state text and its tip moved.
    EXPECT_EQ(moved.count(), 24);

    moved.clear();
    // An equal standing must change no cell, so a view refreshed every round does not redraw rows
    // for nothing.
    view.SetStanding(ordered);
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(DetailsFixture, AnotherJourneysUnpaidOrderHoldsTheOnesOnSale) {
    JourneyStanding held = Grabbing();
    // Only the order's number is added; the progress still says the first two dates grab. The hold
    // replaces the text of those eight rows, while the four not on sale keep their opening day,
    // which is what they wait for first.
    held.unpaidOrderId = "E987654321";
    view.SetStanding(held);
    const QString waiting = "待支付：订单 E987654321 付款或取消后继续";
    EXPECT_EQ(States(view).mid(0, 8), QStringList(8, waiting));
    EXPECT_EQ(States(view).mid(8), QStringList(4, "未开售：1月14日 起售"));
    EXPECT_EQ(view.StateText(), waiting);
}

TEST_F(DetailsFixture, AWindowJourneyHasOneAlternativePerDate) {
    GrabJourney journey = HolidayJourney();
    journey.trains.clear();
    journey.window = DepartureWindow{std::chrono::hours(7), std::chrono::hours(12)};
    // A second SetJourney on the same view replaces the fixture's twelve rows with three, one for
    // each date, because the window stands in for the trains.
    view.SetJourney(journey);
    EXPECT_EQ(view.Summary(), "1月27日–1月29日 · 07:00–12:00 出发 · 二等座>一等座");
    const QTreeWidget& alternatives = view.Alternatives();
    ASSERT_EQ(alternatives.topLevelItemCount(), 3);
    EXPECT_EQ(Cell(alternatives, 1, AlternativeColumn::kTrain), "07:00–12:00 出发");

    JourneyStanding ordered;
    ordered.state = {RowStatus::kOrdered, "E1"};
    // G5 is not named by the journey, as a window names no trains. The row of the ordered date
    // shows the order all the same.
    ordered.orderedTrain = "G5";
    ordered.progress.dates = {{AlternativeStatus::kTripBooked},
                              {AlternativeStatus::kOrdered},
                              {AlternativeStatus::kTripBooked}};
    ordered.progress.sightings = {{Jan(28), "G5", {"有", "无"}, SeenAt()}};
    view.SetStanding(ordered);
    EXPECT_EQ(States(view),
              QStringList({"已停止：行程已购票", "已下单：E1", "已停止：行程已购票"}));
    // With no trains in the journey, the grid takes its column from the sighting of G5.
    EXPECT_EQ(view.Grid().Model().headerData(0, Qt::Horizontal).toString(), "G5");
}

}  // namespace
}  // namespace lunvex
