// The restart test's driver: opens the main window the way lunvex does (its profile folder taken
// from XDG_CONFIG_HOME), against a simulator of its own.
//
//   restart_driver [--demo] add <password> close|wait
//       signs in as "traveller" with <password>, books G101 for 张三, 李四 and 王五 through the
//       booking dialog, removes 李四's row with the Delete key, picks 学生票, prints "saved",
//       then closes the
//       window (the program's own end) or waits to be killed.
//   restart_driver journey <password>
//       signs in as "traveller", picks G101 and G103 at once in the grid and books them for
//       张三 and 李四 on two dates, grabs until the journey's order is placed (seats on the second
//       date's G103), prints "saved" and "order\t" with the order's number, and closes the window.
//   restart_driver [--demo] show
//       opens the window, lets its start-up run and prints what it shows: "row\t" and the
//       eight cells of every visible grab-list row, "state\t" and its 状态, "account\t", "from\t",
//       "to\t", "student\t", "message\t" for every message box, and "log\t" and the log's text.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ProfileStartup.h"
#include "app/Shutdown.h"
#include "grab/GrabSettingsFile.h"
#include "grab/RowState.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/BookingDialogSteps.h"
#include "support/MessageBoxWatcher.h"
#include "ui/AppState.h"
#include "ui/ClickableLabel.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/account/LoginScreen.h"
#include "util/ProfileSaver.h"

