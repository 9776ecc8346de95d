#pragma once
// Grab-list rows as the booking dialog writes them, for tests.

#include <string>

#include "grab/GrabListModel.h"

namespace lunvex::testing {

struct RowSpec {
    std::string train = "G101";
    std::string from = "北京南|VNP";
    std::string to = "上海虹桥|AOH";
    std::string date = "2024-05-01";
    std::string passenger = "张三(成人[1])";
    std::string ticketType = "成人票(1)";
    std::string identity = "二代身份证[1](110101199001011234)";
    std::string seatOrder = "二等座| ,";
};

inline GrabRow MakeRow(const RowSpec& spec) {
    return {spec.train,      spec.from,     spec.to,        spec.date, spec.passenger,
            spec.ticketType, spec.identity, spec.seatOrder, ""};
}

}  // namespace lunvex::testing
