// The secrets against a real Secret Service: a GNOME keyring daemon on the test's own session
// bus, with a login keyring made for the test in a temporary data folder.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "away/AwaySettingsFile.h"
#include "ui/KeychainSecretStore.h"

namespace lunvex {
namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

bool SecretServiceOnBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kSecretService);
}

// Starts gnome-keyring-daemon with only its secrets part; with `unlock`, --unlock makes the login
// keyring with the password it reads, else there is no keyring at all. Its data (the keyring
// files) goes under `dataFolder`.
bool StartKeyring(const QString& dataFolder, bool unlock = true) {
    const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (daemon.isEmpty()) {
        ADD_FAILURE() << "gnome-keyring-daemon is missing (Debian package gnome-keyring)";
        return false;
    }
    QProcess starter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataFolder);
    starter.setProcessEnvironment(environment);
    if (unlock) {
        starter.start(daemon, {"--unlock", "--components=secrets"});
        starter.write("keyring-test-login");
    } else {
        starter.start(daemon, {"--daemonize", "--components=secrets"});
    }
    starter.closeWriteChannel();
    if (!starter.waitForFinished(30000) || starter.exitCode() != 0) {
        ADD_FAILURE() << "gnome-keyring-daemon did not start: "
                      << starter.readAllStandardError().toStdString();
        return false;
    }
    return QTest::qWaitFor(SecretServiceOnBus, 30000);
}

// Whether any file under `folder` holds `secret` as it stands.
bool AnyFileHolds(const QString& folder, const std::string& secret) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) &&
            file.readAll().contains(QByteArray::fromStdString(secret))) {
            return true;
        }
    }
    return false;
}

class KeychainSecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keyringData_ = new QTemporaryDir;
        keyringStarted_ = StartKeyring(keyringData_->path());
    }
    static void TearDownTestSuite() { delete keyringData_; }

    void SetUp() override { ASSERT_TRUE(keyringStarted_); }

    static inline QTemporaryDir* keyringData_ = nullptr;
    static inline bool keyringStarted_ = false;
    KeychainSecretStore store_;
};

TEST_F(KeychainSecretStoreTest, KeepsReadsReplacesAndRemovesASecret) {
    EXPECT_EQ(store_.Read("test-absent"), std::string());

    ASSERT_TRUE(store_.Write("test-key", "第一个 secret"));
    EXPECT_EQ(store_.Read("test-key"), "第一个 secret");
    ASSERT_TRUE(store_.Write("test-key", "second"));
    EXPECT_EQ(store_.Read("test-key"), "second");
    EXPECT_EQ(KeychainSecretStore().Read("test-key"), "second");  // not held by the object

    ASSERT_TRUE(store_.Write("test-key", ""));
    EXPECT_EQ(store_.Read("test-key"), std::string());
    EXPECT_TRUE(store_.Write("test-key", ""));  // removing what is gone is no failure
}

TEST_F(KeychainSecretStoreTest, AwaySecretsComeBackFromTheKeyringAndAreInNoFile) {
    QTemporaryDir profile;
    AwaySettings settings;
    settings.webhook.enabled = true;
    settings.webhook.url = "https://push.example.test/send/tok-4c1f9e7a";
    settings.mail.enabled = true;
    settings.mail.server = "smtp.example.test";
    settings.mail.account = "traveller@example.test";
    settings.mail.password = "mail-pass-8d2b";
    settings.mail.sender = "traveller@example.test";
    settings.mail.recipients = {"family@example.test"};
    ASSERT_EQ(SaveAwaySettings(profile.path().toStdString(), settings, store_),
              SecretAnswer::kDone);

    KeychainSecretStore laterRun;
    const LoadedAwaySettings read = LoadAwaySettings(profile.path().toStdString(), laterRun);
    EXPECT_EQ(read.store, SecretAnswer::kDone);
    EXPECT_TRUE(read.lost.empty());
    const AwaySettings& loaded = read.settings;
    EXPECT_EQ(loaded.webhook.url, settings.webhook.url);
    EXPECT_EQ(loaded.mail.password, settings.mail.password);
    EXPECT_EQ(loaded.mail.recipients, settings.mail.recipients);

    ASSERT_TRUE(QFile::exists(keyringData_->filePath("keyrings/login.keyring")));
    for (const std::string& secret : {settings.webhook.url, settings.mail.password}) {
        EXPECT_FALSE(AnyFileHolds(profile.path(), secret)) << secret;
        EXPECT_FALSE(AnyFileHolds(keyringData_->path(), secret)) << "keyring in the clear";
    }
}

