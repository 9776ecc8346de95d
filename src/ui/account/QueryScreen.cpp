#include "ui/account/QueryScreen.h"

#include <QBrush>
#include <QColor>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "client/ResultTexts.h"
#include "client/SeatClasses.h"
#include "client/TicketClient.h"
#include "ui/AppState.h"
#include "ui/CalendarDate.h"
#include "ui/EnterKeyAction.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/MessageBox.h"
#include "ui/ResultGrid.h"
#include "ui/UiWait.h"
#include "ui/account/StationChoice.h"
#include "ui/grab/BookingDialog.h"
#include "ui/grab/JourneyOffer.h"
#include "util/TextOps.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

const QColor kTrainRowColour(128, 128, 128);
constexpr int kStationColumnWidth = 80;

QString Local(const std::string& text) {
    return QString::fromUtf8(text);
}

constexpr int kFirstSeatColumn = 4;  // after 车次, both stations and 历时
// The item data of a train row's first cell: the index of its train in shownTrains_.
constexpr int kTrainIndexRole = Qt::UserRole;
const QString kWaitlistTip =
    QStringLiteral("无 — 本车次可候补：12306接受候补订单，候补需在12306手机客户端中提交");

// Minutes of an "HH:mm" text (hours may run past 24 in a duration); nothing when it is not one.
std::optional<int> Minutes(const std::string& text) {
    const QStringList parts = Local(text).split(QLatin1Char(':'));
    bool hoursRead = false;
    bool minutesRead = false;
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const int hours = parts[0].toInt(&hoursRead);
    const int minutes = parts[1].toInt(&minutesRead);
    if (!hoursRead || !minutesRead) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

// The arrival time, marked when it falls on a later day than the departure: "次日10:53" the
// next day, "+2日10:53" the day after.
std::string ArrivalText(const TrainRecord& train) {
    const std::optional<int> depart = Minutes(train.departTime);
    const std::optional<int> duration = Minutes(train.duration);
    const int days = depart && duration ? (*depart + *duration) / (24 * 60) : 0;
    if (days <= 0) {
        return train.arriveTime;
    }
    return (days == 1 ? std::string("次日") : "+" + std::to_string(days) + "日") + train.arriveTime;
}

QStringList TrainCells(const TrainRecord& train) {
    QStringList cells{
        Local(train.trainCode),
        Local(train.fromStationName + "|" + train.fromStationCode + "\r\n" + train.departTime),
        Local(train.toStationName + "|" + train.toStationCode + "\r\n" + ArrivalText(train)),
        Local(train.duration)};
    for (const SeatClass& seat : AllSeatClasses()) {
        if (seat.inGrid) {
            cells.append(Local(train.*seat.count));
        }
    }
    // The service's flag says a train is on sale; with every class at 无 there is nothing to buy.
    const bool buyable = train.canBuy == "Y" && AnySeatClassHasTickets(train);
    cells.append(buyable ? QStringLiteral("√") : QStringLiteral("×"));
    return cells;
}

}  // namespace

QueryScreen::QueryScreen(MainWindow& window, const MainWindowControls& controls, AppState& state)
    : QObject(&window),
      window_(window),
      state_(state),
      travelDate_(controls.travelDateEdit),
      fromStation_(controls.fromStationEdit),
      toStation_(controls.toStationEdit),
      adult_(controls.adultRadio),
      queryButton_(controls.queryButton),
      resultFrame_(controls.resultFrame),
      grid_(controls.resultGrid),
      emptyCaption_(controls.resultFrame->title()) {
    connect(queryButton_, &QPushButton::clicked, this, &QueryScreen::OnQuery);
    // Several trains may be picked at once (Ctrl, Shift): a booking takes them all.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QueryScreen::OnOpenBooking);
    for (QLineEdit* station : {fromStation_, toStation_}) {
        connect(station, &QLineEdit::textChanged, this, &QueryScreen::OnStationChanged);
    }
    BindKeys();
}

// Trains queried between other stations would pass for the new ones': they go, and the frame
// takes its caption back.
void QueryScreen::OnStationChanged() {
    if (shownTrains_.empty() && grid_->rowCount() <= 1) {
        return;
    }
    RebuildGrid({}, {});
    resultFrame_->setTitle(emptyCaption_);
}

