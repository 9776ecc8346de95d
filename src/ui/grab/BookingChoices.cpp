/*
 * Turns the booking dialog's choices into seat wishes, a label text, a refusal or a finished
 * request. ShownSeatOrder() and Request() both start from Wishes(), so what the label shows and
 * what is requested keep the same order.
 */
#include "ui/grab/BookingChoices.h"

#include <algorithm>

#include "grab/GrabRowCells.h"

namespace lunvex {

namespace {

const std::string kNoBerthWish = "不能选铺位";
const std::string kStudentPassenger = "3";

bool TakesNoBerthWish(const SeatClass& seat) {
    return seat.sleeper && seat.berths.empty();
}

bool TrainIsWhole(const GrabTrain& train) {
    return !train.trainCode.empty() && !train.travelDate.empty() && !train.from.name.empty() &&
           !train.from.code.empty() && !train.to.name.empty() && !train.to.code.empty();
}

}  // namespace

void BookingChoices::Tick(const SeatClass& seat, bool ticked) {
    // Compares addresses, so callers must pass the same SeatClass object each time. Erasing first
    // avoids duplicates: ticking A again in A, B gives B, A.
    std::erase(seatOrder, &seat);
    if (ticked) {
        seatOrder.push_back(&seat);
    }
}

std::vector<SeatWish> BookingChoices::Wishes() const {
    std::vector<SeatWish> wishes;
    for (const SeatClass* seat : seatOrder) {
        SeatWish wish{std::string(seat->name), {}, {}};
        // A class with seat letters never gets the berth; one with neither carries its name alone.
        if (!seat->seatLetters.empty()) {
            wish.seatLetter = seatLetter;
        } else if (!seat->berths.empty()) {
            wish.berth = berth;
        }
        wishes.push_back(std::move(wish));
    }
    return wishes;
}

std::string BookingChoices::ShownSeatOrder() const {
    const std::vector<SeatWish> wishes = Wishes();
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < wishes.size(); ++i) {
        // Wishes() makes one wish per ticked class, so index i means the same class in both lists.
        const bool noBerth = berth && TakesNoBerthWish(*seatOrder[i]);
        shown.push_back(noBerth ? SeatWishText(wishes[i], kNoBerthWish) : SeatWishText(wishes[i]));
    }
    return JoinSeatOrder(shown);
}

// The first problem found is returned. The student check comes last because it dereferences
// passenger and ticketType, which the earlier checks have proved present.
std::optional<std::string> BookingChoices::Problem(const GrabTrain& train) const {
    if (!TrainIsWhole(train)) {
        return "列车信息不完整,请重新确认！";
    }
    if (!passenger || passenger->passenger_id_no.empty()) {
        return "乘车人信息不完整,请重新确认！";
    }
    if (!ticketType) {
        return "请选择车票类型！";
    }
    if (seatOrder.empty()) {
        return "请选择座位类型！";
    }
    if (*ticketType == TicketType::kStudent && passenger->passenger_type != kStudentPassenger) {
        return "该乘客不是学生，不能购买学生票";  // the service refuses it
    }
    return std::nullopt;
}

GrabRequest BookingChoices::Request(const GrabTrain& train) const {
    GrabRequest request;
    // The fallbacks only avoid reading an empty optional.
    request.passenger = passenger.value_or(PassengerRecord{});
    request.ticketType = ticketType.value_or(TicketType::kAdult);
    request.from = train.from;
    request.to = train.to;
    request.travelDate = train.travelDate;
    request.trainCode = train.trainCode;
    request.seats = Wishes();
    return request;
}

}  // namespace lunvex
