// The kept grab list: what is saved comes back cell for cell; a damaged file gives an empty list
// and is moved aside whole, one that cannot be read is left in place; rows whose travel date has
// passed are taken out; every change of the list is saved, the last save holding the list as it
// last was; a save the disk refuses costs neither the old file nor the next save.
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
#include "support/FileSizeLimit.h"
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

GrabRow RowFor(const char* train, const char* date) {
    testing::RowSpec spec;
    spec.train = train;
    spec.date = date;
    return testing::MakeRow(spec);
}

// A row's done mark is kept (a restart must not grab a row whose order was placed); nothing else
// of the status column is in the list.
TEST_F(GrabListFileTest, SavedRowsComeBackCellForCellWithTheirDoneMark) {
    EXPECT_EQ(LoadGrabList(Folder()).state, GrabListFileState::Missing);
    GrabRow odd = RowFor("G101", "2024-05-01");
    odd[4] = "O'Brien \"Jr\"\\ (成人[1])\r\n";
    odd[7] = "一等座|1D,二等座| ,";
    GrabRow withStatus = RowFor("D2", "2024-05-02");
    withStatus[8] = "已下单：E123456789";
    ASSERT_TRUE(SaveGrabList(Folder(), {odd, withStatus}));

    const LoadedGrabList loaded = LoadGrabList(Folder());
    EXPECT_EQ(loaded.state, GrabListFileState::Read);
    EXPECT_EQ(loaded.rows, (std::vector<GrabRow>{odd, withStatus}));
    // The rows name passengers and their documents.
    EXPECT_EQ(QFile::permissions(Path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_TRUE(QFile::exists(Path()));

    ASSERT_TRUE(SaveGrabList(Folder(), {}));
    EXPECT_EQ(LoadGrabList(Folder()).rows, std::vector<GrabRow>{});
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
        R"({"version":2,"rows":[]})",
        R"({"version":1,"rows":{}})",
        R"({"version":1,"rows":[{"train":"G101"}]})",
        R"({"version":1,"rows":[7]})",
        QByteArray(whole).replace("\"train\"", "\"done\": 7, \"train\""),  // a mark not a text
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

TEST_F(GrabListFileTest, RowsBeforeTodayAreTakenOut) {
    std::vector<GrabRow> rows{RowFor("G1", "2026-12-14"), RowFor("G2", "2026-12-15"),
                              RowFor("G3", "2027-01-01"), RowFor("G4", "2025-12-31"),
                              RowFor("G5", "someday")};
    const std::vector<GrabRow> past = TakePastRows(rows, "2026-12-15");
    ASSERT_EQ(past.size(), 2U);
    EXPECT_EQ(past[0][0], "G1");
    EXPECT_EQ(past[1][0], "G4");
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0][0], "G2");  // today is not past
    EXPECT_EQ(rows[1][0], "G3");
    EXPECT_EQ(rows[2][0], "G5");  // a date that cannot be read stays
}

TEST_F(GrabListFileTest, EveryChangeOfTheListIsSavedAndTheLastSaveHoldsTheWholeList) {
    GrabListModel list;
    std::atomic<int> failures = 0;
    KeepGrabListSaved(list, Folder(), [&](const std::string&) { ++failures; });
    list.AppendRow(RowFor("G1", "2024-05-01"));
    list.AppendRow(RowFor("G2", "2024-05-01"));
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    EXPECT_EQ(LoadGrabList(Folder()).rows.size(), 2U);
    ASSERT_TRUE(list.RemoveRow(0));
    EXPECT_FALSE(list.RemoveRow(0));
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    std::vector<GrabRow> rows = LoadGrabList(Folder()).rows;
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], "G2");
    EXPECT_EQ(list.RowCount(), 2);  // row numbers do not shift
    EXPECT_EQ(list.Row(0), std::nullopt);

    constexpr int kThreads = 4;
    constexpr int kRowsEach = 25;
    std::vector<std::thread> appenders;
    for (int t = 0; t < kThreads; ++t) {
        appenders.emplace_back([&list] {
            for (int i = 0; i < kRowsEach; ++i) {
                list.AppendRow(RowFor("K9", "2024-05-01"));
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
    list.AppendRow(RowFor("G1", "2024-05-01"));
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
    for (int row = 0; row < 20; ++row) {
        list.AppendRow(RowFor("G1", "2024-05-01"));
    }
    ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
    const QByteArray saved = Read(Path());
    ASSERT_EQ(LoadGrabList(Folder()).rows.size(), 20U);
    {
        const testing::FileSizeLimit full(256);
        for (int row = 0; row < 3; ++row) {
            ASSERT_TRUE(list.RemoveRow(row));
            ASSERT_TRUE(WaitForProfileSaves(kSaveWait));
        }
    }
    EXPECT_EQ(Read(Path()), saved);
    {
        std::lock_guard lock(reasonsMutex);
        EXPECT_EQ(reasons, std::vector<std::string>{std::generic_category().message(EFBIG)});
    }
    ASSERT_TRUE(list.RemoveRow(3));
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
