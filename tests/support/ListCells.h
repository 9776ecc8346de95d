#pragma once
// Test helper: what a model-backed list view shows, read through its model as the view reads it.

#include <QAbstractItemView>
#include <QString>

namespace lunvex::testing {

inline int ShownRowCount(const QAbstractItemView& view) {
    return view.model()->rowCount();
}

inline QString ShownCell(const QAbstractItemView& view, int row, int column) {
    return view.model()->index(row, column).data().toString();
}

inline QString ShownToolTip(const QAbstractItemView& view, int row, int column) {
    return view.model()->index(row, column).data(Qt::ToolTipRole).toString();
}

// One row of a list view, read afresh at every call: it names the row by its place, which tests
// that neither add nor remove rows meanwhile may keep.
class ShownRow {
public:
    ShownRow(const QAbstractItemView& view, int row) : view_(&view), row_(row) {}
    QString text(int column) const { return ShownCell(*view_, row_, column); }
    QString toolTip(int column) const { return ShownToolTip(*view_, row_, column); }
    const ShownRow* operator->() const { return this; }

private:
    const QAbstractItemView* view_;
    int row_;
};

}  // namespace lunvex::testing
