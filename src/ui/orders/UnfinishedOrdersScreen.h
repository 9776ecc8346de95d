#pragma once
// Page 2 of the main window: the unfinished order with its payment countdown, cancellation and
// the payment panel. Turning to the page loads the orders on a worker thread; the first order
// of the reply is shown in 超级列表框3 and 时钟2 counts down to its payment deadline in 标签1;
// the payment panel offers that order's payment page.

#include <QObject>
#include <QThreadPool>
#include <vector>

#include "client/Records.h"
#include "client/TicketService.h"
#include "ui/orders/PaymentCountdown.h"

class QGroupBox;
class QLabel;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace lunvex {

class MainWindow;
class PaymentPanel;
struct MainWindowControls;
struct AppState;
struct UnfinishedOrdersResult;

class UnfinishedOrdersScreen : public QObject {
    Q_OBJECT
public:
    UnfinishedOrdersScreen(MainWindow& window, const MainWindowControls& controls, AppState& state);
    ~UnfinishedOrdersScreen() override;

    // The countdown reads the time from `clock` (the system clock by default).
    void SetClock(MillisClock clock);

    // Loads started by page turns and not yet finished.
    int RunningLoads() const;

signals:
    // The order was cancelled here (取消订单), or its pay deadline passed while it was shown.
    void orderCancelled(const QString& orderId);
    void orderExpired(const QString& orderId);
    // A load got the service's list of unfinished orders (each load that got an answer).
    void unfinishedOrdersSeen(const lunvex::UnfinishedOrderList& orders);

public slots:
    void OnPageChanged();
    void OnCountdownTick();
    void OnCancelOrder();
    void OnShowPaymentPanel();

private:
    void ShowLoadResult(const UnfinishedOrdersResult& result);
    void StopCountdown();
    void ForgetOrder();  // the list and the payment panel show no order
    bool ConfirmCancel(const std::string& sequenceNo);
    std::string shownOrderId_;  // the order the countdown counts for

    MainWindow& window_;
    AppState& state_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* orderList_ = nullptr;
    QGroupBox* orderFrame_ = nullptr;
    QLabel* countdownLabel_ = nullptr;
    QTimer* countdownTimer_ = nullptr;
    QGroupBox* paymentPanel_ = nullptr;
    MillisClock clock_;
    std::vector<OrderRecord> shownTickets_;  // one per row of the order list, in row order
    PaymentPanel* payment_ = nullptr;
    int undeliveredLoads_ = 0;  // started, their result not shown yet
    // Runs the loads; goes first, waiting for running loads while the controls still exist.
    QThreadPool loadThreads_;
};

}  // namespace lunvex
