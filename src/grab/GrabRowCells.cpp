#include "grab/GrabRowCells.h"

#include "client/IdNumberMask.h"

namespace lunvex {

std::string SeatWishText(const SeatWish& seat, const std::string& choice) {
    return choice.empty() ? seat.seatClass : seat.seatClass + "(" + choice + ")";
}

std::string SeatWishText(const SeatWish& seat) {
    return SeatWishText(seat, seat.ChoiceText());
}

std::string JoinSeatOrder(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += (text.empty() ? "" : " → ") + piece;
    }
    return text;
}

std::string SeatOrderText(const std::vector<SeatWish>& seats) {
    std::vector<std::string> pieces;
    for (const SeatWish& seat : seats) {
        pieces.push_back(SeatWishText(seat));
    }
    return JoinSeatOrder(pieces);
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
