#pragma once
// Reading the passenger list reply, as JSON.

#include <string_view>
#include <vector>

#include "client/Records.h"
#include "client/ServiceError.h"

namespace lunvex {

// One record per passenger object of the reply (an object holding "passenger_name", wherever
// it sits: the service lists them under data's normal_passengers), in reply order. Each field
// is the string under its key within that passenger's own object, its escapes read; the empty
// text when the service left the key out. None when the reply is not JSON.
std::vector<PassengerRecord> ReadPassengers(std::string_view reply);
// The passengers, or the service's refusal when the reply carries its message; unrecognised
// when the reply is not JSON.
ServiceResult<std::vector<PassengerRecord>> ReadPassengersReply(std::string_view reply);

}  // namespace lunvex
