/*
 * Writes the same string to a cell's text and tool tip.
 */
#include "ui/CellText.h"

#include <QTreeWidgetItem>

namespace lunvex {

void SetCellText(QTreeWidgetItem& item, int column, const QString& text) {
    item.setText(column, text);
    item.setToolTip(column, text);
}

}  // namespace lunvex
