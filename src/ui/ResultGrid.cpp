/*
 * Writes the header titles and single cells of the result grid. A title's place in the list is its
 * column number, so reordering the titles moves the columns' meaning.
 */
#include "ui/ResultGrid.h"

#include <QTableWidget>

namespace lunvex {

QStringList ResultGridHeaderTexts() {
    return {QStringLiteral("车次"),   QStringLiteral("出发站"),  QStringLiteral("到达站"),
            QStringLiteral("用时"),   QStringLiteral("商务座"),  QStringLiteral("一等座"),
            QStringLiteral("二等座"), QStringLiteral("软卧"),    QStringLiteral("硬卧"),
            QStringLiteral("软座"),   QStringLiteral("硬座"),    QStringLiteral("无座"),
            QStringLiteral("其他"),   QStringLiteral("能否购票")};
}

void WriteResultGridHeader(QTableWidget& grid) {
    // Only an empty grid gets a row; existing rows stay. The columns must be set beforehand, as
    // titles beyond the last column are skipped.
    if (grid.rowCount() < 1) {
        grid.setRowCount(1);
    }
    grid.setRowHeight(0, kResultRowHeight);
    const QStringList titles = ResultGridHeaderTexts();
    for (int column = 0; column < titles.size() && column < grid.columnCount(); ++column) {
        SetGridCellText(grid, 0, column, titles[column]);
    }
}

void SetGridCellText(QTableWidget& grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The grid takes ownership of the new item. An existing item is reused, which keeps its
        // other formatting.
        grid.setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(text);  // the whole text, also where the column cuts it
}

}  // namespace lunvex
