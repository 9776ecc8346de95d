#include "net/CookieJar.h"

#include <atomic>

#include "net/CookieText.h"

namespace lunvex {

std::uint64_t CookieJar::NewGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::string CookieJar::Text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

bool CookieJar::CopyTextIfChanged(std::uint64_t& generation, std::string& text) const {
    std::lock_guard lock(mutex_);
    if (generation == generation_)
        return false;
    text = text_;
    generation = generation_;
    return true;
}

void CookieJar::SetText(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    normalForm_ = text_.empty();
    generation_ = NewGeneration();
}

std::string CookieJar::Merge(std::string_view newCookies) {
    std::lock_guard lock(mutex_);
    if (newCookies.empty() && normalForm_)
        return text_;
    const std::string before = text_;
    MergeCookies(text_, newCookies);
    normalForm_ = true;
    if (text_ != before)
        generation_ = NewGeneration();
    return text_;
}

}  // namespace lunvex
