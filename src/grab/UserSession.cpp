#include "grab/UserSession.h"

#include <utility>

namespace lunvex {

void UserSession::MoveTo(Standing to) {
    std::lock_guard lock(listenersMutex_);
    const Standing from = standing_.exchange(to);
    if (from == to) {
        return;
    }
    for (const auto& [key, listener] : listeners_) {
        listener(from, to);
    }
}

void UserSession::SignIn() {
    MoveTo(Standing::kSignedIn);
}

bool UserSession::ReportLost() {
    std::lock_guard lock(listenersMutex_);
    Standing signedIn = Standing::kSignedIn;
    if (!standing_.compare_exchange_strong(signedIn, Standing::kLost)) {
        return false;
    }
    for (const auto& [key, listener] : listeners_) {
        listener(Standing::kSignedIn, Standing::kLost);
    }
    return true;
}

void UserSession::Forget() {
    MoveTo(Standing::kNever);
}

int UserSession::AddListener(Listener listener) {
    std::lock_guard lock(listenersMutex_);
    listeners_.emplace(++lastKey_, std::move(listener));
    return lastKey_;
}

void UserSession::RemoveListener(int key) {
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(key);
}

}  // namespace lunvex
