#include "client/ReplyReaders.h"

#include <optional>
#include <vector>

#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "net/Encoding.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

constexpr std::string_view MessagesMarker = R"(messages":[")";
constexpr std::string_view ErrMsgMarker = R"(errMsg":")";
constexpr std::string_view Quote = "\"";

constexpr std::string_view ZoneText = " GMT+0800";
constexpr std::string_view ZoneNameSuffix =
    "+(%C3%A4%C2%B8%C2%AD%C3%A5%C2%9B%C2%BD%C3%A6%C2%A0%C2%87%C3%A5%C2%87%C2%86%C3%A6%C2%97%C2%B6"
    "%C3%A9%C2%97%C2%B4)";

void AppendUtf8(std::string& text, unsigned codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Four hex digits at `at`, or nothing.
std::optional<unsigned> HexQuad(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// Undoes the escape whose backslash is at `at` in `text` and appends it to `out`; returns the
// position of the escape's last character.
std::size_t AppendUnescaped(std::string& out, std::string_view text, std::size_t at) {
    constexpr std::string_view kLetters = "nrtbf";
    constexpr std::string_view kControls = "\n\r\t\b\f";
    const char escaped = text[at + 1];
    if (const std::size_t control = kLetters.find(escaped); control != std::string_view::npos) {
        out += kControls[control];
        return at + 1;
    }
    if (escaped != 'u') {
        out += escaped;  // \" \\ \/
        return at + 1;
    }
    const std::optional<unsigned> unit = HexQuad(text, at + 2);
    if (!unit) {
        out += "\\u";
        return at + 1;
    }
    std::size_t last = at + 5;
    unsigned codePoint = *unit;
    const bool high = codePoint >= 0xD800 && codePoint < 0xDC00;
    if (high && text.substr(last + 1, 2) == "\\u") {
        if (const std::optional<unsigned> low = HexQuad(text, last + 3);
            low && *low >= 0xDC00 && *low < 0xE000) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
            last += 6;
        }
    }
    AppendUtf8(out, codePoint >= 0xD800 && codePoint < 0xE000 ? 0xFFFD : codePoint);
    return last;
}

// The JSON string that starts right after `marker` (whose last character is the opening quote),
// up to its closing quote, with its escapes undone: a message that quotes a link
// (<a href=\"…\">) is read whole, not cut at the first escaped quote. "" when the marker or the
// closing quote is missing.
std::string JsonStringAfter(std::string_view reply, std::string_view marker) {
    const std::size_t start = reply.find(marker);
    if (start == std::string_view::npos) {
        return {};
    }
    std::string text;
    for (std::size_t i = start + marker.size(); i < reply.size(); ++i) {
        if (reply[i] == '"') {
            return text;
        }
        if (reply[i] == '\\' && i + 1 < reply.size()) {
            i = AppendUnescaped(text, reply, i);
        } else {
            text += reply[i];
        }
    }
    return {};
}

std::string SuccessOr(bool success, std::string_view reply, std::string_view messageMarker) {
    if (success) {
        return std::string(ResultSuccess);
    }
    return JsonStringAfter(reply, messageMarker);
}

}  // namespace

bool CaptchaAccepted(std::string_view reply) {
    return ContainsText(reply, R"(msg":"TRUE)");
}

bool LoginAccepted(std::string_view reply) {
    return ContainsText(reply, R"(loginCheck":"Y)");
}

bool UserConfirmed(std::string_view reply) {
    return ContainsText(reply, R"(flag":true)");
}

bool UserSignedOut(std::string_view reply) {
    return ContainsText(reply, R"(flag":false)");
}

bool HasServiceMessage(std::string_view reply) {
    return ContainsText(reply, MessagesMarker);
}

std::string FirstServiceMessage(std::string_view reply) {
    return JsonStringAfter(reply, MessagesMarker);
}

std::string PassengerPageToken(std::string_view page) {
    return TextBetween(page, "globalRepeatSubmitToken = '", "'");
}

std::string SubmitOrderResult(std::string_view reply) {
    return SuccessOr(ContainsText(reply, R"(status":true)"), reply, MessagesMarker);
}

BookingPageValues ReadBookingPage(std::string_view page) {
    return {TextBetween(page, "globalRepeatSubmitToken = '", "';"),
            TextBetween(page, "leftTicketStr':'", "','"), TextBetween(page, "'train_date':'", "',"),
            TextBetween(page, "'key_check_isChange':'", "','")};
}

std::string SubmitStatusResult(std::string_view reply) {
    return SuccessOr(ContainsText(reply, R"(submitStatus":true)"), reply, ErrMsgMarker);
}

std::string QueueCountResult(std::string_view reply) {
    if (!ContainsText(reply, "true")) {
        return std::string(ResultQueueCountFailed);
    }
    if (TextBetween(reply, R"(op_2":")", Quote) == "true") {
        return std::string(ResultQueueTooLong);
    }
    if (TextBetween(reply, R"(ticket":")", ",") == "0") {
        return std::string(ResultUnknownError);
    }
    return std::string(ResultSuccess);
}

std::string WaitingOrderId(std::string_view reply) {
    return TextBetween(reply, R"(orderId":")", Quote);
}

std::string QueuedOrderResult(std::string_view reply) {
    return SuccessOr(ContainsText(reply, R"(submitStatus":true)"), reply, MessagesMarker);
}

bool HasUnfinishedOrders(std::string_view reply) {
    return ContainsText(reply, "orderDBList");
}

bool CancelAccepted(std::string_view reply) {
    return ContainsText(reply, R"(status":true)");
}

std::string DateFormValue(std::string_view engineDateText) {
    // The engine writes weekday, month, day, time, year and zone; the service wants the
    // browser's order with the zone fixed to China Standard Time.
    const std::vector<std::string> parts = SplitText(engineDateText, " ");
    if (parts.size() != 6) {
        return {};
    }
    const std::string rebuilt = parts[0] + " " + parts[1] + " " + parts[2] + " " + parts[4] + " " +
                                parts[3] + std::string(ZoneText);
    return ReplaceText(UrlEncode(rebuilt, true, true), "%20", "+") + std::string(ZoneNameSuffix);
}

}  // namespace lunvex
