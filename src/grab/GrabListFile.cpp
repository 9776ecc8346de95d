#include "grab/GrabListFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <memory>
#include <mutex>
#include <optional>

namespace lunvex {

namespace {

const QString kFileName = QStringLiteral("grab-list.json");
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

// Moves the file at `path` to a free name beside it; the new path, or empty when it cannot.
std::string MoveAside(const QString& path) {
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside =
            attempt == 0 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        if (!QFile::exists(aside) && QFile::rename(path, aside)) {
            return aside.toStdString();
        }
    }
    return {};
}

}  // namespace

std::string GrabListFilePath(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).filePath(kFileName).toStdString();
}

LoadedGrabList LoadGrabList(const std::string& folder) {
    LoadedGrabList loaded;
    if (folder.empty()) {
        return loaded;
    }
    const QString path = QString::fromStdString(GrabListFilePath(folder));
    QFile file(path);
    if (!file.exists()) {
        return loaded;
    }
    std::optional<std::vector<GrabRow>> rows;
    if (file.open(QIODevice::ReadOnly)) {
        rows = ReadRows(file.readAll());
        file.close();
    }
    if (!rows) {
        loaded.state = GrabListFileState::Damaged;
        loaded.keptAsidePath = MoveAside(path);
        return loaded;
    }
    loaded.state = GrabListFileState::Read;
    loaded.rows = std::move(*rows);
    return loaded;
}

bool SaveGrabList(const std::string& folder, const std::vector<GrabRow>& rows) {
    const QDir dir(QString::fromStdString(folder));
    if (folder.empty() || !dir.mkpath(QStringLiteral("."))) {
        return false;
    }
    QJsonArray array;
    for (const GrabRow& row : rows) {
        array.append(RowObject(row));
    }
    const QJsonObject object{{"version", kFormatVersion}, {"rows", array}};
    QSaveFile file(dir.filePath(kFileName));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The rows name passengers and their documents: for the user's eyes only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(QJsonDocument(object).toJson()) >= 0 && file.commit();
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
                       std::function<void()> failed) {
    auto saving = std::make_shared<std::mutex>();
    list.SetChangedHandler([&list, folder, saving, failed = std::move(failed)] {
        std::lock_guard lock(*saving);
        if (!SaveGrabList(folder, list.Rows()) && failed) {
            failed();
        }
    });
}

}  // namespace lunvex
