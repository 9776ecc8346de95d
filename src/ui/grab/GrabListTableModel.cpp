/*
 * Mirrors the grab list into a Qt table model. The list's handler puts each change in pending_
 * through Collect, which may run on any thread; ApplyPendingChanges then takes the whole batch on
 * the UI thread, updates rows_ and emits the model's signals. rows_ holds the shown rows in order
 * and places_ maps each id to its index there, so the two must change together. pendingMutex_
 * guards only the queue and its flag; everything else belongs to the UI thread.
 */
#include "ui/grab/GrabListTableModel.h"

#include <algorithm>
#include <utility>

#include "grab/GrabRowCells.h"

namespace lunvex {

namespace {

// In the order of GrabListColumn, since headerData indexes it by column; a title left out would
// leave a null pointer at the end.
constexpr std::array<const char*, kGrabListColumnCount> kTitles{
    "车次", "出发站", "到达站", "出发日期", "乘车人", "乘客类型", "证件号码", "座位类型", "状态"};
constexpr int kStatusColumn = static_cast<int>(GrabListColumn::kStatus);

}  // namespace

GrabListTableModel::GrabListTableModel(GrabListModel& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    countdown_ = new QTimer(this);
    countdown_->setInterval(1000);
    connect(countdown_, &QTimer::timeout, this, &GrabListTableModel::CountPausesDown);
    // Registered before the rows are copied, so a change made during the copy is queued and not
    // missed.
    handlerKey_ = list_.AddChangeHandler([this](const GrabListChange& change) { Collect(change); });
    // A change told between the handler's start and this copy is applied again later, in order:
    // its row is known by then, so the result is the same.
    for (const GrabListRow& row : list_.Rows()) {
        places_.emplace(row.id, rows_.size());
        rows_.push_back(MakeShownRow(row));
    }
}

// The handler captures this, so it is taken off the list before the queue and its mutex are
// destroyed.
GrabListTableModel::~GrabListTableModel() {
    list_.RemoveChangeHandler(handlerKey_);
}

void GrabListTableModel::Collect(const GrabListChange& change) {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(change);
    if (!applyQueued_) {
        applyQueued_ = true;
        // Queued even when the change comes from the UI thread, so applying never runs inside the
        // list's own call. Changes that arrive before it runs join the same batch, because
        // applyQueued_ is already set.
        QMetaObject::invokeMethod(this, &GrabListTableModel::ApplyPendingChanges,
                                  Qt::QueuedConnection);
    }
}

// Runs of added rows are inserted together, and the rows whose state moved are told in one
// range, after the run of changes that holds no insertion or removal.
void GrabListTableModel::ApplyPendingChanges() {
    std::vector<GrabListChange> changes;
    {
        // Taking the batch and clearing the flag under one lock means a later change either is in
        // this batch or queues a new call; none is left behind. The swap keeps the lock short.
        std::lock_guard lock(pendingMutex_);
        changes.swap(pending_);
        applyQueued_ = false;
    }
    int low = -1;
    int high = -1;
    // Tells one range covering the moved rows: changes at rows 3 and 7 are told as 3 to 7, with
    // the rows between redrawn too. It has to run before an insertion or removal, while low and
    // high still match the view's row numbers.
    auto tellMoved = [&] {
        if (low >= 0) {
            emit dataChanged(index(low, 0), index(high, kGrabListColumnCount - 1));
        }
        low = high = -1;
    };
    bool rowsAdded = false;
    std::vector<GrabRowId> changed;
    std::vector<GrabRowId> removed;
    auto noteChanged = [&changed](GrabRowId id) {
        if (std::find(changed.begin(), changed.end(), id) == changed.end()) {
            changed.push_back(id);
        }
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const GrabListChange& change = changes[i];
        // Looked up afresh for each change, as earlier ones in the batch may have added, removed
        // or shifted rows.
        const auto place = places_.find(change.row.id);
        switch (change.kind) {
            case GrabListChange::Kind::kAdded: {
                // The run ends at another kind of change or at a row already shown. With 10 rows
                // shown and new rows at changes 4 to 6, end is 7, rows 10 to 12 are inserted, and
                // i is left at 6 for the loop to step to 7.
                std::size_t end = i;
                while (end < changes.size() && changes[end].kind == GrabListChange::Kind::kAdded &&
                       !places_.contains(changes[end].row.id)) {
                    ++end;
                }
                if (end == i) {
                    break;  // already shown
                }
                tellMoved();
                const int first = static_cast<int>(rows_.size());
                beginInsertRows({}, first, first + static_cast<int>(end - i) - 1);
                for (std::size_t added = i; added < end; ++added) {
                    places_.emplace(changes[added].row.id, rows_.size());
                    rows_.push_back(MakeShownRow(changes[added].row));
                }
                endInsertRows();
                rowsAdded = true;
                i = end - 1;
                break;
            }
            case GrabListChange::Kind::kRemoved: {
                if (place == places_.end()) {
                    break;
                }
                tellMoved();
                // Copied out because the iterator is gone after the erase below, while Reindex
                // still needs the position.
                const std::size_t at = place->second;
                beginRemoveRows({}, static_cast<int>(at), static_cast<int>(at));
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
                places_.erase(place);
                // Done before endRemoveRows, whose signal may make a view or slot look rows up by
                // id.
                Reindex(at);
                endRemoveRows();
                removed.push_back(change.row.id);
                // Rows that name others by number (同行：第N行) may name them anew.
                if (!rows_.empty()) {
                    emit dataChanged(index(0, kStatusColumn),
                                     index(static_cast<int>(rows_.size()) - 1, kStatusColumn));
                }
                break;
            }
            case GrabListChange::Kind::kStateChanged: {
                if (place == places_.end()) {
                    break;
                }
                const int at = static_cast<int>(place->second);
                // The other cells come from the journey, so they stay as they are; the status text
                // is made when the cell is drawn.
                rows_[place->second].row.state = change.row.state;
                noteChanged(change.row.id);
                if (change.row.state.status == RowStatus::kThrottled && !countdown_->isActive()) {
                    countdown_->start();
                }
                // The -1 that means no row yet would win the min, so it is tested first; for the
                // max it loses by itself.
                low = low < 0 ? at : std::min(low, at);
                high = std::max(high, at);
                break;
            }
            case GrabListChange::Kind::kJourneyChanged: {
                if (place == places_.end()) {
                    break;
                }
                const int at = static_cast<int>(place->second);
                rows_[place->second] = MakeShownRow(change.row);
                noteChanged(change.row.id);
                low = low < 0 ? at : std::min(low, at);
                high = std::max(high, at);
                break;
            }
            case GrabListChange::Kind::kProgressChanged: {
                if (place != places_.end()) {
                    // No cell shows the progress, so nothing is redrawn and only rowChanged tells
                    // of it.
                    rows_[place->second].row.progress = change.row.progress;
                    noteChanged(change.row.id);
                }
                break;
            }
        }
    }
    tellMoved();
    if (!changes.empty()) {
        // The argument is true for insertions only; a batch of removals alone passes false.
        emit changesApplied(rowsAdded);
    }
    // The row signals wait until the whole batch is applied, so their slots see the final rows. A
    // row that changed and was then removed in the same batch gets no rowChanged.
    for (const GrabRowId id : removed) {
        emit rowRemoved(id);
    }
    for (const GrabRowId id : changed) {
        if (places_.contains(id)) {
            emit rowChanged(id);
        }
    }
}

// The pointer leads into rows_, so it must not be kept past the next application of changes.
const GrabListRow* GrabListTableModel::ShownRowOf(GrabRowId id) const {
    const auto place = places_.find(id);
    return place == places_.end() ? nullptr : &rows_[place->second].row;
}

// Only asks for a redraw, from the first to the last throttled row; data() then makes the text
// anew. The timer stops itself here and is started again by a change to kThrottled.
void GrabListTableModel::CountPausesDown() {
    int low = -1;
    int high = -1;
    for (std::size_t place = 0; place < rows_.size(); ++place) {
        if (rows_[place].row.state.status == RowStatus::kThrottled) {
            low = low < 0 ? static_cast<int>(place) : low;
            high = static_cast<int>(place);
        }
    }
    if (low < 0) {
        countdown_->stop();
        return;
    }
    emit dataChanged(index(low, kStatusColumn), index(high, kStatusColumn));
}

// After row 2 of five is removed, the former rows 3 and 4 get places 2 and 3; places before `from`
// still hold.
void GrabListTableModel::Reindex(std::size_t from) {
    for (std::size_t place = from; place < rows_.size(); ++place) {
        places_[rows_[place].row.id] = place;
    }
}

// Leaves the status cell empty: StatusText makes it on demand, since the row numbers it may name
// shift when rows are removed.
GrabListTableModel::ShownRow GrabListTableModel::MakeShownRow(const GrabListRow& row) const {
    ShownRow shown{row, {}};
    const GrabRow cells = JourneyRowCells(row.journey);
    for (int column = 0; column < kStatusColumn; ++column) {
        shown.cells[static_cast<std::size_t>(column)] =
            QString::fromStdString(cells[static_cast<std::size_t>(column)]);
    }
    return shown;
}

QString GrabListTableModel::StatusText(const GrabListRow& row) const {
    return QString::fromStdString(
        RowStateText(row.state, [this](GrabRowId id) { return RowNumberOf(id); }));
}

// A valid parent is a cell, and cells of a flat table have no children.
int GrabListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GrabListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGrabListColumnCount;
}

QVariant GrabListTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const ShownRow& shown = rows_[static_cast<std::size_t>(index.row())];
    if (index.column() == kStatusColumn) {
        return StatusText(shown.row);
    }
    return shown.cells[static_cast<std::size_t>(index.column())];
}

QVariant GrabListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kGrabListColumnCount) {
        return {};
    }
    return QString::fromUtf8(kTitles[static_cast<std::size_t>(section)]);
}

GrabRowId GrabListTableModel::RowIdAt(const QModelIndex& index) const {
    // The row is checked against the current size, as an index kept from before a removal may lie
    // past the end.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    return rows_[static_cast<std::size_t>(index.row())].row.id;
}

QModelIndex GrabListTableModel::IndexOf(GrabRowId id, GrabListColumn column) const {
    const auto place = places_.find(id);
    return place == places_.end()
               ? QModelIndex()
               : index(static_cast<int>(place->second), static_cast<int>(column));
}

int GrabListTableModel::RowNumberOf(GrabRowId id) const {
    const QModelIndex shown = IndexOf(id);
    return shown.isValid() ? shown.row() + 1 : 0;
}

}  // namespace lunvex
