#pragma once
// Reading the passenger list reply.

#include <string_view>
#include <vector>

#include "client/Records.h"
#include "client/ServiceError.h"

namespace lunvex {

// The innermost JSON objects of `text` (from "{" to its "}", with no object inside), in order.
// Braces inside quoted strings do not count; an object left open at the end is not returned.
std::vector<std::string_view> InnermostObjects(std::string_view text);

// One record per passenger object of the reply, in reply order. Each field is the value of its
// key within that passenger's own object, the empty text when the service left the key out.
std::vector<PassengerRecord> ReadPassengers(std::string_view reply);
// The passengers, or the service's refusal when the reply carries its message.
ServiceResult<std::vector<PassengerRecord>> ReadPassengersReply(std::string_view reply);

}  // namespace lunvex
