// The booking dialog on the real main window (offscreen), controls found by form name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include "GrabRows.h"
#include "grab/GrabRowCells.h"
#include "support/FormPlacement.h"
#include "support/MessageBoxWatcher.h"
#include "support/TestDate.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/ServiceTime.h"
#include "ui/grab/BookingDialog.h"

namespace lunvex {
namespace {

// Builds an account passenger with one fixed document type, so records differ by name, ID number
// and passenger type. The type defaults to an adult; a caller that changes it passes code and name
// together, because the dialog prints the pair, as in 学生[3].
PassengerRecord Passenger(const char* name, const char* idNo, const char* type = "1",
                          const char* typeName = "成人") {
    PassengerRecord passenger;
    passenger.passenger_name = name;
    passenger.passenger_type = type;
    passenger.passenger_type_name = typeName;
    passenger.passenger_id_type_code = "1";
    passenger.passenger_id_type_name = "二代身份证";
    passenger.passenger_id_no = idNo;
    return passenger;
}

class BookingDialogTest : public ::testing::Test {
protected:
    // Entries 0 and 2 share name and type and differ only in their ID number, so a lookup by the
    // displayed text would mix them up. Entry 1 is the only student.
    BookingDialogTest() : state("https://127.0.0.1:9"), window(state) {
        state.passengerList.Set({Passenger("张三", "110101199001011234"),
                                 Passenger("李四", "110101200501012345", "3", "学生"),
                                 Passenger("张三", "310101198502023456")});
    }

    template <typename T>
    static T* Find(BookingDialog& dialog, const char* name) {
        // findChild matches on both name and type, so a control of another class fails like a
        // missing one. The expectation records the name but does not stop the test; null goes back
        // to the caller, and the caption loop below asserts on it.
        T* control = dialog.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QString Text(BookingDialog& dialog, const char* editName) {
        return Find<QLineEdit>(dialog, editName)->text();
    }
    // This label is left out of the caption table below because its text changes with the ticks.
    static QString SeatOrder(BookingDialog& dialog) {
        return Find<QLabel>(dialog, "透明标签13")->text();
    }
    static void Click(BookingDialog& dialog, const char* name) {
        // The common button base covers push buttons and check boxes alike. On a check box a click
        // toggles, so clicking the same name twice unticks it.
        Find<QAbstractButton>(dialog, name)->click();
    }
    static void Choose(BookingDialog& dialog, const char* comboName, int index) {
        Find<QComboBox>(dialog, comboName)->setCurrentIndex(index);
    }

    AppState state;
    MainWindow window;
    GrabTrain train{
        "G101", {"北京南", "VNP"}, {"上海虹桥", "AOH"}, testing::TestDate("2024-05-01")};
    // Message texts pile up here until Clear, so tests that loop over cases clear it in each
    // round.
    testing::MessageBoxWatcher watcher;
};

// Every control inside its frame and the dialog; the design's captions; the train and ID boxes
// read-only; the fixed choices listed and none chosen.
TEST_F(BookingDialogTest, FormShowsTheDesignsCaptionsAndChoices) {
    BookingDialog dialog(window, state, train);
    EXPECT_EQ(dialog.size(), QSize(718, 366));  // the journey's frames beside the designed ones
    EXPECT_EQ(dialog.windowTitle(), "预订车票");
    EXPECT_EQ(testing::ControlsOutOfPlace(dialog), QStringList());
    const std::vector<std::pair<const char*, const char*>> captions{
        {"分组框1", "当前选择车次信息"},
        {"透明标签1", "当前车次："},
        {"透明标签2", "出发日期："},
        {"透明标签3", "出发站："},
        {"透明标签4", "到达站："},
        {"分组框2", "选择乘客"},
        {"透明标签5", "乘客："},
        {"透明标签8", "票种："},
        {"透明标签6", "证件类型："},
        {"透明标签7", "证件号码："},
        {"透明标签9", "座位类型："},
        {"选择框1", "商务座"},
        {"选择框2", "一等座"},
        {"选择框3", "二等座"},
        {"选择框4", "软卧"},
        {"选择框5", "硬卧"},
        {"选择框6", "软座"},
        {"选择框7", "硬座"},
        {"选择框8", "无座"},
        {"透明标签10", "卧铺席位："},
        {"透明标签11", "高铁座位："},
        {"透明标签14", "仅限一、二等座"},
        {"透明标签12", "当前抢票顺序："},
        {"超级按钮1", "返回"},
        {"超级按钮2", "确认"},
    };
    for (const auto& [name, caption] : captions) {
        auto* control = Find<QWidget>(dialog, name);
        ASSERT_NE(control, nullptr);
        const QString expected = QString::fromUtf8(caption);
        if (auto* group = qobject_cast<QGroupBox*>(control)) {
            EXPECT_EQ(group->title(), expected) << name;
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), expected) << name;
        } else {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), expected) << name;
        }
    }
    for (const char* edit : {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5", "编辑框6"}) {
        EXPECT_FALSE(Find<QLineEdit>(dialog, edit)->isEnabled()) << edit;
    }
    const std::vector<std::pair<const char*, QStringList>> comboItems{
        {"组合框2", {"成人票(1)", "儿童票(2)", "学生票(3)", "残军票(4)"}},
        {"组合框3", {"上铺", "中铺", "下铺"}},
        {"组合框4", {"1A", "1B", "1C", "1D", "1F"}}};
    for (const auto& [name, items] : comboItems) {
        auto* combo = Find<QComboBox>(dialog, name);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        EXPECT_EQ(texts, items) << name;
        EXPECT_EQ(combo->currentIndex(), -1) << name;
    }
}

