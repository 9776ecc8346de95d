/*
 * Turns a saved row of display texts back into a typed GrabRequest by cutting each cell at its
 * brackets, bars and commas, and turns an old done mark into a RowState. Only the ticket type
 * decides whether a row can be read.
 */
#include "grab/ReadGrabTask.h"

#include "util/TextOps.h"
#include "util/TravelDate.h"

namespace lunvex {

namespace {

// The values are positions in the row, from kTrain at 0 to kSeatOrder at 7, so their order must
// match the order of the saved cells.
enum Cell { kTrain, kFrom, kTo, kDate, kPassenger, kTicketType, kIdentity, kSeatOrder };

const std::string& CellText(const GrabRow& row, Cell cell) {
    return row[static_cast<size_t>(cell)];
}

// "北京南|VNP" becomes the pair "北京南" and "VNP".
Station StationOfCell(const std::string& cell) {
    return {TextBefore(cell, "|"), TextAfterLast(cell, "|")};
}

// Keeps the wishes in the cell's order. "硬卧| ,二等座|1D," gives 硬卧 with " " and 二等座 with "1D"; a
// piece without a bar gets an empty second part.
std::vector<SeatWish> SeatWishesOfCell(const std::string& cell) {
    std::vector<SeatWish> seats;
    for (const std::string& piece : SplitText(cell, ",")) {
        const std::vector<std::string> parts = SplitText(piece, "|");
        // Skips pieces without a class name, such as an empty one after the closing comma.
        if (parts.empty() || parts[0].empty()) {
            continue;
        }
        seats.push_back(SeatWish::Of(parts[0], parts.size() > 1 ? parts[1] : std::string()));
    }
    return seats;
}

}  // namespace

std::optional<GrabRequest> ReadGrabTask(const GrabRow& cells) {
    const std::optional<TicketType> ticketType =
        TicketTypeOfCode(TextBetween(CellText(cells, kTicketType), "(", ")"));
    if (!ticketType) {
        return std::nullopt;
    }
    GrabRequest request;
    request.ticketType = *ticketType;
    const std::string& passenger = CellText(cells, kPassenger);
    // A cell written as a name and "(成人[1])" gives the name, then 成人 as the type's name and 1 as
    // its code. The identity cell below is cut in the same manner, with the number in round
    // brackets.
    request.passenger.passenger_name = TextBefore(passenger, "(");
    request.passenger.passenger_type_name = TextBetween(passenger, "(", "[");
    request.passenger.passenger_type = TextBetween(passenger, "[", "]");
    const std::string& identity = CellText(cells, kIdentity);
    request.passenger.passenger_id_type_name = TextBefore(identity, "[");
    request.passenger.passenger_id_type_code = TextBetween(identity, "[", "]");
    request.passenger.passenger_id_no = TextBetween(identity, "(", ")");
    request.from = StationOfCell(CellText(cells, kFrom));
    request.to = StationOfCell(CellText(cells, kTo));
    // An unreadable date does not reject the row: the request then carries a default TravelDate.
    request.travelDate = ReadDateText(CellText(cells, kDate)).value_or(TravelDate{});
    request.seats = SeatWishesOfCell(CellText(cells, kSeatOrder));
    request.trainCode = CellText(cells, kTrain);
    return request;
}

// The text after the ordered prefix is taken as the order number. Any other mark that is not empty
// becomes a hand check, so an unknown mark is not taken for a row that may grab again.
RowState ReadOldDoneMark(const std::string& mark) {
    const std::string ordered = "已下单：";
    if (mark.starts_with(ordered)) {
        return {RowStatus::kOrdered, mark.substr(ordered.size())};
    }
    if (!mark.empty()) {
        return {RowStatus::kHandCheck, {}};
    }
    return {};
}

}  // namespace lunvex
