#pragma once
// The grab list as the grab page shows it: a table over the list's typed rows, one column per
// GrabListColumn, every cell drawn from the row's request and state (its whole text also its
// tool tip). It keeps the UI thread's copy of the rows: the list's changes, made on any thread,
// are collected and applied on the UI thread in one go, so a start or a stop that moves every
// row is drawn once, and a change costs the same however long the list is. While a row waits out
// a throttling pause, its 状态 cell is drawn again once a second, counting the pause down.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTimer>
#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "grab/GrabListModel.h"

namespace lunvex {

enum class GrabListColumn {
    kTrain,
    kFrom,
    kTo,
    kDate,
    kPassenger,
    kTicketType,
    kIdNumber,
    kSeats,
    kStatus,
};
inline constexpr int kGrabListColumnCount = static_cast<int>(GrabListColumn::kStatus) + 1;

class GrabListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Shows `list`'s rows from now on; must be made on the UI thread.
    explicit GrabListTableModel(GrabListModel& list, QObject* parent = nullptr);
    ~GrabListTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The row shown at `index`, or an invalid id.
    GrabRowId RowIdAt(const QModelIndex& index) const;
    // Where the row is shown, or an invalid index.
    QModelIndex IndexOf(GrabRowId id, GrabListColumn column = GrabListColumn::kTrain) const;
    // The row's number as the user reads it (from 1); 0 when it is not shown.
    int RowNumberOf(GrabRowId id) const;
    // The UI thread's copy of the row, as it is shown; null when it is not shown.
    const GrabListRow* ShownRowOf(GrabRowId id) const;
    // Applies the changes collected so far now (tests, and the start-up fill).
    void ApplyPendingChanges();

signals:
    // Changes were applied: rows added or removed (`rowsChanged`), states moved, or both.
    void changesApplied(bool rowsAdded);
    // The shown row's state, progress or journey moved (once per application of changes).
    void rowChanged(lunvex::GrabRowId id);
    // The row is no longer shown.
    void rowRemoved(lunvex::GrabRowId id);

private:
    struct ShownRow {
        GrabListRow row;
        std::array<QString, kGrabListColumnCount> cells;  // 状态 drawn when asked: it may name rows
    };

    void Collect(const GrabListChange& change);  // any thread, under the list's lock
    ShownRow MakeShownRow(const GrabListRow& row) const;
    QString StatusText(const GrabListRow& row) const;
    void Reindex(std::size_t from);
    // Draws the 状态 cells of the rows waiting out a throttling pause; stops the ticks when none
    // does.
    void CountPausesDown();

    GrabListModel& list_;
    int handlerKey_ = 0;
    std::vector<ShownRow> rows_;
    std::unordered_map<GrabRowId, std::size_t> places_;
    QTimer* countdown_ = nullptr;  // a child; ticks while a row counts a pause down

    std::mutex pendingMutex_;  // guards the two below
    std::vector<GrabListChange> pending_;
    bool applyQueued_ = false;
};

}  // namespace lunvex
