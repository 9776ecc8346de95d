#include "ui/grab/GrabScreen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "grab/GrabEngine.h"
#include "grab/GrabRowCells.h"
#include "ui/AppState.h"
#include "ui/CellText.h"
#include "ui/ColumnFit.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/GrabAlerts.h"
#include "ui/grab/GrabSettingsPanel.h"
#include "ui/grab/RegrabQuestion.h"
#include "util/DateTime.h"

namespace lunvex {

namespace {

constexpr int kStatusColumn = kGrabRowStatusCell;
// Cut last when the list is too narrow: 车次, 出发日期, 乘客类型, 证件号码 and 状态 (the stations,
// the passenger and the seat order show their whole text in the tool tip).
const std::vector<int> kColumnsKeptWhole{0, 3, 5, 6, kStatusColumn};

}  // namespace

GrabScreen::GrabScreen(MainWindow& window, const MainWindowControls& controls, AppState& state)
    : QObject(&window),
      state_(state),
      grabList_(controls.grabList),
      log_(controls.grabLog),
      tryCount_(controls.tryCountLabel),
      startButton_(controls.startGrabButton),
      stopButton_(controls.stopGrabButton),
      engine_(std::make_unique<GrabEngine>(state.grabList, state.client, *this)),
      settingsPanel_(new GrabSettingsPanel(window, controls, state, *engine_, *this)),
      alerts_(std::make_unique<GrabAlerts>(window, DesktopNotifier{}, state.away.get())) {
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        if (const std::optional<GrabListRow> kept = state_.grabList.Row(row)) {
            ShowRow(*kept);
            if (kept->state.IsDone()) {
                engine_->RestoreDoneRow(row + 1);
            }
        } else if (grabList_ != nullptr) {
            (new QTreeWidgetItem(grabList_))->setHidden(true);  // keeps the row numbers
        }
    }
    state_.grabList.SetRowAddedHandler([this](int, const GrabListRow& added) {
        uiQueue_.Post([this, added] { ShowRow(added); });
    });
    if (state_.away) {
        // The reminder is the desktop's too: a line in the log and a notification.
        state_.away->SetReminderSink([this](const OrderNotice& notice) {
            uiQueue_.Post([this, notice] {
                log_->AppendText(QString::fromStdString(GrabAlerts::PaymentDueLogLine(notice)));
                alerts_->PaymentDue(notice);
            });
        });
    }
    connect(startButton_, &QPushButton::clicked, this, &GrabScreen::OnStartGrabbing);
    connect(controls.stopGrabButton, &QPushButton::clicked, this, &GrabScreen::OnStopGrabbing);
    BuildRowMenu();
    pauseCountdown_ = new QTimer(this);
    pauseCountdown_->setInterval(1000);
    connect(pauseCountdown_, &QTimer::timeout, this, &GrabScreen::CountPausesDown);
}

void GrabScreen::CountPausesDown() {
    bool counting = false;
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        const std::optional<RowState> current = state_.grabList.State(row);
        QTreeWidgetItem* item = grabList_->topLevelItem(row);
        if (current && current->pausedUntil && item != nullptr) {
            counting = true;
            SetCellText(*item, kStatusColumn, QString::fromStdString(RowStateText(*current)));
        }
    }
    if (!counting) {
        pauseCountdown_->stop();
    }
}

void GrabScreen::BuildRowMenu() {
    rowMenu_ = new QMenu(grabList_);
    rowMenu_->setObjectName(QStringLiteral("grabRowMenu"));
    connect(rowMenu_->addAction(QStringLiteral("重新抢票")), &QAction::triggered, this, [this] {
        const int rowNumber = menuRowNumber_;  // the question's wait may see another menu
        if (rowNumber > 0 && ConfirmRegrab(grabList_, state_.grabList.Row(rowNumber - 1))) {
            engine_->RegrabRow(rowNumber);
        }
    });
    removeAction_ = rowMenu_->addAction(QStringLiteral("删除"));
    connect(removeAction_, &QAction::triggered, this, [this] {
        if (menuRowNumber_ > 0) {
            RemoveRow(menuRowNumber_);
        }
    });
    grabList_->installEventFilter(this);
    grabListViewport_ = grabList_->viewport();
    grabListViewport_->installEventFilter(this);
    grabList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grabList_, &QTreeWidget::customContextMenuRequested, this, &GrabScreen::OnGrabListMenu);
}

GrabScreen::~GrabScreen() {
    state_.grabList.SetRowAddedHandler(nullptr);
    if (state_.away) {
        state_.away->SetReminderSink(nullptr);  // waits for a reminder being handed over
    }
    delete settingsPanel_;
    engine_.reset();
}

// Without a sign-in, grabbing queries and orders nothing until the user signs in; it says so
// once, and it is no lost session.
void GrabScreen::OnStartGrabbing() {
    if (!state_.signedIn) {
        engine_->Session().MarkNotSignedIn();
        AppendLogLine("未登录：继续查询，登录后下单\r\n");
    }
    if (!settingsPanel_->StartLaterIfChosen()) {
        engine_->StartGrabbing();
    } else if (settingsPanel_->IsTimedStartArmed()) {
        MoveIdleRows(RowStatus::kWaiting, {RowStatus::kArmed, {}});
        stopButton_->setEnabled(true);
    }
}

bool GrabScreen::IsGrabbingOrArmed() const {
    return engine_->LiveWorkerCount() > 0 || settingsPanel_->IsTimedStartArmed();
}

