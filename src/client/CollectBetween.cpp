#include "client/TicketClient.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

// Letter case can only matter to a marker that holds a letter; a case-sensitive search finds
// the same positions for any other marker, and much faster.
bool HasAsciiLetter(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return true;
        }
    }
    return false;
}

}  // namespace

int TicketClient::CollectBetween(const std::string& text, const std::string& left,
                                 const std::string& right, std::vector<std::string>& pieces,
                                 bool caseSensitive, int maxLength, const std::string& prefix,
                                 const std::string& suffix, bool keepLeft, bool keepRight,
                                 int startPos) {
    pieces.clear();
    if (left.empty() || right.empty()) {
        return 0;  // an empty marker is found everywhere and the search would never advance
    }
    const bool ignoreCase = !caseSensitive && (HasAsciiLetter(left) || HasAsciiLetter(right));
    int position = startPos;
    for (;;) {
        const int leftAt = FindText(text, left, position, ignoreCase);
        if (leftAt < 0) {
            break;
        }
        const int innerAt = leftAt + static_cast<int>(left.size());
        if (innerAt > static_cast<int>(text.size())) {
            break;
        }
        const int rightAt = FindText(text, right, innerAt, ignoreCase);
        if (rightAt < 0) {
            break;
        }
        std::string piece = prefix + TrimText(MidText(text, innerAt, rightAt - innerAt)) + suffix;
        if (!piece.empty()) {
            if (keepLeft) {
                piece.insert(0, left);
            }
            if (keepRight) {
                piece += right;
            }
            if (maxLength == 0 || static_cast<int>(piece.size()) < maxLength) {
                pieces.push_back(std::move(piece));
            }
        }
        position = rightAt;  // the right marker may open the next piece
    }
    return static_cast<int>(pieces.size());
}

}  // namespace lunvex
