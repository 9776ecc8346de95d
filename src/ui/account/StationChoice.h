#pragma once
// What a station box of the query page names: a choice text taken from the list ("北京|BJP"), a
// station's own name or its telegraph code. Checked before a query, so a text that names no
// station never reaches the service; the query takes the station as a value. The choice text
// is made and read here alone.

#include <QString>
#include <optional>
#include <vector>

#include "client/Records.h"
#include "client/Station.h"

namespace lunvex {

struct StationChoice {
    QString text;     // what the box shows: a choice text, or the telegraph code as typed
    Station station;  // the station named, as the table names it
};

// The choice text of a station, as the picker's list offers it and the box shows it: "北京|BJP".
QString StationChoiceText(const Station& station);

// The station `typed` names, or nothing when it names none. A bare station name becomes its
// choice text.
std::optional<StationChoice> ChooseStation(const std::vector<StationRecord>& stations,
                                           const QString& typed);

}  // namespace lunvex
