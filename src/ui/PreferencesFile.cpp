#include "ui/PreferencesFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "util/ProfileStore.h"

namespace lunvex {

namespace {

constexpr std::string_view kFileName = "preferences.json";

}  // namespace

Preferences LoadPreferences(const std::string& folder) {
    Preferences preferences;
    const ProfileFileText file = ProfileStore(folder).Read(kFileName);
    if (file.state != ProfileFileState::Read) {
        return preferences;
    }
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(file.bytes)).object();
    preferences.accountName = object.value("accountName").toString().toStdString();
    preferences.fromStation = object.value("fromStation").toString().toStdString();
    preferences.toStation = object.value("toStation").toString().toStdString();
    preferences.student = object.value("student").toBool();
    preferences.presaleDays =
        std::clamp(object.value("presaleDays").toInt(kDefaultPresaleDays), 1, kLongestPresaleDays);
    return preferences;
}

std::string SavePreferences(const std::string& folder, const Preferences& preferences) {
    const QJsonObject object{
        {"accountName", QString::fromStdString(preferences.accountName)},
        {"fromStation", QString::fromStdString(preferences.fromStation)},
        {"toStation", QString::fromStdString(preferences.toStation)},
        {"student", preferences.student},
        {"presaleDays", preferences.presaleDays},
    };
    return ProfileStore(folder).Save(kFileName, QJsonDocument(object).toJson().toStdString());
}

}  // namespace lunvex
