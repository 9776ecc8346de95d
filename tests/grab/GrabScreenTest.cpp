// The booking page: the list view shows the grab list through its table model, and what
// workers tell from their threads reaches the widgets on the UI thread, in order and complete.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTreeView>
#include <thread>

#include "GrabRows.h"
#include "JourneyFixture.h"
#include "grab/GrabEngine.h"
#include "grab/GrabListFile.h"
#include "grab/OrderNotice.h"
#include "support/MessageBoxWatcher.h"
#include "ui/AppState.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/AvailabilityGrid.h"
#include "ui/grab/AvailabilityGridModel.h"
#include "ui/grab/GrabListTableModel.h"
#include "ui/grab/GrabScreen.h"
#include "ui/grab/GrabSettingsPanel.h"
#include "ui/grab/JourneyDetailsView.h"
#include "ui/grab/JourneyDetailsWindow.h"
#include "util/ProfileSaver.h"

namespace lunvex {
namespace {

const QString kWelcomeLine = QStringLiteral("欢迎使用本软件，请多提意见！\r\n");
constexpr int kStatus = static_cast<int>(GrabListColumn::kStatus);

// Processes events until `done` holds (false after 5 s).
template <typename Done>
bool ProcessEventsUntil(Done done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

class GrabScreenTest : public ::testing::Test {
protected:
    GrabScreenTest() : state("https://127.0.0.1:9") {}

    MainWindow& Window() {
        if (!window) {
            window = std::make_unique<MainWindow>(state);
        }
        return *window;
    }
    const MainWindowControls& Controls() { return Window().Controls(); }
    GrabScreen& Screen() { return *Window().findChild<GrabScreen*>(); }
    QTreeView& List() { return *Controls().grabList; }
    int ShownRows() { return List().model()->rowCount(); }
    QString Cell(int row, int column) {
        return List().model()->index(row, column).data().toString();
    }
    QString Log() { return Controls().grabLog->RawText(); }
    QPushButton& StartButton() { return *Controls().startGrabButton; }
    QPushButton& StopButton() { return *Controls().stopGrabButton; }

    // Declared before the window, so it is destroyed after it: the window refers to this state for
    // as long as it lives.
    AppState state;
    std::unique_ptr<MainWindow> window;
};

QStringList RowTexts(const QTreeView& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        texts << list.model()->index(row, column).data().toString();
    }
    return texts;
}

TEST_F(GrabScreenTest, ListViewShowsTheGrabList) {
    testing::RowSpec first;
    state.grabList.AppendRow(testing::MakeRow(first));  // before the window exists
    Window();
    testing::RowSpec second;
    second.train = "D2";
    second.seats = {{"硬卧", ""}, {"二等座", ""}};
    state.grabList.AppendRow(testing::MakeRow(second));  // on the UI thread
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownRows() == 2; }));

    std::thread([&] {
        testing::RowSpec third;
        third.train = "K3";
        state.grabList.AppendRow(testing::MakeRow(third));
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownRows() == 3; }));

    EXPECT_EQ(RowTexts(List(), 1),
              (QStringList{"D2", "北京南", "上海虹桥", "2024-05-01", "张三(成人[1])", "成人票(1)",
                           "1101**********1234", "硬卧 → 二等座", ""}));
    EXPECT_EQ(Cell(0, 0), "G101");
    EXPECT_EQ(Cell(2, 0), "K3");
    // Every cell carries its whole text as its tool tip.
    const QModelIndex seats = List().model()->index(1, static_cast<int>(GrabListColumn::kSeats));
    EXPECT_EQ(seats.data(Qt::ToolTipRole).toString(), "硬卧 → 二等座");
    EXPECT_EQ(List().model()->headerData(kStatus, Qt::Horizontal).toString(), "状态");
}

