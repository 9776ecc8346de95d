#pragma once
// The ten cells of an order row, shared by the unfinished and the completed order lists.

#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "client/Records.h"

class QTreeWidget;

namespace lunvex {

inline constexpr int kOrderColumnCount = 10;
// The columns an order list never cuts: order number, order date and both stations.
inline const std::vector<int> kOrderColumnsKeptWhole{0, 1, 3, 4};

// Cell texts of columns 0..9: order number, order date, train, boarding station with its
// departure time, alighting station with its arrival time, passenger, ticket
// ("成人票(05车012A号)"), ticket count, price, and whether the order can be cancelled ("可以" for
// "Y", "不可以" for "N", else as sent).
std::array<std::string, kOrderColumnCount> OrderRowCells(const OrderRecord& order);

// Where the ticket's passenger sits, for naming it in a sentence: coach, "车" and seat without
// the seat's closing "号" ("03车001B").
std::string SeatPlaceText(const OrderRecord& order);

// Appends one row with the order's cells at the end of `list`.
void AppendOrderRow(QTreeWidget& list, const OrderRecord& order);

// The texts of row `row` of `list`, column by column (empty when there is no such row).
QStringList OrderRowTexts(const QTreeWidget& list, int row);

}  // namespace lunvex