TEST_F(BookingDialogTest, CreationShowsTheTrainAndOffersThePassengers) {
    BookingDialog dialog(window, state, train);
    EXPECT_EQ(Text(dialog, "编辑框1"), "G101");
    EXPECT_EQ(Text(dialog, "编辑框2"), "2024-05-01");
    EXPECT_EQ(Text(dialog, "编辑框3"), "北京南");
    EXPECT_EQ(Text(dialog, "编辑框4"), "上海虹桥");

    auto* passengers = Find<QComboBox>(dialog, "组合框1");
    ASSERT_EQ(passengers->count(), 3);
    EXPECT_EQ(passengers->itemText(0), "张三(成人[1])");
    EXPECT_EQ(passengers->itemText(1), "李四(学生[3])");
    EXPECT_EQ(passengers->currentIndex(), -1);
    EXPECT_EQ(Text(dialog, "编辑框5"), "");
    EXPECT_EQ(Text(dialog, "编辑框6"), "");
    EXPECT_EQ(SeatOrder(dialog), "");
}

// The number shows masked as in every list, its tool tip too; the request keeps it whole.
// The dialog opens over the main window wherever it stands, not at the screen's corner.
TEST_F(BookingDialogTest, OpensCentredOverTheMainWindow) {
    const QRect room = window.screen()->availableGeometry();
    const QPoint centred = room.center() - window.frameGeometry().center() + window.pos();
    for (const QPoint shift : {QPoint(-30, -20), QPoint(30, 20)}) {
        window.move(centred + shift);
        BookingDialog dialog(window, state, train);
        const QPoint offset = dialog.geometry().center() - window.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << shift.x() << "," << shift.y();
    }
    // Near the screen's corner it stays whole on the screen.
    window.move(room.topLeft());
    BookingDialog dialog(window, state, train);
    EXPECT_TRUE(room.contains(dialog.geometry()) || dialog.width() > room.width());
    EXPECT_GE(dialog.x(), room.left());
    EXPECT_GE(dialog.y(), room.top());
}

TEST_F(BookingDialogTest, IdBoxesShowTheChosenPassengersOwnDocumentMasked) {
    BookingDialog dialog(window, state, train);
    const std::vector<std::pair<int, const char*>> choices{
        {2, "3101**********3456"}, {0, "1101**********1234"}, {1, "1101**********2345"}};
    for (const auto& [index, idNo] : choices) {
        Choose(dialog, "组合框1", index);
        EXPECT_EQ(Text(dialog, "编辑框5"), "二代身份证[1]") << index;
        EXPECT_EQ(Text(dialog, "编辑框6"), idNo) << index;
        const QString tip = Find<QLineEdit>(dialog, "编辑框6")->toolTip();
        EXPECT_TRUE(tip.isEmpty() || tip == QString::fromUtf8(idNo)) << index;
    }
}