// The table model against Qt's own checks, while rows are added from several threads, removed
// and moved: every change is applied on the UI thread as a consistent model.
TEST(GrabListTableModelTest, StaysAConsistentModelThroughAddsMovesAndRemovals) {
    GrabListModel list;
    std::vector<GrabRowId> early;
    for (int i = 0; i < 5; ++i) {
        early.push_back(list.AppendRow(testing::MakeRow({})));
    }
    GrabListTableModel model(list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy applied(&model, &GrabListTableModel::changesApplied);
    std::vector<std::thread> adders;
    for (int t = 0; t < 4; ++t) {
        adders.emplace_back([&list] {
            for (int i = 0; i < 25; ++i) {
                const GrabRowId row = list.AppendRow(testing::MakeRow({}));
                list.SetState(row, {RowStatus::kGrabbing, {}});
            }
        });
    }
    for (std::thread& adder : adders) {
        adder.join();
    }
    ASSERT_TRUE(list.RemoveRow(early[1]));
    ASSERT_TRUE(list.SetState(early[3], {RowStatus::kInParty, {}, early[4]}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return model.rowCount() == 104; }));
    EXPECT_EQ(applied.count(), 1) << "every change so far is applied in one go";

    EXPECT_EQ(model.RowNumberOf(early[4]), 4) << "the rows below the removed one moved up";
    EXPECT_EQ(model.IndexOf(early[3], GrabListColumn::kStatus).data().toString(), "同行：第4行");
    ASSERT_TRUE(list.RemoveRow(early[0]));
    model.ApplyPendingChanges();
    EXPECT_EQ(model.IndexOf(early[3], GrabListColumn::kStatus).data().toString(), "同行：第3行")
        << "a row named by number is named anew";
    EXPECT_FALSE(model.IndexOf(early[0]).isValid());
    for (int row = 4; row < model.rowCount(); ++row) {
        EXPECT_EQ(model.index(row, kStatus).data().toString(), "抢票中") << row;
    }
}

TEST_F(GrabScreenTest, LinesFromManyThreadsArriveCompleteAndInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    Window();
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int line = 0; line < kLines; ++line) {
                Screen().AppendLog(std::to_string(t) + ":" + std::to_string(line) + "\r\n");
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Log().count(QStringLiteral("\r\n")) == kThreads * kLines + 1; }));

    QStringList lines = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.takeFirst() + "\r\n", kWelcomeLine);
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const int thread = line.section(':', 0, 0).toInt();
        ASSERT_EQ(line.section(QLatin1Char(':'), 1, 1).toInt(), next[static_cast<size_t>(thread)])
            << line.toStdString();
        ++next[static_cast<size_t>(thread)];
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

// The page composes its lines from what the engine tells.
TEST_F(GrabScreenTest, EventsFromWorkersBecomeTheTryCountAndTheLogLines) {
    Window();
    GrabRequest request = testing::MakeRow({});
    std::thread([&] {
        Screen().OnGrabEvent(TryCounted{41});
        Screen().OnGrabEvent(TryCounted{42});
        Screen().OnGrabEvent(OrderRefused{{}, request, OrderStep::kQueueConfirm, "系统繁忙"});
        Screen().OnGrabEvent(OrderConcluded{true,
                                            {request},
                                            "二等座",
                                            {},
                                            {},
                                            *ReadDateText("2024-05-01"),
                                            {"G101", {request.from, request.to}},
                                            "E1"});
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Log().contains("购票成功"); }));
    EXPECT_EQ(Controls().tryCountLabel->text(), "尝试次数：42");
    EXPECT_EQ(Log(), kWelcomeLine +
                         "下单失败!日期：2024-05-01,车次：G101,购票人：张三,原因："
                         "确认进入队列失败!失败原因:系统繁忙\r\n"
                         "购票成功!日期：2024-05-01,车次：G101,购票人：张三,席别：二等座\r\n"
                         "已下单 张三：5月1日 G101 北京南→上海虹桥 二等座，订单号：E1\r\n");
}

