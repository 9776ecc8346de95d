/*
 * Turns the grab settings into one JSON object and back, and picks the folder they live in.
 * Loading starts from a default GrabSettings and replaces a field only when the file holds a
 * usable value for it, so a damaged entry costs only that entry. Pacing is clamped on both paths,
 * after reading and before writing.
 */
#include "grab/GrabSettingsFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTime>

#include "util/ProfileStore.h"

namespace lunvex {

namespace {

constexpr std::string_view kFileName = "grab-settings.json";

std::chrono::milliseconds MillisOr(const QJsonObject& object, const char* key,
                                   std::chrono::milliseconds fallback) {
    // Only a JSON number counts: 500 gives 500 ms, while a missing key or the string "500" leaves
    // the fallback.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? std::chrono::milliseconds(value.toInteger()) : fallback;
}

}  // namespace

std::string ProfileFolder(bool demo) {
    // Named here, not taken from the program's file name: every program that opens the window
    // (lunvex, the tests' drivers) shares the one folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/lunvex");
    if (demo) {
        folder += QStringLiteral("-demo");
    }
    return folder.toStdString();
}

GrabSettings LoadGrabSettings(const std::string& folder) {
    GrabSettings settings;
    const ProfileFileText file = ProfileStore(folder).Read(kFileName);
    if (file.state != ProfileFileState::Read) {
        return settings;
    }
    // Text that does not parse yields an empty object here, so every lookup below falls back to
    // its default.
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(file.bytes)).object();
    // A reference into the result: the assignments below change what is returned, and each field's
    // current default serves as its own fallback.
    PacingSettings& pacing = settings.pacing;
    pacing.queryPause = MillisOr(object, "queryPauseMs", pacing.queryPause);
    pacing.failedQueryPause = MillisOr(object, "failedQueryPauseMs", pacing.failedQueryPause);
    pacing.spreadPercent = object.value("spreadPercent").toInt(pacing.spreadPercent);
    pacing = ClampedPacing(pacing);
    const QString time = object.value("timedStartTime").toString();
    // A time that does not parse, such as "25:00:00", is dropped and the default start time stays.
    if (QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid()) {
        settings.timedStartTime = time.toStdString();
    }
    return settings;
}

std::string SaveGrabSettings(const std::string& folder, const GrabSettings& settings) {
    const PacingSettings pacing = ClampedPacing(settings.pacing);
    const QJsonObject object{
        {"queryPauseMs", static_cast<qint64>(pacing.queryPause.count())},
        {"spreadPercent", pacing.spreadPercent},
        {"failedQueryPauseMs", static_cast<qint64>(pacing.failedQueryPause.count())},
        {"timedStartTime", QString::fromStdString(settings.timedStartTime)},
    };
    return ProfileStore(folder).Save(kFileName, QJsonDocument(object).toJson().toStdString());
}

}  // namespace lunvex
