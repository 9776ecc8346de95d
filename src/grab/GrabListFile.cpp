#include "grab/GrabListFile.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>
#include <utility>

#include "grab/ReadGrabTask.h"
#include "util/ProfileSaver.h"
#include "util/ProfileStore.h"

namespace lunvex {

namespace {

constexpr std::string_view kFileName = "grab-list.json";
constexpr int kOldFormatVersion = 1;  // the rows' display cells
constexpr int kFormatVersion = 2;     // the requests' typed fields
constexpr int kOldKeptCells = 8;      // and the done mark, under its own key, when there is one
// The key of each kept cell of the older form, in cell order.
constexpr std::array<const char*, kOldKeptCells> kOldCellKeys{
    "train", "from", "to", "date", "passenger", "ticketType", "identity", "seatOrder"};

// The passenger's fields, each under its own key.
using PassengerField = std::pair<const char*, std::string PassengerRecord::*>;
const std::array<PassengerField, 6> kPassengerFields{{
    {"name", &PassengerRecord::passenger_name},
    {"type", &PassengerRecord::passenger_type},
    {"typeName", &PassengerRecord::passenger_type_name},
    {"idTypeCode", &PassengerRecord::passenger_id_type_code},
    {"idTypeName", &PassengerRecord::passenger_id_type_name},
    {"idNo", &PassengerRecord::passenger_id_no},
}};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonObject StationObject(const Station& station) {
    return {{"name", Text(station.name)}, {"code", Text(station.code)}};
}

QJsonObject RowObject(const GrabListRow& row) {
    const GrabRequest& request = row.request;
    QJsonObject passenger;
    for (const auto& [key, field] : kPassengerFields) {
        passenger.insert(QLatin1String(key), Text(request.passenger.*field));
    }
    QJsonArray seats;
    for (const SeatWish& seat : request.seats) {
        seats.append(
            QJsonObject{{"class", Text(seat.seatClass)}, {"choice", Text(seat.ChoiceText())}});
    }
    QJsonObject object{{"passenger", passenger},
                       {"ticketType", Text(std::string(TicketTypeCode(request.ticketType)))},
                       {"from", StationObject(request.from)},
                       {"to", StationObject(request.to)},
                       {"date", Text(request.travelDate)},
                       {"train", Text(request.trainCode)},
                       {"seats", seats}};
    if (row.state.IsKept()) {
        object.insert(QStringLiteral("state"), Text(RowStatusWord(row.state.status)));
        object.insert(QStringLiteral("order"), Text(row.state.detail));
    }
    return object;
}

// Reads the text under `key` into `text`; false when it is there but no text, or missing and
// not `optional`.
bool ReadText(const QJsonObject& object, const char* key, std::string& text,
              bool optional = false) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() && optional) {
        return true;
    }
    if (!value.isString()) {
        return false;
    }
    text = value.toString().toStdString();
    return true;
}

bool ReadTicketType(const QJsonObject& object, TicketType& type) {
    std::string code;
    const std::optional<TicketType> read =
        ReadText(object, "ticketType", code) ? TicketTypeOfCode(code) : std::nullopt;
    if (read) {
        type = *read;
    }
    return read.has_value();
}

bool ReadStation(const QJsonValue& value, Station& station) {
    const QJsonObject object = value.toObject();
    return value.isObject() && ReadText(object, "name", station.name) &&
           ReadText(object, "code", station.code);
}

bool ReadSeats(const QJsonValue& value, std::vector<SeatWish>& seats) {
    if (!value.isArray()) {
        return false;
    }
    for (const QJsonValue& item : value.toArray()) {
        std::string seatClass;
        std::string choice;
        if (!item.isObject() || !ReadText(item.toObject(), "class", seatClass) ||
            !ReadText(item.toObject(), "choice", choice)) {
            return false;
        }
        seats.push_back(SeatWish::Of(std::move(seatClass), choice));
    }
    return true;
}

bool ReadState(const QJsonObject& object, RowState& state) {
    std::string word;
    if (!ReadText(object, "state", word, true) || !ReadText(object, "order", state.detail, true)) {
        return false;
    }
    if (word.empty()) {
        return state.detail.empty();
    }
    return ReadRowStatusWord(word, state.status) && state.IsKept();
}