TEST_F(BookingDialogTest, SeatOrderFollowsTheTicksAndUnticks) {
    BookingDialog dialog(window, state, train);
    // The steps build on each other. Ticking 5 then 3 gives 硬卧 → 二等座; unticking 5 leaves the rest
    // in place; ticking it again puts it last. The order is therefore that of the ticks, not of
    // the boxes on the form.
    const std::vector<std::pair<const char*, const char*>> steps{
        {"选择框5", "硬卧"},
        {"选择框3", "硬卧 → 二等座"},
        {"选择框5", "二等座"},
        {"选择框5", "二等座 → 硬卧"},
        {"选择框1", "二等座 → 硬卧 → 商务座"},
        {"选择框3", "硬卧 → 商务座"}};
    for (const auto& [box, order] : steps) {
        Click(dialog, box);
        EXPECT_EQ(SeatOrder(dialog), QString::fromUtf8(order)) << box;
    }
}

TEST_F(BookingDialogTest, ConfirmChecksInOrderThenAppendsTheRowAndTurnsToTheBookingPage) {
    BookingDialog dialog(window, state, train);
    dialog.show();
    Click(dialog, "超级按钮2");
    Choose(dialog, "组合框1", 2);
    Click(dialog, "超级按钮2");
    Choose(dialog, "组合框2", 2);
    Click(dialog, "超级按钮2");
    EXPECT_EQ(watcher.Texts(), (QStringList{"乘车人信息不完整,请重新确认！", "请选择车票类型！",
                                            "请选择座位类型！"}));
    EXPECT_EQ(state.grabList.RowCount(), 0);
    EXPECT_TRUE(dialog.isVisible());

    Click(dialog, "选择框7");
    Click(dialog, "选择框3");
    Click(dialog, "超级按钮2");
    EXPECT_EQ(watcher.Count(), 4);
    EXPECT_EQ(watcher.Texts().value(3), "该乘客不是学生，不能购买学生票");
    EXPECT_EQ(state.grabList.RowCount(), 0);
    Choose(dialog, "组合框2", 0);
    Click(dialog, "超级按钮2");
    EXPECT_EQ(watcher.Count(), 4);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(state.grabList.RowCount(), 1);
    const GrabRow expected{"G101",
                           "北京南",
                           "上海虹桥",
                           "2024-05-01",
                           "张三(成人[1])",
                           "成人票(1)",
                           "3101**********3456",
                           "硬座 → 二等座",
                           ""};
    EXPECT_EQ(GrabRowCells(testing::RequestOf(state.grabList.Rows().front())), expected);
    // The request holds the chosen passenger's own record, not a text made of it.
    EXPECT_EQ(testing::RequestOf(state.grabList.Rows().front()).passenger,
              state.passengerList.Get().at(2));
    EXPECT_EQ(testing::RequestOf(state.grabList.Rows().front()).ticketType, TicketType::kAdult);
    EXPECT_EQ(window.Controls().pages->currentIndex(), 1);
}