// A worker moves its rows in the list; the cell shows the state the list holds, so a late report
// the list refused (grabbing after the order) never shows.
TEST_F(GrabScreenTest, RowStatesFromWorkersLandInTheStatusColumn) {
    Window();
    const GrabRowId first = state.grabList.AppendRow(testing::MakeRow({}));
    const GrabRowId second = state.grabList.AppendRow(testing::MakeRow({}));
    std::thread([&] {
        const std::vector<std::pair<GrabRowId, RowState>> moves{
            {second, {RowStatus::kGrabbing, {}}},
            {first, {RowStatus::kInParty, {}, second}},
            {GrabRowId{99}, {RowStatus::kGrabbing, {}}},  // no such row
            {second, {RowStatus::kOrdered, "E123456789"}},
            {second, {RowStatus::kGrabbing, {}}},  // refused by the list: the order stays
        };
        for (const auto& [row, rowState] : moves) {
            state.grabList.SetState(row, rowState);
        }
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Cell(1, kStatus).isEmpty(); }));
    EXPECT_EQ(Cell(1, kStatus), "已下单：E123456789");
    EXPECT_EQ(Cell(0, kStatus), "同行：第2行");
    EXPECT_EQ(ShownRows(), 2);
}

// A row that waits out a throttling pause counts it down in its 状态 cell, once a second, and
// says the probe goes once the pause is over.
TEST_F(GrabScreenTest, AThrottlingPauseCountsDownInTheStatusColumn) {
    Window();
    const GrabRowId row = state.grabList.AppendRow(testing::MakeRow({}));
    const RowState paused{RowStatus::kThrottled,
                          {},
                          {},
                          OrderStep::kNone,
                          std::chrono::steady_clock::now() + std::chrono::milliseconds(3500)};
    ASSERT_TRUE(state.grabList.SetState(row, {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(state.grabList.SetState(row, paused));
    const auto cell = [&] { return Cell(0, kStatus); };
    const auto counting = [&](const QString& text) {
        return text.startsWith("查询过于频繁，") && text.endsWith("秒后继续");
    };
    ASSERT_TRUE(ProcessEventsUntil([&] { return counting(cell()); })) << cell().toStdString();
    const QString first = cell();
    EXPECT_TRUE(first == "查询过于频繁，4秒后继续" || first == "查询过于频繁，3秒后继续")
        << first.toStdString();
    EXPECT_TRUE(ProcessEventsUntil([&] { return counting(cell()) && cell() < first; }))
        << cell().toStdString();  // one second less: the digit is the only difference
    EXPECT_TRUE(ProcessEventsUntil([&] { return cell() == "查询过于频繁，试查中"; }))
        << cell().toStdString();
}

// Both buttons follow one activity: idle at first (停止抢票 too), running while grabbing. Without
// a sign-in grabbing says so once (no lost session); with nothing to grab it says why, as the
// phone is told, and the buttons are idle again.
TEST_F(GrabScreenTest, StartAndStopButtonsDriveTheEngine) {
    Window();
    EXPECT_TRUE(StartButton().isEnabled());
    EXPECT_FALSE(StopButton().isEnabled()) << "nothing runs yet";
    StartButton().click();
    // The lines come from the engine's events, queued to the UI thread: wait for the last one.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return StartButton().isEnabled() && Log().contains(QStringLiteral("抢票列表中已没有"));
    })) << Log().toStdString();
    EXPECT_EQ(Log(), kWelcomeLine + QStringLiteral("未登录：继续查询，登录后下单\r\n"
                                                   "抢票列表中已没有要抢的车票。\r\n"));
    EXPECT_EQ(Screen().Engine().LiveWorkerCount(), 0);
    EXPECT_FALSE(StopButton().isEnabled());

    state.grabList.AppendRow(testing::MakeRow({}));
    StartButton().click();
    EXPECT_TRUE(StopButton().isEnabled());
    EXPECT_FALSE(StartButton().isEnabled());
    EXPECT_EQ(Screen().CurrentActivity(), GrabScreen::Activity::kRunning);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Log().contains(QStringLiteral("抢票开始！")); }));
    EXPECT_FALSE(StartButton().isEnabled());
    StopButton().click();
    EXPECT_TRUE(StartButton().isEnabled());
    EXPECT_FALSE(StopButton().isEnabled());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Log().endsWith(QStringLiteral("抢票已停止！\r\n")); }));
    EXPECT_EQ(Log().count(QStringLiteral("抢票结束")), 0) << "stopped, not ended";
}

