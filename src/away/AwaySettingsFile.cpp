/*
 * Stores the away settings in two places and joins them again on loading: plain values go through
 * a JSON file, the webhook URL and mail password through the secret store. Loading starts from
 * default settings and lays the file's values over them, then adds the secrets. The JSON keys
 * written by the Object functions must match those looked up by the Read functions, since a key
 * that does not match is treated as missing.
 */
#include "away/AwaySettingsFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace lunvex {

namespace {

const QString kFileName = QStringLiteral("away-settings.json");

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonObject WebhookObject(const WebhookSettings& webhook) {
    return {{"enabled", webhook.enabled},
            {"kind", webhook.kind == BodyKind::kJson ? "json" : "form"},
            {"template", Text(webhook.bodyTemplate)}};
}

QJsonObject MailObject(const MailSettings& mail) {
    QJsonArray recipients;
    for (const std::string& recipient : mail.recipients) {
        recipients.append(Text(recipient));
    }
    return {{"enabled", mail.enabled},
            {"server", Text(mail.server)},
            {"port", mail.port},
            {"starttls", mail.security == MailSecurity::kStartTls},
            {"account", Text(mail.account)},
            {"sender", Text(mail.sender)},
            {"recipients", recipients}};
}

// A missing or mistyped value keeps what the struct already holds. The kind is the exception:
// whatever is not "form" becomes JSON.
void ReadWebhook(const QJsonObject& object, WebhookSettings& webhook) {
    webhook.enabled = object.value("enabled").toBool(webhook.enabled);
    webhook.kind = object.value("kind").toString() == "form" ? BodyKind::kForm : BodyKind::kJson;
    webhook.bodyTemplate =
        object.value("template").toString(Text(webhook.bodyTemplate)).toStdString();
}

// Recipients are appended, so the list has to be empty on entry. Server, account and sender become
// empty when missing, while the port keeps its default of 465 and the security falls back to
// implicit TLS.
void ReadMail(const QJsonObject& object, MailSettings& mail) {
    mail.enabled = object.value("enabled").toBool(mail.enabled);
    mail.server = object.value("server").toString().toStdString();
    mail.port = object.value("port").toInt(mail.port);
    mail.security =
        object.value("starttls").toBool() ? MailSecurity::kStartTls : MailSecurity::kImplicitTls;
    mail.account = object.value("account").toString().toStdString();
    mail.sender = object.value("sender").toString().toStdString();
    for (const QJsonValue recipient : object.value("recipients").toArray()) {
        mail.recipients.push_back(recipient.toString().toStdString());
    }
}

}  // namespace

AwaySettings LoadAwaySettings(const std::string& folder, SecretStore& secrets,
                              bool* storeAnswered) {
    AwaySettings settings;
    QFile file(QDir(Text(folder)).filePath(kFileName));
    if (folder.empty() || !file.open(QIODevice::ReadOnly)) {
        if (storeAnswered != nullptr) {
            *storeAnswered = true;
        }
        return settings;  // never set up: the secret store is not disturbed
    }
    // Unparsable content gives an empty object, so the defaults stand, yet the secrets are still
    // read.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    ReadWebhook(object.value("webhook").toObject(), settings.webhook);
    ReadMail(object.value("mail").toObject(), settings.mail);
    const std::optional<std::string> url = secrets.Read(kWebhookUrlSecret);
    // Once the URL read has failed, the store is not asked for the password. Either failure leaves
    // that secret empty and makes storeAnswered false, which lets the caller tell an unread secret
    // from one stored empty.
    const std::optional<std::string> password =
        url ? secrets.Read(kMailPasswordSecret) : std::nullopt;
    settings.webhook.url = url.value_or("");
    settings.mail.password = password.value_or("");
    if (storeAnswered != nullptr) {
        *storeAnswered = url && password;
    }
    return settings;
}

bool SaveAwaySettings(const std::string& folder, const AwaySettings& settings,
                      SecretStore& secrets) {
    const QDir dir(Text(folder));
    if (!folder.empty() && dir.mkpath(QStringLiteral("."))) {
        const QJsonObject object{{"webhook", WebhookObject(settings.webhook)},
                                 {"mail", MailObject(settings.mail)}};
        // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed
        // write leaves the previous settings in place.
        QSaveFile file(dir.filePath(kFileName));
        if (file.open(QIODevice::WriteOnly)) {
            // Access is narrowed to the owner before any content is written.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write(QJsonDocument(object).toJson());
            file.commit();
        }
    }
    const bool urlKept = secrets.Write(kWebhookUrlSecret, settings.webhook.url);
    // The password write stands left of &&, so it is attempted even when the URL could not be
    // stored.
    return secrets.Write(kMailPasswordSecret, settings.mail.password) && urlKept;
}

}  // namespace lunvex
