#include "ui/grab/RegrabQuestion.h"

#include <QString>
#include <string>

#include "ui/MessageBox.h"

namespace lunvex {

bool ConfirmRegrab(QWidget* parent, const std::optional<GrabListRow>& row) {
    if (!row || row->state.status != RowStatus::kOrdered) {
        return true;
    }
    std::string passenger;
    for (const JourneyTraveller& traveller : row->journey.travellers) {
        passenger += (passenger.empty() ? "" : "、") + traveller.passenger.passenger_name;
    }
    const std::string question = "订单" + row->state.detail + "（" + passenger +
                                 "）未支付前仍然有效，重新抢票会为" + passenger +
                                 "再买一张票。仍要重新抢票？";
    return AskBeforeGoingAhead(parent, QString::fromStdString(question), QStringLiteral("重新抢票"),
                               QStringLiteral("保留订单"));
}

}  // namespace lunvex
