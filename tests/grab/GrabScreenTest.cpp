// The booking page: the list view mirrors the grab list, and updates sent from worker threads
// reach the widgets on the UI thread, in order and complete.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>
#include <thread>

#include "GrabRows.h"
#include "grab/GrabEngine.h"
#include "grab/GrabListFile.h"
#include "grab/OrderNotice.h"
#include "support/MessageBoxWatcher.h"
#include "ui/AppState.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/grab/GrabScreen.h"
#include "util/ProfileSaver.h"

namespace lunvex {
namespace {

const QString kWelcomeLine = QStringLiteral("欢迎使用本软件，请多提意见！\r\n");

class GrabScreenTest : public ::testing::Test {
protected:
    GrabScreenTest() : state("https://127.0.0.1:9") {}

    MainWindow& Window() {
        if (!window) {
            window = std::make_unique<MainWindow>(state);
        }
        return *window;
    }
    GrabScreen& Screen() { return *Window().findChild<GrabScreen*>(); }
    QTreeWidget& List() { return *Window().Control<QTreeWidget>("超级列表框2"); }
    QString Log() { return Window().Control<LogEdit>("编辑框5")->RawText(); }
    QPushButton& StartButton() { return *Window().Control<QPushButton>("超级按钮5"); }

    // Processes events until `done` holds (false after 5 s).
    template <typename Done>
    static bool ProcessEventsUntil(Done done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    AppState state;
    std::unique_ptr<MainWindow> window;
};

QStringList RowTexts(const QTreeWidget& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column) {
        texts << list.topLevelItem(row)->text(column);
    }
    return texts;
}

TEST_F(GrabScreenTest, ListViewMirrorsTheGrabList) {
    testing::RowSpec first;
    state.grabList.AppendRow(testing::MakeRow(first));  // before the window exists
    Window();
    testing::RowSpec second;
    second.train = "D2";
    second.seatOrder = "硬卧| ,二等座| ,";
    state.grabList.AppendRow(testing::MakeRow(second));  // on the UI thread
    ASSERT_EQ(List().topLevelItemCount(), 2);

    std::thread([&] {
        testing::RowSpec third;
        third.train = "K3";
        state.grabList.AppendRow(testing::MakeRow(third));
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return List().topLevelItemCount() == 3; }));

    EXPECT_EQ(RowTexts(List(), 1),
              (QStringList{"D2", "北京南|VNP", "上海虹桥|AOH", "2024-05-01", "张三(成人[1])",
                           "成人票(1)", "1101**********1234", "硬卧 → 二等座", ""}));
    EXPECT_EQ(List().topLevelItem(0)->text(0), "G101");
    EXPECT_EQ(List().topLevelItem(2)->text(0), "K3");
}

TEST_F(GrabScreenTest, LinesFromManyThreadsArriveCompleteAndInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    Window();
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int line = 0; line < kLines; ++line) {
                Screen().AppendLogLine(std::to_string(t) + ":" + std::to_string(line) + "\r\n");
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

TEST_F(GrabScreenTest, TryCountAndStartButtonFollowTheWorkers) {
    Window();
    StartButton().setEnabled(false);
    std::thread([&] {
        Screen().ShowTryCount(41);
        Screen().ShowTryCount(42);
        Screen().SetStartButtonEnabled(true);
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return StartButton().isEnabled(); }));
    EXPECT_EQ(Window().Control<QLabel>("透明标签20")->text(), "尝试次数：42");
}

// A worker moves its rows in the list and tells the screen; the cell shows the state the list
// holds, so a late report the list refused (grabbing after the order) never shows.
TEST_F(GrabScreenTest, RowStatesFromWorkersLandInTheStatusColumn) {
    Window();
    state.grabList.AppendRow(testing::MakeRow({}));
    state.grabList.AppendRow(testing::MakeRow({}));
    std::thread([&] {
        const std::vector<std::pair<int, RowState>> moves{
            {2, {RowStatus::kGrabbing, {}}},
            {1, {RowStatus::kInParty, {}, 2}},
            {3, {RowStatus::kGrabbing, {}}},  // no such row
            {2, {RowStatus::kOrdered, "E123456789"}},
            {2, {RowStatus::kGrabbing, {}}},  // refused by the list: the order stays
        };
        for (const auto& [rowNumber, rowState] : moves) {
            if (state.grabList.SetState(rowNumber - 1, rowState)) {
                Screen().ShowRowState(rowNumber, rowState);
            }
        }
    }).join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !List().topLevelItem(1)->text(8).isEmpty(); }));
    EXPECT_EQ(List().topLevelItem(1)->text(8), "已下单：E123456789");
    EXPECT_EQ(List().topLevelItem(0)->text(8), "同行：第2行");
    EXPECT_EQ(List().topLevelItemCount(), 2);
}