// The row of a kept object; nothing unless every field is there and of its kind.
std::optional<GrabListRow> ReadRow(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue passengerValue = object.value(QStringLiteral("passenger"));
    if (!passengerValue.isObject()) {
        return std::nullopt;
    }
    GrabListRow row;
    GrabRequest& request = row.request;
    for (const auto& [key, field] : kPassengerFields) {
        if (!ReadText(passengerValue.toObject(), key, request.passenger.*field)) {
            return std::nullopt;
        }
    }
    const bool whole = ReadTicketType(object, request.ticketType) &&
                       ReadStation(object.value(QStringLiteral("from")), request.from) &&
                       ReadStation(object.value(QStringLiteral("to")), request.to) &&
                       ReadText(object, "date", request.travelDate) &&
                       ReadText(object, "train", request.trainCode) &&
                       ReadSeats(object.value(QStringLiteral("seats")), request.seats) &&
                       ReadState(object, row.state);
    return whole ? std::optional<GrabListRow>(std::move(row)) : std::nullopt;
}

// A row of the older form: its cells, read as they were written; nothing unless every cell is a
// text.
std::optional<GrabListRow> ReadOldRow(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    GrabRow cells;
    for (int cell = 0; cell < kOldKeptCells; ++cell) {
        if (!ReadText(object, kOldCellKeys[cell], cells[static_cast<size_t>(cell)])) {
            return std::nullopt;
        }
    }
    std::string done;
    if (!ReadText(object, "done", done, true)) {
        return std::nullopt;
    }
    std::optional<GrabRequest> request = ReadGrabTask(cells);
    if (!request) {
        return std::nullopt;
    }
    return GrabListRow{{}, std::move(*request), ReadOldDoneMark(done)};
}

struct ReadList {
    std::vector<GrabListRow> rows;
    bool oldForm = false;
};

// The rows of the file's text; nothing when it is not a grab list of a known form.
std::optional<ReadList> ReadRows(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const int version = object.value("version").toInt();
    if ((version != kFormatVersion && version != kOldFormatVersion) ||
        !object.value("rows").isArray()) {
        return std::nullopt;
    }
    ReadList list;
    list.oldForm = version == kOldFormatVersion;
    for (const QJsonValue& value : object.value("rows").toArray()) {
        std::optional<GrabListRow> row = list.oldForm ? ReadOldRow(value) : ReadRow(value);
        if (!row) {
            return std::nullopt;
        }
        list.rows.push_back(std::move(*row));
    }
    return list;
}

// The file's whole text.
std::string ListText(const std::vector<GrabListRow>& rows) {
    QJsonArray array;
    for (const GrabListRow& row : rows) {
        array.append(RowObject(row));
    }
    const QJsonObject object{{"version", kFormatVersion}, {"rows", array}};
    return QJsonDocument(object).toJson().toStdString();
}

}  // namespace

std::string GrabListFilePath(const std::string& folder) {
    return ProfileStore(folder).PathOf(kFileName);
}

LoadedGrabList LoadGrabList(const std::string& folder) {
    LoadedGrabList loaded;
    const ProfileStore store(folder);
    const ProfileFileText file = store.Read(kFileName);
    if (file.state == ProfileFileState::Missing) {
        return loaded;
    }
    if (file.state == ProfileFileState::Unreadable) {
        loaded.state = GrabListFileState::Unreadable;
        loaded.reason = file.reason;
        return loaded;
    }
    std::optional<ReadList> rows = ReadRows(QByteArray::fromStdString(file.bytes));
    if (!rows) {
        loaded.state = GrabListFileState::Damaged;
        loaded.keptAsidePath = store.KeepAside(kFileName);
        return loaded;
    }
    loaded.state = GrabListFileState::Read;
    loaded.rows = std::move(rows->rows);
    loaded.oldForm = rows->oldForm;
    return loaded;
}

bool SaveGrabList(const std::string& folder, const std::vector<GrabListRow>& rows) {
    return ProfileStore(folder).Save(kFileName, ListText(rows)).empty();
}

std::vector<GrabListRow> TakePastRows(std::vector<GrabListRow>& rows, const std::string& today) {
    const QDate todayDate = QDate::fromString(QString::fromStdString(today), Qt::ISODate);
    std::vector<GrabListRow> past;
    std::vector<GrabListRow> kept;
    for (GrabListRow& row : rows) {
        const QDate date =
            QDate::fromString(QString::fromStdString(row.request.travelDate), Qt::ISODate);
        (date.isValid() && todayDate.isValid() && date < todayDate ? past : kept)
            .push_back(std::move(row));
    }
    rows = std::move(kept);
    return past;
}

void KeepGrabListSaved(GrabListModel& list, const std::string& folder,
                       std::function<void(const std::string& reason)> failed) {
    // The list's text is made on the saver's thread, of the list as it is when the save begins.
    auto saver = std::make_shared<ProfileSaver>(
        ProfileStore(folder), std::string(kFileName), [&list] { return ListText(list.Rows()); },
        std::move(failed));
    list.AddChangeHandler([saver](const GrabListChange& change) {
        if (change.keptChanged) {
            saver->Save();
        }
    });
}

}  // namespace lunvex
