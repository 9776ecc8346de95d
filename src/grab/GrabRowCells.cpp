#include "grab/GrabRowCells.h"

#include "client/IdNumberMask.h"

namespace lunvex {

std::string SeatOrderText(const std::vector<SeatWish>& seats) {
    std::string text;
    for (const SeatWish& seat : seats) {
        if (!text.empty()) {
            text += " → ";
        }
        text += seat.seatClass;
        if (!seat.choice.empty()) {
            text += "(" + seat.choice + ")";
        }
    }
    return text;
}

GrabRow GrabRowCells(const GrabRequest& request, const RowState& state,
                     const RowNumberOf& rowNumberOf) {
    const PassengerRecord& p = request.passenger;
    return {request.trainCode,
            request.from.name + "|" + request.from.code,
            request.to.name + "|" + request.to.code,
            request.travelDate,
            p.passenger_name + "(" + p.passenger_type_name + "[" + p.passenger_type + "])",
            TicketTypeItem(request.ticketType),
            MaskIdNumber(p.passenger_id_no),
            SeatOrderText(request.seats),
            RowStateText(state, rowNumberOf)};
}

}  // namespace lunvex
