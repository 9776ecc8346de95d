#pragma once
// A main window talking to its own simulator (port 0, the process's loopback certificate), with
// a watcher that records and closes every message box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/BookingDialogSteps.h"
#include "support/ListCells.h"
#include "support/MessageBoxWatcher.h"
#include "ui/AppState.h"
#include "ui/ClickableLabel.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/account/LoginScreen.h"

namespace lunvex::testing {

class SimulatedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Start());
        TransportOptions transport = GetTransportOptions();
        transport.caFile = sim_.CaFile();
        SetTransportOptions(transport);
        state_ = std::make_unique<AppState>(sim_.BaseUrl());
        PrepareState(*state_);
        window_ = std::make_unique<MainWindow>(*state_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Sets up what the window takes from the state before the window is made.
    virtual void PrepareState(AppState& /*state*/) {}

    void TearDown() override {
        window_.reset();  // waits for a loader still running before the state goes
        state_.reset();
    }

    template <typename T = QWidget>
    T* Find(const char* name) const {
        T* control = window_->Control<T>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
    void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // The window's controls by role.
    const MainWindowControls& Controls() const { return window_->Controls(); }

    // Clicks captcha cell 1 to 8.
    void ClickCell(int cell) {
        QTest::mouseClick(Controls().captchaCells.at(static_cast<std::size_t>(cell - 1)),
                          Qt::LeftButton);
    }

    // Types the account and password and presses the sign-in button (returns after its pause).
    void StartSignIn(const QString& account, const QString& password) {
        Controls().accountEdit->setText(account);
        Controls().passwordEdit->setText(password);
        Click(Controls().signInButton);
    }

    std::vector<int> RightCells() const { return sim_.CaptchaCells(state_->cookieJar.Text()); }

    // With the captcha panel open: ticks the right cells and confirms; returns once the
    // passengers are shown.
    void ConfirmSignIn() {
        const std::vector<int> cells = RightCells();
        ASSERT_FALSE(cells.empty());
        for (int cell : cells) {
            ClickCell(cell);
        }
        QSignalSpy shown(window_->findChild<LoginScreen*>(), &LoginScreen::passengersShown);
        Click(Controls().confirmSignInButton);
        ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
    }

    // The end-to-end sign-in: the account and password, the right captcha cells, 确定, and the
    // passenger list loaded with `passengers` rows.
    void SignInAs(const QString& account, const QString& password, int passengers) {
        StartSignIn(account, password);
        ASSERT_NO_FATAL_FAILURE(ConfirmSignIn());
        ASSERT_EQ(Controls().passengerList->topLevelItemCount(), passengers);
    }

    // The walk of the grab tests: signs in the traveller ("traveller", "pw-traveller", one
    // passenger), queries 北京南 → 上海虹桥 and books the grid's first train in its first seat
    // class with 组合框2's item `ticketType`; with `expectRow`, returns once the row is listed.
    void SignInQueryAndBook(int ticketType = 0, bool expectRow = true) {
        ASSERT_NO_FATAL_FAILURE(
            SignInAs(QStringLiteral("traveller"), QStringLiteral("pw-traveller"), 1));
        ASSERT_NO_FATAL_FAILURE(
            QueryTrainsBetween(QStringLiteral("北京南|VNP"), QStringLiteral("上海虹桥|AOH")));
        ASSERT_EQ(Controls().resultGrid->rowCount(), 2);
        BookGridRow(1, ticketType);
        ASSERT_TRUE(watcher_.DialogNames().contains("BookingDialog"));
        if (expectRow) {
            ASSERT_EQ(ShownRowCount(*Controls().grabList), 1)
                << watcher_.Texts().join(' ').toStdString();
        }
    }

    // The end-to-end query between two stations ("北京|BJP"): at least one train row comes.
    void QueryTrainsBetween(const QString& from, const QString& to) {
        Controls().fromStationEdit->setText(from);
        Controls().toStationEdit->setText(to);
        Click(Controls().queryButton);
        ASSERT_GE(Controls().resultGrid->rowCount(), 2);
    }

    QString GrabLog() const { return Controls().grabLog->RawText(); }

    // Double-clicks `row` of the train grid and books it in the dialog: the first seat class,
    // 组合框2's item `ticketType`, the first passenger, then 确认, and 返回 when the check
    // keeps the dialog open. 确认 is clicked from the dialog's own loop, not from inside the
    // watcher, so that a message box it opens is seen and closed by the watcher.
    void BookGridRow(int row, int ticketType = 0) {
        auto scheduled = std::make_shared<bool>(false);
        watcher_.SetDialogHandler([ticketType, scheduled](QDialog& dialog) {
            if (std::exchange(*scheduled, true)) {
                return;
            }
            const BookingDialogControls* booking = BookingControls(dialog);
            ASSERT_NE(booking, nullptr);
            ChooseBooking(*booking, 0, ticketType, {"二等座"});
            QTimer::singleShot(0, &dialog, [&dialog, booking] {
                booking->confirmButton->click();
                if (dialog.isVisible()) {
                    booking->backButton->click();
                }
            });
        });
        auto* grid = Controls().resultGrid;
        const QRect cell = grid->visualItemRect(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }

    // Processes events until `done` holds (false after `timeoutMs`).
    bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }

    std::vector<int> WrongCells() const {
        const std::vector<int> right = RightCells();
        for (int cell = 1; cell <= 8; ++cell) {
            if (std::find(right.begin(), right.end(), cell) == right.end())
                return {cell};
        }
        return {};
    }

    // Moves the travel date (日期框1) three days on, into the sale period; returns it as
    // "yyyy-MM-dd".
    QString TravelInThreeDays() {
        auto* travelDate = Controls().travelDateEdit;
        travelDate->setDate(travelDate->date().addDays(3));
        return travelDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // A morning train `code` from 北京南 to 上海虹桥 on `date` with the seat counts `seats`.
    void AddMorningTrain(const QString& date, const char* code,
                         std::map<std::string, std::string> seats) {
        sim_.AddTrain(date.toStdString(), "VNP", "AOH",
                      {.code = code,
                       .departTime = "06:44",
                       .arriveTime = "12:38",
                       .duration = "05:54",
                       .seats = std::move(seats)});
    }

    // The logged requests to `path`.
    std::vector<sim::LoggedRequest> Requests(const std::string& path) const {
        std::vector<sim::LoggedRequest> found;
        for (const sim::LoggedRequest& request : sim_.RequestLog()) {
            if (request.path == path)
                found.push_back(request);
        }
        return found;
    }

    sim::Simulator sim_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<MainWindow> window_;
    MessageBoxWatcher watcher_;
};

}  // namespace lunvex::testing