// A row that waits out a throttling pause counts it down in its 状态 cell, once a second, and
// says the probe goes once the pause is over.
TEST_F(GrabScreenTest, AThrottlingPauseCountsDownInTheStatusColumn) {
    Window();
    state.grabList.AppendRow(testing::MakeRow({}));
    const RowState paused{RowStatus::kRefused,
                          {},
                          0,
                          std::chrono::steady_clock::now() + std::chrono::milliseconds(3500)};
    ASSERT_TRUE(state.grabList.SetState(0, {RowStatus::kGrabbing, {}}));
    ASSERT_TRUE(state.grabList.SetState(0, paused));
    Screen().ShowRowState(1, paused);
    const auto cell = [&] { return List().topLevelItem(0)->text(8); };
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

// Without a sign-in grabbing says so once (no lost session); with nothing to grab it ends at
// once, says so, and the buttons are idle again.
TEST_F(GrabScreenTest, StartAndStopButtonsDriveTheEngine) {
    Window();
    auto& stopButton = *Window().Control<QPushButton>("超级按钮6");
    StartButton().click();
    EXPECT_FALSE(StartButton().isEnabled());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Log().endsWith(QStringLiteral("抢票结束\r\n")); }));
    EXPECT_EQ(Log(), kWelcomeLine + QStringLiteral("未登录：继续查询，登录后下单\r\n"
                                                   "抢票开始！\r\n抢票结束\r\n"));
    EXPECT_EQ(Screen().Engine().LiveWorkerCount(), 0);
    EXPECT_TRUE(StartButton().isEnabled());
    EXPECT_FALSE(stopButton.isEnabled());

    state.grabList.AppendRow(testing::MakeRow({}));
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return stopButton.isEnabled(); }));
    EXPECT_FALSE(StartButton().isEnabled());
    stopButton.click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return StartButton().isEnabled(); }));
    EXPECT_FALSE(stopButton.isEnabled());
    EXPECT_EQ(Log().count(QStringLiteral("抢票结束")), 1) << "stopped, not ended";
}

// Opens the grab list's right-click menu on `row` and gives its "删除" action.
QAction* ActionOnRow(QTreeWidget& list, int row, const QString& text = QStringLiteral("删除")) {
    const QPoint point = list.visualItemRect(list.topLevelItem(row)).center();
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

void PressDeleteOn(QTreeWidget& list, int row) {
    list.setCurrentItem(list.topLevelItem(row));
    QTest::keyClick(&list, Qt::Key_Delete);
}

TEST_F(GrabScreenTest, RowsAreRemovedByMenuAndDeleteKeyAndTheOthersKeepTheirNumbers) {
    for (const char* train : {"G1", "G2", "G3"}) {
        testing::RowSpec spec;
        spec.train = train;
        state.grabList.AppendRow(testing::MakeRow(spec));
    }
    Window().show();
    QAction* remove = ActionOnRow(List(), 1);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    PressDeleteOn(List(), 0);

    EXPECT_TRUE(List().topLevelItem(0)->isHidden());
    EXPECT_TRUE(List().topLevelItem(1)->isHidden());
    EXPECT_FALSE(List().topLevelItem(2)->isHidden());
    ASSERT_EQ(state.grabList.Rows().size(), 1U);
    EXPECT_EQ(state.grabList.Rows()[0].request.trainCode, "G3");
    // A state of row 3 still lands on G3.
    ASSERT_TRUE(state.grabList.SetState(2, {RowStatus::kGrabbing, {}}));
    Screen().ShowRowState(3, {RowStatus::kGrabbing, {}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return List().topLevelItem(2)->text(8) == "抢票中"; }));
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
    EXPECT_FALSE(List().topLevelItem(0)->isHidden());
    EXPECT_EQ(state.grabList.Rows().size(), 1U);
    EXPECT_TRUE(Log().contains(QStringLiteral("该行正在抢票，不能删除，请先停止抢票！\r\n")));

    Window().Control<QPushButton>("超级按钮6")->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));
    PressDeleteOn(List(), 0);
    EXPECT_TRUE(List().topLevelItem(0)->isHidden());
    EXPECT_TRUE(state.grabList.Rows().empty());
}

