#include "grab/ReadGrabTask.h"

#include "client/SeatClasses.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

enum Cell { kTrain, kFrom, kTo, kDate, kPassenger, kTicketType, kIdentity, kSeatOrder };

const std::string& CellText(const GrabRow& row, Cell cell) {
    return row[static_cast<size_t>(cell)];
}

}  // namespace

std::string BuildSeatCodeList(std::string_view seatOrderCell) {
    std::string codes;
    for (const std::string& piece : SplitText(seatOrderCell, ",")) {
        if (piece.empty()) {
            continue;
        }
        const std::vector<std::string> parts = SplitText(piece, "|");
        if (parts.empty()) {
            continue;
        }
        const std::optional<std::string> code = SeatClassTable(parts[0]);
        if (!code) {
            continue;
        }
        const std::string choice = parts.size() > 1 ? parts[1] : std::string();
        codes += *code + "|" + choice + ",";
    }
    return codes;
}

GrabTask ReadGrabTask(const GrabRow& row) {
    GrabTask task;
    const std::string& passenger = CellText(row, kPassenger);
    task.passengerName = TextBefore(passenger, "(");
    task.passengerType = TextBetween(passenger, "[", "]");
    task.ticketType = TextBetween(CellText(row, kTicketType), "(", ")");
    const std::string& identity = CellText(row, kIdentity);
    task.idTypeCode = TextBetween(identity, "[", "]");
    task.idNo = TextBetween(identity, "(", ")");
    const std::string& from = CellText(row, kFrom);
    task.fromStationName = TextBefore(from, "|");
    task.fromStationCode = TextAfterLast(from, "|");
    const std::string& to = CellText(row, kTo);
    task.toStationName = TextBefore(to, "|");
    task.toStationCode = TextAfterLast(to, "|");
    task.travelDate = CellText(row, kDate);
    task.seatCodeList = BuildSeatCodeList(CellText(row, kSeatOrder));
    task.trainCode = CellText(row, kTrain);
    return task;
}

std::optional<GrabTask> ReadGrabTask(const GrabListModel& list, int row) {
    const std::optional<GrabRow> cells = list.Row(row);
    if (!cells) {
        return std::nullopt;
    }
    return ReadGrabTask(*cells);
}

}  // namespace lunvex
