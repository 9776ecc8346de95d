// The kept grab list: what is saved comes back field for field, and an older list is read and
// written anew; a damaged file gives an empty list and is moved aside whole, one that cannot be
// read is left in place; rows whose travel date has passed are taken out; every change of the
// list is saved, the last save holding the list as it last was; a save the disk refuses costs
// neither the old file nor the next save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "GrabRows.h"
#include "grab/GrabListFile.h"
#include "grab/GrabRowCells.h"
#include "support/FileSizeLimit.h"
#include "support/TestDate.h"
#include "util/ProfileSaver.h"

namespace lunvex {
namespace {

constexpr std::chrono::seconds kSaveWait(30);

class GrabListFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    std::string Folder() const { return home_.filePath(QStringLiteral("lunvex")).toStdString(); }
    QString Path() const { return QString::fromStdString(GrabListFilePath(Folder())); }
    void Write(const QByteArray& text) const {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder())));
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray Read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home_;
};

GrabListRow RowFor(const char* train, const char* date) {
    testing::RowSpec spec;
    spec.train = train;
    spec.date = date;
    return {{}, JourneyOf(testing::MakeRow(spec)), {}, {}};
}

TravelDate Day(const char* text) {
    return *ReadDateText(text);
}

// A journey with every part set: two travellers with their own ticket types, letters and
// berths, three dates, two trains of their own stations, a pair widened to the cities, a
// departure window and a sale opening.
GrabListRow WholeJourney() {
    GrabListRow row = RowFor("G101", "2024-05-01");
    GrabJourney& journey = row.journey;
    journey.travellers.front().seatLetter = "1D";
    journey.travellers.front().berth = Berth::kLower;
    JourneyTraveller second{testing::Passenger("李四", "110101200501012345", "3", "学生"),
                            TicketType::kStudent, "1F", Berth::kUpper};
    journey.travellers.push_back(second);
    journey.seatClasses = {"二等座", "一等座", "硬卧"};
    journey.dates = {Day("2024-05-03"), Day("2024-05-01"), Day("2024-05-02")};
    journey.trains.push_back(
        {"G103", {{"北京西", "BXP"}, {"上海", "SHH"}}, "08:05", {"二等座", "一等座"}});
    journey.queryPairs = {{{"北京南", "VNP"}, {"上海虹桥", "AOH"}},
                          {{"北京", "BJP"}, {"上海", "SHH"}}};
    journey.window = DepartureWindow{std::chrono::minutes(7 * 60), std::chrono::minutes(12 * 60)};
    journey.saleOpening = {15, std::chrono::minutes(8 * 60 + 30)};
    return row;
}

// The journeys and states of `rows`, for comparing lists whole.
std::vector<std::pair<GrabJourney, RowState>> Contents(const std::vector<GrabListRow>& rows) {
    std::vector<std::pair<GrabJourney, RowState>> contents;
    for (const GrabListRow& row : rows) {
        contents.emplace_back(row.journey, row.state);
    }
    return contents;
}

