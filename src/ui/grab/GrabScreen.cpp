#include "ui/grab/GrabScreen.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

#include "grab/GrabEngine.h"
#include "grab/ReadGrabTask.h"
#include "ui/AppState.h"
#include "ui/CellText.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/GrabAlerts.h"
#include "ui/grab/GrabSettingsPanel.h"
#include "util/DateTime.h"

namespace lunvex {

namespace {

constexpr int kStatusColumn = kGrabRowDoneCell;  // filled by grabbing, or the row's done mark

}  // namespace

GrabScreen::GrabScreen(MainWindow& window, const MainWindowControls& controls, AppState& state)
    : QObject(&window),
      state_(state),
      grabList_(controls.grabList),
      log_(controls.grabLog),
      tryCount_(controls.tryCountLabel),
      startButton_(controls.startGrabButton),
      windowCreatedAt_(controls.createdAtEdit),
      service_(state.client),
      engine_(std::make_unique<GrabEngine>(state.grabList, service_, *this)),
      settingsPanel_(new GrabSettingsPanel(window, controls, state, *engine_, *this)),
      alerts_(std::make_unique<GrabAlerts>(window, DesktopNotifier{}, state.away.get())) {
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        if (const std::optional<GrabRow> cells = state_.grabList.Row(row)) {
            ShowRow(*cells);
            if (!(*cells)[kGrabRowDoneCell].empty()) {
                engine_->RestoreDoneRow(row + 1);
            }
        } else if (grabList_ != nullptr) {
            (new QTreeWidgetItem(grabList_))->setHidden(true);  // keeps the row numbers
        }
    }
    state_.grabList.SetRowAddedHandler(
        [this](int, const GrabRow& cells) { uiQueue_.Post([this, cells] { ShowRow(cells); }); });
    connect(startButton_, &QPushButton::clicked, this, &GrabScreen::OnStartGrabbing);
    connect(controls.stopGrabButton, &QPushButton::clicked, this, &GrabScreen::OnStopGrabbing);
    BuildRowMenu();
}

void GrabScreen::BuildRowMenu() {
    rowMenu_ = new QMenu(grabList_);
    rowMenu_->setObjectName(QStringLiteral("grabRowMenu"));
    connect(rowMenu_->addAction(QStringLiteral("重新抢票")), &QAction::triggered, this, [this] {
        if (menuRowNumber_ > 0) {
            state_.grabList.SetDoneStatus(menuRowNumber_ - 1, {});
            engine_->RegrabRow(menuRowNumber_, ReturnDate());
        }
    });
    removeAction_ = rowMenu_->addAction(QStringLiteral("删除"));
    connect(removeAction_, &QAction::triggered, this, [this] {
        if (menuRowNumber_ > 0) {
            RemoveRow(menuRowNumber_);
        }
    });
    grabList_->installEventFilter(this);
    grabList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grabList_, &QTreeWidget::customContextMenuRequested, this, &GrabScreen::OnGrabListMenu);
}

GrabScreen::~GrabScreen() {
    state_.grabList.SetRowAddedHandler(nullptr);
    delete settingsPanel_;
    engine_.reset();
}

void GrabScreen::OnStartGrabbing() {
    if (!settingsPanel_->StartLaterIfChosen(ReturnDate())) {
        engine_->StartGrabbing(ReturnDate());
    }
}

bool GrabScreen::IsGrabbingOrArmed() const {
    return engine_->LiveWorkerCount() > 0 || settingsPanel_->IsTimedStartArmed();
}

void GrabScreen::OnStopGrabbing() {
    settingsPanel_->CancelTimedStart();
    engine_->StopGrabbing();
    AppendLogLine("抢票已停止！\r\n");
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
}

bool GrabScreen::eventFilter(QObject* watched, QEvent* event) {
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

void GrabScreen::ShowRowStatus(int rowNumber, const std::string& status) {
    uiQueue_.Post([this, rowNumber, text = QString::fromStdString(status)] {
        if (QTreeWidgetItem* item = grabList_->topLevelItem(rowNumber - 1)) {
            SetCellText(*item, kStatusColumn, text);
        }
    });
}

void GrabScreen::ShowOrderNotice(const OrderNotice& notice) {
    uiQueue_.Post([this, notice] {
        for (const int rowNumber : notice.rowNumbers) {
            state_.grabList.SetDoneStatus(rowNumber - 1, notice.rowStatus);  // kept on restart
        }
        alerts_->OrderConcluded(notice);
    });
}

// The log line and the alert; the sign-in screen opens its panel again.
void GrabScreen::ShowSessionLost() {
    AppendLogLine("登录失效!抢票继续查询，重新登录后继续下单\r\n");
    uiQueue_.Post([this] {
        std::vector<GrabTask> grabbing;
        for (const int rowNumber : engine_->GrabbingRowNumbers()) {
            if (std::optional<GrabTask> task = ReadGrabTask(state_.grabList, rowNumber - 1)) {
                grabbing.push_back(std::move(*task));
            }
        }
        alerts_->SessionLost(grabbing);
        emit sessionLost();
    });
}

void GrabScreen::OnSignedIn() {
    if (engine_->Session().IsLost()) {
        engine_->Session().SignedInAgain();
        AppendLogLine("已重新登录，继续抢票！\r\n");
    }
}

void GrabScreen::ShowRow(const GrabRow& cells) {
    auto* item = new QTreeWidgetItem(grabList_);
    for (int column = 0; column <= kStatusColumn; ++column) {
        SetCellText(*item, column, QString::fromStdString(cells[static_cast<size_t>(column)]));
    }
}

std::string GrabScreen::ReturnDate() const {
    const QDate date = windowCreatedAt_->date();
    return FormatDateTime(MakeDateTime(date.year(), date.month(), date.day()), 1, 1);
}

}  // namespace lunvex
