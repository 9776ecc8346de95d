#pragma once
// The cities of stations, as the station list tells them: a list in the service's current form
// names each station's city, and a city is queried by its own station (the one bearing the
// city's name, 北京 for 北京南), whose answer lists the trains of every station of the city.

#include <optional>
#include <vector>

#include "client/Records.h"
#include "grab/GrabJourney.h"

namespace lunvex {

// The city's own station of `station`; nothing when the list names no city for it or the city
// has no station of its name.
std::optional<Station> CityStationOf(const Station& station,
                                     const std::vector<StationRecord>& stations);

// The city pair of each pair, each once, in order; empty when any pair has no city on either
// side, or when a pair's two cities are one.
std::vector<StationPair> CityPairsOf(const std::vector<StationPair>& pairs,
                                     const std::vector<StationRecord>& stations);

}  // namespace lunvex
