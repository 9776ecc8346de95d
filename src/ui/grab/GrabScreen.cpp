#include "ui/grab/GrabScreen.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <utility>

#include "grab/GrabEngine.h"
#include "ui/AppState.h"
#include "ui/CellText.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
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
      settingsPanel_(new GrabSettingsPanel(window, state, *engine_, *this)) {
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        if (const std::optional<GrabRow> cells = state_.grabList.Row(row)) {
            ShowRow(*cells);
        } else if (grabList_ != nullptr) {
            (new QTreeWidgetItem(grabList_))->setHidden(true);  // keeps the row numbers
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
