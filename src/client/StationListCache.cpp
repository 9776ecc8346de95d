#include "client/StationListCache.h"

#include "client/TicketClient.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstdlib>

#include "client/StationList.h"
#include "net/HeaderBlocks.h"
#include "net/HttpExchange.h"

namespace lunvex {
namespace {

constexpr const char* kFileName = "station_name.txt";  // the version's line, then the table
constexpr std::string_view kVersionMarker = "station_name.js?station_version=";
constexpr std::string_view kScriptPath = "/otn/resources/js/framework/station_name.js";
// A list this much shorter than the one in use is taken for a broken one.
constexpr std::size_t kShortestPercent = 90;

bool IsVersionCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

QString KeptFilePath(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).filePath(QString::fromLatin1(kFileName));
}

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

std::string StationListVersionOf(std::string_view queryPage) {
    const std::size_t at = queryPage.find(kVersionMarker);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = queryPage.substr(at + kVersionMarker.size());
    const auto end = std::find_if_not(rest.begin(), rest.end(), IsVersionCharacter);
    return std::string(rest.begin(), end);
}

std::optional<std::string> StationTableOfScript(std::string_view script) {
    const std::size_t open = script.find("'@");
    const std::size_t close = script.rfind('\'');
    if (open == std::string_view::npos || close <= open + 1) {
        return std::nullopt;
    }
    std::string_view list = script.substr(open + 2, close - open - 2);
    std::string table;
    while (!list.empty()) {
        const std::size_t end = list.find('@');
        const std::string_view entry = list.substr(0, end);
        if (std::count(entry.begin(), entry.end(), '|') != 5) {
            return std::nullopt;
        }
        table.append(table.empty() ? "" : "\r\n").append(entry);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return table;
}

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
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::size_t lineEnd = text.find("\r\n");
    if (lineEnd == std::string::npos || lineEnd == 0) {
        return std::nullopt;
    }
    KeptStationTable kept{text.substr(0, lineEnd), text.substr(lineEnd + 2)};
    if (ParseStationTable(kept.table).empty()) {
        return std::nullopt;
    }
    return kept;
}

StationListRefresh RefreshStationList(const std::string& baseUrl, const std::string& folder,
                                      std::size_t stationsInUse) {
    const HttpReply page =
        HttpExchange({.url = baseUrl + "/otn/leftTicket/init", .headers = PageHeaders()});
    const std::string version = StationListVersionOf(page.body);
    if (page.failure != TransferFailure::None || version.empty()) {
        return StationListRefresh::Unreachable;
    }
    const std::optional<KeptStationTable> kept = ReadKeptStationTable(folder);
    if (!IsNewerStationListVersion(version, kept ? kept->version : std::string())) {
        return StationListRefresh::Current;
    }
    const HttpReply script =
        HttpExchange({.url = baseUrl + std::string(kScriptPath) + "?station_version=" + version,
                      .headers = PageHeaders()});
    if (script.failure != TransferFailure::None) {
        return StationListRefresh::Unreachable;
    }
    const std::optional<std::string> table = StationTableOfScript(script.body);
    const std::size_t count = table ? ParseStationTable(*table).size() : 0;
    if (count == 0 || count * 100 < stationsInUse * kShortestPercent) {
        return StationListRefresh::Refused;
    }
    return Keep(folder, {version, *table}) ? StationListRefresh::Updated
                                           : StationListRefresh::Refused;
}

StationListRefresh RefreshStationsInUse(TicketClient& client, const std::string& folder) {
    const StationListRefresh refresh =
        RefreshStationList(client.BaseUrl(), folder, client.Stations().size());
    if (refresh == StationListRefresh::Updated) {
        client.UseKeptStationTable(folder);
    }
    return refresh;
}

}  // namespace lunvex
