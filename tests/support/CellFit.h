#pragma once
// Test helper: whether the texts of a list view's cells can be read where the list shows them,
// at the list's current column widths and font.

#include <QStringList>
#include <QStyle>
#include <QTreeWidget>

namespace lunvex::testing {

// The cell's text fits its column, the item view's text margins taken off.
inline bool CellTextFits(const QTreeWidget& list, int row, int column) {
    const QTreeWidgetItem* item = list.topLevelItem(row);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return list.fontMetrics().horizontalAdvance(item->text(column)) + 2 * margin <=
           list.columnWidth(column);
}

// "row,column: text" of every cut cell whose tool tip does not carry its whole text.
inline QStringList CutCellsWithoutTip(const QTreeWidget& list) {
    QStringList found;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        for (int column = 0; column < list.columnCount(); ++column) {
            const QTreeWidgetItem* item = list.topLevelItem(row);
            if (!CellTextFits(list, row, column) && item->toolTip(column) != item->text(column)) {
                found << QString("%1,%2: %3").arg(row).arg(column).arg(item->text(column));
            }
        }
    }
    return found;
}

// The columns together fit the list's width: no horizontal scrolling.
inline bool ColumnsFitTheList(const QTreeWidget& list) {
    int total = 0;
    for (int column = 0; column < list.columnCount(); ++column) {
        total += list.columnWidth(column);
    }
    return total <= list.viewport()->width();
}

}  // namespace lunvex::testing
