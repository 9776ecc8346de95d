#include "ui/grab/GrabScreen.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <utility>
#include <vector>

#include "grab/GrabEngine.h"
#include "ui/AppState.h"
#include "ui/ColumnFit.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/GrabAlerts.h"
#include "ui/grab/GrabListTableModel.h"
#include "ui/grab/GrabLogLines.h"
#include "ui/grab/GrabSettingsPanel.h"
#include "ui/grab/JourneyDetailsWindow.h"
#include "ui/grab/RegrabQuestion.h"

namespace lunvex {

namespace {

using C = GrabListColumn;

// Cut last when the list is too narrow: 车次, 出发日期, 乘车人 and 状态: who travels when on which
// trains, and how it stands. A journey of several travellers lists their document numbers one
// after the other, so those are cut first, with the stations, the ticket types and the seat
// order (each cell's whole text is its tool tip).
const std::vector<int> kColumnsKeptWhole{static_cast<int>(C::kTrain), static_cast<int>(C::kDate),
                                         static_cast<int>(C::kPassenger),
                                         static_cast<int>(C::kStatus)};
// The rows the columns are fitted to: enough to see what the cells hold, whatever the length.
constexpr int kFittedRows = 50;

}  // namespace

GrabScreen::GrabScreen(MainWindow& window, const MainWindowControls& controls, AppState& state)
    : QObject(&window),
      state_(state),
      grabList_(controls.grabList),
      log_(controls.grabLog),
      tryCount_(controls.tryCountLabel),
      startButton_(controls.startGrabButton),
      stopButton_(controls.stopGrabButton),
      listModel_(new GrabListTableModel(state.grabList, this)),
      saleCalendar_(std::make_unique<ServiceSaleCalendar>(&state.client.ServiceClock())),
      engine_(std::make_unique<GrabEngine>(state.grabList, state.client, *this, GrabPacing{},
                                           &state.session, saleCalendar_.get())),
      settingsPanel_(new GrabSettingsPanel(
          window, controls, state, *engine_,
          GrabSettingsPanel::Hooks{[this](const std::string& line) { AppendLog(line); },
                                   [this] { OnTimedStartFired(); }})),
      alerts_(std::make_unique<GrabAlerts>(window, DesktopNotifier{}, state.away.get())) {
    grabList_->setModel(listModel_);
    // A kept order may still be unpaid: it holds the other journeys until the orders page shows
    // it paid, or it is cancelled or lapses.
    engine_->RestoreHoldsFromList();
    connect(listModel_, &GrabListTableModel::changesApplied, this, &GrabScreen::FitListColumns);
    if (state_.away) {
        // The reminder is the desktop's too: a line in the log and a notification.
        state_.away->SetReminderSink([this](const OrderNotice& notice) {
            QMetaObject::invokeMethod(
                this,
                [this, notice] {
                    log_->AppendText(QString::fromStdString(GrabAlerts::PaymentDueLogLine(notice)));
                    alerts_->PaymentDue(notice);
                },
                Qt::QueuedConnection);
        });
    }
    connect(startButton_, &QPushButton::clicked, this, &GrabScreen::OnStartGrabbing);
    connect(stopButton_, &QPushButton::clicked, this, &GrabScreen::OnStopGrabbing);
    BuildRowMenu();
    FitListColumns();
    ShowActivity();
    // A session lost while grabbing and signed in again: ordering goes on, and the log says so.
    sessionListener_ = state_.session.AddListener([this](UserSession::Standing from, auto to) {
        if (from == UserSession::Standing::kLost && to == UserSession::Standing::kSignedIn) {
            AppendLog("已重新登录，继续抢票！\r\n");
        }
    });
}

void GrabScreen::BuildRowMenu() {
    rowMenu_ = new QMenu(grabList_);
    rowMenu_->setObjectName(QStringLiteral("grabRowMenu"));
    connect(rowMenu_->addAction(QStringLiteral("行程详情")), &QAction::triggered, this, [this] {
        if (menuRow_.IsValid()) {
            ShowJourneyDetails(menuRow_);
        }
    });
    connect(rowMenu_->addAction(QStringLiteral("重新抢票")), &QAction::triggered, this, [this] {
        const GrabRowId row = menuRow_;  // the question's wait may see another menu
        if (row.IsValid() && ConfirmRegrab(grabList_, state_.grabList.Row(row))) {
            engine_->RegrabRow(row);
        }
    });
    removeAction_ = rowMenu_->addAction(QStringLiteral("删除"));
    connect(removeAction_, &QAction::triggered, this, [this] {
        if (menuRow_.IsValid()) {
            RemoveRow(menuRow_);
        }
    });
    grabList_->installEventFilter(this);
    grabListViewport_ = grabList_->viewport();
    grabListViewport_->installEventFilter(this);
    grabList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grabList_, &QTreeView::customContextMenuRequested, this, &GrabScreen::OnGrabListMenu);
    // Double-click and Enter (and a single click where the style activates on one).
    connect(grabList_, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (const GrabRowId row = listModel_->RowIdAt(index); row.IsValid()) {
            ShowJourneyDetails(row);
        }
    });
    connect(grabList_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const GrabRowId row = listModel_->RowIdAt(index); row.IsValid()) {
            ShowJourneyDetails(row);
        }
    });
}

