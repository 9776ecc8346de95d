#pragma once
// The border between the service's UTF-8 and the program's local text (UTF-8 on this platform).

#include <string>
#include <string_view>

namespace lunvex {

// Reply bytes to local text: malformed sequences become U+FFFD, the text stops at the first NUL.
std::string Utf8ToLocal(std::string_view bytes);
// The same, keeping the bytes' own storage when they are already clean (the common case).
std::string Utf8ToLocal(std::string&& bytes);
// Local text to UTF-8 (validated the same way; stops at the first NUL).
std::string LocalToUtf8(std::string_view text);
// Percent-encoding with upper-case hex; with keepSafe only "-", ".", digits and ASCII letters
// stay as they are. Every caller passes both flags true.
std::string UrlEncode(std::string_view text, bool keepSafe = false, bool asUtf8 = false);

}  // namespace lunvex