// Every field comes back as it was, whatever its characters: nothing is cut out of a text. A
// row's kept state comes back too (a restart must not grab a row whose order was placed, and a
// gone order stays gone); any other state is kept as waiting.
TEST_F(GrabListFileTest, SavedRowsComeBackFieldForFieldWithTheirKeptState) {
    EXPECT_EQ(LoadGrabList(Folder()).state, GrabListFileState::Missing);
    GrabListRow odd = RowFor("G101", "2024-05-01");
    JourneyTraveller& traveller = odd.journey.travellers.front();
    traveller.passenger.passenger_name = "O'Brien (Jr), [x]|y \"z\"\\\r\n";
    traveller.passenger.passenger_type_name = "成人(1)";
    traveller.seatLetter = "1D";
    traveller.berth = Berth::kLower;
    odd.journey.trains.front().stations.from = {"北京|南,(东)", "V|NP"};
    odd.journey.seatClasses = {"一等座", "二等座", "硬卧", "无座"};
    GrabListRow whole = WholeJourney();
    whole.state = {RowStatus::kOrdered, "E123456789"};
    whole.state.ordered = OrderedAlternative{Day("2024-05-02"), "G103", "一等座"};
    GrabListRow cancelled = RowFor("D3", "2024-05-02");
    cancelled.state = {RowStatus::kCancelled, "E000000001"};
    cancelled.state.ordered = OrderedAlternative{Day("2024-05-02"), "D3", "二等座"};
    GrabListRow grabbing = RowFor("D4", "2024-05-02");
    grabbing.state = {RowStatus::kRefused, "席位已售完"};
    grabbing.progress.dates = {{AlternativeStatus::kGrabbing, {}}};
    ASSERT_TRUE(SaveGrabList(Folder(), {odd, whole, cancelled, grabbing}));

    const LoadedGrabList loaded = LoadGrabList(Folder());
    EXPECT_EQ(loaded.state, GrabListFileState::Read);
    EXPECT_FALSE(loaded.oldForm);
    grabbing.state = {};
    EXPECT_EQ(Contents(loaded.rows), Contents({odd, whole, cancelled, grabbing}));
    EXPECT_EQ(loaded.rows.at(3).progress, JourneyProgress{}) << "progress is never kept";
    EXPECT_TRUE(Read(Path()).contains(R"("berth": "下铺")")) << "the berth is kept by its name";
    EXPECT_TRUE(Read(Path()).contains(R"("2024-05-03")")) << "dates are kept as yyyy-MM-dd";
    // The rows name passengers and their documents.
    EXPECT_EQ(QFile::permissions(Path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_TRUE(QFile::exists(Path()));

    ASSERT_TRUE(SaveGrabList(Folder(), {}));
    EXPECT_TRUE(LoadGrabList(Folder()).rows.empty());
}

// A list saved in the older form (the rows' display cells and a done mark) is read with every
// field, saved in the new form, and read again the same.
TEST_F(GrabListFileTest, AListInTheOlderFormIsReadAndWrittenAnew) {
    const QByteArray oldList = R"J({"version":1,"rows":[)J"
                               R"J({"train":"G101","from":"北京南|VNP","to":"上海虹桥|AOH",)J"
                               R"J("date":"2024-05-01","passenger":"李四(学生[3])",)J"
                               R"J("ticketType":"学生票(3)","identity":"护照[B](E1234567)",)J"
                               R"J("seatOrder":"硬卧|下铺,二等座|1D,无座| ,",)J"
                               R"J("done":"已下单：E123456789"},)J"
                               R"J({"train":"G7","from":"北京南|VNP","to":"上海虹桥|AOH",)J"
                               R"J("date":"2024-05-01","passenger":"张三(成人[1])",)J"
                               R"J("ticketType":"成人票(1)",)J"
                               R"J("identity":"二代身份证[1](110101199001011234)",)J"
                               R"J("seatOrder":"二等座| ,","done":"请手动查看"}]})J";
    ASSERT_NO_FATAL_FAILURE(Write(oldList));
    const LoadedGrabList old = LoadGrabList(Folder());
    ASSERT_EQ(old.state, GrabListFileState::Read);
    EXPECT_TRUE(old.oldForm);
    ASSERT_EQ(old.rows.size(), 2U);
    ASSERT_EQ(old.rows[0].journey.travellers.size(), 1U);
    const GrabRequest request = testing::RequestOf(old.rows[0]);
    EXPECT_EQ(request.trainCode, "G101");
    EXPECT_EQ(request.from, (Station{"北京南", "VNP"}));
    EXPECT_EQ(request.to, (Station{"上海虹桥", "AOH"}));
    EXPECT_EQ(request.travelDate, testing::TestDate("2024-05-01"));
    EXPECT_EQ(request.passenger.passenger_name, "李四");
    EXPECT_EQ(request.passenger.passenger_type, "3");
    EXPECT_EQ(request.passenger.passenger_type_name, "学生");
    EXPECT_EQ(request.passenger.passenger_id_type_name, "护照");
    EXPECT_EQ(request.passenger.passenger_id_type_code, "B");
    EXPECT_EQ(request.passenger.passenger_id_no, "E1234567");
    EXPECT_EQ(request.ticketType, TicketType::kStudent);
    EXPECT_EQ(request.seats,
              (std::vector<SeatWish>{{"硬卧", "", Berth::kLower}, {"二等座", "1D"}, {"无座", ""}}));
    RowState ordered{RowStatus::kOrdered, "E123456789"};
    ordered.ordered = OrderedAlternative{Day("2024-05-01"), "G101", "硬卧"};
    EXPECT_EQ(old.rows[0].state, ordered);
    EXPECT_EQ(old.rows[1].state.status, RowStatus::kHandCheck);
    EXPECT_EQ(GrabRowCells(request)[7], "硬卧(下铺) → 二等座(1D) → 无座");

    ASSERT_TRUE(SaveGrabList(Folder(), old.rows));
    const LoadedGrabList again = LoadGrabList(Folder());
    EXPECT_FALSE(again.oldForm);
    EXPECT_EQ(Contents(again.rows), Contents(old.rows));
}

// A request row as the list saved a request a row (version 2).
std::string RequestRowText(const char* name, const char* idNo, const char* date, const char* train,
                           const char* letter, const char* kept) {
    std::string text = std::string(R"({"passenger":{"name":")") + name +
                       R"(","type":"1","typeName":"成人","idTypeCode":"1",)" +
                       R"("idTypeName":"二代身份证","idNo":")" + idNo +
                       R"("},"ticketType":"1","from":{"name":"北京南","code":"VNP"},)" +
                       R"("to":{"name":"上海虹桥","code":"AOH"},"date":")" + date +
                       R"(","train":")" + train + R"(","seats":[{"class":"二等座","choice":")" +
                       letter + R"("},{"class":"一等座","choice":")" + letter + R"("}])";
    return text + kept + "}";
}