namespace lunvex {
namespace {

void Print(const QString& key, const QString& value) {
    std::printf("%s\t%s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

int GiveUp(const char* what) {
    std::fprintf(stderr, "restart_driver: %s\n", what);
    return 1;
}

// Starts `sim` and has every exchange trust it; false when it does not start.
bool StartTrusted(sim::Simulator& sim) {
    if (!sim.Start()) {
        return false;
    }
    TransportOptions transport = GetTransportOptions();
    transport.caFile = sim.CaFile();
    SetTransportOptions(transport);
    return true;
}

// The main window on `state`, with its profile folder, opened and shown the way lunvex does.
MainWindow* ShowWindow(AppState& state, bool demo) {
    state.profileFolder = ProfileFolder(demo);
    MainWindow* window = OpenMainWindow(state);
    EndProcessWhenClosed(*window);
    window->show();
    return window;
}

// Train `code` from 北京南 to 上海虹桥 at 06:44 on `day`, with second class `seats`.
void AddMorningTrain(sim::Simulator& sim, const QDate& day, const char* code, const char* seats) {
    sim.AddTrain(day.toString(Qt::ISODate).toStdString(), "VNP", "AOH",
                 {.code = code,
                  .departTime = "06:44",
                  .arriveTime = "12:38",
                  .duration = "05:54",
                  .seats = {{"O", seats}}});
}

class Driver {
public:
    Driver(MainWindow& window, AppState& state, sim::Simulator& sim)
        : window_(window), state_(state), sim_(sim) {}

    bool SignIn(const QString& password) {
        window_.Controls().accountEdit->setText(QStringLiteral("traveller"));
        window_.Controls().passwordEdit->setText(password);
        Click(window_.Controls().signInButton);
        for (int cell : sim_.CaptchaCells(state_.cookieJar.Text())) {
            Click(window_.Controls().captchaCells.at(static_cast<std::size_t>(cell - 1)));
        }
        QSignalSpy shown(window_.findChild<LoginScreen*>(), &LoginScreen::passengersShown);
        Click(window_.Controls().confirmSignInButton);
        return shown.count() > 0 || shown.wait(10000);
    }

    bool Query() {
        window_.Controls().fromStationEdit->setText(QStringLiteral("北京南|VNP"));
        window_.Controls().toStationEdit->setText(QStringLiteral("上海虹桥|AOH"));
        Click(window_.Controls().queryButton);
        return window_.Controls().resultGrid->rowCount() == 2;
    }

    // Books G101 in 二等座 for the account's passenger `passenger` through the booking dialog.
    void Book(int passenger) {
        auto scheduled = std::make_shared<bool>(false);
        watcher_.SetDialogHandler([passenger, scheduled](QDialog& dialog) {
            if (std::exchange(*scheduled, true)) {
                return;
            }
            const BookingDialogControls* booking = testing::BookingControls(dialog);
            if (booking == nullptr) {
                return;
            }
            testing::ChooseBooking(*booking, passenger, 0, {"二等座"});
            QTimer::singleShot(0, &dialog, [booking] { booking->confirmButton->click(); });
        });
        auto* grid = window_.Controls().resultGrid;
        const QRect cell = grid->visualItemRect(grid->item(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }

    // Picks G101 and G103 in the grid (a click, then a Ctrl+click) and books them through the
    // dialog Enter opens: 张三 and 李四 in 二等座, on the queried date and `laterDate`.
    void BookJourney(const QDate& laterDate) {
        auto* grid = window_.Controls().resultGrid;
        Qt::KeyboardModifiers modifier = Qt::NoModifier;
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QTableWidgetItem* item = grid->item(row, 0);
            if (item != nullptr && (item->text() == "G101" || item->text() == "G103")) {
                const QRect cell = grid->visualItemRect(item);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifier, cell.center());
                modifier = Qt::ControlModifier;
            }
        }
        auto scheduled = std::make_shared<bool>(false);
        watcher_.SetDialogHandler([laterDate, scheduled](QDialog& dialog) {
            const BookingDialogControls* booking = testing::BookingControls(dialog);
            if (booking == nullptr || std::exchange(*scheduled, true)) {
                return;
            }
            testing::AddDate(*booking, laterDate);
            testing::TickTraveller(*booking, 0, 0);
            testing::TickTraveller(*booking, 1, 0);
            testing::SeatClassBox(*booking, QStringLiteral("二等座"))->click();
            QTimer::singleShot(0, &dialog, [booking] { booking->confirmButton->click(); });
        });
        QTest::keyClick(grid, Qt::Key_Return);
        QApplication::processEvents();
    }

    void StartGrabbing() { Click(window_.Controls().startGrabButton); }

    void RemoveWithDeleteKey(int row) {
        QTreeView* list = window_.Controls().grabList;
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Delete);
    }

private:
    void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    MainWindow& window_;
    AppState& state_;
    sim::Simulator& sim_;
    testing::MessageBoxWatcher watcher_;
};

int Add(QApplication& app, bool demo, const QString& password, bool waitToBeKilled) {
    sim::Simulator sim;
    if (!StartTrusted(sim)) {
        return GiveUp("the simulator did not start");
    }
    sim.AddAccount("traveller", password.toStdString(),
                   {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"},
                    {.name = "李四", .sexCode = "M", .idNo = "110101199001012345"},
                    {.name = "王五", .sexCode = "M", .idNo = "110101199001015678"}});

    auto* state = new AppState(sim.BaseUrl(), demo);
    MainWindow* window = ShowWindow(*state, demo);
    auto* travelDate = window->Controls().travelDateEdit;
    const QDate firstDay = travelDate->date().addDays(3);
    for (int later = 0; later < 3; ++later) {
        AddMorningTrain(sim, firstDay.addDays(later), "G101", "有");
    }

    Driver driver(*window, *state, sim);
    if (!driver.SignIn(password)) {
        return GiveUp("sign-in failed");
    }
    // Three journeys: 张三 on the first day; 李四 and 王五, booked one by one, travel together
    // on the second; 张三 again on the third.
    const std::vector<std::pair<int, std::vector<int>>> bookings{{0, {0}}, {1, {1, 2}}, {2, {0}}};
    for (const auto& [later, passengers] : bookings) {
        travelDate->setDate(firstDay.addDays(later));
        if (!driver.Query()) {
            return GiveUp("the query found no train");
        }
        for (int passenger : passengers) {
            driver.Book(passenger);
        }
    }
    if (state->grabList.Rows().size() != 3) {
        return GiveUp("the booking dialog added no row");
    }
    driver.RemoveWithDeleteKey(2);
    window->Controls().studentRadio->click();  // 学生票, kept as a preference
    if (!WaitForProfileSaves(std::chrono::seconds(30))) {
        return GiveUp("the grab list was not saved");
    }
    Print(QStringLiteral("saved"), QString::number(state->grabList.Rows().size()));
    if (waitToBeKilled) {
        return app.exec();
    }
    window->close();  // ends the process as lunvex's own close does
    return GiveUp("closing the window did not end the process");
}

int Journey(const QString& password) {
    sim::Simulator sim;
    if (!StartTrusted(sim)) {
        return GiveUp("the simulator did not start");
    }
    sim.AddAccount("traveller", password.toStdString(),
                   {{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"},
                    {.name = "李四", .sexCode = "M", .idNo = "110101199001012345"}});

    auto* state = new AppState(sim.BaseUrl());
    MainWindow* window = ShowWindow(*state, false);
    auto* travelDate = window->Controls().travelDateEdit;
    const QDate firstDay = travelDate->date().addDays(3);
    for (int later = 0; later < 2; ++later) {
        for (const char* code : {"G101", "G103"}) {
            const bool seats = later == 1 && std::string_view(code) == "G103";
            AddMorningTrain(sim, firstDay.addDays(later), code, seats ? "有" : "无");
        }
    }
    Driver driver(*window, *state, sim);
    if (!driver.SignIn(password)) {
        return GiveUp("sign-in failed");
    }
    travelDate->setDate(firstDay);
    window->Controls().fromStationEdit->setText(QStringLiteral("北京南|VNP"));
    window->Controls().toStationEdit->setText(QStringLiteral("上海虹桥|AOH"));
    QTest::mouseClick(window->Controls().queryButton, Qt::LeftButton);
    driver.BookJourney(firstDay.addDays(1));
    if (state->grabList.Rows().size() != 1) {
        return GiveUp("the booking dialog added no journey");
    }
    driver.StartGrabbing();
    const auto ordered = [state] {
        return state->grabList.Rows()[0].state.status == RowStatus::kOrdered;
    };
    if (!QTest::qWaitFor(ordered, 30000)) {
        return GiveUp("the journey was not ordered");
    }
    if (!WaitForProfileSaves(std::chrono::seconds(30))) {
        return GiveUp("the grab list was not saved");
    }
    const std::vector<sim::OrderInfo> orders = sim.Orders("traveller");
    Print(QStringLiteral("saved"), QString::number(state->grabList.Rows().size()));
    for (const sim::OrderInfo& order : orders) {
        Print(QStringLiteral("order"), QString::fromStdString(order.sequenceNo));
    }
    window->close();  // ends the process as lunvex's own close does
    return GiveUp("closing the window did not end the process");
}

int Show(bool demo) {
    AppState state("https://127.0.0.1:9", demo);
    state.profileFolder = ProfileFolder(demo);
    testing::MessageBoxWatcher watcher;
    std::unique_ptr<MainWindow> window(OpenMainWindow(state));
    // What start-up has to say comes from a zero timer set while the window was made; a zero
    // timer set after it fires after it, so once it has, that message has been shown and closed.
    bool startUpDone = false;
    QTimer::singleShot(0, window.get(), [&startUpDone] { startUpDone = true; });
    window->show();
    if (!QTest::qWaitFor([&startUpDone] { return startUpDone; }, 30000) ||
        !WaitForProfileSaves(std::chrono::seconds(30))) {
        return GiveUp("start-up did not settle");
    }
    QApplication::processEvents();  // a failed save's log line
    const QAbstractItemModel* list = window->Controls().grabList->model();
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 8; ++column) {
            cells << list->index(row, column).data().toString();
        }
        Print(QStringLiteral("row"), cells.join(QLatin1Char('\t')));
        Print(QStringLiteral("state"), list->index(row, 8).data().toString());
    }
    Print(QStringLiteral("account"), window->Controls().accountEdit->text());
    Print(QStringLiteral("from"), window->Controls().fromStationEdit->text());
    Print(QStringLiteral("to"), window->Controls().toStationEdit->text());
    Print(QStringLiteral("student"), window->Controls().studentRadio->isChecked() ? "yes" : "no");
    for (const QString& text : watcher.Texts()) {
        Print(QStringLiteral("message"), text);
    }
    Print(QStringLiteral("log"), window->Controls().grabLog->RawText());
    return 0;
}

}  // namespace
}  // namespace lunvex

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    if (arguments.value(0) == QLatin1String("add") && arguments.size() == 3) {
        return lunvex::Add(app, demo, arguments[1], arguments[2] == QLatin1String("wait"));
    }
    if (arguments.value(0) == QLatin1String("journey") && arguments.size() == 2 && !demo) {
        return lunvex::Journey(arguments[1]);
    }
    if (arguments.value(0) == QLatin1String("show")) {
        return lunvex::Show(demo);
    }
    return lunvex::GiveUp(
        "usage: restart_driver [--demo] add <password> close|wait | journey <password> | show");
}