// Enter is 确认 wherever the focus is, even on 返回: a complete entry becomes a row, an incomplete
// one gets the button's message and stays as it was; Escape is 返回.
TEST_F(BookingDialogTest, EnterConfirmsAndEscapeGoesBack) {
    const auto fill = [](BookingDialog& dialog, bool withSeatClass) {
        Choose(dialog, "组合框1", 0);
        Choose(dialog, "组合框2", 0);
        if (withSeatClass) {
            Click(dialog, "选择框3");
        }
    };
    int day = 0;
    for (const char* focus : {"超级按钮1", "组合框1", "选择框3", "超级按钮2"}) {
        SCOPED_TRACE(focus);
        watcher.Clear();
        train.travelDate =
            testing::TestDate("2024-05-0" + std::to_string(++day));  // a row of its own each time
        const int rowsBefore = state.grabList.RowCount();
        BookingDialog incomplete(window, state, train);
        incomplete.show();
        fill(incomplete, false);
        auto* focused = Find<QWidget>(incomplete, focus);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(watcher.Texts(), QStringList{"请选择座位类型！"});
        EXPECT_TRUE(incomplete.isVisible());
        EXPECT_EQ(Find<QComboBox>(incomplete, "组合框1")->currentIndex(), 0);
        EXPECT_EQ(Find<QComboBox>(incomplete, "组合框2")->currentIndex(), 0);
        EXPECT_EQ(state.grabList.RowCount(), rowsBefore);

        // The same dialog, completed: Enter (either key) adds the row.
        Click(incomplete, "选择框3");
        QTest::keyClick(focused, focused == Find<QWidget>(incomplete, "组合框1") ? Qt::Key_Enter
                                                                                 : Qt::Key_Return);
        EXPECT_EQ(watcher.Count(), 1);
        EXPECT_EQ(incomplete.result(), QDialog::Accepted);
        EXPECT_FALSE(incomplete.isVisible());
        ASSERT_EQ(state.grabList.RowCount(), rowsBefore + 1);
        ASSERT_GT(state.grabList.Rows().size(), static_cast<std::size_t>(rowsBefore));
        EXPECT_EQ(testing::RequestOf(state.grabList.Rows().at(static_cast<std::size_t>(rowsBefore)))
                      .seats,
                  (std::vector<SeatWish>{{"二等座", ""}}));
    }

    BookingDialog dialog(window, state, train);
    dialog.show();
    fill(dialog, true);
    QTest::keyClick(Find<QWidget>(dialog, "组合框2"), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(state.grabList.RowCount(), 4);  // the four Enter rows only
}

// The service refuses a student ticket for anyone but a student, on every attempt.
TEST_F(BookingDialogTest, StudentTicketOnlyForAStudent) {
    struct Case {
        int passenger;
        int ticketType;
        bool accepted;
    };
    const std::vector<Case> cases{
        {0, 2, false}, {2, 2, false}, {1, 2, true}, {1, 0, true}, {0, 0, true}};
    for (const Case& c : cases) {
        watcher.Clear();
        for (const GrabListRow& row : state.grabList.Rows()) {
            state.grabList.RemoveRow(row.id);
        }
        BookingDialog dialog(window, state, train);
        Choose(dialog, "组合框1", c.passenger);
        Choose(dialog, "组合框2", c.ticketType);
        Click(dialog, "选择框3");
        Click(dialog, "超级按钮2");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.passenger;
        EXPECT_EQ(watcher.Texts(),
                  c.accepted ? QStringList{} : QStringList{"该乘客不是学生，不能购买学生票"})
            << c.passenger << " " << c.ticketType;
        EXPECT_EQ(state.grabList.Rows().size(), c.accepted ? 1u : 0u);
    }
}

// What cannot work is refused with the reason, the row not added: the same passenger, train,
// date and class twice; a seat letter for a class the train does not have; a seat letter for a
// party its row cannot hold. Steps run in order on one list.
TEST_F(BookingDialogTest, RefusesRowsThatCannotWork) {
    std::vector<PassengerRecord> five;
    for (int n = 1; n <= 5; ++n) {
        five.push_back(Passenger(("乘客" + std::to_string(n)).c_str(),
                                 ("11010119900101000" + std::to_string(n)).c_str()));
    }
    five.push_back(Passenger("乘客1", "110101199001019999"));  // the same name, another person
    state.passengerList.Set(five);
    // The train as the query listed it: a class counts as there unless its count is empty or
    // "--", sold out ("无") or not.
    TrainRecord record;
    record.trainCode = "G101";
    record.fromStationName = "北京南";
    record.fromStationCode = "VNP";
    record.toStationName = "上海虹桥";
    record.toStationCode = "AOH";
    record.businessCount = "--";
    record.secondClassCount = "无";
    record.noSeatCount = "12";
    const GrabTrain secondOnly = GrabTrainOf(record, testing::TestDate("2024-05-01"));
    ASSERT_EQ(secondOnly.seatClasses, (std::vector<std::string>{"二等座", "无座"}));
    GrabTrain both = train;
    both.seatClasses = {"一等座", "二等座"};
    struct Step {
        const char* what;
        const GrabTrain* train;
        int passenger;
        const char* seatBox;  // 选择框1 商务座, 选择框2 一等座, 选择框3 二等座
        int seatLetter;       // index in 组合框4, -1 for none
        const char* refusal;  // empty: added
    };
    const std::vector<Step> steps{
        {"first row", &both, 0, "选择框3", -1, ""},
        {"the same again", &both, 0, "选择框3", -1, "乘客1的2024-05-01 G101 二等座已在抢票列表中"},
        {"the same with a seat letter", &both, 0, "选择框3", 3,
         "乘客1的2024-05-01 G101 二等座已在抢票列表中"},
        {"another class of the same train", &both, 0, "选择框1", -1, ""},
        {"another person of the same name", &both, 5, "选择框3", -1, ""},
        {"a letter for a class the train lacks", &secondOnly, 1, "选择框2", 0,
         "G101次列车没有一等座，不能选座"},
        {"the class the train lacks, no letter", &secondOnly, 1, "选择框1", -1, ""},
        {"a letter for a class the train has", &secondOnly, 2, "选择框3", 3, ""},
        {"first class with a letter: one", &both, 3, "选择框2", 0, ""},
        {"first class: two", &both, 4, "选择框2", -1, ""},
        {"first class: three", &both, 2, "选择框2", -1, ""},
        {"first class: four", &both, 1, "选择框2", -1, ""},
        {"first class: a fifth, with a letter asked", &both, 0, "选择框2", -1,
         "一等座每排只有4个座位，5位同行乘客选座后不能坐在同一排"},
    };
    int rows = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        watcher.Clear();
        BookingDialog dialog(window, state, *step.train);
        Choose(dialog, "组合框1", step.passenger);
        Choose(dialog, "组合框2", 0);
        Choose(dialog, "组合框4", step.seatLetter);
        Click(dialog, step.seatBox);
        Click(dialog, "超级按钮2");
        const QString refusal = QString::fromUtf8(step.refusal);
        EXPECT_EQ(watcher.Texts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        rows += refusal.isEmpty() ? 1 : 0;
        // Each added entry is one passenger's request of a journey (a party's join one).
        int requests = 0;
        for (const GrabListRow& row : state.grabList.Rows()) {
            requests += static_cast<int>(row.journey.travellers.size() *
                                         ListedAlternatives(row.journey).size());
        }
        EXPECT_EQ(requests, rows);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, refusal.isEmpty());
    }
}

