/*
 * Trims a message before it is queued: the title and each field value to 512 bytes, the text to at
 * most 2048.
 */
#include "away/AwayMessage.h"

namespace lunvex {

namespace {

// `text` cut to at most `limit` bytes, never inside a UTF-8 sequence.
void CutUtf8(std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    // text[end] is the first byte dropped; while it continues a character, the cut moves back. Two
    // 3-byte characters with limit 4 step from 4 to 3, keeping the first whole.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

}  // namespace

AwayMessage BoundedMessage(AwayMessage message) {
    CutUtf8(message.title, kMaxAwayFieldBytes);
    std::size_t used = message.title.size();
    for (auto& [name, value] : message.fields) {
        CutUtf8(value, kMaxAwayFieldBytes);
        used += name.size() + value.size();
    }
    const std::size_t left =
        used < kMaxAwayMessageBytes / 2 ? kMaxAwayMessageBytes - used : kMaxAwayMessageBytes / 2;
    CutUtf8(message.text, std::min(left, kMaxAwayMessageBytes / 2));
    return message;
}

}  // namespace lunvex
