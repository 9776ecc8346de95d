#pragma once
// The process-wide cookie jar: one text guarded by one lock, held only while the text is copied
// out for a request and while a reply's cookies are merged in.

#include <mutex>
#include <string>
#include <string_view>

namespace lunvex {

class CookieJar {
public:
    CookieJar() = default;
    explicit CookieJar(std::string text) : text_(std::move(text)) {}
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    std::string Text() const;
    void SetText(std::string text);
    // MergeCookies on the current text, atomically; returns the merged jar.
    std::string Merge(std::string_view newCookies);

private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace lunvex
