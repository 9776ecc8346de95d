// The grab page with a long kept list, measured in one run against an anchor of 10 rows:
// - the time from making the main window to its first shown frame with 10, 1,000 and 10,000 rows
//   (goals: 1,000 rows within 2x the 10-row time, 10,000 rows within 1 s);
// - with 500 rows, how long 开始抢票 and 停止抢票 each hold the UI thread: the click itself, and
// the
//   longest single turn of the event loop until every row shows its new state (goal: < 50 ms).
// Runs offscreen; the service is an address nobody answers, so the workers only query and fail.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "grab/GrabEngine.h"
#include "grab/GrabRows.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/GrabScreen.h"

namespace lunvex {
namespace {

constexpr const char* kNobody = "https://127.0.0.1:9";

void AddRows(AppState& state, int count) {
    for (int i = 0; i < count; ++i) {
        testing::RowSpec spec = testing::ForAccountPassenger({}, i % 3);
        spec.train = "G" + std::to_string(100 + i % 9000);
        state.grabList.AppendRow(testing::MakeRow(spec));
    }
}

// Milliseconds from making the window to its being shown with its rows laid out.
double OpenWindow(int rows) {
    AppState state(kNobody);
    AddRows(state, rows);
    QElapsedTimer timer;
    timer.start();
    MainWindow window(state);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("bench: the window was not shown\n", stderr);
    }
    QApplication::processEvents();
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (window.Controls().grabList->model()->rowCount() != rows) {
        std::fprintf(stderr, "bench: %d rows shown of %d\n",
                     window.Controls().grabList->model()->rowCount(), rows);
    }
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Hold {
    double click = 0;        // the click's own handler
    double longestTurn = 0;  // the longest event-loop turn until the rows show the change
};

// Clicks `button`, then turns the event loop until `settled`, timing each turn.
template <typename Settled>
Hold ClickAndSettle(QPushButton& button, Settled settled) {
    Hold hold;
    QElapsedTimer timer;
    timer.start();
    button.click();
    hold.click = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QElapsedTimer deadline;
    deadline.start();
    while (!settled() && deadline.elapsed() < 30000) {
        timer.restart();
        QApplication::processEvents(QEventLoop::AllEvents);
        hold.longestTurn =
            std::max(hold.longestTurn, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    if (!settled()) {
        std::fputs("bench: the rows did not settle within 30 s\n", stderr);
    }
    return hold;
}

bool EveryRowShows(const QAbstractItemModel& model, const QString& status) {
    const int column = model.columnCount() - 1;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, column).data().toString() != status) {
            return false;
        }
    }
    return true;
}

void StartAndStop(int rows) {
    AppState state(kNobody);
    AddRows(state, rows);
    MainWindow window(state);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("bench: the window was not shown\n", stderr);
    }
    QApplication::processEvents();
    const MainWindowControls& controls = window.Controls();
    const QAbstractItemModel& model = *controls.grabList->model();
    // Not signed in: every row queries and says 未登录 until stopped.
    const Hold start = ClickAndSettle(
        *controls.startGrabButton, [&] { return EveryRowShows(model, QStringLiteral("未登录")); });
    const Hold stop = ClickAndSettle(
        *controls.stopGrabButton, [&] { return EveryRowShows(model, QStringLiteral("已停止")); });
    std::printf("%d rows: 开始抢票 click %.1f ms, longest turn after it %.1f ms\n", rows,
                start.click, start.longestTurn);
    std::printf("%d rows: 停止抢票 click %.1f ms, longest turn after it %.1f ms\n", rows,
                stop.click, stop.longestTurn);
    const double worst = std::max({start.click, start.longestTurn, stop.click, stop.longestTurn});
    std::printf("start/stop: worst hold %.1f ms (goal < 50 ms): %s\n", worst,
                worst < 50 ? "met" : "NOT met");
    QElapsedTimer ending;
    ending.start();
    while (window.findChild<GrabScreen*>()->Engine().LiveWorkerCount() > 0 &&
           ending.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}  // namespace
}  // namespace lunvex

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using lunvex::OpenWindow;
    OpenWindow(10);  // the first window pays for fonts and styles once
    std::vector<double> ten;
    std::vector<double> thousand;
    for (int run = 0; run < 5; ++run) {
        ten.push_back(OpenWindow(10));
        thousand.push_back(OpenWindow(1000));
    }
    const double anchor = lunvex::Median(ten);
    const double oneThousand = lunvex::Median(thousand);
    const double tenThousand = OpenWindow(10000);
    std::printf("open: 10 rows %.1f ms (anchor), 1000 rows %.1f ms (%.2fx, goal <= 2x): %s\n",
                anchor, oneThousand, oneThousand / anchor,
                oneThousand <= 2 * anchor ? "met" : "NOT met");
    std::printf("open: 10000 rows %.1f ms (%.2fx the anchor, goal <= 1000 ms): %s\n", tenThousand,
                tenThousand / anchor, tenThousand <= 1000 ? "met" : "NOT met");
    lunvex::StartAndStop(500);
    return 0;
}
