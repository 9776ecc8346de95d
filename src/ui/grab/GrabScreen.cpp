#include "ui/grab/GrabScreen.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <utility>

#include "grab/GrabEngine.h"
#include "grab/ReadGrabTask.h"
#include "ui/AppState.h"
#include "ui/CellText.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/grab/GrabAlerts.h"
#include "ui/grab/GrabSettingsPanel.h"
#include "util/DateTime.h"

namespace lunvex {

namespace {

constexpr int kFilledColumns = 8;  // the status column is filled by grabbing
constexpr int kStatusColumn = 8;

}  // namespace

GrabScreen::GrabScreen(MainWindow& window, AppState& state)
    : QObject(&window),
      state_(state),
      grabList_(window.Control<QTreeWidget>("超级列表框2")),
      log_(window.Control<LogEdit>("编辑框5")),
      tryCount_(window.Control<QLabel>("透明标签20")),
      startButton_(window.Control<QPushButton>("超级按钮5")),
      windowCreatedAt_(window.Control<QDateTimeEdit>("日期框2")),
      service_(state.client),
      engine_(std::make_unique<GrabEngine>(state.grabList, service_, *this)),
      settingsPanel_(new GrabSettingsPanel(window, state, *engine_, *this)),
      alerts_(std::make_unique<GrabAlerts>(window)) {
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        if (const std::optional<GrabRow> cells = state_.grabList.Row(row)) {
            ShowRow(*cells);
        }
    }
    state_.grabList.SetRowAddedHandler(
        [this](int, const GrabRow& cells) { OnUiThread([this, cells] { ShowRow(cells); }); });
    if (startButton_ != nullptr) {
        connect(startButton_, &QPushButton::clicked, this, &GrabScreen::OnStartGrabbing);
    }
    if (auto* stopButton = window.Control<QPushButton>("超级按钮6")) {
        connect(stopButton, &QPushButton::clicked, this, &GrabScreen::OnStopGrabbing);
    }
    BuildRowMenu();
}

void GrabScreen::BuildRowMenu() {
    if (grabList_ == nullptr) {
        return;
    }
    rowMenu_ = new QMenu(grabList_);
    rowMenu_->setObjectName(QStringLiteral("grabRowMenu"));
    connect(rowMenu_->addAction(QStringLiteral("重新抢票")), &QAction::triggered, this, [this] {
        if (menuRowNumber_ > 0) {
            engine_->RegrabRow(menuRowNumber_, ReturnDate());
        }
    });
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
    rowMenu_->popup(grabList_->viewport()->mapToGlobal(position));
}

void GrabScreen::ShowTryCount(int tryCount) {
    OnUiThread([this, tryCount] {
        if (tryCount_ != nullptr) {
            tryCount_->setText(QStringLiteral("尝试次数：") + QString::number(tryCount));
        }
    });
}

void GrabScreen::AppendLogLine(const std::string& line) {
    OnUiThread([this, text = QString::fromStdString(line)] {
        if (log_ != nullptr) {
            log_->AppendText(text);
        }
    });
}

void GrabScreen::SetStartButtonEnabled(bool enabled) {
    OnUiThread([this, enabled] {
        if (startButton_ != nullptr) {
            startButton_->setEnabled(enabled);
        }
    });
}

void GrabScreen::ShowRowStatus(int rowNumber, const std::string& status) {
    OnUiThread([this, rowNumber, text = QString::fromStdString(status)] {
        QTreeWidgetItem* item =
            grabList_ != nullptr ? grabList_->topLevelItem(rowNumber - 1) : nullptr;
        if (item != nullptr) {
            SetCellText(*item, kStatusColumn, text);
        }
    });
}

void GrabScreen::ShowOrderNotice(const OrderNotice& notice) {
    OnUiThread([this, notice] { alerts_->OrderConcluded(notice); });
}

// The log line and the alert; the sign-in screen opens its panel again.
void GrabScreen::ShowSessionLost() {
    AppendLogLine("登录失效!抢票继续查询，重新登录后继续下单\r\n");
    OnUiThread([this] {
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

// An update made on the UI thread runs at once, after the ones still waiting.
void GrabScreen::OnUiThread(std::function<void()> update) {
    if (QThread::currentThread() == thread()) {
        ApplyPendingUpdates();
        update();
        return;
    }
    bool post = false;
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(std::move(update));
        post = !std::exchange(applyPosted_, true);
    }
    if (post) {
        QMetaObject::invokeMethod(this, "ApplyPendingUpdates", Qt::QueuedConnection);
    }
}

void GrabScreen::ApplyPendingUpdates() {
    std::deque<std::function<void()>> updates;
    {
        std::lock_guard lock(pendingMutex_);
        updates.swap(pending_);
        applyPosted_ = false;
    }
    for (const std::function<void()>& update : updates) {
        update();
    }
}

void GrabScreen::ShowRow(const GrabRow& cells) {
    if (grabList_ == nullptr) {
        return;
    }
    auto* item = new QTreeWidgetItem(grabList_);
    for (int column = 0; column < kFilledColumns; ++column) {
        SetCellText(*item, column, QString::fromStdString(cells[static_cast<size_t>(column)]));
    }
}

std::string GrabScreen::ReturnDate() const {
    const QDate date =
        windowCreatedAt_ != nullptr ? windowCreatedAt_->date() : QDate::currentDate();
    return FormatDateTime(MakeDateTime(date.year(), date.month(), date.day()), 1, 1);
}

}  // namespace lunvex