// Opens the grab list's right-click menu on `row` and gives its action named `text`.
QAction* ActionOnRow(QTreeView& list, int row, const QString& text = QStringLiteral("删除")) {
    const QPoint point = list.visualRect(list.model()->index(row, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, list.viewport()->mapToGlobal(point));
    QApplication::sendEvent(list.viewport(), &event);
    auto* menu = list.findChild<QMenu*>(QStringLiteral("grabRowMenu"));
    if (menu == nullptr || !menu->isVisible()) {
        return nullptr;
    }
    menu->hide();
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

void PressDeleteOn(QTreeView& list, int row) {
    list.setCurrentIndex(list.model()->index(row, 0));
    QTest::keyClick(&list, Qt::Key_Delete);
}

TEST_F(GrabScreenTest, RowsAreRemovedByMenuAndDeleteKeyAndTheOthersKeepTheirIds) {
    std::vector<GrabRowId> rows;
    for (const char* train : {"G1", "G2", "G3"}) {
        testing::RowSpec spec;
        spec.train = train;
        rows.push_back(state.grabList.AppendRow(testing::MakeRow(spec)));
    }
    Window().show();
    QAction* remove = ActionOnRow(List(), 1);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(ShownRows(), 2) << "the row is gone at once";
    PressDeleteOn(List(), 0);

    ASSERT_EQ(ShownRows(), 1);
    EXPECT_EQ(Cell(0, 0), "G3");
    ASSERT_EQ(state.grabList.Rows().size(), 1U);
    EXPECT_EQ(state.grabList.Rows()[0].id, rows[2]);
    // A state of G3's row still lands on G3.
    ASSERT_TRUE(state.grabList.SetState(rows[2], {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Cell(0, kStatus) == "抢票中"; }));
}

// The journey's details open from its line and follow that journey's changes only: a query's
// counts reach the grid's cell, an unpaid order of another journey its state; removing the
// journey closes them.
JourneyDetailsWindow* OpenDetails(MainWindow& window) {
    return ProcessEventsUntil([&] { return window.findChild<JourneyDetailsWindow*>() != nullptr; })
               ? window.findChild<JourneyDetailsWindow*>()
               : nullptr;
}

QString GridCell(const JourneyDetailsWindow& details, int date, int train) {
    return details.View().Grid().Model().index(date, train).data().toString();
}

TEST_F(GrabScreenTest, JourneyDetailsOpenOnTheLineAndFollowItsProgress) {
    const GrabRowId other = state.grabList.AppendRow(testing::MakeRow({}));
    const GrabRowId journey = state.grabList.AppendJourney(testing::HolidayJourney());
    Window().show();
    for (int page = 0; page < Controls().pages->count(); ++page) {
        if (Controls().pages->widget(page)->isAncestorOf(&List())) {
            Controls().pages->setCurrentIndex(page);
        }
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    ASSERT_TRUE(List().isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownRows() == 2; }));
    const QPoint line = List().visualRect(List().model()->index(1, 0)).center();
    // The click and the double click, as the window system hands them to the list.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, line);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, line, List().viewport()->mapToGlobal(line),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &doubleClick);
    JourneyDetailsWindow* details = OpenDetails(Window());
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    EXPECT_FALSE(details->isModal());
    EXPECT_EQ(details->windowTitle(), "行程详情");
    EXPECT_EQ(details->Journey(), journey);
    EXPECT_EQ(details->View().Headline(), "张三、李四  北京南→上海虹桥");
    EXPECT_EQ(GridCell(*details, 1, 1), "");

    ASSERT_TRUE(state.grabList.UpdateProgress(
        journey, [](JourneyProgress& progress) { progress = testing::HolidayProgress(); }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return GridCell(*details, 1, 1) == "有/12"; }));
    // Another journey's move leaves these details as they are; this one's state reaches them.
    ASSERT_TRUE(state.grabList.SetState(other, {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(state.grabList.SetState(journey, {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(state.grabList.SetState(journey, {RowStatus::kHeldByUnpaid, "E123456789"}));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return details->View().StateText() == "待支付：订单 E123456789 付款或取消后继续"; }));

    // Enter on the line raises the same window; the row menu has the item too.
    List().setCurrentIndex(List().model()->index(1, 0));
    QTest::keyClick(&List(), Qt::Key_Return);
    EXPECT_EQ(Window().findChildren<JourneyDetailsWindow*>().size(), 1);
    EXPECT_NE(ActionOnRow(List(), 1, QStringLiteral("行程详情")), nullptr);

    QPointer<JourneyDetailsWindow> watched(details);
    Screen().RemoveRow(journey);
    EXPECT_TRUE(ProcessEventsUntil([&] { return watched.isNull(); }))
        << "the removed journey's details close";
}

// A list read at start with an ordered journey: its order, maybe unpaid, holds the others.
TEST_F(GrabScreenTest, AKeptOrderHoldsTheOtherJourneysOnceTheListIsRead) {
    const GrabRowId ordered =
        state.grabList.AppendRow(testing::MakeRow({}), {RowStatus::kOrdered, "E1"});
    testing::RowSpec other;
    other.train = "G7";
    const GrabRowId waiting = state.grabList.AppendRow(testing::MakeRow(other));
    EXPECT_EQ(Screen().Engine().UnpaidOrderHolding(waiting), "E1");
    EXPECT_EQ(Screen().Engine().UnpaidOrderHolding(ordered), std::nullopt);
}

TEST_F(GrabScreenTest, ARowIsNotRemovedWhileItsWorkerRuns) {
    state.grabList.AppendRow(testing::MakeRow({}));
    Window().show();
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 1; }));

    QAction* remove = ActionOnRow(List(), 0);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    PressDeleteOn(List(), 0);
    EXPECT_EQ(ShownRows(), 1);
    EXPECT_EQ(state.grabList.Rows().size(), 1U);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Log().contains(QStringLiteral("该行正在抢票，不能删除，请先停止抢票！\r\n"));
    }));

    StopButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));
    PressDeleteOn(List(), 0);
    EXPECT_EQ(ShownRows(), 0);
    EXPECT_TRUE(state.grabList.Rows().empty());
}