// The rows of one party in a list saved one passenger a row (same date, train, stations,
// purpose and classes) become one journey holding each passenger's own letter and berth; rows
// of another date, or with another kept state, are journeys of their own; every request and
// state comes back from the journeys as it was saved.
TEST_F(GrabListFileTest, AListSavedARequestARowBecomesJourneysWithoutLoss) {
    const auto row = RequestRowText;
    const std::string rows[] = {
        row("张三", "110101199001011234", "2024-05-01", "G101", "1D", ""),
        row("李四", "110101199001012345", "2024-05-01", "G101", "1F", ""),
        row("张三", "110101199001011234", "2024-05-02", "G101", "", ""),
        row("王五", "110101199001015678", "2024-05-01", "G7", "",
            R"(,"state":"ordered","order":"E1")"),
        row("赵六", "110101199001016789", "2024-05-01", "G101", "1A", ""),
    };
    std::string text = R"({"version":2,"rows":[)";
    for (const std::string& one : rows) {
        text += (&one == rows ? "" : ",") + one;
    }
    ASSERT_NO_FATAL_FAILURE(Write(QByteArray::fromStdString(text + "]}")));
    const LoadedGrabList loaded = LoadGrabList(Folder());
    ASSERT_EQ(loaded.state, GrabListFileState::Read);
    EXPECT_TRUE(loaded.oldForm);
    ASSERT_EQ(loaded.rows.size(), 3U);

    const GrabJourney& party = loaded.rows[0].journey;
    ASSERT_EQ(party.travellers.size(), 3U);
    EXPECT_EQ(party.travellers[1].passenger.passenger_name, "李四");
    EXPECT_EQ(party.travellers[1].seatLetter, "1F");
    EXPECT_EQ(party.travellers[2].passenger.passenger_name, "赵六");
    EXPECT_EQ(party.dates, std::vector<TravelDate>{Day("2024-05-01")});
    EXPECT_EQ(loaded.rows[1].journey.dates, std::vector<TravelDate>{Day("2024-05-02")});
    EXPECT_EQ(loaded.rows[2].state.detail, "E1");
    ASSERT_TRUE(loaded.rows[2].state.ordered.has_value());
    EXPECT_EQ(loaded.rows[2].state.ordered->trainCode, "G7");

    // Every saved request is one traveller's request on its journey's alternative.
    std::vector<std::pair<std::string, std::vector<SeatWish>>> saved;
    for (const GrabListRow& journey : loaded.rows) {
        for (const GrabRequest& request :
             AlternativeRequests(journey.journey, ListedAlternatives(journey.journey).front())) {
            saved.emplace_back(request.passenger.passenger_name + " " +
                                   DateText(request.travelDate) + " " + request.trainCode,
                               request.seats);
        }
    }
    const std::vector<std::pair<std::string, std::vector<SeatWish>>> expected{
        {"张三 2024-05-01 G101", {{"二等座", "1D"}, {"一等座", "1D"}}},
        {"李四 2024-05-01 G101", {{"二等座", "1F"}, {"一等座", "1F"}}},
        {"赵六 2024-05-01 G101", {{"二等座", "1A"}, {"一等座", "1A"}}},
        {"张三 2024-05-02 G101", {{"二等座", ""}, {"一等座", ""}}},
        {"王五 2024-05-01 G7", {{"二等座", ""}, {"一等座", ""}}},
    };
    EXPECT_EQ(saved, expected);

    ASSERT_TRUE(SaveGrabList(Folder(), loaded.rows));
    const LoadedGrabList again = LoadGrabList(Folder());
    EXPECT_FALSE(again.oldForm);
    EXPECT_EQ(Contents(again.rows), Contents(loaded.rows));
}

