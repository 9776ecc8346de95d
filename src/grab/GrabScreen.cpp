/*
 * Connects the grabbing engine to the main window's widgets. The two buttons start and stop the
 * engine, which reports back through the Show and Append methods from whatever thread it is on.
 * Each report becomes a closure that OnUiThread runs at once or queues, so widgets are touched
 * only on this object's thread. A widget that was not found is null and its updates are skipped.
 */
#include "grab/GrabScreen.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <utility>

#include "grab/GrabEngine.h"
#include "ui/AppState.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "util/DateTime.h"

namespace lunvex {

namespace {

// Columns 0 to 7 are filled when a row is drawn; column 8 is written only by ShowRowStatus.
constexpr int kFilledColumns = 8;  // the status column is the engine's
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
      engine_(std::make_unique<GrabEngine>(state.grabList, service_, *this)) {
    for (int row = 0; row < state_.grabList.RowCount(); ++row) {
        if (const std::optional<GrabRow> cells = state_.grabList.Row(row)) {
            ShowRow(*cells);
        }
    }
    // The closure copies the cells, because it may run after the caller's row is gone.
    state_.grabList.SetRowAddedHandler(
        [this](int, const GrabRow& cells) { OnUiThread([this, cells] { ShowRow(cells); }); });
    if (startButton_ != nullptr) {
        connect(startButton_, &QPushButton::clicked, this, &GrabScreen::OnStartGrabbing);
    }
    if (auto* stopButton = window.Control<QPushButton>("超级按钮6")) {
        connect(stopButton, &QPushButton::clicked, this, &GrabScreen::OnStopGrabbing);
    }
}

GrabScreen::~GrabScreen() {
    // The handler goes first, so that later appends no longer call into this object; the engine is
    // then destroyed while the service and widgets pointers it reports through still exist.
    state_.grabList.SetRowAddedHandler(nullptr);
    engine_.reset();
}

void GrabScreen::OnStartGrabbing() {
    engine_->StartGrabbing(ReturnDate());
}

void GrabScreen::OnStopGrabbing() {
    engine_->StopGrabbing();
}

void GrabScreen::ShowTryCount(int tryCount) {
    OnUiThread([this, tryCount] {
        if (tryCount_ != nullptr) {
            tryCount_->setText(QStringLiteral("尝试次数：") + QString::number(tryCount));
        }
    });
}

void GrabScreen::AppendLogLine(const std::string& line) {
    // Converted to a QString here and held by value, as `line` may be gone when a queued update
    // runs.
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
            item->setText(kStatusColumn, text);
        }
    });
}

// An update made on the UI thread runs at once, after the ones still waiting.
void GrabScreen::OnUiThread(std::function<void()> update) {
    if (QThread::currentThread() == thread()) {
        // Without this, an update from the UI thread would overtake those that workers queued
        // earlier.
        ApplyPendingUpdates();
        update();
        return;
    }
    bool post = false;
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(std::move(update));
        // Only the first update since the last emptying posts a call: three log lines queued
        // before the UI thread gets to run cost one event, which applies all three in order.
        post = !std::exchange(applyPosted_, true);
    }
    if (post) {
        // Found by name at run time, so ApplyPendingUpdates must stay a slot or invokable method
        // under this exact name.
        QMetaObject::invokeMethod(this, "ApplyPendingUpdates", Qt::QueuedConnection);
    }
}

void GrabScreen::ApplyPendingUpdates() {
    std::deque<std::function<void()>> updates;
    {
        std::lock_guard lock(pendingMutex_);
        // Emptying the queue and clearing the flag under one lock means an update pushed
        // afterwards posts a new call. The updates run outside the lock, so workers can go on
        // queueing and an update may itself call OnUiThread. A posted call that finds the queue
        // already emptied does nothing.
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
    // Constructing the item with the tree as parent appends it as the last top-level row and gives
    // the tree ownership.
    auto* item = new QTreeWidgetItem(grabList_);
    for (int column = 0; column < kFilledColumns; ++column) {
        item->setText(column, QString::fromStdString(cells[static_cast<size_t>(column)]));
    }
}

// Reads a widget, so it belongs on the UI thread; without the date box, today's date is used.
std::string GrabScreen::ReturnDate() const {
    const QDate date =
        windowCreatedAt_ != nullptr ? windowCreatedAt_->date() : QDate::currentDate();
    return FormatDateTime(MakeDateTime(date.year(), date.month(), date.day()), 1, 1);
}

}  // namespace lunvex
