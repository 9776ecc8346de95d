#pragma once
// The process-wide cookie jar: one text guarded by one lock, held only while the text is copied
// out for a request and while a reply's cookies are merged in.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace lunvex {

class CookieJar {
public:
    CookieJar() = default;
    explicit CookieJar(std::string text) : text_(std::move(text)), normalForm_(text_.empty()) {}
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    std::string Text() const;
    // When the text has changed since `generation` was taken, copies it to `text`, brings
    // `generation` up to date and returns true; otherwise leaves both alone. Generations are
    // unique across all jars of the process, so one taken from another jar never matches.
    bool CopyTextIfChanged(std::uint64_t& generation, std::string& text) const;
    void SetText(std::string text);
    // MergeCookies on the current text, atomically; returns the merged jar. Merging no cookies
    // into a jar already in its normal form changes nothing and is skipped.
    std::string Merge(std::string_view newCookies);

private:
    static std::uint64_t NewGeneration();

    mutable std::mutex mutex_;
    std::string text_;
    bool normalForm_ = true;  // the text is as MergeCookies leaves it
    std::uint64_t generation_ = NewGeneration();
};

}  // namespace lunvex
