#pragma once
// A station as the user picked it and the service names it: the name the order form sends and
// the telegraph code the queries send.

#include <string>

namespace lunvex {

struct Station {
    std::string name;
    std::string code;  // telegraph code ("VNP")

    friend bool operator==(const Station&, const Station&) = default;
};

}  // namespace lunvex
