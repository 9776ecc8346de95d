/*
 * Turns order records into display text and moves that text into and out of tree rows.
 * OrderRowCells fixes the column order, AppendOrderRow writes a row in that order and
 * OrderRowTexts reads one back over the same column count.
 */
#include "ui/orders/OrderRow.h"

#include <QTreeWidget>

#include "ui/CellText.h"

namespace lunvex {

namespace {

std::string CancelFlagText(const std::string& flag) {
    if (flag == "Y") {
        return "可以";
    }
    return flag == "N" ? "不可以" : flag;
}

}  // namespace

std::array<std::string, kOrderColumnCount> OrderRowCells(const OrderRecord& order) {
    // The position in this list is the column index. kOrderColumnsKeptWhole refers to columns by
    // that index, so reordering cells means changing it too.
    return {
        order.sequence_no,
        order.order_date,
        order.station_train_code,
        order.from_station_name + order.start_time_page,
        order.to_station_name + order.arrive_time_page,
        order.passenger_name,
        order.ticket_type_name + "(" + order.coach_name + "车" + order.seat_name + ")",
        order.ticket_totalnum,
        order.str_ticket_price_page,
        CancelFlagText(order.cancel_flag),
    };
}

std::string SeatPlaceText(const OrderRecord& order) {
    static const std::string kNumberSign = "号";
    std::string seat = order.seat_name;
    if (seat.ends_with(kNumberSign)) {
        // Sizes count bytes: in UTF-8 the sign takes three, so "001B号" shrinks from 7 bytes to 4.
        seat.resize(seat.size() - kNumberSign.size());
    }
    return order.coach_name + "车" + seat;
}

void AppendOrderRow(QTreeWidget& list, const OrderRecord& order) {
    auto* item = new QTreeWidgetItem;
    const auto cells = OrderRowCells(order);
    for (int column = 0; column < kOrderColumnCount; ++column) {
        SetCellText(*item, column, QString::fromStdString(cells[column]));
    }
    // The list takes ownership of the item.
    list.addTopLevelItem(item);
}

QStringList OrderRowTexts(const QTreeWidget& list, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = list.topLevelItem(row);
    // Row -1 or one past the end gives null here.
    if (item == nullptr) {
        return texts;
    }
    for (int column = 0; column < kOrderColumnCount; ++column) {
        texts << item->text(column);
    }
    return texts;
}

}  // namespace lunvex
