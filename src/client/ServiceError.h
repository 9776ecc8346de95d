#pragma once
// How a service operation fails, decided once by the reader that parses the reply: callers act
// on the kind and show `message`, never compare the service's words.

#include <expected>
#include <string>
#include <utility>

#include "net/HttpExchange.h"

namespace lunvex {

enum class ServiceErrorKind {
    kRefused,       // the service said no: `message` is its reason (may be empty)
    kSignedOut,     // the service no longer knows the user
    kHandCheck,     // the order may exist: the user has to look
    kThrottled,     // the service throttles this address
    kUnreachable,   // no readable reply: `failure` says why
    kUnrecognised,  // a reply came that is not what the service sends
};

struct ServiceError {
    ServiceErrorKind kind = ServiceErrorKind::kRefused;
    std::string message;                              // the service's words, or why
    TransferFailure failure = TransferFailure::None;  // kUnreachable: the transfer's failure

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

inline std::unexpected<ServiceError> Unreachable(TransferFailure failure) {
    return std::unexpected(
        ServiceError{ServiceErrorKind::kUnreachable, TransferFailureText(failure), failure});
}

}  // namespace lunvex