// The keyring's prompter, in the place of the desktop's: it takes every prompt and never answers,
// as a user who walks away from the "new keyring password" window.
class SilentPrompter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.keyring.internal.Prompter")
public:
    int begun = 0;

public slots:
    void BeginPrompting(const QDBusObjectPath&) { ++begun; }
    void PerformPrompt(const QDBusObjectPath&, const QString&, const QVariantMap&, const QString&) {
    }
    void StopPrompting(const QDBusObjectPath&) {}
};

// A fresh keyring daemon without any keyring: keeping a secret makes it ask for a new keyring's
// password, which nobody answers. The save says the store is asking; at the next start both
// secrets are named to be entered again, and no file holds either.
TEST(KeychainUnansweredPrompt, SecretsAreNotClaimedKeptAndAreAskedForAgain) {
    SilentPrompter prompter;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/gnome/keyring/Prompter"), &prompter,
                                   QDBusConnection::ExportAllSlots));
    for (const char* name :
         {"org.gnome.keyring.SystemPrompter", "org.gnome.keyring.PrivatePrompter"}) {
        ASSERT_TRUE(bus.registerService(QString::fromLatin1(name))) << name;
    }
    QTemporaryDir keyringData;
    ASSERT_TRUE(StartKeyring(keyringData.path(), false));

    QTemporaryDir profile;
    AwaySettings settings;
    settings.webhook.enabled = true;
    settings.webhook.url = "https://push.example.test/send/tok-90ab";
    settings.mail.password = "mail-pass-unasked";
    KeychainSecretStore store(std::chrono::milliseconds(1500));
    bool settled = false;
    EXPECT_EQ(SaveAwaySettings(profile.path().toStdString(), settings, store,
                               [&settled](SecretAnswer) { settled = true; }),
              SecretAnswer::kAsking);
    EXPECT_GE(prompter.begun, 1) << "the keyring asked nobody";
    EXPECT_FALSE(settled);

    // The next start (the program was closed with the question open).
    KeychainSecretStore nextRun(std::chrono::milliseconds(1500));
    const LoadedAwaySettings loaded = LoadAwaySettings(profile.path().toStdString(), nextRun);
    EXPECT_EQ(loaded.lost, (std::vector<std::string>{"Webhook 地址", "邮件密码"}))
        << static_cast<int>(loaded.store);
    EXPECT_EQ(loaded.settings.webhook.url, "");
    for (const std::string& secret : {settings.webhook.url, settings.mail.password}) {
        EXPECT_FALSE(AnyFileHolds(profile.path(), secret)) << secret;
        EXPECT_FALSE(AnyFileHolds(keyringData.path(), secret)) << secret;
    }
}

// Run with a session bus address that leads nowhere (see CMakeLists.txt): no store answers, and
// the store says so at once instead of calling the secret empty or waiting.
TEST(NoSecretService, ReadAndWriteReportThatNoStoreAnswered) {
    QDeadlineTimer deadline(30000);
    SecretAnswer why = SecretAnswer::kDone;
    EXPECT_EQ(KeychainSecretStore().Read("test-key", &why), std::nullopt);
    EXPECT_EQ(why, SecretAnswer::kNoStore);
    EXPECT_EQ(KeychainSecretStore().Write("test-key", "secret", {}), SecretAnswer::kNoStore);
    EXPECT_FALSE(deadline.hasExpired());
}

}  // namespace
}  // namespace lunvex

#include "KeychainSecretStoreTest.moc"
