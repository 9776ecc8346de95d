// The availability grid on real widgets: each cell's text, colour and tool tip from the counts
// the grab's queries saw, drawn as the table paints them; new progress changes only the cells
// that moved, in one dataChanged, and the columns keep their width.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "JourneyFixture.h"
#include "support/CaseName.h"
#include "ui/grab/AvailabilityGrid.h"
#include "ui/grab/AvailabilityGridModel.h"

namespace lunvex {
namespace {

using testing::HolidayJourney;
using testing::HolidayProgress;
using testing::Jan;
using testing::SeenAt;
using A = Availability;

// Checks how ticket counts become the coloured cells of a grid with dates as rows and trains as
// columns. The first suite tests the rule that rates one count against the size of the party. The
// others give a real AvailabilityGrid a journey, which fixes the party and the dates, then feed it
// progress through SetProgress and read the result back from the model, its signals or the painted
// pixels. The journey is set before the progress throughout, and each SetProgress passes the full
// list of sightings so far, not just the new ones.
struct CountCase {
    std::string name;
    std::string count;
    std::size_t party;
    Availability availability;
};

class CountAvailabilityTest : public ::testing::TestWithParam<CountCase> {};

// A number is compared with the party, so "1" is too few for two but enough for one, while 有
// suffices for five. Zero, unsold and missing classes all rate as kNone; kUnseen is absent here
// because it describes a cell with no sighting, not a count.
TEST_P(CountAvailabilityTest, CoversTheParty) {
    EXPECT_EQ(AvailabilityOf(GetParam().count, GetParam().party), GetParam().availability);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountAvailabilityTest,
    ::testing::Values(CountCase{"you covers any party", "有", 5, A::kEnough},
                      CountCase{"a number as large as the party", "2", 2, A::kEnough},
                      CountCase{"a number below the party", "1", 2, A::kTooFew},
                      CountCase{"one for one", "1", 1, A::kEnough},
                      CountCase{"none", "无", 1, A::kNone}, CountCase{"zero", "0", 1, A::kNone},
                      CountCase{"not sold", "--", 1, A::kNone},
                      CountCase{"no such class", "", 1, A::kNone}),
    testing::NameOfCase{});

struct GridFixture : ::testing::Test {
    // The window must be exposed before painted() can read real pixels. EXPECT is used because a
    // constructor cannot hold GoogleTest's fatal assertions.
    GridFixture() {
        grid.resize(600, 300);
        grid.SetJourney(HolidayJourney());
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    const QAbstractItemModel& model() const { return grid.Model(); }
    QModelIndex at(int row, int column) const { return model().index(row, column); }
    Availability availability(int row, int column) const {
        return static_cast<Availability>(at(row, column).data(kAvailabilityRole).toInt());
    }
    // The colour the table paints a cell's background in, inside its border and clear of its
    // text.
    QColor painted(int row, int column) {
        // visualRect gives viewport coordinates, so the image is grabbed from the viewport and not
        // from the whole table, whose headers would shift the cell.
        const QTableView& table = grid.Table();
        const QRect cell = table.visualRect(at(row, column));
        const QImage image = table.viewport()->grab().toImage();
        return image.pixelColor(cell.topLeft() + QPoint(3, 3));
    }

    AvailabilityGrid grid;
    // Declared after grid, so it is built once the model exists and destroyed before it. It is
    // attached before the constructor's body runs, so it also watches the first SetJourney; a
    // breach of the model contract aborts the test. The cast is needed because the tester takes a
    // non-const model.
    QAbstractItemModelTester tester{const_cast<AvailabilityGridModel*>(&grid.Model()),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// No progress has been given yet, so the headers and caption come from the journey alone and all
// twelve cells are blank and unseen.
TEST_F(GridFixture, ShowsDatesByTrainsAndNamesTheClassesInCellOrder) {
    ASSERT_EQ(model().rowCount(), 3);
    ASSERT_EQ(model().columnCount(), 4);
    EXPECT_EQ(model().headerData(0, Qt::Vertical).toString(), "1月27日");
    EXPECT_EQ(model().headerData(2, Qt::Vertical).toString(), "1月29日");
    EXPECT_EQ(model().headerData(3, Qt::Horizontal).toString(), "G107");
    EXPECT_EQ(grid.CaptionText(), "每格依次为 二等座/一等座 的余票，2 人同行");
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(at(row, column).data().toString(), "");
            EXPECT_EQ(availability(row, column), A::kUnseen);
        }
    }
}

struct CellCase {
    int row;
    int column;
    QString text;
    Availability availability;
};

// The better class decides a cell's rating: for two travellers, "无/1" is kTooFew because of its
// second class, though the first has none. A class the train lacks is drawn as —, and a date not
// yet on sale counts as unseen although it has text.
TEST_F(GridFixture, DrawsTheCountsSeenColouredByWhetherTheyCoverTheParty) {
    grid.SetProgress(HolidayProgress());
    const CellCase cells[] = {
        {0, 0, "无/无", A::kNone}, {0, 1, "无/1", A::kTooFew}, {0, 2, "无/无", A::kNone},
        {0, 3, "无/无", A::kNone}, {1, 0, "1/无", A::kTooFew}, {1, 1, "有/12", A::kEnough},
        {1, 2, "无/—", A::kNone},  {1, 3, "", A::kUnseen},     {2, 0, "未开售", A::kUnseen},
    };
    for (const CellCase& cell : cells) {
        SCOPED_TRACE(cell.text.toStdString() + " at " + std::to_string(cell.row) + "," +
                     std::to_string(cell.column));
        EXPECT_EQ(at(cell.row, cell.column).data().toString(), cell.text);
        EXPECT_EQ(availability(cell.row, cell.column), cell.availability);
        // An unseen cell supplies no background of its own, so the table's default shows and there
        // is no colour to compare.
        if (cell.availability == A::kUnseen) {
            EXPECT_FALSE(at(cell.row, cell.column).data(Qt::BackgroundRole).isValid());
            continue;
        }
        const AvailabilityColours colours = ColoursOf(cell.availability);
        EXPECT_EQ(at(cell.row, cell.column).data(Qt::BackgroundRole).value<QColor>(),
                  colours.background);
        EXPECT_EQ(at(cell.row, cell.column).data(Qt::ForegroundRole).value<QColor>(), colours.text);
        EXPECT_EQ(painted(cell.row, cell.column), colours.background);
    }
    // The four colours differ, so that the grid reads at a glance.
    EXPECT_NE(ColoursOf(A::kEnough).background, ColoursOf(A::kTooFew).background);
    EXPECT_NE(ColoursOf(A::kTooFew).background, ColoursOf(A::kNone).background);
    EXPECT_NE(ColoursOf(A::kNone).background, ColoursOf(A::kUnseen).background);
    EXPECT_NE(painted(1, 0), painted(1, 3));
}

TEST_F(GridFixture, ToolTipNamesEachClassWithItsCountAndWhenItWasSeen) {
    grid.SetProgress(HolidayProgress());
    // Formatted in local time from the fixture's own instant, so the expected text holds in any
    // time zone.
    const QString seen =
        QDateTime::fromSecsSinceEpoch(std::chrono::system_clock::to_time_t(SeenAt(1)))
            .toString("HH:mm:ss");
    // The shortfall note gives the party's size, 2, and not the number of tickets missing.
    EXPECT_EQ(at(1, 0).data(Qt::ToolTipRole).toString(),
              "1月28日 G101\n二等座：1（不足 2 张）\n一等座：无\n" + seen + " 查询所见");
    EXPECT_EQ(at(1, 2).data(Qt::ToolTipRole).toString(),
              "1月28日 G105\n二等座：无\n一等座：无此席别\n" + seen + " 查询所见");
    EXPECT_EQ(at(1, 3).data(Qt::ToolTipRole).toString(), "1月28日 G107：尚未查到余票");
    EXPECT_EQ(at(2, 1).data(Qt::ToolTipRole).toString(), "1月29日 G103：未开售，起售后开始查询");
}

// Column widths are recorded after the first progress, and the spies are made after it too, so
// they count only what the later rounds cause.
TEST_F(GridFixture, NewProgressChangesOnlyTheCellsThatMovedInOneGo) {
    grid.SetProgress(HolidayProgress());
    std::vector<int> widths;
    for (int column = 0; column < 4; ++column) {
        widths.push_back(grid.Table().columnWidth(column));
    }
    QSignalSpy changed(&grid.Model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&grid.Model(), &QAbstractItemModel::modelReset);
    QSignalSpy layout(&grid.Model(), &QAbstractItemModel::layoutChanged);

    // The next round: G101 on the 28th sells out, G107 is seen there at last.
    JourneyProgress next = HolidayProgress();
    // Index 4 relies on the fixture's order: it must be the sighting of G101 on the 28th, which is
    // replaced here rather than added to.
    next.sightings[4] = {Jan(28), "G101", {"无", "无"}, SeenAt(3)};
    next.sightings.push_back({Jan(28), "G107", {"有", "有"}, SeenAt(3)});
    grid.SetProgress(next);
    // One signal spans from the first changed cell to the last. Columns 0 and 3 of row 1 moved, so
    // the range is (1,0) to (1,3) and takes in the two unchanged cells between them.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), at(1, 0));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), at(1, 3));
    EXPECT_EQ(at(1, 0).data().toString(), "无/无");
    EXPECT_EQ(at(1, 3).data().toString(), "有/有");
    // A reset would make views drop their selection and current cell, so an update must not cause
    // one.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(layout.count(), 0);
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid.Table().columnWidth(column), widths[static_cast<std::size_t>(column)]);
    }

