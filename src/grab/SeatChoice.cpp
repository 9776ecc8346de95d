/*
 * Builds the seat text by walking a class's letters in a circle from the chosen one. The class
 * table supplies the letters, and every unusable input ends in an empty text.
 */
#include "grab/SeatChoice.h"

#include <string_view>

#include "client/SeatClasses.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

// An unknown code gives an empty view, like a class without letters.
std::string_view LettersOf(const std::string& seatTypeCode) {
    const SeatClass* seat = SeatClassOfCode(seatTypeCode);
    return seat == nullptr ? std::string_view() : seat->seatLetters;
}

}  // namespace

std::string ChooseSeatsText(const std::string& seatTypeCode, const std::string& choice,
                            std::size_t passengerCount) {
    const std::string_view letters = LettersOf(seatTypeCode);
    const std::string seat = TrimText(choice);
    // Ruling out empty letters here also keeps the modulo below from dividing by zero.
    if (letters.empty() || seat.size() != 2 || seat[0] < '1' || seat[0] > '9' || seat[1] < 'A' ||
        seat[1] > 'F') {
        return {};
    }
    // The chosen letter, or the class's first letter after it; past the last one, the row's first.
    std::size_t first = 0;
    while (first < letters.size() && letters[first] < seat[1]) {
        ++first;
    }
    first %= letters.size();
    std::string text;
    for (std::size_t k = 0; k < passengerCount; ++k) {
        const int row = (seat[0] - '0') + static_cast<int>(k / letters.size());
        text += std::to_string(row);
        // With letters ACDF, "1D" for five passengers gives 1D1F1A1C2D.
        text += letters[(first + k) % letters.size()];
    }
    return text;
}

}  // namespace lunvex
