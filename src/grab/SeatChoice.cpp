/*
 * Turns the seat and berth wishes of a party into what its order carries, keeping no state between
 * calls. PartySeatChoices yields one entry per passenger, empty ones included, because
 * PartyChooseSeats matches choices to passengers by position. PartyBerths leaves out passengers
 * without a wish, so its result cannot be indexed by passenger. PartyChooseSeats settles the
 * chosen seats first, then checks that the row has room, and only then seats the rest.
 */
#include "grab/SeatChoice.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "client/SeatClasses.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

struct ChosenSeat {
    char row = '1';
    std::size_t letter = 0;  // index into the class's letters
};

// The seat of one choice in a class with `letters`, or none when the choice is not a row digit
// and a letter A-F. A letter the class lacks is the class's next one (一等座 has no B: C).
std::optional<ChosenSeat> SeatOf(std::string_view letters, const std::string& choice) {
    const std::string seat = TrimText(choice);
    if (seat.size() != 2 || seat[0] < '1' || seat[0] > '9' || seat[1] < 'A' || seat[1] > 'F') {
        return std::nullopt;
    }
    // Relies on the letters being in ascending order. The walk stops at the first letter not below
    // the wanted one, or at the last letter when all are below it. In "ACDF", B stops at index 1
    // (C) and E at index 3 (F).
    std::size_t letter = 0;
    while (letter + 1 < letters.size() && letters[letter] < seat[1]) {
        ++letter;
    }
    return ChosenSeat{seat[0], letter};
}

// The letters of a row not in `taken`, nearest to a taken one first; of two as near, the later
// letter (toward the window on that side) first.
std::vector<std::size_t> NearestFree(std::size_t rowWidth, const std::vector<std::size_t>& taken) {
    // Distance is counted in indexes, not in the alphabet: in "ACDF", A and C are neighbours. The
    // larger index comes first in the subtraction because an unsigned difference would wrap
    // around.
    const auto distance = [&taken](std::size_t letter) {
        std::size_t nearest = SIZE_MAX;
        for (const std::size_t t : taken) {
            nearest = std::min(nearest, letter > t ? letter - t : t - letter);
        }
        return nearest;
    };
    std::vector<std::size_t> free;
    for (std::size_t letter = 0; letter < rowWidth; ++letter) {
        if (std::find(taken.begin(), taken.end(), letter) == taken.end()) {
            free.push_back(letter);
        }
    }
    // With "ABCDF" and C taken, D and B are one away, F and A two away, so the order is D, B, F,
    // A.
    std::stable_sort(free.begin(), free.end(), [&](std::size_t a, std::size_t b) {
        return distance(a) != distance(b) ? distance(a) < distance(b) : a > b;
    });
    return free;
}

}  // namespace

std::vector<std::string> PartySeatChoices(const std::vector<const GrabPartyMember*>& passengers,
                                          const std::string& seatClass) {
    std::vector<std::string> choices;
    for (const GrabPartyMember* member : passengers) {
        const std::vector<SeatWish>& wishes = member->request.seats;
        const auto wish = std::find_if(wishes.begin(), wishes.end(),
                                       [&](const SeatWish& w) { return w.seatClass == seatClass; });
        // The empty string holds the passenger's place; skipping it would shift every later choice
        // onto the wrong passenger.
        choices.push_back(wish == wishes.end() ? std::string() : wish->seatLetter);
    }
    return choices;
}

std::vector<Berth> PartyBerths(const std::vector<const GrabPartyMember*>& passengers,
                               const std::string& seatClass) {
    std::vector<Berth> berths;
    const SeatClass* seat = SeatClassNamed(seatClass);
    if (seat == nullptr || seat->berths.empty()) {
        return berths;
    }
    for (const GrabPartyMember* member : passengers) {
        const std::vector<SeatWish>& wishes = member->request.seats;
        const auto wish = std::find_if(wishes.begin(), wishes.end(),
                                       [&](const SeatWish& w) { return w.seatClass == seatClass; });
        if (wish != wishes.end() && wish->berth) {
            berths.push_back(*wish->berth);
        }
    }
    return berths;
}

std::expected<std::string, std::string> PartyChooseSeats(const std::string& seatTypeCode,
                                                         const std::vector<std::string>& choices) {
    const SeatClass* seatClass = SeatClassOfCode(seatTypeCode);
    if (seatClass == nullptr || seatClass->seatLetters.empty()) {
        return std::string();
    }
    const std::string_view letters = seatClass->seatLetters;
    // Each passenger's own seat, when chosen and not taken by a passenger before.
    std::vector<std::optional<ChosenSeat>> seats;
    for (const std::string& choice : choices) {
        std::optional<ChosenSeat> seat = SeatOf(letters, choice);
        // Seats are compared after the letter is resolved, so in "ACDF" the choices "1B" and "1C"
        // collide on C and the later passenger loses the choice. The empty entry pushed for that
        // passenger keeps `seats` in step with `choices`.
        const bool taken =
            seat && std::any_of(seats.begin(), seats.end(), [&](const auto& before) {
                return before && before->row == seat->row && before->letter == seat->letter;
            });
        seats.push_back(taken ? std::nullopt : seat);
    }
    const auto first = std::find_if(seats.begin(), seats.end(), [](const auto& s) { return s; });
    if (first == seats.end()) {
        return std::string();
    }
    // The first choice found sets the row for everyone without a seat, even when the passenger who
    // made it is not the first of the party. Seats chosen in other rows stay as they are and take
    // no room in this one.
    const char row = (*first)->row;
    std::vector<std::size_t> takenInRow;
    for (const auto& seat : seats) {
        if (seat && seat->row == row) {
            takenInRow.push_back(seat->letter);
        }
    }
    const std::size_t unseated =
        static_cast<std::size_t>(std::count(seats.begin(), seats.end(), std::nullopt));
    // This check also keeps `beside[next++]` below in range: the row's free letters are all its
    // letters less the distinct taken ones, so at least `unseated` remain. In "ACDF", one chosen
    // seat and three passengers without one just fit; a fourth gives the error.
    if (takenInRow.size() + unseated > letters.size()) {
        return std::unexpected(std::string(seatClass->name) + "每排只有" +
                               std::to_string(letters.size()) + "个座位，" +
                               std::to_string(takenInRow.size() + unseated) +
                               "位同行乘客选座后不能坐在同一排");
    }
    const std::vector<std::size_t> beside = NearestFree(letters.size(), takenInRow);
    std::size_t next = 0;
    std::string text;
    // Free letters are handed out in passenger order, whoever made the choice. In "ACDF", the
    // choices "", "1D", "" leave F, C, A free in that order and give "1F1D1C".
    for (const auto& seat : seats) {
        text += seat ? seat->row : row;
        text += letters[seat ? seat->letter : beside[next++]];
    }
    return text;
}

}  // namespace lunvex
