#pragma once
// A value shared between threads: every access copies in or out under one lock, never held
// across a network exchange.

#include <mutex>
#include <utility>

namespace lunvex {

template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    T Get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Runs `change` on the value under the lock and returns what it returns.
    template <typename F>
    auto Update(F&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(change)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace lunvex