// An order marks its rows done in the list (and so in the kept file); a window opened on that list
// again shows the mark and does not grab the row; 重新抢票 while grabbing is stopped makes the row
// waiting, and it grabs at the next start, not before.
TEST_F(GrabScreenTest, AnOrderMarksItsRowsDoneAcrossARestartUntilRegrabbed) {
    const GrabRowId first = state.grabList.AppendRow(testing::MakeRow({}));
    testing::RowSpec secondSpec;
    secondSpec.train = "D2";
    secondSpec.date = "2024-05-02";
    const GrabRowId second = state.grabList.AppendRow(testing::MakeRow(secondSpec));
    Window().show();
    const RowState ordered{RowStatus::kOrdered, "E123456789"};
    std::thread([&] {
        ASSERT_TRUE(state.grabList.SetState(second, {RowStatus::kGrabbing, {}}));
        ASSERT_TRUE(state.grabList.SetState(second, ordered));
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Cell(1, kStatus) == "已下单：E123456789"; }));
    EXPECT_EQ(state.grabList.State(first), RowState{});

    window.reset();
    Window().show();
    EXPECT_EQ(Cell(1, kStatus), "已下单：E123456789");
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 1; }));
    EXPECT_EQ(Screen().Engine().GrabbingRows(), std::vector<GrabRowId>{first});
    StopButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));

    QAction* regrab = ActionOnRow(List(), 1, QStringLiteral("重新抢票"));
    ASSERT_NE(regrab, nullptr);
    // The order stands: the user is asked first, and says yes.
    testing::MessageBoxWatcher watcher;
    watcher.SetQuestionAnswerer([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    regrab->trigger();
    EXPECT_EQ(watcher.Texts(),
              QStringList{QStringLiteral("订单E123456789（张三）未支付前仍然有效，重新抢票会为张三"
                                         "再买一张票。仍要重新抢票？")});
    EXPECT_EQ(state.grabList.State(second), RowState{});
    ASSERT_TRUE(ProcessEventsUntil([&] { return Cell(1, kStatus).isEmpty(); }));
    EXPECT_EQ(Screen().Engine().LiveWorkerCount(), 0) << "grabbing is stopped: no worker yet";
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 2; }));
    EXPECT_EQ(Screen().Engine().GrabbingRows(), (std::vector<GrabRowId>{first, second}));
    StopButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));
}