// An order marks its rows done in the list (and so in the kept file); a window opened on that list
// again shows the mark and does not grab the row; 重新抢票 while grabbing is stopped makes the row
// waiting, and it grabs at the next start, not before.
TEST_F(GrabScreenTest, AnOrderMarksItsRowsDoneAcrossARestartUntilRegrabbed) {
    state.grabList.AppendRow(testing::MakeRow({}));
    testing::RowSpec second;
    second.train = "D2";
    second.date = "2024-05-02";
    state.grabList.AppendRow(testing::MakeRow(second));
    Window().show();
    const RowState ordered{RowStatus::kOrdered, "E123456789"};
    std::thread([&] {
        ASSERT_TRUE(state.grabList.SetState(1, {RowStatus::kGrabbing, {}}));
        ASSERT_TRUE(state.grabList.SetState(1, ordered));
        Screen().ShowRowState(2, ordered);
    }).join();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return List().topLevelItem(1)->text(8) == "已下单：E123456789"; }));
    EXPECT_EQ(state.grabList.State(0), RowState{});

    window.reset();
    Window().show();
    EXPECT_EQ(List().topLevelItem(1)->text(8), "已下单：E123456789");
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 1; }));
    EXPECT_EQ(Screen().Engine().GrabbingRowNumbers(), std::vector<int>{1});
    Window().Control<QPushButton>("超级按钮6")->click();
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
    EXPECT_EQ(state.grabList.State(1), RowState{});
    ASSERT_TRUE(ProcessEventsUntil([&] { return List().topLevelItem(1)->text(8).isEmpty(); }));
    EXPECT_EQ(Screen().Engine().LiveWorkerCount(), 0) << "grabbing is stopped: no worker yet";
    StartButton().click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 2; }));
    EXPECT_EQ(Screen().Engine().GrabbingRowNumbers(), (std::vector<int>{1, 2}));
    Window().Control<QPushButton>("超级按钮6")->click();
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
    state.grabList.AppendRow(request);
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
    EXPECT_EQ(Screen().Engine().GrabbingRowNumbers(), std::vector<int>{1});

    AnswerWith(true);
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(watcher.Count(), 2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(Screen().Engine().GrabbingRowNumbers().empty());
    EXPECT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));
    ASSERT_TRUE(WaitForProfileSaves(std::chrono::seconds(30)));
    const std::vector<GrabListRow> kept = LoadGrabList(folder).rows;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].request, request);
}

TEST_F(ClosingWhileGrabbing, AnArmedTimedStartAsksFirst) {
    state.grabList.AppendRow(testing::MakeRow({}));
    Window().show();
    Window().Control<QCheckBox>("选择框1")->setChecked(true);
    const QDateTime start =
        QDateTime::currentDateTimeUtc().addSecs(3600).toTimeZone(QTimeZone(8 * 3600));
    Window().Control<QDateTimeEdit>("日期框5")->setDateTime(QDateTime(start.date(), start.time()));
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
    Window().Control<QPushButton>("超级按钮6")->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().Engine().LiveWorkerCount() == 0; }));

    EXPECT_TRUE(Window().close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(watcher.Count(), 0);
}

}  // namespace
}  // namespace lunvex