// Enter in the date or a station box queries as the button does; Enter on a train row books it
// as a double-click does.
void QueryScreen::BindKeys() {
    auto* query = new EnterKeyAction(*this, [this] {
        // Enter does not pass through the button, so its disabled state must be checked here.
        // Otherwise Enter could start another query while OnQuery has the button switched off.
        if (queryButton_->isEnabled()) {
            OnQuery();
        }
    });
    // The element type is spelled out because the pointers have different types, from which no
    // common one would be deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{travelDate_, fromStation_, toStation_}) {
        query->Watch(*field);
    }
    (new EnterKeyAction(*this, [this] { OnOpenBooking(); }))->Watch(*grid_);
}

QString QueryScreen::FailureMessage(const std::string& status) {
    return status.empty() ? QStringLiteral("查询失败，请检查网络连接") : Local(status);
}

void QueryScreen::OnQuery() {
    if (travelDate_->dateTime() < window_.CreatedAt()) {
        ShowMessage(&window_, QStringLiteral("出发时间不能早于今天！"));
        return;
    }
    if (fromStation_->text().isEmpty() || toStation_->text().isEmpty()) {
        ShowMessage(&window_, QStringLiteral("请选择站点"));
        return;
    }
    if (!TakeStations()) {
        return;
    }
    resultFrame_->setTitle(QStringLiteral("余票查询中！请稍候....."));
    // The button is off until QueryAndFill returns, whether the query worked or not.
    queryButton_->setEnabled(false);
    QueryAndFill(!adult_->isChecked());
    queryButton_->setEnabled(true);
}

// Both boxes must name a station, and not the same one; a bare station name becomes its choice
// text in the box.
bool QueryScreen::TakeStations() {
    const std::vector<StationRecord>& stations = state_.client.Stations();
    const std::optional<StationChoice> from = ChooseStation(stations, fromStation_->text());
    const std::optional<StationChoice> to = ChooseStation(stations, toStation_->text());
    for (const auto& [choice, box] : {std::pair{&from, fromStation_}, std::pair{&to, toStation_}}) {
        if (!*choice) {
            ShowMessage(&window_, QStringLiteral("未找到车站：") + box->text());
            return false;
        }
    }
    if (from->station.code == to->station.code) {
        ShowMessage(&window_, QStringLiteral("出发站和到达站不能相同"));
        return false;
    }
    for (const auto& [choice, box] : {std::pair{&from, fromStation_}, std::pair{&to, toStation_}}) {
        if (box->text() != (*choice)->text) {
            const QSignalBlocker quiet(box);  // no candidate list for a text the user did not type
            box->setText((*choice)->text);
        }
    }
    queriedFrom_ = from->station;
    queriedTo_ = to->station;
    return true;
}

void QueryScreen::QueryAndFill(bool isStudent) {
    const TravelDate date = TravelDateOf(travelDate_->date());
    const TrainQuery query{date, queriedFrom_, queriedTo_, isStudent};
    ServiceResult<std::vector<TrainRecord>> trains =
        RunWithoutFreezing([&] { return state_.client.QueryTickets(query); });
    if (!trains) {
        RebuildGrid({}, {});  // no train of an earlier query may pass for this one's
        resultFrame_->setTitle(QStringLiteral("查询结果"));
        ShowMessage(&window_, FailureMessage(trains.error().message));
        return;
    }
    const int trainCount = static_cast<int>(trains->size());
    RebuildGrid(std::move(*trains), date);
    resultFrame_->setTitle(Summary(date, trainCount));
}

void QueryScreen::RebuildGrid(std::vector<TrainRecord> trains, std::optional<TravelDate> date) {
    shownTrains_ = std::move(trains);
    shownDate_ = date;
    grid_->clearContents();
    grid_->setRowCount(0);
    grid_->setRowCount(1);
    grid_->setColumnWidth(0, 50);
    grid_->setColumnWidth(13, 60);
    grid_->setColumnWidth(0, 40);
    WriteResultGridHeader(*grid_);
    const std::vector<std::pair<int, int>> widths{{13, 60}, {0, 50}, {1, 80}, {2, 80}, {3, 60}};
    for (const auto& [column, width] : widths) {
        grid_->setColumnWidth(column, width);
    }
    for (std::size_t train = 0; train < shownTrains_.size(); ++train) {
        AppendTrainRow(train);
    }
    // Every cell wraps its text, so the two-line station cells show both lines.
    grid_->setWordWrap(true);
    FitStationColumns();
}

