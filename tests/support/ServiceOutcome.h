#pragma once
// A service operation's outcome as one text for a test's expectation: "成功", or the words the
// error carries (the service's message, or why there was none).

#include <string>

#include "client/ServiceError.h"

namespace lunvex::testing {

template <typename T>
std::string Outcome(const ServiceResult<T>& result) {
    return result ? std::string("成功") : result.error().message;
}

}  // namespace lunvex::testing
