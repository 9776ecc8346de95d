#pragma once
// The cookie jar's text format: "name=value" entries joined by "; ", no attributes, no entry
// ending in "=deleted", no two identical entries.

#include <string>
#include <string_view>
#include <vector>

namespace lunvex {

std::string HeaderName(std::string_view line);
std::string HeaderValue(std::string_view line);
std::string CookieName(std::string_view entry);
bool HasCookieName(const std::vector<std::string>& list, std::string_view name);
std::string JoinDistinct(std::string_view text, std::string_view separator);
int IndexOfText(const std::vector<std::string>& list, std::string_view text);

// Rewrites `jar` with the cookies of `newCookies` merged in and returns a copy of it.
std::string MergeCookies(std::string& jar, std::string_view newCookies);

// The new-cookie text of one reply's header lines (each "Set-Cookie" line's name=value pair,
// joined by "; ").
std::string NewCookiesFromHeaders(const std::vector<std::string>& headerLines);

}  // namespace lunvex