// A station cell holds two lines ("上海虹桥|AOH", then the time): its column grows to the wider
// line so that neither is cut or wrapped away, up to a quarter of the grid.
void QueryScreen::FitStationColumns() {
    // In a viewport 1000 pixels wide the limit is 250: a column that needs 140 gets 140, and one
    // that needs 300 gets 250. The max matters below 320 pixels, where a quarter would be less
    // than 80 and std::clamp requires its lower bound not to exceed the upper one.
    const int widest = std::max(kStationColumnWidth, grid_->viewport()->width() / 4);
    for (const int column : {1, 2}) {
        grid_->resizeColumnToContents(column);
        grid_->setColumnWidth(column,
                              std::clamp(grid_->columnWidth(column), kStationColumnWidth, widest));
    }
}

void QueryScreen::AppendTrainRow(std::size_t trainIndex) {
    const TrainRecord& train = shownTrains_[trainIndex];
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    grid_->setRowHeight(row, kResultRowHeight);
    const QStringList cells = TrainCells(train);
    for (int column = 0; column < cells.size(); ++column) {
        SetGridCellText(*grid_, row, column, cells[column]);
    }
    // The row names its train: the header row above the trains names none.
    grid_->item(row, 0)->setData(kTrainIndexRole, QVariant::fromValue<qulonglong>(trainIndex));
    if (train.TakesWaitlist()) {
        // A sold-out class of a train the service takes waitlist orders for: the user can place
        // one, though only in the service's own app.
        for (int column = kFirstSeatColumn; column < cells.size() - 1; ++column) {
            if (cells[column] == QStringLiteral("无")) {
                grid_->item(row, column)->setToolTip(kWaitlistTip);
            }
        }
    }
    for (int column = 0; column < grid_->columnCount(); ++column) {
        grid_->item(row, column)->setBackground(QBrush(kTrainRowColour));
    }
}

QString QueryScreen::Summary(TravelDate date, int trainCount) const {
    return QStringLiteral("出发日期:") + Local(DateText(date)) + QStringLiteral("  ") +
           Local(queriedFrom_.name) + QStringLiteral("->") + Local(queriedTo_.name) +
           QStringLiteral("(共查询到") + QString::number(trainCount) + QStringLiteral("趟列车)");
}

// The trains of the picked rows, in grid order; the current row's when no picked row names one.
// Only rows that name their train count (the header row names none).
std::vector<std::size_t> QueryScreen::PickedTrains() const {
    const auto trainOf = [this](int row) -> std::optional<std::size_t> {
        const QTableWidgetItem* first = grid_->item(row, 0);
        const QVariant named = first != nullptr ? first->data(kTrainIndexRole) : QVariant();
        if (!named.isValid() || named.toULongLong() >= shownTrains_.size()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(named.toULongLong());
    };
    std::vector<int> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::size_t> picked;
    for (const int row : rows) {
        if (const std::optional<std::size_t> train = trainOf(row)) {
            picked.push_back(*train);
        }
    }
    if (picked.empty()) {
        if (const std::optional<std::size_t> train = trainOf(grid_->currentRow())) {
            picked.push_back(*train);
        }
    }
    return picked;
}

void QueryScreen::OnOpenBooking() {
    const std::vector<std::size_t> picked = PickedTrains();
    if (picked.empty()) {
        return;
    }
    if (!state_.session.IsSignedIn()) {
        ShowMessage(&window_, QStringLiteral("请先登录12306帐号！"));
        return;
    }
    JourneyOffer offer{{}, {}, shownDate_, StationPair{queriedFrom_, queriedTo_}};
    for (const std::size_t train : picked) {
        offer.trains.push_back(JourneyTrainOf(shownTrains_[train]));
    }
    for (const TrainRecord& train : shownTrains_) {
        offer.listed.push_back(JourneyTrainOf(train));
    }
    BookingDialog dialog(window_, state_, std::move(offer));
    dialog.exec();
}

}  // namespace lunvex
