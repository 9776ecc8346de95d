#include "ui/grab/AvailabilityGridModel.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <charconv>

#include "util/TravelDate.h"

namespace lunvex {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::optional<std::size_t> CountNumber(const std::string& count) {
    std::size_t value = 0;
    const char* end = count.data() + count.size();
    const auto [last, error] = std::from_chars(count.data(), end, value);
    if (count.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

QString SeenAtText(std::chrono::system_clock::time_point seenAt) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(seenAt.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

QString CountToolTip(const std::string& count, std::size_t partySize) {
    if (count.empty()) {
        return QStringLiteral("无此席别");
    }
    if (AvailabilityOf(count, partySize) == Availability::kTooFew) {
        return Text(count) + QStringLiteral("（不足 %1 张）").arg(partySize);
    }
    return Text(count);
}

}  // namespace

AvailabilityColours ColoursOf(Availability availability) {
    switch (availability) {
        case Availability::kEnough:
            return {QColor(0xc8, 0xe6, 0xc9), QColor(0x1b, 0x5e, 0x20)};
        case Availability::kTooFew:
            return {QColor(0xff, 0xe0, 0xa3), QColor(0x7a, 0x4a, 0x00)};
        case Availability::kNone:
            return {QColor(0xe4, 0xe4, 0xe4), QColor(0x60, 0x60, 0x60)};
        case Availability::kUnseen:
            break;
    }
    return {QColor(0xff, 0xff, 0xff), QColor(0x90, 0x90, 0x90)};
}

Availability AvailabilityOf(const std::string& count, std::size_t partySize) {
    if (count == "有") {
        return Availability::kEnough;
    }
    const std::optional<std::size_t> number = CountNumber(count);
    if (!number || *number == 0) {
        return Availability::kNone;
    }
    return *number >= std::max<std::size_t>(partySize, 1) ? Availability::kEnough
                                                          : Availability::kTooFew;
}

AvailabilityGridModel::AvailabilityGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void AvailabilityGridModel::SetJourney(const GrabJourney& journey) {
    beginResetModel();
    dates_ = journey.dates;
    trains_.clear();
    window_ = journey.window.has_value();
    if (!window_) {
        for (const JourneyTrain& train : journey.trains) {
            if (std::find(trains_.begin(), trains_.end(), train.trainCode) == trains_.end()) {
                trains_.push_back(train.trainCode);
            }
        }
    }
    seatClasses_ = journey.seatClasses;
    partySize_ = std::max<std::size_t>(journey.travellers.size(), 1);
    cells_.assign(dates_.size() * trains_.size(), Cell{});
    endResetModel();
}

void AvailabilityGridModel::AddTrainsSeen(const JourneyProgress& progress) {
    std::vector<std::string> added;
    for (const SeatSighting& sighting : progress.sightings) {
        if (DateRow(sighting.date) >= 0 && TrainColumn(sighting.trainCode) < 0 &&
            std::find(added.begin(), added.end(), sighting.trainCode) == added.end()) {
            added.push_back(sighting.trainCode);
        }
    }
    if (added.empty()) {
        return;
    }
    const std::size_t oldWidth = trains_.size();
    const int first = static_cast<int>(oldWidth);
    beginInsertColumns({}, first, first + static_cast<int>(added.size()) - 1);
    trains_.insert(trains_.end(), added.begin(), added.end());
    std::vector<Cell> widened(dates_.size() * trains_.size());
    for (std::size_t row = 0; row < dates_.size(); ++row) {
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(row * oldWidth), oldWidth,
                    widened.begin() + static_cast<std::ptrdiff_t>(row * trains_.size()));
    }
    cells_ = std::move(widened);
    endInsertColumns();
}

void AvailabilityGridModel::SetProgress(const JourneyProgress& progress) {
    if (window_) {
        AddTrainsSeen(progress);
    }
    std::vector<Cell> next(cells_.size());
    for (std::size_t row = 0; row < dates_.size() && row < progress.dates.size(); ++row) {
        if (progress.dates[row].status == AlternativeStatus::kNotOnSale) {
            for (std::size_t column = 0; column < trains_.size(); ++column) {
                next[row * trains_.size() + column].notOnSale = true;
            }
        }
    }
    for (const SeatSighting& sighting : progress.sightings) {
        const int row = DateRow(sighting.date);
        const int column = TrainColumn(sighting.trainCode);
        if (row < 0 || column < 0) {
            continue;
        }
        Cell& cell =
            next[static_cast<std::size_t>(row) * trains_.size() + static_cast<std::size_t>(column)];
        if (!cell.seen || sighting.seenAt >= cell.seenAt) {
            cell = {sighting.counts, sighting.seenAt, true, false};
        }
    }
    int top = rowCount();
    int left = columnCount();
    int bottom = -1;
    int right = -1;
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (next[i] == cells_[i]) {
            continue;
        }
        const int row = static_cast<int>(i / trains_.size());
        const int column = static_cast<int>(i % trains_.size());
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
    }
    cells_ = std::move(next);
    if (bottom >= 0) {
        emit dataChanged(index(top, left), index(bottom, right));
    }
}

int AvailabilityGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(dates_.size());
}

int AvailabilityGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(trains_.size());
}

QVariant AvailabilityGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Cell& cell = CellAt(index);
    const Availability availability = CellAvailability(cell);
    switch (role) {
        case Qt::DisplayRole:
            return CellText(cell);
        case Qt::ToolTipRole:
            return CellToolTip(index, cell);
        case Qt::BackgroundRole:
            return cell.seen ? QVariant(ColoursOf(availability).background) : QVariant();
        case Qt::ForegroundRole:
            return cell.seen || cell.notOnSale ? QVariant(ColoursOf(availability).text)
                                               : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignCenter);
        case kAvailabilityRole:
            return static_cast<int>(availability);
        default:
            return {};
    }
}

QVariant AvailabilityGridModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (role != Qt::DisplayRole || section < 0) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < columnCount() ? QVariant(Text(trains_[static_cast<std::size_t>(section)]))
                                       : QVariant();
    }
    return section < rowCount()
               ? QVariant(Text(MonthDayText(dates_[static_cast<std::size_t>(section)])))
               : QVariant();
}

int AvailabilityGridModel::DateRow(const TravelDate& date) const {
    const auto found = std::find(dates_.begin(), dates_.end(), date);
    return found == dates_.end() ? -1 : static_cast<int>(found - dates_.begin());
}

int AvailabilityGridModel::TrainColumn(const std::string& trainCode) const {
    const auto found = std::find(trains_.begin(), trains_.end(), trainCode);
    return found == trains_.end() ? -1 : static_cast<int>(found - trains_.begin());
}

const AvailabilityGridModel::Cell& AvailabilityGridModel::CellAt(const QModelIndex& index) const {
    return cells_[static_cast<std::size_t>(index.row()) * trains_.size() +
                  static_cast<std::size_t>(index.column())];
}

Availability AvailabilityGridModel::CellAvailability(const Cell& cell) const {
    if (!cell.seen) {
        return Availability::kUnseen;
    }
    Availability best = Availability::kNone;
    for (const std::string& count : cell.counts) {
        best = std::max(best, AvailabilityOf(count, partySize_));
    }
    return best;
}

QString AvailabilityGridModel::CellText(const Cell& cell) const {
    if (!cell.seen) {
        return cell.notOnSale ? QStringLiteral("未开售") : QString();
    }
    QStringList counts;
    for (const std::string& count : cell.counts) {
        counts << (count.empty() ? QStringLiteral("—") : Text(count));
    }
    return counts.isEmpty() ? QStringLiteral("—") : counts.join(QLatin1Char('/'));
}

QString AvailabilityGridModel::CellToolTip(const QModelIndex& index, const Cell& cell) const {
    const QString where = headerData(index.row(), Qt::Vertical).toString() + QLatin1Char(' ') +
                          headerData(index.column(), Qt::Horizontal).toString();
    if (!cell.seen) {
        return where + (cell.notOnSale ? QStringLiteral("：未开售，起售后开始查询")
                                       : QStringLiteral("：尚未查到余票"));
    }
    QString tip = where;
    for (std::size_t i = 0; i < seatClasses_.size(); ++i) {
        const std::string count = i < cell.counts.size() ? cell.counts[i] : std::string();
        tip += QLatin1Char('\n') + Text(seatClasses_[i]) + QStringLiteral("：") +
               CountToolTip(count, partySize_);
    }
    return tip + QLatin1Char('\n') + SeenAtText(cell.seenAt) + QStringLiteral(" 查询所见");
}

}  // namespace lunvex