// The seat letter goes with 一等座 and 二等座, the berth with 硬卧; the label shows the order as
// it will be tried, following the boxes.
TEST_F(BookingDialogTest, SeatLetterGoesWithFirstAndSecondClassAndTheBerthWithHardSleeper) {
    BookingDialog dialog(window, state, train);
    dialog.show();
    Choose(dialog, "组合框1", 2);
    Choose(dialog, "组合框2", 0);
    for (const char* box : {"选择框5", "选择框3", "选择框2", "选择框7"}) {
        Click(dialog, box);
    }
    EXPECT_EQ(SeatOrder(dialog), QStringLiteral("硬卧 → 二等座 → 一等座 → 硬座"));
    Choose(dialog, "组合框3", 2);
    Choose(dialog, "组合框4", 3);
    EXPECT_EQ(SeatOrder(dialog), QStringLiteral("硬卧(下铺) → 二等座(1D) → 一等座(1D) → 硬座"));
    Click(dialog, "超级按钮2");
    ASSERT_EQ(state.grabList.RowCount(), 1);
    EXPECT_EQ(GrabRowCells(testing::RequestOf(state.grabList.Rows().front()))[7],
              "硬卧(下铺) → 二等座(1D) → 一等座(1D) → 硬座");
    EXPECT_EQ(testing::RequestOf(state.grabList.Rows().front()).seats,
              (std::vector<SeatWish>{
                  {"硬卧", "", Berth::kLower}, {"二等座", "1D"}, {"一等座", "1D"}, {"硬座", ""}}));
}

// 软卧's order takes no berth wish: with a berth chosen the label says so, and the row asks for
// none, while 硬卧 of the same row keeps its berth.
TEST_F(BookingDialogTest, ASleeperThatTakesNoBerthWishSaysSo) {
    BookingDialog dialog(window, state, train);
    dialog.show();
    Choose(dialog, "组合框1", 0);
    Choose(dialog, "组合框2", 0);
    Click(dialog, "选择框4");
    EXPECT_EQ(SeatOrder(dialog), QStringLiteral("软卧"));
    Choose(dialog, "组合框3", 0);
    EXPECT_EQ(SeatOrder(dialog), QStringLiteral("软卧(不能选铺位)"));
    Click(dialog, "选择框5");
    EXPECT_EQ(SeatOrder(dialog), QStringLiteral("软卧(不能选铺位) → 硬卧(上铺)"));
    Click(dialog, "超级按钮2");
    ASSERT_EQ(state.grabList.RowCount(), 1);
    EXPECT_EQ(testing::RequestOf(state.grabList.Rows().front()).seats,
              (std::vector<SeatWish>{{"软卧", ""}, {"硬卧", "", Berth::kUpper}}));
    EXPECT_EQ(GrabRowCells(testing::RequestOf(state.grabList.Rows().front()))[7],
              "软卧 → 硬卧(上铺)");
}