// Closing the window ends the program: with a worker running or a timed start armed the user is
// asked first, and keeping on grabbing is the default; on yes grabbing stops, the list is kept.
class ClosingWhileGrabbing : public GrabScreenTest {
protected:
    // Answers the next question with Escape (keep grabbing) or the go-ahead button.
    void AnswerWith(bool goAhead) {
        watcher.SetQuestionAnswerer([this, goAhead](QMessageBox& box) {
            defaultAnswer = box.defaultButton()->text();
            if (goAhead) {
                box.button(QMessageBox::Yes)->click();
            } else {
                QTest::keyClick(&box, Qt::Key_Escape);
            }
        });
    }

    testing::MessageBoxWatcher watcher;
    QString defaultAnswer;
};

TEST_F(ClosingWhileGrabbing, WorkersRunningAskFirst) {
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    const std::string folder = profile.path().toStdString();
    KeepGrabListSaved(state.grabList, folder, [](const std::string&) {});
    const GrabRequest request = testing::MakeRow({});
    const GrabRowId row = state.grabList.AppendRow(request);
    Window().show();
    QSignalSpy closed(&Window(), &MainWindow::Closed);
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 1; }));

    AnswerWith(false);
    EXPECT_FALSE(Window().close());  // returns once the question is answered
    ASSERT_EQ(watcher.Count(), 1);
    EXPECT_TRUE(watcher.Texts()[0].contains("关闭窗口将停止抢票"))
        << watcher.Texts()[0].toStdString();
    EXPECT_TRUE(watcher.Texts()[0].contains("抢票列表会保留"));
    EXPECT_EQ(defaultAnswer, "继续抢票");
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(Screen().Engine().GrabbingRows(), std::vector<GrabRowId>{row});

    AnswerWith(true);
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(watcher.Count(), 2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(Screen().Engine().GrabbingRows().empty());
    EXPECT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));
    ASSERT_TRUE(WaitForProfileSaves(std::chrono::seconds(30)));
    const std::vector<GrabListRow> kept = LoadGrabList(folder).rows;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].journey, JourneyOf(request));
}

TEST_F(ClosingWhileGrabbing, AnArmedTimedStartAsksFirst) {
    state.grabList.AppendRow(testing::MakeRow({}));
    Window().show();
    const GrabSettingsControls settings = Screen().SettingsPanel().Controls();
    settings.timedStartBox->setChecked(true);
    const QDateTime start =
        QDateTime::currentDateTimeUtc().addSecs(3600).toTimeZone(QTimeZone(8 * 3600));
    settings.startTimeEdit->setDateTime(QDateTime(start.date(), start.time()));
    StartButton().click();
    ASSERT_TRUE(Screen().IsGrabbingOrArmed());

    AnswerWith(false);
    EXPECT_FALSE(Window().close());
    EXPECT_EQ(watcher.Count(), 1);
    EXPECT_TRUE(Screen().IsGrabbingOrArmed());

    AnswerWith(true);
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(watcher.Count(), 2);
    EXPECT_FALSE(Screen().IsGrabbingOrArmed());
    EXPECT_EQ(Screen().Engine().LiveWorkerCount(), 0);
}

TEST_F(ClosingWhileGrabbing, NothingRunningClosesAtOnce) {
    state.grabList.AppendRow(testing::MakeRow({}));
    Window().show();
    QSignalSpy closed(&Window(), &MainWindow::Closed);
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 1; }));
    StopButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));

    EXPECT_TRUE(Window().close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(watcher.Count(), 0);
}

}  // namespace
}  // namespace lunvex