    // The same counts again draw nothing; a later sighting of the same counts only its tip.
    grid.SetProgress(next);
    EXPECT_EQ(changed.count(), 1);
    // The text and colour stay the same, but the tool tip contains the time seen, so this one cell
    // must still be announced.
    next.sightings[0].seenAt = SeenAt(4);
    grid.SetProgress(next);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>(), at(0, 0));
    EXPECT_EQ(changed.at(1).at(1).value<QModelIndex>(), at(0, 0));
}

TEST_F(GridFixture, ADateOnSaleAtLastIsQueriedLikeTheOthers) {
    grid.SetProgress(HolidayProgress());
    QSignalSpy changed(&grid.Model(), &QAbstractItemModel::dataChanged);
    JourneyProgress onSale = HolidayProgress();
    // The status belongs to the date, so the whole row from column 0 to 3 changes: 未开售 gives way
    // to blank cells until a sighting arrives.
    onSale.dates[2].status = AlternativeStatus::kGrabbing;
    grid.SetProgress(onSale);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), at(2, 0));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), at(2, 3));
    EXPECT_EQ(at(2, 0).data().toString(), "");
    onSale.sightings.push_back({Jan(29), "G101", {"有", "有"}, SeenAt(5)});
    grid.SetProgress(onSale);
    EXPECT_EQ(at(2, 0).data().toString(), "有/有");
    EXPECT_EQ(availability(2, 0), A::kEnough);
}

