#include "util/TextOps.h"

#include <algorithm>
#include <cstddef>

namespace lunvex {
namespace {

constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000 in UTF-8
constexpr std::string_view kQuoteMarker = "#引号";

// Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged, so folding cannot
// damage them.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The caller must ensure that `at` + sought.size() stays within `text`: the case-blind loop
// indexes without a bounds check.
bool EqualAt(std::string_view text, size_t at, std::string_view sought, bool ignoreCase) {
    if (!ignoreCase)
        return text.compare(at, sought.size(), sought) == 0;
    for (size_t i = 0; i < sought.size(); ++i) {
        if (LowerAscii(text[at + i]) != LowerAscii(sought[i]))
            return false;
    }
    return true;
}

// 0-based index of the first occurrence at or after `from`, npos when absent.
size_t FindFrom(std::string_view text, std::string_view sought, size_t from, bool ignoreCase) {
    if (!ignoreCase)
        return text.find(sought, from);
    if (sought.size() > text.size())
        return std::string_view::npos;
    for (size_t at = from; at + sought.size() <= text.size(); ++at) {
        if (EqualAt(text, at, sought, true))
            return at;
    }
    return std::string_view::npos;
}

// 0-based index of the last occurrence lying entirely within text[0, limit), npos when absent.
size_t FindLastWithin(std::string_view text, std::string_view sought, size_t limit,
                      bool ignoreCase) {
    if (sought.size() > limit)
        return std::string_view::npos;
    // The test comes before the decrement, so index 0 is still tried and the unsigned counter
    // stops there. With limit 5 and a sought text of 2 bytes, `at` runs from 3 down to 0.
    for (size_t at = limit - sought.size() + 1; at-- > 0;) {
        if (EqualAt(text, at, sought, ignoreCase))
            return at;
    }
    return std::string_view::npos;
}

std::string QuoteMarkersToQuotes(std::string_view marker) {
    if (marker.find('#') == std::string_view::npos)
        return std::string(marker);
    return ReplaceText(marker, kQuoteMarker, "\"");
}

bool StartsWithSpace(std::string_view text) {
    return text.starts_with(' ') || text.starts_with(kFullWidthSpace);
}

bool EndsWithSpace(std::string_view text) {
    return text.ends_with(' ') || text.ends_with(kFullWidthSpace);
}

}  // namespace

int FindText(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
    // Decided before `start` is looked at, so an empty `sought` gives 1 even for a start beyond
    // the end.
    if (sought.empty())
        return text.empty() ? -1 : 1;
    const size_t from = start <= 1 ? 0 : static_cast<size_t>(start - 1);
    if (from >= text.size())
        return -1;
    const size_t at = FindFrom(text, sought, from, ignoreCase);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

int FindLastText(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
    if (sought.empty())
        return text.empty() ? -1 : 1;
    size_t limit = text.size();
    // "ababab" searched for "ab" with start 6 gives limit 5: the match at index 4 would end at 6
    // and is passed over, index 2 fits, and the result is 3.
    if (start > 0)
        limit = std::min(limit, static_cast<size_t>(start - 1));
    const size_t at = FindLastWithin(text, sought, limit, ignoreCase);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

std::string LeftText(std::string_view text, int n) {
    // A negative n cast to size_t would become huge and return the whole text.
    if (n <= 0)
        return {};
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string RightText(std::string_view text, int n) {
    if (n <= 0)
        return {};
    // Capped because the subtraction below would wrap around for an n longer than the text.
    const size_t count = std::min(text.size(), static_cast<size_t>(n));
    return std::string(text.substr(text.size() - count));
}

std::string MidText(std::string_view text, int start, int n) {
    if (start < 1 || n <= 0 || static_cast<size_t>(start) > text.size())
        return {};
    return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
}

std::string TrimText(std::string_view text) {
    while (StartsWithSpace(text))
        text.remove_prefix(text.front() == ' ' ? 1 : 3);
    while (EndsWithSpace(text))
        text.remove_suffix(text.back() == ' ' ? 1 : 3);
    return std::string(text);
}

std::string RemoveSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text.compare(i, kFullWidthSpace.size(), kFullWidthSpace) == 0) {
            i += kFullWidthSpace.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

std::string ReplaceText(std::string_view text, std::string_view oldText, std::string_view newText,
                        bool caseSensitive) {
    // An empty `oldText` would match at `from` without ever moving it on, and the loop would not
    // end.
    if (oldText.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;) {
        const size_t at = FindFrom(text, oldText, from, !caseSensitive);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(from, at - from)).append(newText);
        // Continues behind the match in the source, so inserted text is not searched again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        from = at + oldText.size();
    }
    out.append(text.substr(from));
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    // An empty delimiter would be found at `from` each time and add pieces without end.
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t from = 0;
    while (from < text.size()) {
        const size_t at = text.find(delimiter, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    return pieces;  // the text ended in a delimiter: no empty last piece
}

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start, bool ignoreCase) {
    // Converted first, since the lengths added below must be those of the text really sought:
    // "#引号" is 7 bytes, its quote 1.
    const std::string leftMarker = QuoteMarkersToQuotes(left);
    const std::string rightMarker = QuoteMarkersToQuotes(right);
    int p = FindText(text, leftMarker, start, ignoreCase);
    if (p == -1)
        return {};
    // Moves p behind the left marker, so that one quote cannot serve as both markers. For id="42"
    // with the markers id=#引号 and #引号, p goes from 1 to 5, q is 7, and the 2 bytes from 5 give 42.
    p += static_cast<int>(leftMarker.size());
    const int q = FindText(text, rightMarker, p, ignoreCase);
    if (q == -1)
        return {};
    return MidText(text, p, q - p);
}

std::string TextBefore(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
    const int p = FindText(text, marker, std::max(start, 1), ignoreCase);
    // A marker at position 1 also gives the empty string, so the caller cannot tell it from an
    // absent one.
    return p == -1 ? std::string() : LeftText(text, p - 1);
}

std::string TextAfterLast(std::string_view text, std::string_view marker, int start,
                          bool ignoreCase) {
    const int length = static_cast<int>(text.size());
    // An omitted start becomes the text's length, which leaves the last byte out of the search:
    // "a/b/" with "/" matches at 2 and gives "b/".
    const int p = FindLastText(text, marker, start == 0 ? length : start, ignoreCase);
    if (p == -1)
        return {};
    // Counts the bytes behind the marker: for "a/b/c" and "/", p is 4 and 5 - 1 - 4 + 1 leaves 1
    // byte, "c".
    return RightText(text, length - static_cast<int>(marker.size()) - p + 1);
}

bool ContainsText(std::string_view text, std::string_view sought) {
    return FindText(text, sought) != -1;
}

std::string JoinTexts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += part;
    }
    return joined;
}

}  // namespace lunvex
