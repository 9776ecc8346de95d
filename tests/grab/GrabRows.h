#pragma once
// Grab-list rows for tests: written as the list shows them (the older saved form) and read into
// requests the way an older list is read.

#include <array>
#include <string>
#include <utility>

#include "grab/GrabListModel.h"
#include "grab/GrabRowCells.h"
#include "grab/ReadGrabTask.h"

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

// The simulated account's passengers (0 张三, 1 李四, 2 王五) as the booking dialog writes them.
inline RowSpec ForAccountPassenger(RowSpec spec, int passenger) {
    static const std::array<std::pair<const char*, const char*>, 3> kPassengers{{
        {"张三(成人[1])", "二代身份证[1](110101199001011234)"},
        {"李四(学生[3])", "二代身份证[1](110101200501012345)"},
        {"王五(成人[1])", "二代身份证[1](110101199001015678)"},
    }};
    spec.passenger = kPassengers.at(static_cast<std::size_t>(passenger)).first;
    spec.identity = kPassengers.at(static_cast<std::size_t>(passenger)).second;
    return spec;
}

// The row's cells as the list shows them.
inline GrabRow MakeCells(const RowSpec& spec) {
    return {spec.train,      spec.from,     spec.to,        spec.date, spec.passenger,
            spec.ticketType, spec.identity, spec.seatOrder, ""};
}

// The row's request.
inline GrabRequest MakeRow(const RowSpec& spec) {
    return ReadGrabTask(MakeCells(spec)).value();
}

}  // namespace lunvex::testing