// A saved request whose date the calendar does not have keeps its row, with no date: the row
// then goes with the past ones.
TEST_F(GrabListFileTest, ARequestRowWithoutAReadableDateHasNoDateAndGoesWithThePast) {
    const std::string text =
        R"({"version":2,"rows":[)" +
        RequestRowText("张三", "110101199001011234", "2024-13-01", "G101", "", "") + "," +
        RequestRowText("李四", "110101199001012345", "2024-05-01", "G102", "", "") + "]}";
    ASSERT_NO_FATAL_FAILURE(Write(QByteArray::fromStdString(text)));
    LoadedGrabList loaded = LoadGrabList(Folder());
    ASSERT_EQ(loaded.state, GrabListFileState::Read);
    ASSERT_EQ(loaded.rows.size(), 2U);
    EXPECT_TRUE(loaded.rows[0].journey.dates.empty());
    EXPECT_EQ(loaded.rows[1].journey.dates, std::vector<TravelDate>{Day("2024-05-01")});
    const std::vector<GrabListRow> past = TakePastRows(loaded.rows, Day("2024-04-30"));
    ASSERT_EQ(past.size(), 1U);
    EXPECT_EQ(past[0].journey.trains.at(0).trainCode, "G101");
    ASSERT_EQ(loaded.rows.size(), 1U);
    EXPECT_EQ(loaded.rows[0].journey.trains.at(0).trainCode, "G102");
}

