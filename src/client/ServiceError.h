#pragma once
// How a service operation fails, decided once by the reader that parses the reply: callers act
// on the kind and show `message`, never compare the service's words.

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "client/ResultTexts.h"
#include "net/HttpExchange.h"

namespace lunvex {

enum class ServiceErrorKind {
    kRefused,       // the service said no: `message` is its reason (may be empty)
    kSignedOut,     // the service no longer knows the user
    kHandCheck,     // the order may exist: the user has to look
    kThrottled,     // the service throttles this address
    kUnreachable,   // no readable reply: `failure` says why
    kUnrecognised,  // a reply came that is not what the service sends
    kNotOnSale,     // the queried date is outside the sale period: `presaleDays` when it said
};

struct ServiceError {
    ServiceErrorKind kind = ServiceErrorKind::kRefused;
    std::string message;                              // the service's words, or why
    TransferFailure failure = TransferFailure::None;  // kUnreachable: the transfer's failure
    std::optional<int> presaleDays{};  // kNotOnSale: the sale period in days, when named

    friend bool operator==(const ServiceError&, const ServiceError&) = default;
};

// A value, or why the service gave none.
template <typename T>
using ServiceResult = std::expected<T, ServiceError>;
// An operation that returns nothing but success.
using ServiceStatus = std::expected<void, ServiceError>;

inline std::unexpected<ServiceError> Fail(ServiceErrorKind kind, std::string message = {}) {
    return std::unexpected(ServiceError{kind, std::move(message)});
}

// `message` is the client's text for no reply ("无法连接到服务：连接超时").
inline std::unexpected<ServiceError> Unreachable(TransferFailure failure) {
    return std::unexpected(
        ServiceError{ServiceErrorKind::kUnreachable, UnreachableResult(failure), failure});
}

// `next` applied to the value, or the error passed on: std::expected's and_then, which the
// standard library of GCC 12 lacks. `next` answers a ServiceResult or a ServiceStatus.
template <typename T, typename Next>
auto AndThen(ServiceResult<T> result, Next&& next) -> decltype(next(*result)) {
    if (!result) {
        return std::unexpected(std::move(result.error()));
    }
    return next(*result);
}

}  // namespace lunvex
