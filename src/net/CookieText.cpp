#include "net/CookieText.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "util/TextOps.h"

namespace lunvex {
namespace {

constexpr std::string_view kSetCookie = "Set-Cookie";
constexpr std::string_view kSetCookieColon = "Set-Cookie:";
constexpr std::string_view kDeletedSuffix = "=deleted";
constexpr std::string_view kEntrySeparator = "; ";

bool IsDeleted(std::string_view entry) {
    return entry.ends_with(kDeletedSuffix);
}

// The name=value pair one header line contributes to the new-cookie text.
std::string CookieOfHeaderLine(std::string_view line) {
    if (ContainsText(line, ";"))
        return TrimText(TextBetween(line, kSetCookieColon, ";"));
    return TrimText(ReplaceText(line, kSetCookieColon, {}, false));
}

std::string DropLast(std::string text, size_t count) {
    text.resize(text.size() >= count ? text.size() - count : 0);
    return text;
}

// The entries a merge keeps, in order: no deleted entry, no copy of an earlier one, none longer
// than kMaxCookieBytes, and at most kMaxCookies: the session's cookies (IsSessionCookie) are
// kept before any other, and of each kind the oldest are dropped first. `entries` holds the
// reply's own entries (its first `replyCount`, the later set later) and then the earlier jar's
// (the first the most recent).
std::vector<std::string> KeptCookies(std::vector<std::string> entries, size_t replyCount) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> fromReply;
    std::vector<std::string> earlier;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string& entry = entries[i];
        if (IsDeleted(entry) || entry.size() > kMaxCookieBytes || !seen.insert(entry).second)
            continue;
        (i < replyCount ? fromReply : earlier).push_back(std::move(entry));
    }
    std::vector<std::string> ordered = std::move(fromReply);
    const size_t ownCount = ordered.size();
    ordered.insert(ordered.end(), std::make_move_iterator(earlier.begin()),
                   std::make_move_iterator(earlier.end()));
    if (ordered.size() <= kMaxCookies)
        return ordered;
    // The places of the entries from the most recent on: the reply's from its last line, then
    // the earlier jar's from its start.
    std::vector<size_t> recentFirst;
    for (size_t i = ownCount; i-- > 0;)
        recentFirst.push_back(i);
    for (size_t i = ownCount; i < ordered.size(); ++i)
        recentFirst.push_back(i);
    std::vector<bool> kept(ordered.size(), false);
    size_t keptCount = 0;
    for (const bool session : {true, false}) {
        for (const size_t i : recentFirst) {
            if (keptCount < kMaxCookies && !kept[i] &&
                IsSessionCookie(CookieName(ordered[i])) == session) {
                kept[i] = true;
                ++keptCount;
            }
        }
    }
    std::vector<std::string> result;
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (kept[i])
            result.push_back(std::move(ordered[i]));
    }
    return result;
}

}  // namespace

bool IsSessionCookie(std::string_view name) {
    // The service's session and the load balancer's pin to its server, and the passport's
    // sign-in: without them the next request is a stranger's.
    static constexpr std::string_view kNames[] = {
        "JSESSIONID", "tk", "route", "uamtk", "_passport_session", "_passport_ct"};
    for (const std::string_view known : kNames) {
        if (name == known)
            return true;
    }
    return name.starts_with("BIGipServer");
}

std::string HeaderName(std::string_view line) {
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string() : TrimText(line.substr(0, colon));
}

std::string HeaderValue(std::string_view line) {
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string() : TrimText(line.substr(colon + 1));
}

std::string CookieName(std::string_view entry) {
    const size_t equals = entry.find('=');
    return TrimText(equals == std::string_view::npos ? entry : entry.substr(0, equals));
}

bool HasCookieName(const std::vector<std::string>& list, std::string_view name) {
    for (const std::string& entry : list) {
        if (CookieName(entry) == name)
            return true;
    }
    return false;
}

int IndexOfText(const std::vector<std::string>& list, std::string_view text) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

std::string JoinDistinct(std::string_view text, std::string_view separator) {
    std::unordered_set<std::string> seen;
    std::string out;
    for (std::string& piece : SplitText(text, separator)) {
        if (seen.contains(piece))
            continue;
        out.append(piece).append(separator);
        seen.insert(std::move(piece));
    }
    return DropLast(std::move(out), separator.size());
}

std::string MergeCookies(std::string& jar, std::string_view newCookies) {
    std::vector<std::string> entries = SplitText(RemoveSpaces(newCookies), ";");
    // A cookie too long to keep is passed over as if the reply had not set it.
    std::erase_if(entries, [](const std::string& entry) { return entry.size() > kMaxCookieBytes; });
    const size_t replyCount = entries.size();
    std::unordered_set<std::string> setNames;
    for (const std::string& entry : entries)
        setNames.insert(CookieName(entry));
    // Earlier entries whose names the reply did not set follow, in their order; of two earlier
    // entries with one name only the first is kept.
    for (std::string& entry : SplitText(RemoveSpaces(jar), ";")) {
        if (setNames.insert(CookieName(entry)).second)
            entries.push_back(std::move(entry));
    }
    std::string merged;
    for (const std::string& entry : KeptCookies(std::move(entries), replyCount))
        merged.append(entry).append(kEntrySeparator);
    jar = JoinDistinct(DropLast(std::move(merged), kEntrySeparator.size()), kEntrySeparator);
    return jar;
}

std::string NewCookiesFromHeaders(const std::vector<std::string>& headerLines) {
    std::string cookies;
    for (const std::string& line : headerLines) {
        if (line.find(kSetCookie) == std::string::npos)
            continue;
        cookies.append(CookieOfHeaderLine(line)).append(kEntrySeparator);
    }
    return DropLast(std::move(cookies), kEntrySeparator.size());
}

}  // namespace lunvex
