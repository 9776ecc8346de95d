#pragma once
// Fields of an application/x-www-form-urlencoded text (a form body or a query string).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lunvex::sim {

// Percent-decoding as a form decoder does it: "+" is a space, "%XX" a byte; a "%" not followed
// by two hexadecimal digits stays as it is.
std::string FormDecode(std::string_view text);
// Percent-encoding of every byte outside A-Z, a-z, 0-9, "-", ".", "_" and "*".
std::string FormEncode(std::string_view text);

class FormFields {
public:
    FormFields() = default;
    explicit FormFields(std::string_view text);

    bool Has(std::string_view name) const;
    // The first value given for the name, decoded; empty when the name is absent.
    std::string Get(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace lunvex::sim
