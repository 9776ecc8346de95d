#include "ui/grab/CityStations.h"

#include <algorithm>

namespace lunvex {

std::optional<Station> CityStationOf(const Station& station,
                                     const std::vector<StationRecord>& stations) {
    const auto record = std::find_if(stations.begin(), stations.end(), [&](const StationRecord& r) {
        return r.telecode == station.code;
    });
    if (record == stations.end() || record->cityCode.empty() || record->cityName.empty()) {
        return std::nullopt;
    }
    const auto own = std::find_if(stations.begin(), stations.end(), [&](const StationRecord& r) {
        return r.cityCode == record->cityCode && r.name == record->cityName;
    });
    if (own == stations.end()) {
        return std::nullopt;
    }
    return Station{own->name, own->telecode};
}

std::vector<StationPair> CityPairsOf(const std::vector<StationPair>& pairs,
                                     const std::vector<StationRecord>& stations) {
    std::vector<StationPair> cities;
    for (const StationPair& pair : pairs) {
        const std::optional<Station> from = CityStationOf(pair.from, stations);
        const std::optional<Station> to = CityStationOf(pair.to, stations);
        if (!from || !to || from->code == to->code) {
            return {};
        }
        const StationPair city{*from, *to};
        if (std::find(cities.begin(), cities.end(), city) == cities.end()) {
            cities.push_back(city);
        }
    }
    return cities;
}

}  // namespace lunvex
