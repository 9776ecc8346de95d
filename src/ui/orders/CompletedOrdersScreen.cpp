#include "ui/orders/CompletedOrdersScreen.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <string>

#include "client/OrderListReader.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "ui/AppState.h"
#include "ui/ColumnFit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/MessageBox.h"
#include "ui/UiWait.h"
#include "ui/orders/OrderRow.h"
#include "util/DateTime.h"

namespace lunvex {

namespace {

const QString kFrameCaption = QStringLiteral("已完成订单列表");
const QString kNothingFoundCaption = QStringLiteral("未查询到订单信息");
const QString kReversedDatesMessage = QStringLiteral("结束时间不能早于起始时间！");

// "yyyy-MM-dd" with leading zeros.
std::string DateText(const QDate& date) {
    return FormatDateTime(MakeDateTime(date.year(), date.month(), date.day()), 1, 1);
}

}  // namespace

CompletedOrdersScreen::CompletedOrdersScreen(MainWindow& window, const MainWindowControls& controls,
                                             AppState& state)
    : QObject(&window),
      window_(window),
      state_(state),
      startDate_(controls.completedStartDateEdit),
      endDate_(controls.completedEndDateEdit),
      frame_(controls.completedOrderFrame),
      orderList_(controls.completedOrderList) {
    frame_->setTitle(kFrameCaption);
    connect(controls.queryOrdersButton, &QPushButton::clicked, this,
            &CompletedOrdersScreen::OnQueryOrders);
}

void CompletedOrdersScreen::OnQueryOrders() {
    const QDate start = startDate_->date();
    const QDate end = endDate_->date();
    if (end < start) {
        ShowMessage(&window_, kReversedDatesMessage);
        return;
    }
    const std::string startText = DateText(start);
    const std::string endText = DateText(end);
    const ServiceResult<std::vector<OrderRecord>> tickets =
        RunWithoutFreezing([this, &startText, &endText] {
            return state_.client.QueryCompletedOrders(startText, endText);
        });
    ShowTickets(tickets);
}

// Without a readable reply the frame says why; a reply that is not the service's lists nothing.
void CompletedOrdersScreen::ShowTickets(const ServiceResult<std::vector<OrderRecord>>& result) {
    orderList_->clear();
    if (!result && result.error().kind == ServiceErrorKind::kUnreachable) {
        frame_->setTitle(QString::fromStdString(result.error().message));
        return;
    }
    const std::vector<OrderRecord> tickets = result.value_or(std::vector<OrderRecord>{});
    for (const OrderRecord& ticket : tickets) {
        AppendOrderRow(*orderList_, ticket);
    }
    FitColumnsToContent(*orderList_, kOrderColumnsKeptWhole);
    frame_->setTitle(tickets.empty() ? kNothingFoundCaption : kFrameCaption);
}

}  // namespace lunvex
