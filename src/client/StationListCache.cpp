/*
 * Keeps a newer station list of the service on disk and brings it into use. A refresh reads the
 * query page for the script's path and version, compares that version with the kept file's, and
 * downloads the script only when it is newer. The script's table is checked before it replaces the
 * file, and the same checks run again whenever the file is read back. The client is told to load
 * the file only after it has been replaced. The kept file is what carries the version from one
 * refresh to the next.
 */
#include "client/StationListCache.h"

#include "client/TicketClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "client/StationList.h"
#include "net/Encoding.h"
#include "net/HeaderBlocks.h"
#include "net/HttpExchange.h"
#include "util/TextOps.h"

namespace lunvex {
namespace {

constexpr const char* kFileName = "station_name.txt";  // the version's line, then the table
// The page that loads the script, against which a relative script path is resolved.
constexpr const char* kQueryPagePath = "/otn/leftTicket/init";
// A list this much shorter than the one in use is taken for a broken one.
constexpr std::size_t kShortestPercent = 90;

// The stations of a table whose lines are mostly of the service's shapes, in UTF-8, with mostly
// Chinese names; none for any other table.
std::optional<std::vector<StationRecord>> ReadableStations(const std::string& table,
                                                           std::size_t lines) {
    // A text that the conversion alters is turned away before the cost of parsing it.
    if (Utf8ToLocal(table) != table) {
        return std::nullopt;
    }
    std::vector<StationRecord> stations = ParseStationTable(table);
    // More than half the lines must have parsed: of 10 lines, 6 pass and 5 do not. With no lines
    // at all, 0 <= 0 refuses the table.
    if (stations.size() * 2 <= lines || !HasMostlyChineseNames(stations)) {
        return std::nullopt;
    }
    return stations;
}

// The table of a station list script and its stations, read once.
struct ScriptTable {
    std::string table;
    std::vector<StationRecord> stations;
};

// Takes the text between the first '@ and the last apostrophe, splits it at each @ and joins the
// entries of the right shape with CR LF, the form ParseStationTable reads.
std::optional<ScriptTable> ReadScriptTable(std::string_view script) {
    const std::size_t open = script.find("'@");
    const std::size_t close = script.rfind('\'');
    // When the opening apostrophe is also the last one, `close` equals `open` and the length below
    // would wrap around, so this test has to come first.
    if (open == std::string_view::npos || close <= open + 1) {
        return std::nullopt;
    }
    std::string_view list = script.substr(open + 2, close - open - 2);
    std::string table;
    // Each @ becomes the two characters CR LF, hence one extra byte for each.
    table.reserve(list.size() +
                  static_cast<std::size_t>(std::count(list.begin(), list.end(), '@')));
    std::size_t entries = 0;
    while (!list.empty()) {
        const std::size_t end = list.find('@');
        const std::string_view entry = list.substr(0, end);
        // Counts misshapen entries as well. They are missing from `table`, so its own line count
        // could not show how many were dropped.
        ++entries;
        if (IsStationLine(entry)) {
            table.append(table.empty() ? "" : "\r\n").append(entry);
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    std::optional<std::vector<StationRecord>> stations = ReadableStations(table, entries);
    if (!stations) {
        return std::nullopt;
    }
    return ScriptTable{std::move(table), std::move(*stations)};
}

QString KeptFilePath(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).filePath(QString::fromLatin1(kFileName));
}

// Writes the version's line and the table, not the parsed stations. QSaveFile writes to a
// temporary file and puts it in place on commit, so a failed write leaves the previous list
// intact; commit also reports an earlier write error, which is why write's result is not looked
// at.
bool Keep(const std::string& folder, const KeptStationTable& kept) {
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        return false;
    }
    QSaveFile file(KeptFilePath(folder));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const std::string text = kept.version + "\r\n" + kept.table;
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}

}  // namespace

std::optional<StationScript> StationScriptOf(std::string_view queryPage) {
    // The patterns are static so that they are compiled once, on the first call.
    static const QRegularExpression source(
        QStringLiteral(R"(src\s*=\s*["']([^"']*station_name[^"']*\.js(?:\?[^"']*)?)["'])"));
    static const QRegularExpression queryVersion(QStringLiteral(R"(station_version=([0-9.]+))"));
    static const QRegularExpression nameVersion(QStringLiteral(R"(_v([0-9.]*[0-9])\.js$)"));
    const QRegularExpressionMatch found =
        source.match(QString::fromUtf8(queryPage.data(), static_cast<qsizetype>(queryPage.size())));
    if (!found.hasMatch()) {
        return std::nullopt;
    }
    // Resolved against the page, so that a relative or absolute address gives the path on the
    // service; the script is always fetched from the service's own origin.
    const QUrl page(QStringLiteral("https://service") + QString::fromLatin1(kQueryPagePath));
    const QUrl script = page.resolved(QUrl(found.captured(1)));
    // Only path and query are taken over, in encoded form, because the caller appends them
    // directly to the service's base address.
    StationScript named{script.path(QUrl::FullyEncoded).toStdString(), {}};
    if (script.hasQuery()) {
        named.path += "?" + script.query(QUrl::FullyEncoded).toStdString();
    }
    // The query's station_version goes first, and the file name is the fallback:
    // station_name_v10037.js gives "10037". A script without either is not reported, since its age
    // could not be judged.
    QRegularExpressionMatch version = queryVersion.match(script.query());
    if (!version.hasMatch()) {
        version = nameVersion.match(script.path());
    }
    if (!version.hasMatch()) {
        return std::nullopt;
    }
    named.version = version.captured(1).toStdString();
    return named;
}

std::optional<std::string> StationTableOfScript(std::string_view script) {
    std::optional<ScriptTable> read = ReadScriptTable(script);
    if (!read) {
        return std::nullopt;
    }
    return std::move(read->table);
}

// Versions compare as decimal numbers, and equal ones are not newer. An empty `b` stands for no
// kept list, so a named version always beats it; an empty `a` beats nothing. The copies give
// strtod the terminating null a view may lack.
bool IsNewerStationListVersion(std::string_view a, std::string_view b) {
    if (a.empty()) {
        return false;
    }
    if (b.empty()) {
        return true;
    }
    return std::strtod(std::string(a).c_str(), nullptr) >
           std::strtod(std::string(b).c_str(), nullptr);
}

std::optional<KeptStationTable> ReadKeptStationTable(const std::string& folder) {
    QFile file(KeptFilePath(folder));
    // Opened without text mode, so the CR LF that the split below relies on arrives unchanged.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::size_t lineEnd = text.find("\r\n");
    // A file without a first line, or with an empty one, has no version to compare and counts as
    // no kept list.
    if (lineEnd == std::string::npos || lineEnd == 0) {
        return std::nullopt;
    }
    KeptStationTable kept{text.substr(0, lineEnd), text.substr(lineEnd + 2), {}};
    std::optional<std::vector<StationRecord>> stations =
        ReadableStations(kept.table, StationTableLineCount(kept.table));
    if (!stations) {
        return std::nullopt;
    }
    kept.stations = std::move(*stations);
    return kept;
}

std::string KeptStationListFolder(std::string_view origin, bool demo) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (demo) {
        return (cache + QStringLiteral("/lunvex-demo/stations")).toStdString();
    }
    const QUrl url(QString::fromUtf8(origin.data(), static_cast<qsizetype>(origin.size())));
    std::string name = url.host().toStdString();
    if (url.port() != -1) {
        name += "_" + std::to_string(url.port());
    }
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        c = plain ? c : '_';
    }
    // A name made of dots alone, such as "..", would lead out of the stations folder; an empty one
    // would put the file directly into it.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) {
        name = "_";
    }
    return (cache + QStringLiteral("/lunvex/stations/")).toStdString() + name;
}

