// The preferences kept across restarts: the presale period the booking dialog starts from is
// read back as it was saved, a value out of range is brought into it, and the keeper saves a
// change the window is told and puts it back in the next run's state.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/PreferencesFile.h"
#include "ui/PreferencesKeeper.h"

namespace lunvex {
namespace {

void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(PreferencesFile, ThePresalePeriodIsKeptWithinItsRange) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    EXPECT_EQ(LoadPreferences(folder).presaleDays, kDefaultPresaleDays);  // no file yet
    Preferences kept;
    kept.accountName = "traveller";
    kept.presaleDays = 30;
    ASSERT_EQ(SavePreferences(folder, kept), "");
    EXPECT_EQ(LoadPreferences(folder), kept);

    struct Case {
        const char* text;
        int presaleDays;
    };
    for (const Case& c : {Case{R"({"presaleDays": 0})", 1}, Case{R"({"presaleDays": 400})", 60},
                          Case{R"({"accountName": "a"})", kDefaultPresaleDays},
                          Case{R"({"presaleDays": "x"})", kDefaultPresaleDays}}) {
        SCOPED_TRACE(c.text);
        WriteFile(dir.filePath("preferences.json"), c.text);
        EXPECT_EQ(LoadPreferences(folder).presaleDays, c.presaleDays);
    }
}

TEST(PreferencesKeeper, ThePresalePeriodSetSurvivesARestart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    {
        AppState state("https://127.0.0.1:9");
        MainWindow window(state);
        new PreferencesKeeper(window, folder);
        EXPECT_EQ(state.presaleDays, kDefaultPresaleDays);
        window.SetPresaleDays(20);
        EXPECT_EQ(LoadPreferences(folder).presaleDays, 20);
    }
    AppState state("https://127.0.0.1:9");
    MainWindow window(state);
    new PreferencesKeeper(window, folder);
    EXPECT_EQ(state.presaleDays, 20);
}

}  // namespace
}  // namespace lunvex
