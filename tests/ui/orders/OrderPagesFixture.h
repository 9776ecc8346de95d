#pragma once
// The real main window against its own simulator (the window-and-simulator fixture), signed in
// through the client when a test needs it, with the countdown on a clock the test sets.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/account/SimulatedWindow.h"
#include "ui/orders/OrderRow.h"
#include "ui/orders/PaymentCountdown.h"
#include "ui/orders/UnfinishedOrdersScreen.h"

namespace lunvex::testing {

inline const std::string kUserName = "traveller01";
// The ampersand separates fields in a form body, so a client that sent it unescaped there would
// cut the password short.
inline const std::string kPassword = "s3cret&pw";

inline sim::Passenger MakePassenger(const std::string& name, const std::string& idNo) {
    sim::Passenger passenger;
    passenger.name = name;
    passenger.sexCode = "M";
    passenger.idNo = idNo;
    return passenger;
}

class OrderPages : public SimulatedWindow {
protected:
    void SetUp() override {
        // A fatal failure in the base setup would otherwise return only from that call, and the
        // lines below would go on with a window that may not exist.
        ASSERT_NO_FATAL_FAILURE(SimulatedWindow::SetUp());
        sim_.AddAccount(kUserName, kPassword,
                        {MakePassenger("张三", "110101199001011234"),
                         MakePassenger("李四", "110101199202022345")});
        screen_ = window_->findChild<UnfinishedOrdersScreen*>();
        ASSERT_NE(screen_, nullptr);
        // The lambda reads now_ at each call, so a test moves the screen's time by assigning the
        // field, without setting the clock again.
        screen_->SetClock([this] { return now_; });
    }

    QTimer* Countdown() const { return Controls().paymentCountdownTimer; }
    QTreeWidget* UnfinishedList() const { return Controls().unfinishedOrderList; }
    QTreeWidget* CompletedList() const { return Controls().completedOrderList; }
    QString UnfinishedCaption() const { return Controls().unfinishedOrderFrame->title(); }
    QString CompletedCaption() const { return Controls().completedOrderFrame->title(); }
    QString CountdownLabel() const { return Controls().paymentCountdownLabel->text(); }

    // The order matters: the simulator finds the right answer by the client's cookies, so the
    // captcha has to be fetched before the answer is looked up. The login window is not involved.
    void SignIn() {
        ASSERT_FALSE(state_->client.FetchCaptcha().empty());
        const std::string answer = sim_.CorrectCaptchaAnswer(state_->cookieJar.Text());
        ASSERT_TRUE(state_->client.Login(kUserName, kPassword, answer));
        ASSERT_TRUE(sim_.IsSignedIn(state_->cookieJar.Text()));
    }

    sim::CompletedOrderSpec OrderFor(const std::string& passengerName, const std::string& idNo,
                                     const std::string& trainCode = "G101") const {
        sim::CompletedOrderSpec order;
        order.passenger = MakePassenger(passengerName, idNo);
        order.trainCode = trainCode;
        order.trainDate = sim_.DateFromToday(3);
        return order;
    }

    std::string AddUnpaidOrder(const std::string& passengerName = "张三",
                               const std::string& idNo = "110101199001011234",
                               const std::string& trainCode = "G101") {
        return sim_.AddUnpaidOrder(kUserName, OrderFor(passengerName, idNo, trainCode));
    }

    // Returns a copy of the order as it stands at the call; after an action that changes it, ask
    // again. An unknown number gives nullopt.
    std::optional<sim::OrderInfo> OrderInService(const std::string& sequenceNo) const {
        for (const sim::OrderInfo& order : sim_.Orders(kUserName)) {
            if (order.sequenceNo == sequenceNo) {
                return order;
            }
        }
        return std::nullopt;
    }

    // Answers every question with its go-ahead button (the one that is not the default).
    void AgreeToQuestions() {
        // The box must offer a Yes button, since button() returns null for one it does not have.
        watcher_.SetQuestionAnswerer(
            [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    }

    void TurnToPage(int page) { Controls().pages->setCurrentIndex(page); }

    // Waits until every started load has finished and its result has been shown.
    void WaitForLoads() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return screen_->RunningLoads() == 0; }, 15000));
        // One more pass handles events still queued when the count reaches zero.
        QCoreApplication::processEvents();
    }

    // Turns away from the unfinished-order page and back, and waits for the load.
    void ShowUnfinishedOrders() {
        // Selecting the page that is already current emits no change signal, so the tab has to
        // leave page 2 before returning to it.
        TurnToPage(1);
        TurnToPage(2);
        WaitForLoads();
    }

    std::vector<QStringList> Rows(const QTreeWidget& list) const {
        std::vector<QStringList> rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            rows.push_back(OrderRowTexts(list, row));
        }
        return rows;
    }

    // Sets the test clock so that `deadlineText` lies `millisAhead` in the future.
    void SetTimeBefore(const std::string& deadlineText, qint64 millisAhead) {
        const std::optional<qint64> deadline = ParsePayDeadline(deadlineText);
        ASSERT_TRUE(deadline.has_value()) << deadlineText;
        // With 1000 the clock stands one second before the deadline; a negative value puts it
        // after. A text that cannot be read leaves the clock unchanged.
        now_ = *deadline - millisAhead;
    }

    UnfinishedOrdersScreen* screen_ = nullptr;
    qint64 now_ = QDateTime::currentMSecsSinceEpoch();
};

}  // namespace lunvex::testing
