/*
 * Turns a webhook template into a request body in one pass from left to right: FillBodyTemplate
 * copies literal text, checks each braced name against a fixed list, takes the value from the
 * message and escapes it for JSON or form syntax. Inserted values are not scanned again, so a
 * title that contains "{text}" stays as written. UnknownPlaceholders walks a template against the
 * same list to report the names that filling would leave in place.
 */
#include "away/BodyTemplate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace lunvex {

namespace {

// FillBodyTemplate asks this list before it looks at the message, so a name that is present in
// `fields` but absent here is left as text. A new field needs its name added here too.
constexpr std::array<const char*, 11> kPlaceholders = {"title",   "text",     "train",      "date",
                                                       "from",    "to",       "passengers", "seats",
                                                       "orderNo", "deadline", "payUrl"};

bool IsPlaceholder(std::string_view name) {
    for (const char* known : kPlaceholders) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// The title and the text win over entries of the same name in `fields`. A listed name the message
// lacks gives an empty string, so its placeholder vanishes from the body.
std::string ValueOf(const AwayMessage& message, const std::string& name) {
    if (name == "title") {
        return message.title;
    }
    if (name == "text") {
        return message.text;
    }
    const auto found = message.fields.find(name);
    return found == message.fields.end() ? std::string() : found->second;
}

std::string Hex(unsigned char byte, const char* format) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, static_cast<unsigned>(byte));
    return buffer.data();
}

}  // namespace

std::string BodyContentType(BodyKind kind) {
    return kind == BodyKind::kJson ? "Content-Type: application/json; charset=utf-8"
                                   : "Content-Type: application/x-www-form-urlencoded";
}

std::string JsonStringEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        // Plain char may be signed, and then the bytes of a UTF-8 character would be negative and
        // count as below 0x20. As unsigned values they are 0x80 or more and pass through
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                escaped += byte < 0x20 || byte == 0x7F ? Hex(byte, "\\u%04x") : std::string(1, c);
        }
    }
    return escaped;
}

std::string FormValueEscape(std::string_view text) {
    std::string escaped;
    // A byte grows to three characters at most, so this covers the worst case.
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        // Escaping goes byte by byte: "中" (E4 B8 AD) becomes %E4%B8%AD, and a space becomes %20
        // rather than a plus sign.
        escaped += unreserved ? std::string(1, c) : Hex(byte, "%%%02X");
    }
    return escaped;
}

std::string DefaultBodyTemplate(BodyKind kind) {
    return kind == BodyKind::kJson ? R"({"title":"{title}","text":"{text}"})"
                                   : "title={title}&text={text}";
}

// A placeholder is a name of letters between braces; other braces (a JSON object's) are text.
std::vector<std::string> UnknownPlaceholders(std::string_view bodyTemplate) {
    std::vector<std::string> unknown;
    std::size_t at = 0;
    while ((at = bodyTemplate.find('{', at)) != std::string_view::npos) {
        std::size_t end = at + 1;
        while (end < bodyTemplate.size() &&
               (std::isalnum(static_cast<unsigned char>(bodyTemplate[end])) != 0 ||
                bodyTemplate[end] == '_')) {
            ++end;
        }
        // An empty pair "{}" and a name cut off by the template's end both fail here, as does a
        // JSON object's brace, where the scan stops at the quote.
        if (end > at + 1 && end < bodyTemplate.size() && bodyTemplate[end] == '}') {
            const std::string_view name = bodyTemplate.substr(at + 1, end - at - 1);
            const std::string placeholder = "{" + std::string(name) + "}";
            if (!IsPlaceholder(name) &&
                std::find(unknown.begin(), unknown.end(), placeholder) == unknown.end()) {
                unknown.push_back(placeholder);
            }
        }
        // Moves past the brace only, so in "{{nosuch}" the second brace still gets its turn.
        at += 1;
    }
    return unknown;
}

std::string FillBodyTemplate(std::string_view bodyTemplate, BodyKind kind,
                             const AwayMessage& message) {
    std::string body;
    std::size_t at = 0;
    while (at < bodyTemplate.size()) {
        const std::size_t open = bodyTemplate.find('{', at);
        const std::size_t close =
            open == std::string_view::npos ? open : bodyTemplate.find('}', open);
        if (close == std::string_view::npos) {
            body += bodyTemplate.substr(at);
            break;
        }
        const std::string name(bodyTemplate.substr(open + 1, close - open - 1));
        body += bodyTemplate.substr(at, open - at);
        if (IsPlaceholder(name)) {
            const std::string value = ValueOf(message, name);
            body += kind == BodyKind::kJson ? JsonStringEscape(value) : FormValueEscape(value);
            at = close + 1;
        } else {
            // Only the brace is copied, since the text up to `close` may hold a real placeholder.
            // In {"title":"{title}"} the first brace pairs with the first closing one and the name
            // read is "title":"{title, which is unknown; the next pass starts after that brace and
            // finds {title}.
            body += '{';
            at = open + 1;
        }
    }
    return body;
}

}  // namespace lunvex