TEST_F(GridFixture, SightingsOutsideTheJourneyAreLeftOut) {
    JourneyProgress progress;
    // The first sighting has a known train on a date outside the journey, the second a known date
    // with an unlisted train. Either mismatch is enough to leave it out, and with trains listed no
    // column is added for G999.
    progress.sightings = {{Jan(30), "G101", {"有", "有"}, SeenAt()},
                          {Jan(27), "G999", {"有", "有"}, SeenAt()}};
    QSignalSpy changed(&grid.Model(), &QAbstractItemModel::dataChanged);
    grid.SetProgress(progress);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model().columnCount(), 4);
}

TEST_F(GridFixture, WithAWindowEachTrainSeenAddsAColumnAndKeepsTheCellsSeen) {
    GrabJourney journey = HolidayJourney();
    // With no trains listed, the columns can come only from sightings, so the grid starts with
    // none.
    journey.trains.clear();
    journey.window = DepartureWindow{std::chrono::hours(7), std::chrono::hours(12)};
    grid.SetJourney(journey);
    EXPECT_EQ(model().columnCount(), 0);

    JourneyProgress progress;
    progress.sightings = {{Jan(28), "G103", {"有", "无"}, SeenAt()}};
    grid.SetProgress(progress);
    // The new sighting is for an earlier date and another train, yet G5 goes in after G103:
    // columns follow the order of first sighting, and the cell already filled stays in column 0.
    progress.sightings.push_back({Jan(27), "G5", {"无", "2"}, SeenAt(1)});
    grid.SetProgress(progress);
    ASSERT_EQ(model().columnCount(), 2);
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), "G103");
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), "G5");
    EXPECT_EQ(at(1, 0).data().toString(), "有/无");
    EXPECT_EQ(at(0, 1).data().toString(), "无/2");
    EXPECT_EQ(at(0, 0).data().toString(), "");
    // A column that appears after the grid is shown must also be given room for two-digit counts
    // in both classes.
    EXPECT_GT(grid.Table().columnWidth(1), grid.Table().fontMetrics().horizontalAdvance("99/99"));
}

TEST_F(GridFixture, ATravellerAloneIsCoveredByOneTicket) {
    GrabJourney journey = HolidayJourney();
    // Shrinks the party from two to one, which turns the same "1/无" cell from kTooFew into
    // kEnough.
    journey.travellers.resize(1);
    grid.SetJourney(journey);
    grid.SetProgress(HolidayProgress());
    EXPECT_EQ(availability(1, 0), A::kEnough);
    EXPECT_EQ(grid.CaptionText(), "每格依次为 二等座/一等座 的余票，1 人同行");
}

}  // namespace
}  // namespace lunvex
