#include "ui/orders/OrderRow.h"

#include <QTreeWidget>

namespace lunvex {

std::array<std::string, kOrderColumnCount> OrderRowCells(const OrderRecord& order) {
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
        order.cancel_flag == "Y" ? std::string("可以") : order.cancel_flag,
    };
}

void AppendOrderRow(QTreeWidget& list, const OrderRecord& order) {
    auto* item = new QTreeWidgetItem;
    const auto cells = OrderRowCells(order);
    for (int column = 0; column < kOrderColumnCount; ++column) {
        item->setText(column, QString::fromStdString(cells[column]));
    }
    list.addTopLevelItem(item);
}

QStringList OrderRowTexts(const QTreeWidget& list, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = list.topLevelItem(row);
    if (item == nullptr) {
        return texts;
    }
    for (int column = 0; column < kOrderColumnCount; ++column) {
        texts << item->text(column);
    }
    return texts;
}

}  // namespace lunvex
