#pragma once
// One message for the traveller away from the computer: a title, a plain text, and the values a
// body template's placeholders draw from. It never carries the account password, cookies or
// tokens, and it stays small (see BoundedMessage).

#include <cstddef>
#include <map>
#include <string>

namespace lunvex {

struct AwayMessage {
    std::string title;
    std::string text;
    // Placeholder name (without braces) -> value: train, date, from, to, passengers, seats,
    // orderNo, deadline, payUrl. `title` and `text` are filled from the members above.
    std::map<std::string, std::string> fields;
};

// Every value at most this many bytes, and the whole message at most kMaxAwayMessageBytes.
inline constexpr std::size_t kMaxAwayFieldBytes = 512;
inline constexpr std::size_t kMaxAwayMessageBytes = 4096;

// `message` with over-long values cut (at a UTF-8 character boundary) so that it stays within
// the limits above.
AwayMessage BoundedMessage(AwayMessage message);

}  // namespace lunvex