JourneyDetailsWindow* GrabScreen::ShowJourneyDetails(GrabRowId row) {
    if (listModel_->ShownRowOf(row) == nullptr) {
        return nullptr;
    }
    QPointer<JourneyDetailsWindow>& open = detailsWindows_[row];
    if (open.isNull()) {
        open = new JourneyDetailsWindow(*listModel_, row, grabList_->window());
        connect(open, &QObject::destroyed, this, [this, row] { detailsWindows_.erase(row); });
        // Over the list, below its header, so the line it came from stays in sight above it.
        open->move(grabList_->mapToGlobal(QPoint(grabList_->width() / 8, grabList_->height() / 3)));
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

GrabScreen::~GrabScreen() {
    state_.session.RemoveListener(sessionListener_);
    if (state_.away) {
        state_.away->SetReminderSink(nullptr);  // waits for a reminder being handed over
    }
    delete settingsPanel_;
    engine_.reset();
}

// Without a sign-in, grabbing queries and orders nothing until the user signs in; it says so
// once, and it is no lost session.
void GrabScreen::OnStartGrabbing() {
    if (!state_.session.IsSignedIn()) {
        AppendLog("未登录：继续查询，登录后下单\r\n");
    }
    if (!settingsPanel_->StartLaterIfChosen()) {
        engine_->StartGrabbing();
    } else if (settingsPanel_->IsTimedStartArmed()) {
        MoveIdleRows(RowStatus::kWaiting, {RowStatus::kArmed, {}});
    }
    ShowActivity();
}

void GrabScreen::OnTimedStartFired() {
    ShowActivity();
}

bool GrabScreen::IsGrabbingOrArmed() const {
    return engine_->LiveWorkerCount() > 0 || settingsPanel_->IsTimedStartArmed();
}

GrabScreen::Activity GrabScreen::CurrentActivity() const {
    if (engine_->IsRunning()) {
        return Activity::kRunning;
    }
    return settingsPanel_->IsTimedStartArmed() ? Activity::kArmed : Activity::kIdle;
}

// Idle: 开始抢票 usable, 停止抢票 not; armed or running: the other way round.
void GrabScreen::ShowActivity() {
    const bool idle = CurrentActivity() == Activity::kIdle;
    startButton_->setEnabled(idle);
    stopButton_->setEnabled(!idle);
}

void GrabScreen::OnStopGrabbing() {
    settingsPanel_->CancelTimedStart();
    MoveIdleRows(RowStatus::kArmed, {});
    engine_->StopGrabbing();
    ShowActivity();
}

void GrabScreen::MoveIdleRows(RowStatus from, const RowState& state) {
    for (const GrabListRow& row : state_.grabList.Rows()) {
        if (row.state.status == from) {
            state_.grabList.SetState(row.id, state);
        }
    }
}

void GrabScreen::OnOrderGone(const std::string& orderId, RowStatus gone) {
    if (engine_->MarkOrderGone(orderId, gone)) {
        AppendLog((gone == RowStatus::kCancelled ? "订单已取消，" : "订单已超时，") + orderId +
                  "的乘车人将在下次开始抢票时重新抢票\r\n");
    }
}

void GrabScreen::OnUnfinishedOrdersSeen(const UnfinishedOrderList& orders) {
    for (const std::string& released : engine_->OnUnfinishedOrdersSeen(orders)) {
        AppendLog("订单" + released + "已不在未完成订单中，其他行程继续下单\r\n");
    }
}

void GrabScreen::OnGrabListMenu(const QPoint& position) {
    const GrabRowId row = listModel_->RowIdAt(grabList_->indexAt(position));
    if (!row.IsValid()) {
        return;
    }
    menuRow_ = row;
    removeAction_->setEnabled(!engine_->HasLiveWorker(row));
    rowMenu_->popup(grabList_->viewport()->mapToGlobal(position));
}

void GrabScreen::RemoveRow(GrabRowId row) {
    if (!state_.grabList.Row(row)) {
        return;
    }
    if (!engine_->RemoveRowIfIdle(row)) {
        AppendLog("该行正在抢票，不能删除，请先停止抢票！\r\n");
        return;
    }
    listModel_->ApplyPendingChanges();  // the row goes at once, under the user's eyes
}

GrabRowId GrabScreen::CurrentRow() const {
    return listModel_->RowIdAt(grabList_->currentIndex());
}

bool GrabScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grabListViewport_ && event->type() == QEvent::Resize) {
        FitListColumns();
        return false;
    }
    if (watched == grabList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (const GrabRowId row = CurrentRow(); row.IsValid()) {
            RemoveRow(row);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The try count shows only its latest value: of the counts that come while one is on its way to
// the UI thread, the latest goes with it, so hundreds of workers cost one update per turn.
void GrabScreen::OnGrabEvent(const GrabEvent& event) {
    if (const auto* tried = std::get_if<TryCounted>(&event)) {
        latestTryCount_.store(tried->tryCount);
        if (!tryCountQueued_.exchange(true)) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    tryCountQueued_.store(false);
                    ShowEvent(TryCounted{latestTryCount_.load()});
                },
                Qt::QueuedConnection);
        }
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, event] { ShowEvent(event); }, Qt::QueuedConnection);
}

