#pragma once
// The cookie jar's text format: "name=value" entries joined by "; ", no attributes, no entry
// ending in "=deleted", no two identical entries, at most kMaxCookies entries.

#include <cstddef>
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

// A jar keeps at most this many cookies, each of at most this many bytes ("name=value"): the
// least a browser keeps per site, so that the Cookie header stays small enough for the service.
inline constexpr size_t kMaxCookies = 50;
inline constexpr size_t kMaxCookieBytes = 4096;

// Whether a cookie of this name carries the session with the service (JSESSIONID, tk, route,
// BIGipServer…, the passport's uamtk and session).
bool IsSessionCookie(std::string_view name);

// Rewrites `jar` with the cookies of `newCookies` merged in and returns a copy of it. A cookie
// longer than kMaxCookieBytes is passed over (an earlier one of its name stays); beyond kMaxCookies
// the session's cookies stay before any other, and the oldest go first: the earlier jar's from
// its end, then the reply's own from its first line.
std::string MergeCookies(std::string& jar, std::string_view newCookies);

// The new-cookie text of one reply's header lines (each "Set-Cookie" line's name=value pair,
// joined by "; ").
std::string NewCookiesFromHeaders(const std::vector<std::string>& headerLines);

}  // namespace lunvex
