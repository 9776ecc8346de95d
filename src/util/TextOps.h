#pragma once
// Primitive operations on local text (UTF-8 bytes). Positions and lengths count bytes and are
// 1-based; -1 means "not found". The empty text stands for "nothing".

#include <string>
#include <string_view>
#include <vector>

namespace lunvex {

// 1-based position of the first occurrence of `sought` at or after `start` (a start of 1 or
// less searches from the beginning), -1 when absent. An empty `sought` gives 1 for a non-empty
// text and -1 for an empty one. `ignoreCase` compares ASCII letters without regard to case.
int FindText(std::string_view text, std::string_view sought, int start = 1,
             bool ignoreCase = false);

// 1-based position of the last occurrence. `start` of 0 (omitted) searches the whole text;
// otherwise only occurrences lying entirely within the first `start` - 1 bytes count.
int FindLastText(std::string_view text, std::string_view sought, int start = 0,
                 bool ignoreCase = false);

std::string LeftText(std::string_view text, int n);
std::string RightText(std::string_view text, int n);
std::string MidText(std::string_view text, int start, int n);
std::string TrimText(std::string_view text);      // spaces at both ends
std::string RemoveSpaces(std::string_view text);  // ASCII and full-width spaces anywhere
std::string ReplaceText(std::string_view text, std::string_view oldText,
                        std::string_view newText = {}, bool caseSensitive = true);

// The parts in order with `separator` between them; nothing is put before the text so far while
// it is still empty.
std::string JoinTexts(const std::vector<std::string>& parts, std::string_view separator);

// Pieces between delimiters: the empty text gives none, a trailing delimiter gives no empty last
// piece, adjacent delimiters give an empty piece, a leading delimiter an empty first piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// Marker searches. In both markers of TextBetween every "#引号" stands for a double quote.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start = 0, bool ignoreCase = false);
std::string TextBefore(std::string_view text, std::string_view marker, int start = 0,
                       bool ignoreCase = false);
std::string TextAfterLast(std::string_view text, std::string_view marker, int start = 0,
                          bool ignoreCase = false);

bool ContainsText(std::string_view text, std::string_view sought);

}  // namespace lunvex
