#include "grab/GrabSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTime>

namespace lunvex {

namespace {

const QString kFileName = QStringLiteral("grab-settings.json");

std::chrono::milliseconds MillisOr(const QJsonObject& object, const char* key,
                                   std::chrono::milliseconds fallback) {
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
    QFile file(QDir(QString::fromStdString(folder)).filePath(kFileName));
    if (folder.empty() || !file.open(QIODevice::ReadOnly)) {
        return settings;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    PacingSettings& pacing = settings.pacing;
    pacing.queryPause = MillisOr(object, "queryPauseMs", pacing.queryPause);
    pacing.failedQueryPause = MillisOr(object, "failedQueryPauseMs", pacing.failedQueryPause);
    pacing.spreadPercent = object.value("spreadPercent").toInt(pacing.spreadPercent);
    pacing = ClampedPacing(pacing);
    const QString time = object.value("timedStartTime").toString();
    if (QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid()) {
        settings.timedStartTime = time.toStdString();
    }
    return settings;
}

bool SaveGrabSettings(const std::string& folder, const GrabSettings& settings) {
    const QDir dir(QString::fromStdString(folder));
    if (folder.empty() || !dir.mkpath(QStringLiteral("."))) {
        return false;
    }
    const PacingSettings pacing = ClampedPacing(settings.pacing);
    const QJsonObject object{
        {"queryPauseMs", static_cast<qint64>(pacing.queryPause.count())},
        {"spreadPercent", pacing.spreadPercent},
        {"failedQueryPauseMs", static_cast<qint64>(pacing.failedQueryPause.count())},
        {"timedStartTime", QString::fromStdString(settings.timedStartTime)},
    };
    QSaveFile file(dir.filePath(kFileName));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) >= 0 &&
           file.commit();
}

}  // namespace lunvex
