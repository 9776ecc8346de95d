#pragma once
// The station list kept fresh: the service publishes its list as a script that its query page
// loads (station_name.js?station_version=1.9053 in the 2010s, station_name_new_v10091.js
// today), the version in its query or its name. A newer list is fetched, checked and kept in a
// folder of the user's cache, one per service origin; the client reads the kept list at
// start-up, the built-in table being the fallback.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/Records.h"

namespace lunvex {

class TicketClient;

// A station table in the form ParseStationTable reads (lines of six or eleven "|" fields joined
// by CR LF) with the service's version of it, and its stations once read.
struct KeptStationTable {
    std::string version;  // "1.9053"
    std::string table;
    std::vector<StationRecord> stations{};  // as ParseStationTable reads `table`
};

// The station list script the query page loads: its path and query on the service, and its
// version, from the query ("station_version=1.9053") or else the name ("…_v10091.js").
struct StationScript {
    std::string path;  // "/otn/resources/js/framework/station_name_new_v10091.js"
    std::string version;
};
// None when the page names no station list script, or one without a version.
std::optional<StationScript> StationScriptOf(std::string_view queryPage);
// The table held by a station list script ("var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0
// @…';"), in either form; entries of another shape are left out. None when the script cannot
// be read: no list, half its entries or more of another shape, bytes that are not UTF-8, or
// names that are not mostly Chinese.
std::optional<std::string> StationTableOfScript(std::string_view script);
// Whether version `a` is newer than `b` (decimal numbers; any version is newer than none).
bool IsNewerStationListVersion(std::string_view a, std::string_view b);

// The table kept in `folder`; none when there is none or it cannot be read (as a script's list
// is read).
std::optional<KeptStationTable> ReadKeptStationTable(const std::string& folder);

// Where the list of the service at `origin` ("https://host[:port]") is kept, in the user's cache
// folder: lunvex/stations/<host[_port]>, so that no service's list is used against another;
// the demo's in lunvex-demo, apart from the program's.
std::string KeptStationListFolder(std::string_view origin, bool demo);

enum class StationListRefresh {
    Current,      // the kept (or built-in) list is the service's current one
    Updated,      // a newer list was fetched, checked and kept
    Refused,      // the newer list was empty, much shorter than the one in use, or unreadable
    Unreachable,  // the service's version or list could not be fetched
};

// Asks the service at `baseUrl` for its list's version and, when it is newer than the one kept
// in `folder`, fetches the list, checks it against `stationsInUse` (the number of stations of
// the table now in use) and keeps it. Blocks on the network: run it off the UI thread.
StationListRefresh RefreshStationList(const std::string& baseUrl, const std::string& folder,
                                      std::size_t stationsInUse);

// The same for the client's own service and table: a newer list, once kept, is the one the
// client uses from then on (the station picker, the query and the grab workers alike).
StationListRefresh RefreshStationsInUse(TicketClient& client, const std::string& folder);

}  // namespace lunvex
