#pragma once
// Cell texts that stay readable: a list-view cell gets its whole text as its tool tip too, so a
// column too narrow for it still shows it on hover.

#include <QString>

class QTreeWidgetItem;

namespace lunvex {

void SetCellText(QTreeWidgetItem& item, int column, const QString& text);

}  // namespace lunvex
