#pragma once
// The trains' booking keys (secretStr): signed texts naming the train, its date and the two
// stations of the query that listed it, and when the key was issued. A key cannot be forged or
// altered without the service's secret, which is made afresh for every service.

#include <optional>
#include <string>
#include <string_view>

#include "sim/service/ServiceClock.h"

namespace lunvex::sim {

struct BookingKey {
    std::string date;  // "yyyy-MM-dd"
    std::string trainCode;
    std::string fromCode;  // the query's stations
    std::string toCode;
    SysSeconds issued;
};

class BookingKeys {
public:
    BookingKeys();

    // The key as the remaining-ticket reply writes it: base64, percent-encoded.
    std::string Issue(const BookingKey& key) const;
    // Reads a key as the order request delivers it (after form decoding); nothing when it is
    // not a key this service issued.
    std::optional<BookingKey> Read(std::string_view text) const;

private:
    std::string Sign(std::string_view payload) const;

    unsigned char secret_[32];
};

}  // namespace lunvex::sim
