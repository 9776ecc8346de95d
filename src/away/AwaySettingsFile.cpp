/*
 * Keeps the away settings in two places: plain values go to a JSON file in the profile folder, the
 * webhook URL and mail password to the secret store. The file holds only a mark for each secret
 * that is set, which loading compares with what the store returns to find the lost ones. Saving
 * writes the file before the store is asked, again with its immediate answers, and once more for
 * each late answer. A counter shared by all saves keeps late answers from bringing back old
 * settings.
 */
#include "away/AwaySettingsFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>

#include "util/ProfileStore.h"

namespace lunvex {

namespace {

const QString kFileName = QStringLiteral("away-settings.json");

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The URL is left out on purpose; FileObject adds no more than its mark.
QJsonObject WebhookObject(const WebhookSettings& webhook) {
    return {{"enabled", webhook.enabled},
            {"kind", webhook.kind == BodyKind::kJson ? "json" : "form"},
            {"template", Text(webhook.bodyTemplate)}};
}

// Leaves out the password, which must not reach the file.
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

void ReadWebhook(const QJsonObject& object, WebhookSettings& webhook) {
    webhook.enabled = object.value("enabled").toBool(webhook.enabled);
    // Any kind other than "form", a missing one included, is read as JSON.
    webhook.kind = object.value("kind").toString() == "form" ? BodyKind::kForm : BodyKind::kJson;
    webhook.bodyTemplate =
        object.value("template").toString(Text(webhook.bodyTemplate)).toStdString();
}

// A missing port or enabled flag keeps the value `mail` came with, but missing texts become empty
// and a missing "starttls" means implicit TLS. Recipients are appended, so reading twice into one
// `mail` would double them.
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

// A secret's mark in the file: whether the store confirmed it; none when no secret is set.
const QString kKept = QStringLiteral("kept");
// Loading only tests whether a mark is there, so both words lead to the same check against the
// store.
const QString kUnconfirmed = QStringLiteral("unconfirmed");
const QString kWebhookMark = QStringLiteral("urlSecret");
const QString kMailMark = QStringLiteral("passwordSecret");

// Any answer but kDone, kAsking included, is marked unconfirmed. With a confirmed URL and no
// password, "webhook" gets "urlSecret": "kept" and "mail" gets no mark at all.
QJsonObject FileObject(const AwaySettings& settings, SecretAnswer urlAnswer,
                       SecretAnswer passwordAnswer) {
    QJsonObject webhook = WebhookObject(settings.webhook);
    QJsonObject mail = MailObject(settings.mail);
    if (!settings.webhook.url.empty()) {
        webhook.insert(kWebhookMark, urlAnswer == SecretAnswer::kDone ? kKept : kUnconfirmed);
    }
    if (!settings.mail.password.empty()) {
        mail.insert(kMailMark, passwordAnswer == SecretAnswer::kDone ? kKept : kUnconfirmed);
    }
    return {{"webhook", webhook}, {"mail", mail}};
}

void WriteFile(const std::string& folder, const QJsonObject& object) {
    // Without a profile folder nothing is written.
    if (!folder.empty()) {
        ProfileStore(folder).Save(kFileName.toStdString(),
                                  QJsonDocument(object).toJson().toStdString());
    }
}

// The secret under `key` when the file marks one as set (`mark` not empty), or when an older
// file says nothing either way; `lost` gets `name` when one was set but the store has none.
std::string ReadSecret(SecretStore& secrets, const char* key, const QString& mark, const char* name,
                       LoadedAwaySettings& loaded) {
    // Once one read has failed the store is not asked again; a marked secret is then reported lost
    // without a try.
    if (loaded.store != SecretAnswer::kDone) {
        if (!mark.isEmpty()) {
            loaded.lost.emplace_back(name);
        }
        return {};
    }
    SecretAnswer why = SecretAnswer::kDone;
    const std::optional<std::string> value = secrets.Read(key, &why);
    if (!value) {
        loaded.store = why;
        if (!mark.isEmpty()) {
            loaded.lost.emplace_back(name);
        }
        return {};
    }
    // An empty value is normal for a secret that was never set; with a mark it means the store no
    // longer has it.
    if (value->empty() && !mark.isEmpty()) {
        loaded.lost.emplace_back(name);
    }
    return *value;
}

}  // namespace

LoadedAwaySettings LoadAwaySettings(const std::string& folder, SecretStore& secrets) {
    LoadedAwaySettings loaded;
    QFile file(QDir(Text(folder)).filePath(kFileName));
    if (folder.empty() || !file.open(QIODevice::ReadOnly)) {
        return loaded;  // never set up: the secret store is not disturbed
    }
    // Unreadable JSON yields empty objects, so the defaults stay and no secret counts as marked.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject webhook = object.value("webhook").toObject();
    const QJsonObject mail = object.value("mail").toObject();
    ReadWebhook(webhook, loaded.settings.webhook);
    ReadMail(mail, loaded.settings.mail);
    // The two reads share `loaded`: if this one fails, the password below is not asked for.
    loaded.settings.webhook.url =
        ReadSecret(secrets, kWebhookUrlSecret, webhook.value(kWebhookMark).toString(),
                   kWebhookUrlName, loaded);
    loaded.settings.mail.password = ReadSecret(
        secrets, kMailPasswordSecret, mail.value(kMailMark).toString(), kMailPasswordName, loaded);
    return loaded;
}

SecretAnswer SaveAwaySettings(const std::string& folder, const AwaySettings& settings,
                              SecretStore& secrets, std::function<void(SecretAnswer)> settled) {
    // Both answers, late ones included; the file is rewritten as each comes.
    struct Answers {
        // Both start as kAsking, so that neither counts as answered before the store has spoken.
        SecretAnswer url = SecretAnswer::kAsking;
        SecretAnswer password = SecretAnswer::kAsking;
    };
    // A late answer to an earlier save never writes that save's settings over a later one's.
    static unsigned latestSave = 0;
    // A plain counter without a lock, which is why saves and late answers must stay on one thread.
    const unsigned thisSave = ++latestSave;
    auto answers = std::make_shared<Answers>();
    // Everything is captured by value, as a late answer may come after this function has returned;
    // both callbacks share one Answers through the pointer.
    const auto settle = [folder, settings, answers, settled, thisSave](SecretAnswer Answers::*which,
                                                                       SecretAnswer answer) {
        answers.get()->*which = answer;
        // If save 1 is still waiting when save 2 starts, the counter is 2 and a late answer to
        // save 1 leaves the file alone. Its `settled` is still called.
        if (thisSave == latestSave) {
            WriteFile(folder, FileObject(settings, answers->url, answers->password));
        }
        // Waits for the second answer, then reports the URL's failure first and otherwise the
        // password's answer, which is kDone only if both were kept.
        if (answers->url != SecretAnswer::kAsking && answers->password != SecretAnswer::kAsking &&
            settled) {
            settled(answers->url != SecretAnswer::kDone ? answers->url : answers->password);
        }
    };
    // Written before the store is asked: should the process end while it is still asking, the file
    // already marks the secrets as set but unconfirmed.
    WriteFile(folder, FileObject(settings, SecretAnswer::kAsking, SecretAnswer::kAsking));
    answers->url = secrets.Write(kWebhookUrlSecret, settings.webhook.url,
                                 [settle](SecretAnswer a) { settle(&Answers::url, a); });
    answers->password = secrets.Write(kMailPasswordSecret, settings.mail.password,
                                      [settle](SecretAnswer a) { settle(&Answers::password, a); });
    // Takes in the answers given at once; one still kAsking stays unconfirmed until `settle`
    // rewrites the file.
    WriteFile(folder, FileObject(settings, answers->url, answers->password));
    // A pending answer outranks a failure: with the URL refused and the password still asked for,
    // the caller gets kAsking now and the refusal later through `settled`.
    for (const SecretAnswer answer : {answers->url, answers->password}) {
        if (answer == SecretAnswer::kAsking) {
            return SecretAnswer::kAsking;
        }
    }
    return answers->url != SecretAnswer::kDone ? answers->url : answers->password;
}

std::string LostSecretsText(const std::vector<std::string>& lost) {
    std::string text;
    for (const std::string& name : lost) {
        // The line break goes before each name but the first, so the text has no trailing one and
        // an empty list gives an empty text.
        text += (text.empty() ? "" : "\n") + name + "未保存，请重新填写";
    }
    return text;
}

}  // namespace lunvex