TEST_F(GrabListFileTest, ADamagedFileGivesAnEmptyListAndIsMovedAsideWhole) {
    ASSERT_TRUE(SaveGrabList(Folder(), {RowFor("G101", "2024-05-01")}));
    const QByteArray whole = Read(Path());
    const QByteArray cases[] = {
        "",
        whole.left(whole.size() / 2),  // cut short
        "\x89PNG\r\n\x1a\n\0\0",
        "[]",
        R"({"rows":[]})",
        R"({"version":3,"rows":[]})",
        R"({"version":2,"rows":{}})",
        R"({"version":2,"rows":[{"train":"G101"}]})",
        R"({"version":2,"rows":[7]})",
        R"({"version":1,"rows":{}})",
        R"({"version":1,"rows":[{"train":"G101"}]})",
        R"({"version":1,"rows":[7]})",
        R"({"version":3,"journeys":[{"travellers":[]}]})",
        QByteArray(whole).replace("\"travellers\"", "\"state\": 7, \"travellers\""),  // not a text
        QByteArray(whole).replace("\"travellers\"",
                                  "\"state\": \"grabbing\", \"travellers\""),  // not kept
        QByteArray(whole).replace("2024-05-01", "2024-02-30"),                 // no such day
        QByteArray(whole).replace("\"ticketType\"", "\"ticket\""),             // a field missing
        QByteArray(whole).replace("\"ticketType\": \"1\"",
                                  "\"ticketType\": \"7\""),  // no such type
    };
    int asideCount = 0;
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_NO_FATAL_FAILURE(Write(text));
        const LoadedGrabList loaded = LoadGrabList(Folder());
        EXPECT_EQ(loaded.state, GrabListFileState::Damaged);
        EXPECT_TRUE(loaded.rows.empty());
        EXPECT_FALSE(QFile::exists(Path()));
        ASSERT_FALSE(loaded.keptAsidePath.empty());
        EXPECT_EQ(Read(QString::fromStdString(loaded.keptAsidePath)), text);
        ++asideCount;
        // Several in one second each keep a name of their own.
        EXPECT_EQ(QDir(QString::fromStdString(Folder()))
                      .entryList({QStringLiteral("grab-list.json.damaged-*")}, QDir::Files)
                      .size(),
                  asideCount);
    }
}

// Past dates leave their journeys; a journey with none left is taken out whole.
TEST_F(GrabListFileTest, DatesBeforeTodayAreTakenOut) {
    GrabListRow spanning = RowFor("G5", "2026-12-14");
    spanning.journey.dates = {Day("2026-12-16"), Day("2026-12-13"), Day("2026-12-15")};
    std::vector<GrabListRow> rows{RowFor("G1", "2026-12-14"), RowFor("G2", "2026-12-15"),
                                  RowFor("G3", "2027-01-01"), RowFor("G4", "2025-12-31"), spanning};
    const std::vector<GrabListRow> past = TakePastRows(rows, testing::TestDate("2026-12-15"));
    ASSERT_EQ(past.size(), 2U);
    EXPECT_EQ(past[0].journey.trains[0].trainCode, "G1");
    EXPECT_EQ(past[1].journey.trains[0].trainCode, "G4");
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].journey.trains[0].trainCode, "G2");  // today is not past
    EXPECT_EQ(rows[1].journey.trains[0].trainCode, "G3");
    EXPECT_EQ(rows[2].journey.dates,
              (std::vector<TravelDate>{Day("2026-12-16"), Day("2026-12-15")}))
        << "the later dates stay, in their order";
}