void GrabScreen::AppendLog(const std::string& line) {
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(line)] { log_->AppendText(text); },
        Qt::QueuedConnection);
}

void GrabScreen::ShowEvent(const GrabEvent& event) {
    for (const std::string& line : GrabLogLines(event)) {
        log_->AppendText(QString::fromStdString(line));
    }
    if (const auto* tried = std::get_if<TryCounted>(&event)) {
        tryCount_->setText(QStringLiteral("尝试次数：") + QString::number(tried->tryCount));
    } else if (const auto* noticed = std::get_if<OrderNoticed>(&event)) {
        alerts_->OrderConcluded(noticed->notice);
    } else if (std::holds_alternative<GrabEnded>(event)) {
        alerts_->GrabbingEnded();
    } else if (std::holds_alternative<SessionLost>(event)) {
        std::vector<GrabRequest> grabbing;
        for (const GrabRowId row : engine_->GrabbingRows()) {
            const std::optional<GrabJourney> journey = state_.grabList.Journey(row);
            const std::vector<JourneyAlternative> alternatives =
                journey ? ListedAlternatives(*journey) : std::vector<JourneyAlternative>{};
            if (!alternatives.empty()) {
                for (GrabRequest& request : AlternativeRequests(*journey, alternatives.front())) {
                    grabbing.push_back(std::move(request));
                }
            }
        }
        alerts_->SessionLost(grabbing);
    }
    ShowActivity();
    emit grabEventShown(event);
}

void GrabScreen::FitListColumns() {
    FitColumnsToSample(*grabList_, kFittedRows, kColumnsKeptWhole);
}

}  // namespace lunvex
