#pragma once
// What a station box of the query page names: a choice text taken from the list ("北京|BJP"), a
// station's own name or its telegraph code. Checked before a query, so a text that names no
// station never reaches the service.

#include <QString>
#include <optional>
#include <vector>

#include "client/Records.h"

namespace lunvex {

struct StationChoice {
    QString text;      // what the query sends: a choice text, or the telegraph code as typed
    QString telecode;  // the station's telegraph code
};

// The station `typed` names, or nothing when it names none. A bare station name becomes its
// choice text.
std::optional<StationChoice> ChooseStation(const std::vector<StationRecord>& stations,
                                           const QString& typed);

}  // namespace lunvex
