/*
 * Guards one cookie text and hands out copies, never references.
 */
#include "net/CookieJar.h"

#include "net/CookieText.h"

namespace lunvex {

std::string CookieJar::Text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void CookieJar::SetText(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
}

std::string CookieJar::Merge(std::string_view newCookies) {
    std::lock_guard lock(mutex_);
    // MergeCookies also rewrites text_, so the lock must span the whole call.
    return MergeCookies(text_, newCookies);
}

}  // namespace lunvex