// A train that lacks its code, date or a station is refused whole, whichever part is missing.
TEST_F(BookingDialogTest, ATrainMissingAPartIsIncomplete) {
    const GrabTrain whole = train;
    const std::vector<std::pair<const char*, void (*)(GrabTrain&)>> cases{
        {"train code", [](GrabTrain& t) { t.trainCode.clear(); }},
        {"date", [](GrabTrain& t) { t.travelDate = {}; }},
        {"from station", [](GrabTrain& t) { t.from = {}; }},
        {"to station", [](GrabTrain& t) { t.to = {}; }},
    };
    for (const auto& [part, drop] : cases) {
        SCOPED_TRACE(part);
        watcher.Clear();
        train = whole;
        drop(train);
        BookingDialog dialog(window, state, train);
        Choose(dialog, "组合框1", 0);
        Choose(dialog, "组合框2", 0);
        Click(dialog, "选择框3");
        Click(dialog, "超级按钮2");
        EXPECT_EQ(watcher.Texts(), QStringList{"列车信息不完整,请重新确认！"});
        EXPECT_EQ(state.grabList.RowCount(), 0);
    }
}

TEST_F(BookingDialogTest, BackAddsNothingAndTheNextOpeningStartsEmpty) {
    {
        BookingDialog dialog(window, state, train);
        Choose(dialog, "组合框1", 0);
        Choose(dialog, "组合框2", 0);
        Click(dialog, "选择框3");
        Click(dialog, "超级按钮1");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(state.grabList.RowCount(), 0);
    EXPECT_EQ(window.Controls().pages->currentIndex(), 0);

    BookingDialog next(window, state, train);
    EXPECT_EQ(SeatOrder(next), "");
    EXPECT_FALSE(Find<QCheckBox>(next, "选择框3")->isChecked());
    EXPECT_EQ(Find<QComboBox>(next, "组合框1")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(next, "组合框1")->count(), 3);
}

// A second confirmation of the same entry would grab the same ticket twice: it is refused.
TEST_F(BookingDialogTest, TheSameEntryTwiceIsRefused) {
    for (int opening = 0; opening < 2; ++opening) {
        BookingDialog dialog(window, state, train);
        Choose(dialog, "组合框1", 1);
        Choose(dialog, "组合框2", 0);
        Click(dialog, "选择框8");
        Click(dialog, "超级按钮2");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, opening == 0);
    }
    ASSERT_EQ(state.grabList.RowCount(), 1);
    EXPECT_EQ(GrabRowCells(testing::RequestOf(state.grabList.Rows().front()))[7], "无座");
    EXPECT_EQ(watcher.Texts(), QStringList{"李四的2024-05-01 G101 无座已在抢票列表中"});
}

