/*
 * Resolves the text of a station box against the station list, trying a choice text first, then an
 * exact name, then a code.
 */
#include "ui/account/StationChoice.h"

#include <algorithm>
#include <string>

namespace lunvex {

namespace {

// The member to compare is passed in, so one search serves names and codes. The first match wins,
// and the result points into `stations`.
const StationRecord* FindStation(const std::vector<StationRecord>& stations,
                                 std::string StationRecord::*field, const std::string& value) {
    const auto found = std::find_if(stations.begin(), stations.end(),
                                    [&](const StationRecord& s) { return s.*field == value; });
    return found == stations.end() ? nullptr : &*found;
}

QString Local(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::optional<StationChoice> ChooseStation(const std::vector<StationRecord>& stations,
                                           const QString& typed) {
    const std::string text = typed.trimmed().toStdString();
    // Only the code after the last bar is looked up: "北京|BJP" is accepted if BJP is known. If it
    // is not, the result is empty and the name is not tried.
    if (const auto bar = text.rfind('|'); bar != std::string::npos) {
        const std::string code = text.substr(bar + 1);
        if (FindStation(stations, &StationRecord::telecode, code) == nullptr) {
            return std::nullopt;
        }
        return StationChoice{Local(text), Local(code)};
    }
    if (const StationRecord* named = FindStation(stations, &StationRecord::name, text)) {
        return StationChoice{Local(named->name + "|" + named->telecode), Local(named->telecode)};
    }
    if (const StationRecord* coded = FindStation(stations, &StationRecord::telecode, text)) {
        return StationChoice{Local(text), Local(coded->telecode)};
    }
    return std::nullopt;
}

}  // namespace lunvex
