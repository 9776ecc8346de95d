#pragma once
// The station list kept fresh: the service publishes its list as a script
// (/otn/resources/js/framework/station_name.js) whose version its query page names. A newer
// list is fetched, checked and kept in a folder of the user's cache; the client reads the kept
// list at start-up, the built-in table being the fallback.

#include <optional>
#include <string>
#include <string_view>

namespace lunvex {

class TicketClient;

// A station table in the built-in table's form (lines "shortCode|name|telecode|pinyin|initials|
// index" joined by CR LF) with the service's version of it.
struct KeptStationTable {
    std::string version;  // "1.9053"
    std::string table;
};

// The version the query page names ("…station_name.js?station_version=1.9053…"); empty when
// it names none.
std::string StationListVersionOf(std::string_view queryPage);
// The table held by a station list script ("var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0
// @…';"); none when the script cannot be read (no list, an entry without its six fields).
std::optional<std::string> StationTableOfScript(std::string_view script);
// Whether version `a` is newer than `b` (decimal numbers; any version is newer than none).
bool IsNewerStationListVersion(std::string_view a, std::string_view b);

// The table kept in `folder`; none when there is none or it cannot be read.
std::optional<KeptStationTable> ReadKeptStationTable(const std::string& folder);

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