void GrabScreen::OnStopGrabbing() {
    settingsPanel_->CancelTimedStart();
    MoveIdleRows(RowStatus::kArmed, {});
    engine_->StopGrabbing();
    AppendLogLine("抢票已停止！\r\n");
}

void GrabScreen::MoveIdleRows(RowStatus from, const RowState& state) {
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        const std::optional<RowState> current = state_.grabList.State(row);
        if (current && current->status == from && state_.grabList.SetState(row, state)) {
            ShowRowState(row + 1, state);
        }
    }
}

void GrabScreen::OnOrderGone(const std::string& orderId, RowStatus gone) {
    if (engine_->MarkOrderGone(orderId, gone)) {
        AppendLogLine((gone == RowStatus::kCancelled ? "订单已取消，" : "订单已超时，") + orderId +
                      "的乘车人将在下次开始抢票时重新抢票\r\n");
    }
}

void GrabScreen::OnGrabListMenu(const QPoint& position) {
    QTreeWidgetItem* item = grabList_->itemAt(position);
    if (item == nullptr) {
        return;
    }
    menuRowNumber_ = grabList_->indexOfTopLevelItem(item) + 1;
    removeAction_->setEnabled(!engine_->HasLiveWorker(menuRowNumber_));
    rowMenu_->popup(grabList_->viewport()->mapToGlobal(position));
}

// A removed row's item stays, hidden, so that items and row numbers keep matching.
void GrabScreen::RemoveRow(int rowNumber) {
    QTreeWidgetItem* item = grabList_ != nullptr ? grabList_->topLevelItem(rowNumber - 1) : nullptr;
    if (item == nullptr || item->isHidden()) {
        return;
    }
    if (!engine_->RemoveRowIfIdle(rowNumber, [&] { state_.grabList.RemoveRow(rowNumber - 1); })) {
        AppendLogLine("该行正在抢票，不能删除，请先停止抢票！\r\n");
        return;
    }
    item->setHidden(true);
    FitListColumns();
}

bool GrabScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grabListViewport_ && event->type() == QEvent::Resize) {
        FitListColumns();
        return false;
    }
    if (watched == grabList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (QTreeWidgetItem* item = grabList_->currentItem()) {
            RemoveRow(grabList_->indexOfTopLevelItem(item) + 1);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GrabScreen::ShowTryCount(int tryCount) {
    uiQueue_.Post([this, tryCount] {
        tryCount_->setText(QStringLiteral("尝试次数：") + QString::number(tryCount));
    });
}

void GrabScreen::AppendLogLine(const std::string& line) {
    uiQueue_.Post([this, text = QString::fromStdString(line)] { log_->AppendText(text); });
}

void GrabScreen::SetStartButtonEnabled(bool enabled) {
    uiQueue_.Post([this, enabled] { startButton_->setEnabled(enabled); });
}

// Idle: 开始抢票 usable, 停止抢票 not (unless a timed start waits); running: the other way round.
void GrabScreen::ShowGrabbingRunning(bool running) {
    uiQueue_.Post([this, running] {
        startButton_->setEnabled(!running);
        stopButton_->setEnabled(running || settingsPanel_->IsTimedStartArmed());
    });
}

void GrabScreen::ShowGrabbingEnded() {
    uiQueue_.Post([this] { alerts_->GrabbingEnded(); });
}

// The cell shows the row's state as the list holds it when the update arrives, so a late update
// never shows a state the row has left.
void GrabScreen::ShowRowState(int rowNumber, const RowState& /*state*/) {
    uiQueue_.Post([this, rowNumber] {
        const std::optional<RowState> current = state_.grabList.State(rowNumber - 1);
        QTreeWidgetItem* item = grabList_->topLevelItem(rowNumber - 1);
        if (current && item != nullptr) {
            SetCellText(*item, kStatusColumn, QString::fromStdString(RowStateText(*current)));
            FitListColumns();
            if (current->pausedUntil && !pauseCountdown_->isActive()) {
                pauseCountdown_->start();
            }
        }
    });
}

void GrabScreen::ShowOrderNotice(const OrderNotice& notice) {
    uiQueue_.Post([this, notice] { alerts_->OrderConcluded(notice); });
}

// The log line and the alert; the sign-in screen opens its panel again.
void GrabScreen::ShowSessionLost() {
    AppendLogLine("登录失效!抢票继续查询，重新登录后继续下单\r\n");
    uiQueue_.Post([this] {
        std::vector<GrabRequest> grabbing;
        for (const int rowNumber : engine_->GrabbingRowNumbers()) {
            if (std::optional<GrabRequest> request = state_.grabList.Request(rowNumber - 1)) {
                grabbing.push_back(std::move(*request));
            }
        }
        alerts_->SessionLost(grabbing);
        emit sessionLost();
    });
}

void GrabScreen::OnSignedIn() {
    const SessionWatch::Standing standing = engine_->Session().CurrentStanding();
    engine_->Session().SignedInAgain();
    if (standing == SessionWatch::Standing::kLost) {
        AppendLogLine("已重新登录，继续抢票！\r\n");
    }
}

void GrabScreen::ShowRow(const GrabListRow& row) {
    auto* item = new QTreeWidgetItem(grabList_);
    const GrabRow cells = GrabRowCells(row.request, row.state);
    for (int column = 0; column <= kStatusColumn; ++column) {
        SetCellText(*item, column, QString::fromStdString(cells[static_cast<size_t>(column)]));
    }
    FitListColumns();
}

void GrabScreen::FitListColumns() {
    FitColumnsToContent(*grabList_, kColumnsKeptWhole);
}

}  // namespace lunvex
