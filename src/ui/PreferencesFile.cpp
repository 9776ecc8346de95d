#include "ui/PreferencesFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace lunvex {

namespace {

const QString kFileName = QStringLiteral("preferences.json");

}  // namespace

Preferences LoadPreferences(const std::string& folder) {
    Preferences preferences;
    QFile file(QDir(QString::fromStdString(folder)).filePath(kFileName));
    if (folder.empty() || !file.open(QIODevice::ReadOnly)) {
        return preferences;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    preferences.accountName = object.value("accountName").toString().toStdString();
    preferences.fromStation = object.value("fromStation").toString().toStdString();
    preferences.toStation = object.value("toStation").toString().toStdString();
    preferences.student = object.value("student").toBool();
    return preferences;
}

bool SavePreferences(const std::string& folder, const Preferences& preferences) {
    const QDir dir(QString::fromStdString(folder));
    if (folder.empty() || !dir.mkpath(QStringLiteral("."))) {
        return false;
    }
    const QJsonObject object{
        {"accountName", QString::fromStdString(preferences.accountName)},
        {"fromStation", QString::fromStdString(preferences.fromStation)},
        {"toStation", QString::fromStdString(preferences.toStation)},
        {"student", preferences.student},
    };
    QSaveFile file(dir.filePath(kFileName));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) >= 0 &&
           file.commit();
}

}  // namespace lunvex
