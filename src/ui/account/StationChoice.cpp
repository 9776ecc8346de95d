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

QString StationChoiceText(const Station& station) {
    return Local(station.name + "|" + station.code);
}

std::optional<StationChoice> ChooseStation(const std::vector<StationRecord>& stations,
                                           const QString& typed) {
    const std::string text = typed.trimmed().toStdString();
    if (const auto bar = text.rfind('|'); bar != std::string::npos) {
        const StationRecord* coded =
            FindStation(stations, &StationRecord::telecode, text.substr(bar + 1));
        if (coded == nullptr) {
            return std::nullopt;
        }
        return StationChoice{Local(text), {coded->name, coded->telecode}};
    }
    if (const StationRecord* named = FindStation(stations, &StationRecord::name, text)) {
        const Station station{named->name, named->telecode};
        return StationChoice{StationChoiceText(station), station};
    }
    if (const StationRecord* coded = FindStation(stations, &StationRecord::telecode, text)) {
        return StationChoice{Local(text), {coded->name, coded->telecode}};
    }
    return std::nullopt;
}

}  // namespace lunvex
