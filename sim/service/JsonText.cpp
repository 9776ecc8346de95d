/*
 * Builds JSON by appending text, with no document tree in between. JsonObject collects its members
 * in body_, in the order of the calls, and Done puts the braces around them. Text escapes its
 * value through QuoteText, while Number, Bool and Null go through Raw, which copies its value
 * unchanged. Envelope uses the same calls to write a whole reply.
 */
#include "sim/service/JsonText.h"

#include <cstdio>

namespace lunvex::sim {

std::string QuoteText(std::string_view text, char quote) {
    std::string out(1, quote);
    for (const char c : text) {
        // Only the quote in use is escaped, so an apostrophe stays bare in a double-quoted text.
        if (c == quote || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += quote;
    return out;
}

std::string JoinArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += items[i];
    }
    return out + "]";
}

std::string TextArray(const std::vector<std::string>& texts, char quote) {
    std::vector<std::string> items;
    items.reserve(texts.size());
    for (const std::string& text : texts) {
        items.push_back(QuoteText(text, quote));
    }
    return JoinArray(items);
}

void JsonObject::Key(std::string_view key) {
    // An empty body means the first member, which takes no comma. Keys are not compared, so one
    // given twice is written twice.
    if (!body_.empty()) {
        body_ += ',';
    }
    body_ += QuoteText(key, quote_);
    body_ += ':';
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) {
    Key(key);
    body_ += QuoteText(value, quote_);
    return *this;
}

// The caller must pass a finished JSON value, such as the result of Done or JoinArray; plain text
// belongs in Text.
JsonObject& JsonObject::Raw(std::string_view key, std::string_view written) {
    Key(key);
    body_ += written;
    return *this;
}

JsonObject& JsonObject::Number(std::string_view key, long long value) {
    return Raw(key, std::to_string(value));
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
    return Raw(key, value ? "true" : "false");
}

JsonObject& JsonObject::Null(std::string_view key) {
    return Raw(key, "null");
}

std::string Envelope(bool status, std::string_view data, const std::vector<std::string>& messages) {
    JsonObject envelope;
    // The chain of calls fixes the key order. The httpstatus member is 200 even when `status` is
    // false.
    envelope.Text("validateMessagesShowId", "_validatorMessage")
        .Bool("status", status)
        .Number("httpstatus", 200);
    if (!data.empty()) {
        envelope.Raw("data", data);
    }
    envelope.Raw("messages", messages.empty() ? std::string("\"\"") : TextArray(messages))
        .Raw("validateMessages", "{}");
    return envelope.Done();
}

}  // namespace lunvex::sim
