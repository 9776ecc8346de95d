#include "grab/GrabListFile.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>

#include "util/ProfileSaver.h"
#include "util/ProfileStore.h"

namespace lunvex {

namespace {

constexpr std::string_view kFileName = "grab-list.json";
constexpr int kFormatVersion = 1;
constexpr int kDateCell = 3;
constexpr int kKeptCells = 8;  // and the done mark, under its own key, when there is one
// The key of each kept cell, in cell order.
constexpr std::array<const char*, kKeptCells> kCellKeys{
    "train", "from", "to", "date", "passenger", "ticketType", "identity", "seatOrder"};

QJsonObject RowObject(const GrabRow& row) {
    QJsonObject object;
    for (int cell = 0; cell < kKeptCells; ++cell) {
        object.insert(QLatin1String(kCellKeys[cell]),
                      QString::fromStdString(row[static_cast<size_t>(cell)]));
    }
    if (!row[kGrabRowDoneCell].empty()) {
        object.insert(QStringLiteral("done"), QString::fromStdString(row[kGrabRowDoneCell]));
    }
    return object;
}

// The row of a kept object; nothing unless every cell is a text.
std::optional<GrabRow> ReadRow(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    GrabRow row;
    for (int cell = 0; cell < kKeptCells; ++cell) {
        const QJsonValue text = object.value(QLatin1String(kCellKeys[cell]));
        if (!text.isString()) {
            return std::nullopt;
        }
        row[static_cast<size_t>(cell)] = text.toString().toStdString();
    }
    const QJsonValue done = object.value(QStringLiteral("done"));
    if (!done.isUndefined() && !done.isString()) {
        return std::nullopt;
    }
    row[kGrabRowDoneCell] = done.toString().toStdString();
    return row;
}

// The rows of the file's text; nothing when it is not a grab list of this format.
std::optional<std::vector<GrabRow>> ReadRows(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    if (object.value("version").toInt() != kFormatVersion || !object.value("rows").isArray()) {
        return std::nullopt;
    }
    std::vector<GrabRow> rows;
    for (const QJsonValue& value : object.value("rows").toArray()) {
        std::optional<GrabRow> row = ReadRow(value);
        if (!row) {
            return std::nullopt;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

// The file's whole text.
std::string ListText(const std::vector<GrabRow>& rows) {
    QJsonArray array;
    for (const GrabRow& row : rows) {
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
    std::optional<std::vector<GrabRow>> rows = ReadRows(QByteArray::fromStdString(file.bytes));
    if (!rows) {
        loaded.state = GrabListFileState::Damaged;
        loaded.keptAsidePath = store.KeepAside(kFileName);
        return loaded;
    }
    loaded.state = GrabListFileState::Read;
    loaded.rows = std::move(*rows);
    return loaded;
}

bool SaveGrabList(const std::string& folder, const std::vector<GrabRow>& rows) {
    return ProfileStore(folder).Save(kFileName, ListText(rows)).empty();
}

std::vector<GrabRow> TakePastRows(std::vector<GrabRow>& rows, const std::string& today) {
    const QDate todayDate = QDate::fromString(QString::fromStdString(today), Qt::ISODate);
    std::vector<GrabRow> past;
    std::vector<GrabRow> kept;
    for (GrabRow& row : rows) {
        const QDate date = QDate::fromString(QString::fromStdString(row[kDateCell]), Qt::ISODate);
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
    list.SetChangedHandler([saver] { saver->Save(); });
}

}  // namespace lunvex
