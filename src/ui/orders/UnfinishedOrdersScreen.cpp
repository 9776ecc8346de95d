#include "ui/orders/UnfinishedOrdersScreen.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

#include "client/PaymentDetails.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "ui/AppState.h"
#include "ui/BackgroundWork.h"
#include "ui/ColumnFit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/MessageBox.h"
#include "ui/ServiceTime.h"
#include "ui/UiWait.h"
#include "ui/orders/OrderRow.h"
#include "ui/orders/PaymentCountdown.h"
#include "ui/orders/PaymentPanel.h"

namespace lunvex {

struct UnfinishedOrdersResult {
    ServiceResult<UnfinishedOrderList> orders;
};

namespace {

constexpr int kUnfinishedOrdersPage = 2;
constexpr int kCountdownIntervalMs = 1000;

// Gives -1 both when nothing is current and when the current item is not a top-level one.
int CurrentRow(const QTreeWidget& list) {
    QTreeWidgetItem* item = list.currentItem();
    return item == nullptr ? -1 : list.indexOfTopLevelItem(item);
}

// The tickets of the list's first order, one per passenger.
std::vector<OrderRecord> TicketsOfFirstOrder(std::vector<OrderRecord> tickets) {
    if (!tickets.empty()) {
        const std::string first = tickets.front().sequence_no;
        std::erase_if(tickets,
                      [&](const OrderRecord& ticket) { return ticket.sequence_no != first; });
    }
    return tickets;
}

}  // namespace

UnfinishedOrdersScreen::UnfinishedOrdersScreen(MainWindow& window,
                                               const MainWindowControls& controls, AppState& state)
    : QObject(&window),
      window_(window),
      state_(state),
      tabs_(controls.pages),
      orderList_(controls.unfinishedOrderList),
      orderFrame_(controls.unfinishedOrderFrame),
      countdownLabel_(controls.paymentCountdownLabel),
      countdownTimer_(controls.paymentCountdownTimer),
      paymentPanel_(controls.paymentPanel),
      clock_(SystemMillisClock()) {
    payment_ = new PaymentPanel(controls, state_.client.BaseUrl(), this);
    // No load and no countdown starts here: the first load waits for a page change, the countdown
    // for a successful result.
    connect(tabs_, &QTabWidget::currentChanged, this, &UnfinishedOrdersScreen::OnPageChanged);
    connect(countdownTimer_, &QTimer::timeout, this, &UnfinishedOrdersScreen::OnCountdownTick);
    connect(controls.cancelOrderButton, &QPushButton::clicked, this,
            &UnfinishedOrdersScreen::OnCancelOrder);
    connect(controls.payOrderButton, &QPushButton::clicked, this,
            &UnfinishedOrdersScreen::OnShowPaymentPanel);
}

UnfinishedOrdersScreen::~UnfinishedOrdersScreen() = default;

void UnfinishedOrdersScreen::SetClock(MillisClock clock) {
    clock_ = std::move(clock);
}

int UnfinishedOrdersScreen::RunningLoads() const {
    return undeliveredLoads_;
}

void UnfinishedOrdersScreen::OnPageChanged() {
    if (tabs_->currentIndex() != kUnfinishedOrdersPage) {
        return;
    }
    orderList_->clear();
    shownTickets_.clear();
    // Each page turn starts one more load; several may run at once.
    ++undeliveredLoads_;
    RunThenDeliver(
        loadThreads_, this,
        [&client = state_.client] { return UnfinishedOrdersResult{client.UnfinishedOrders()}; },
        [this](const UnfinishedOrdersResult& result) {
            --undeliveredLoads_;
            ShowLoadResult(result);
        });
}

// Results arrive in the order the loads finish; each one replaces what an earlier one showed.
void UnfinishedOrdersScreen::ShowLoadResult(const UnfinishedOrdersResult& result) {
    ForgetOrder();
    if (!result.orders) {
        // No answer says why; a refusal in the service's words, or an unreadable reply, finds
        // nothing to show.
        const ServiceError& error = result.orders.error();
        orderFrame_->setTitle(error.kind == ServiceErrorKind::kUnreachable
                                  ? QString::fromStdString(UnreachableResult(error.failure))
                                  : QStringLiteral("未查询到订单信息"));
        return;
    }
    emit unfinishedOrdersSeen(*result.orders);
    if (result.orders->tickets.empty()) {
        orderFrame_->setTitle(QStringLiteral("未查询到订单信息"));
        if (countdownTimer_->isActive()) {  // the order counted down to is gone (paid)
            countdownTimer_->stop();
            countdownLabel_->setText(QStringLiteral("--"));
            countdownLabel_->setToolTip(QString());
            shownOrderId_.clear();
            state_.payDeadlineText.Set(std::string());
        }
        return;
    }
    const std::vector<OrderRecord> tickets = TicketsOfFirstOrder(result.orders->tickets);
    orderFrame_->setTitle(QStringLiteral("当前未完成订单列表"));
    for (const OrderRecord& ticket : tickets) {
        AppendOrderRow(*orderList_, ticket);
    }
    shownTickets_ = tickets;
    FitColumnsToContent(*orderList_, kOrderColumnsKeptWhole);
    state_.payDeadlineText.Set(tickets.empty() ? std::string() : tickets.front().lose_time);
    countdownLabel_->setToolTip(tickets.empty() ? QString()
                                                : QStringLiteral("支付截止：") +
                                                      ServiceTimeText(tickets.front().lose_time));
    shownOrderId_ = tickets.empty() ? std::string() : tickets.front().sequence_no;
    // A running countdown keeps its rhythm; only the deadline it counts to changes.
    if (countdownTimer_->interval() != kCountdownIntervalMs) {
        countdownTimer_->setInterval(kCountdownIntervalMs);
    }
    payment_->ShowOrder(result.orders->payment);
    if (!countdownTimer_->isActive()) {
        countdownTimer_->start();
    }
}

void UnfinishedOrdersScreen::OnCountdownTick() {
    const CountdownStep step = CountdownAt(state_.payDeadlineText.Get(), clock_());
    if (step.expired) {
        const std::string expired = shownOrderId_;
        // The list empties: the label says why instead of keeping a last second that looks stuck.
        const bool deadlinePassed = ParsePayDeadline(state_.payDeadlineText.Get()).has_value();
        ForgetOrder();
        countdownTimer_->stop();
        countdownLabel_->setText(deadlinePassed && !expired.empty() ? QStringLiteral("已超时")
                                                                    : QStringLiteral("--"));
        shownOrderId_.clear();
        if (!expired.empty()) {
            emit orderExpired(QString::fromStdString(expired));
        }
        return;
    }
    countdownLabel_->setText(step.text);
}

void UnfinishedOrdersScreen::OnCancelOrder() {
    const int row = CurrentRow(*orderList_);
    if (row < 0) {
        ShowMessage(&window_, QStringLiteral("请选择欲取消的订单！"));
        return;
    }
    const std::string sequenceNo = shownTickets_.at(static_cast<std::size_t>(row)).sequence_no;
    if (!ConfirmCancel(sequenceNo)) {
        return;
    }
    const QString orderNumber = QString::fromStdString(sequenceNo);
    const ServiceStatus cancelled =
        RunWithoutFreezing([this, &sequenceNo] { return state_.client.CancelOrder(sequenceNo); });
    if (!cancelled) {
        ShowMessage(&window_,
                    QStringLiteral("订单：") + orderNumber + QStringLiteral(" 取消失败，请重试"));
        return;
    }
    emit orderCancelled(orderNumber);  // its grab-list rows grab again at the next start
    ShowMessage(&window_, QStringLiteral("订单：") + orderNumber + QStringLiteral(" 取消成功"));
    ForgetOrder();
    StopCountdown();
}

// The whole order goes, whichever of its rows is selected: the question names every passenger
// and seat of it, and keeping the order is the default answer.
bool UnfinishedOrdersScreen::ConfirmCancel(const std::string& sequenceNo) {
    QStringList going;
    for (const OrderRecord& ticket : shownTickets_) {
        if (ticket.sequence_no == sequenceNo) {
            going << QString::fromStdString(ticket.passenger_name + " " + SeatPlaceText(ticket));
        }
    }
    const QString question = QStringLiteral("取消订单") + QString::fromStdString(sequenceNo) +
                             QStringLiteral("？将同时取消：") + going.join(QStringLiteral("，"));
    return AskBeforeGoingAhead(&window_, question, QStringLiteral("取消订单"),
                               QStringLiteral("保留订单"));
}

// The timer, the deadline and shownOrderId_ are left alone: ShowLoadResult needs a running timer
// kept, and the other callers stop it themselves.
void UnfinishedOrdersScreen::ForgetOrder() {
    orderList_->clear();
    shownTickets_.clear();
    payment_->ClearOrder();
}

// A cancelled order has no deadline left to count down to.
void UnfinishedOrdersScreen::StopCountdown() {
    countdownTimer_->stop();
    countdownLabel_->setText(QStringLiteral("已取消"));
    countdownLabel_->setToolTip(QString());
}

void UnfinishedOrdersScreen::OnShowPaymentPanel() {
    paymentPanel_->setVisible(true);
}

}  // namespace lunvex
