#pragma once
// The result grid's header row: row 0 of the grid holds the 14 column titles as plain cells.

#include <QStringList>

class QTableWidget;

namespace lunvex {

inline constexpr int kResultRowHeight = 40;

QStringList ResultGridHeaderTexts();

// Sets row 0 to the header height and writes the 14 titles into it.
void WriteResultGridHeader(QTableWidget& grid);

// Sets a cell's text and tool tip, creating the cell when needed.
void SetGridCellText(QTableWidget& grid, int row, int column, const QString& text);

}  // namespace lunvex