StationListRefresh RefreshStationList(const std::string& baseUrl, const std::string& folder,
                                      std::size_t stationsInUse) {
    // This path and kQueryPagePath have to stay the same, because relative script addresses are
    // resolved against the latter.
    const HttpReply page =
        HttpExchange({.url = baseUrl + "/otn/leftTicket/init", .headers = PageHeaders()});
    const std::optional<StationScript> named = StationScriptOf(page.body);
    if (page.failure != TransferFailure::None || !named) {
        return StationListRefresh::Unreachable;
    }
    const std::string& version = named->version;
    const std::optional<KeptStationTable> kept = ReadKeptStationTable(folder);
    // A missing or unreadable kept file gives an empty version, so the script is then downloaded
    // whatever its version.
    if (!IsNewerStationListVersion(version, kept ? kept->version : std::string())) {
        return StationListRefresh::Current;
    }
    const HttpReply script = HttpExchange({.url = baseUrl + named->path, .headers = PageHeaders()});
    if (script.failure != TransferFailure::None) {
        return StationListRefresh::Unreachable;
    }
    std::optional<ScriptTable> read = ReadScriptTable(script.body);
    const std::size_t count = read ? read->stations.size() : 0;
    // With 3000 stations in use, 2700 are accepted and 2699 refused. The test for 0 also covers a
    // script that could not be read, so `read` holds a value below.
    if (count == 0 || count * 100 < stationsInUse * kShortestPercent) {
        return StationListRefresh::Refused;
    }
    // A list that could not be written is answered as Refused too, so Updated means the new file
    // is in place.
    return Keep(folder, {version, std::move(read->table), {}}) ? StationListRefresh::Updated
                                                               : StationListRefresh::Refused;
}

StationListRefresh RefreshStationsInUse(TicketClient& client, const std::string& folder) {
    const StationListRefresh refresh =
        RefreshStationList(client.BaseUrl(), folder, client.StationCount());
    // The client loads from the folder, so it is called only once the new file is there; after any
    // other outcome it keeps the stations it has.
    if (refresh == StationListRefresh::Updated) {
        client.UseKeptStationTable(folder);
    }
    return refresh;
}

}  // namespace lunvex
