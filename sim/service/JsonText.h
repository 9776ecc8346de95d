#pragma once
// Writing JSON texts (and the single-quoted object literals of the service's pages) in a fixed
// key order, as the service writes them.

#include <string>
#include <string_view>
#include <vector>

namespace lunvex::sim {

// A quoted, escaped string literal; `quote` is '"' for JSON or '\'' for a page script.
std::string QuoteText(std::string_view text, char quote = '"');
// "[item,item]" from already written items.
std::string JoinArray(const std::vector<std::string>& items);
std::string TextArray(const std::vector<std::string>& texts, char quote = '"');

class JsonObject {
public:
    explicit JsonObject(char quote = '"') : quote_(quote) {}

    JsonObject& Text(std::string_view key, std::string_view value);
    JsonObject& Raw(std::string_view key, std::string_view written);
    JsonObject& Number(std::string_view key, long long value);
    JsonObject& Bool(std::string_view key, bool value);
    JsonObject& Null(std::string_view key);
    std::string Done() const { return "{" + body_ + "}"; }

private:
    void Key(std::string_view key);

    char quote_;
    std::string body_;
};

// The service's reply envelope. An empty `data` leaves the data key out; no messages are
// written as "messages":"".
std::string Envelope(bool status, std::string_view data, const std::vector<std::string>& messages);

}  // namespace lunvex::sim
