// The station pickers: typing into a station box lists the matching stations in the combo box
// under it and opens the list; choosing a candidate writes its station choice text into the box.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/account/StationPickerScreen.h"

namespace lunvex {
namespace {

struct Picker {
    const char* name;
    QLineEdit* MainWindowControls::*edit;
    QComboBox* MainWindowControls::*combo;
};

const Picker kDeparture{"Departure", &MainWindowControls::fromStationEdit,
                        &MainWindowControls::fromStationCombo};
const Picker kArrival{"Arrival", &MainWindowControls::toStationEdit,
                      &MainWindowControls::toStationCombo};

class StationPickerTest : public ::testing::TestWithParam<Picker> {
protected:
    void SetUp() override {
        window_ = std::make_unique<MainWindow>(state_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        edit_ = window_->Controls().*GetParam().edit;
        combo_ = window_->Controls().*GetParam().combo;
    }
    void TearDown() override { combo_->hidePopup(); }

    // Letters arrive key by key; Chinese text arrives committed by an input method.
    void Type(const QString& text) {
        edit_->setFocus();
        edit_->clear();
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit_, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(edit_, &commit);
            }
        }
        QApplication::processEvents();
    }

    QStringList Candidates() const {
        QStringList items;
        for (int i = 0; i < combo_->count(); ++i)
            items << combo_->itemText(i);
        return items;
    }

    bool ListOpen() const { return combo_->view()->isVisible(); }

    AppState state_{"https://127.0.0.1:9"};
    std::unique_ptr<MainWindow> window_;
    QLineEdit* edit_ = nullptr;
    QComboBox* combo_ = nullptr;
};

struct LookupCase {
    const char* typed;
    QStringList expected;  // the whole list
    bool listOpen;         // never open while empty
};

TEST_P(StationPickerTest, TypingListsTheMatchingStationsExactMatchFirst) {
    const QStringList beijing{"北京|BJP", "北京北|VAP", "北京东|BOP", "北京南|VNP", "北京西|BXP"};
    const std::vector<LookupCase> cases{
        {"北京", beijing, true},
        {"shanghai", {"上海|SHH", "上海南|SNH", "上海虹桥|AOH", "上海西|SXH"}, true},
        {"shq", {"上海虹桥|AOH"}, true},
        {"shhq", {"上海虹桥|AOH"}, true},
        {"北j", {}, false},  // the list 北 opened closes: nothing to show
        {"b", {}, false},
        {"zzqqx", {}, false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(Candidates(), c.expected);
        EXPECT_EQ(ListOpen(), c.listOpen);
        combo_->hidePopup();
    }
}

TEST_P(StationPickerTest, LettersMatchPinyinOrStationKeyWithoutRegardToCase) {
    Type("bj");
    const QStringList lower = Candidates();
    ASSERT_EQ(lower.size(), 17);
    // The initials "bj" first, then the stations whose short code or initials begin with it.
    const QStringList firstEight{"北京|BJP", "白涧|BAP", "宝鸡|BJY",   "滨江|BJB",
                                 "北滘|IBQ", "碧江|BLQ", "北京北|VAP", "北京东|BOP"};
    EXPECT_EQ(lower.mid(0, 8), firstEight);
    QStringList distinct = lower;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
    combo_->hidePopup();
    Type("BJ");
    EXPECT_EQ(Candidates(), lower);
}

TEST_P(StationPickerTest, ChoosingACandidateWritesItAndClosesTheList) {
    Type("北京");
    ASSERT_TRUE(ListOpen());
    // The list has the keyboard: two steps down from the first candidate, then Enter.
    QTest::keyClick(combo_->view(), Qt::Key_Down);
    QTest::keyClick(combo_->view(), Qt::Key_Down);
    QTest::keyClick(combo_->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(edit_->text(), QString("北京东|BOP"));
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(combo_->count(), 5);

    // Deleting one character of the choice keeps the candidates and opens the list again.
    edit_->setFocus();
    QTest::keyClick(edit_, Qt::Key_End);
    QTest::keyClick(edit_, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(edit_->text(), QString("北京东|BO"));
    EXPECT_EQ(combo_->count(), 5);
    EXPECT_TRUE(ListOpen());
    combo_->hidePopup();

    // Clearing the box changes nothing else.
    edit_->clear();
    QApplication::processEvents();
    EXPECT_EQ(combo_->count(), 5);
    EXPECT_FALSE(ListOpen());
}

TEST_P(StationPickerTest, FillingTheListDoesNotTakeAStation) {
    Type("shanghai");
    EXPECT_EQ(edit_->text(), QString("shanghai"));
}

TEST_P(StationPickerTest, TypingGoesOnIntoTheBoxWhileTheListIsOpen) {
    Type("sh");
    ASSERT_TRUE(ListOpen());
    QTest::keyClicks(combo_->view(), "anghai");
    QApplication::processEvents();
    EXPECT_EQ(edit_->text(), QString("shanghai"));
    EXPECT_EQ(Candidates(), QStringList({"上海|SHH", "上海南|SNH", "上海虹桥|AOH", "上海西|SXH"}));
    QTest::keyClick(combo_->view(), Qt::Key_Backspace);
    EXPECT_EQ(edit_->text(), QString("shangha"));
}

INSTANTIATE_TEST_SUITE_P(BothPickers, StationPickerTest, ::testing::Values(kDeparture, kArrival),
                         [](const auto& picker) { return std::string(picker.param.name); });

TEST(StationLookupKey, LowersAsciiLettersOnlyAndSpotsChineseCharacters) {
    EXPECT_EQ(StationPickerScreen::LookupKey("BeiJing北京|BJP"), QString("beijing北京|bjp"));
    EXPECT_TRUE(StationPickerScreen::HasChineseCharacter("北j"));
    EXPECT_TRUE(StationPickerScreen::HasChineseCharacter(QString(QChar(0x9FA5))));
    EXPECT_FALSE(StationPickerScreen::HasChineseCharacter(QString(QChar(0x9FA6))));
    EXPECT_FALSE(StationPickerScreen::HasChineseCharacter("shq|"));
}

}  // namespace
}  // namespace lunvex
