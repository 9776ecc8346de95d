#pragma once
// A service operation's outcome as one text for a test's expectation: "成功", or the words the
// error carries (the service's message, or why there was none).

#include <string>
#include <utility>

#include "client/ServiceError.h"

namespace lunvex::testing {

template <typename T>
std::string Outcome(const ServiceResult<T>& result) {
    return result ? std::string("成功") : result.error().message;
}

// The same, with the value moved into `value` when there is one (left alone otherwise).
template <typename T>
std::string OutcomeInto(ServiceResult<T> result, T& value) {
    if (result) {
        value = std::move(*result);
    }
    return Outcome(result);
}

// Whether `status` is done; `message` gets the error's words otherwise.
inline bool Succeeded(const ServiceStatus& status, std::string& message) {
    if (!status) {
        message = status.error().message;
    }
    return status.has_value();
}

}  // namespace lunvex::testing