TEST_F(GrabListFileTest, EveryChangeOfTheListIsSavedAndTheLastSaveHoldsTheWholeList) {
    GrabListModel list;
    std::atomic<int> failures = 0;
    KeepGrabListSaved(list, Folder(), [&](const std::string&) { ++failures; });
    const GrabRowId first = list.AppendJourney(RowFor("G1", "2024-05-01").journey);
    const GrabRowId second = list.AppendJourney(RowFor("G2", "2024-05-01").journey);
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(LoadGrabList(Folder()).rows.size(), 2U);
    // A kept state is saved; a passing one is not part of the file.
    ASSERT_TRUE(list.SetState(second, {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(LoadGrabList(Folder()).rows[1].state, RowState{});
    ASSERT_TRUE(list.SetState(second, {RowStatus::kOrdered, "E1"}));
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(LoadGrabList(Folder()).rows[1].state, (RowState{RowStatus::kOrdered, "E1"}));
    ASSERT_TRUE(list.RemoveRow(first));
    EXPECT_FALSE(list.RemoveRow(first));
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    std::vector<GrabListRow> rows = LoadGrabList(Folder()).rows;
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].journey.trains[0].trainCode, "G2");
    // The removed row is gone; the other keeps its id.
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_FALSE(list.Row(first).has_value());
    EXPECT_EQ(list.Rows().at(0).id, second);
    EXPECT_EQ(list.Row(second)->state, (RowState{RowStatus::kOrdered, "E1"}));

    constexpr int kThreads = 4;
    constexpr int kRowsEach = 25;
    std::vector<std::thread> appenders;
    for (int t = 0; t < kThreads; ++t) {
        appenders.emplace_back([&list] {
            for (int i = 0; i < kRowsEach; ++i) {
                list.AppendJourney(RowFor("K9", "2024-05-01").journey);
            }
        });
    }
    for (std::thread& appender : appenders) {
        appender.join();
    }
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(LoadGrabList(Folder()).rows.size(), 1U + kThreads * kRowsEach);
    EXPECT_EQ(failures, 0);
}

TEST_F(GrabListFileTest, AFailedSaveIsReported) {
    ASSERT_NO_FATAL_FAILURE(Write("a file where the folder should be"));
    GrabListModel list;
    std::atomic<int> failures = 0;
    KeepGrabListSaved(list, Path().toStdString(), [&](const std::string&) { ++failures; });
    list.AppendJourney(RowFor("G1", "2024-05-01").journey);
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(failures, 1);
}

// A disk that refuses the write (here through the file-size limit) while rows are removed: the
// file still holds the list as last saved, the failure is told once with its reason, and the
// next change after room is back saves the whole list.
TEST_F(GrabListFileTest, ASaveTheDiskRefusesKeepsTheOldFileAndIsToldOnce) {
    GrabListModel list;
    std::mutex reasonsMutex;
    std::vector<std::string> reasons;
    KeepGrabListSaved(list, Folder(), [&](const std::string& reason) {
        std::lock_guard lock(reasonsMutex);
        reasons.push_back(reason);
    });
    std::vector<GrabRowId> ids;
    for (int row = 0; row < 20; ++row) {
        ids.push_back(list.AppendJourney(RowFor("G1", "2024-05-01").journey));
    }
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    const QByteArray saved = Read(Path());
    ASSERT_EQ(LoadGrabList(Folder()).rows.size(), 20U);
    {
        const testing::FileSizeLimit full(256);
        for (std::size_t row = 0; row < 3; ++row) {
            ASSERT_TRUE(list.RemoveRow(ids[row]));
            ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
        }
    }
    EXPECT_EQ(Read(Path()), saved);
    {
        std::lock_guard lock(reasonsMutex);
        EXPECT_EQ(reasons, std::vector<std::string>{std::generic_category().message(EFBIG)});
    }
    ASSERT_TRUE(list.RemoveRow(ids[3]));
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(LoadGrabList(Folder()).rows.size(), 16U);
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList(QDir::Files),
              QStringList(QStringLiteral("grab-list.json")));
    std::lock_guard lock(reasonsMutex);
    EXPECT_EQ(reasons.size(), 1U);
}

// A file the program may not read is not damaged: it stays where it is, whole, and says why.
TEST_F(GrabListFileTest, AFileThatCannotBeReadIsLeftInPlace) {
    ASSERT_TRUE(QDir().mkpath(Path()));  // a folder where the file should be
    const LoadedGrabList loaded = LoadGrabList(Folder());
    EXPECT_EQ(loaded.state, GrabListFileState::Unreadable);
    EXPECT_EQ(loaded.reason, "not a regular file");
    EXPECT_TRUE(loaded.keptAsidePath.empty());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

}  // namespace
}  // namespace lunvex
