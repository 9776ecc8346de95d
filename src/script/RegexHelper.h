#pragma once
// One regular expression over one text, matches and groups handed out by 1-based position.
// ECMAScript-style "\uXXXX" escapes are accepted. Global matching, case-sensitive.

#include <memory>
#include <string>
#include <string_view>

namespace lunvex {

class RegexHelper {
public:
    RegexHelper();
    ~RegexHelper();
    RegexHelper(const RegexHelper&) = delete;
    RegexHelper& operator=(const RegexHelper&) = delete;

    // True when the pattern compiled (the match list may be empty); false for an invalid one.
    bool Execute(std::string_view pattern, std::string_view text);
    int Count() const;
    std::string Value(int i) const;            // whole match i, 1-based
    std::string SubMatch(int i, int j) const;  // group j of match i, both 1-based

private:
    struct Matches;
    std::unique_ptr<Matches> matches_;
};

}  // namespace lunvex