// The journey's boxes: a sixth passenger is refused and stays unticked; a past date is refused
// with the reason, a date past the sale period listed as waiting for its opening; the round's
// cost follows the dates; the presale period starts from the setting and an accepted journey
// keeps the one it was booked with for the next opening.
TEST_F(BookingDialogTest, JourneyBoxesRefuseWithTheReasonAndCountTheRound) {
    std::vector<PassengerRecord> six;
    for (int n = 1; n <= 6; ++n) {
        six.push_back(Passenger(("乘客" + std::to_string(n)).c_str(),
                                ("11010119900101000" + std::to_string(n)).c_str()));
    }
    state.passengerList.Set(six);
    state.presaleDays = 10;
    BookingDialog dialog(window, state, train);
    dialog.show();
    const BookingDialogControls& c = dialog.Controls();
    EXPECT_EQ(c.presaleDaysBox->value(), 10);
    for (int n = 0; n < 6; ++n) {
        c.travellerList->topLevelItem(n)->setCheckState(0, Qt::Checked);
        c.ticketTypeCombo->setCurrentIndex(0);
    }
    EXPECT_EQ(watcher.Texts(), QStringList{"一个行程最多5位乘客同行，不能再添加乘客6"});
    EXPECT_EQ(c.travellerList->topLevelItem(5)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dialog.Choices().Travellers().size(), 5u);
    EXPECT_EQ(c.passengerCombo->currentText(), "乘客5(成人[1])");  // still the fifth
    EXPECT_EQ(c.roundCostLabel->text(), "每轮查询 1 次");

    watcher.Clear();
    const QDate today = ServiceNow().date();
    c.dateBox->setDate(today.addDays(-1));
    c.addDateButton->click();
    EXPECT_EQ(watcher.Count(), 1);
    EXPECT_TRUE(watcher.Texts().value(0).contains("已过去"))
        << watcher.Texts().value(0).toStdString();
    EXPECT_EQ(c.dateList->topLevelItemCount(), 1);

    const QDate later = today.addDays(12);  // on sale 10 days ahead: opens 3 days from today
    c.dateBox->setDate(later);
    const QString opens = QStringLiteral("未开售：%1月%2日 起售")
                              .arg(today.addDays(3).month())
                              .arg(today.addDays(3).day());
    EXPECT_EQ(c.dateBoxHint->text(), opens);
    c.addDateButton->click();
    ASSERT_EQ(c.dateList->topLevelItemCount(), 2);
    EXPECT_EQ(c.dateList->topLevelItem(1)->text(1), opens);
    EXPECT_EQ(c.roundCostLabel->text(), "每轮查询 2 次");
    c.saleTimeBox->setTime(QTime(15, 30));  // the station's sale hour, as the traveller knows it
    EXPECT_EQ(c.dateList->topLevelItem(1)->text(1),
              QString(opens).replace(QStringLiteral(" 起售"), QStringLiteral(" 15:30 起售")));
    c.presaleDaysBox->setValue(15);  // a longer period has it on sale
    EXPECT_EQ(c.dateList->topLevelItem(1)->text(1), "已开售");

    Click(dialog, "选择框3");
    Click(dialog, "超级按钮2");
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << watcher.Texts().join(' ').toStdString();
    ASSERT_TRUE(dialog.BookedJourney().has_value());
    EXPECT_EQ(dialog.BookedJourney()->saleOpening,
              (SaleOpening{15, std::chrono::minutes(15 * 60 + 30)}));
    EXPECT_EQ(state.presaleDays, 15);
    ASSERT_EQ(state.grabList.RowCount(), 1);  // one journey: 5 travellers x 2 dates x 1 train
    EXPECT_EQ(state.grabList.Rows()[0].journey, *dialog.BookedJourney());
}

// Where the station list names the cities (its current form), two trains on two stations of each
// city widen to one query of the cities' own stations; each train keeps its own stations.
TEST_F(BookingDialogTest, AStationListNamingTheCitiesWidensThePairs) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile kept(QDir(folder.path()).filePath("station_name.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(QStringLiteral("1.0\r\n"
                              "bjn|北京南|VNP|beijingnan|bjn|0|0357|北京|||\r\n"
                              "bjp|北京|BJP|beijing|bj|1|0357|北京|||\r\n"
                              "aoh|上海虹桥|AOH|shanghaihongqiao|shhq|2|0712|上海|||\r\n"
                              "sha|上海|SHH|shanghai|sh|3|0712|上海|||")
                   .toUtf8());
    kept.close();
    ASSERT_TRUE(state.client.UseKeptStationTable(folder.path().toStdString()));
    const JourneyTrain g101{"G101", {{"北京南", "VNP"}, {"上海虹桥", "AOH"}}, "06:44"};
    const JourneyTrain t109{"T109", {{"北京", "BJP"}, {"上海", "SHH"}}, "19:33"};
    const StationPair cities{{"北京", "BJP"}, {"上海", "SHH"}};
    BookingDialog dialog(
        window, state,
        JourneyOffer{{g101, t109}, {g101, t109}, ReadDateText("2027-01-03"), cities});
    const BookingDialogControls& c = dialog.Controls();
    ASSERT_TRUE(c.cityBox->isEnabled());
    EXPECT_EQ(c.cityBox->text(), "扩展到同城车站：北京→上海");
    EXPECT_EQ(c.roundCostLabel->text(), "每轮查询 2 次");
    c.cityBox->click();
    EXPECT_EQ(c.roundCostLabel->text(), "每轮查询 1 次");
    const GrabJourney journey = dialog.Choices().Journey();
    EXPECT_EQ(journey.queryPairs, std::vector<StationPair>{cities});
    EXPECT_EQ(journey.trains, (std::vector<JourneyTrain>{g101, t109}));

    // The built-in list names no city: nothing to widen.
    AppState plain("https://127.0.0.1:9");
    BookingDialog unnamed(window, plain, train);
    EXPECT_FALSE(unnamed.Controls().cityBox->isEnabled());
}

}  // namespace
}  // namespace lunvex
