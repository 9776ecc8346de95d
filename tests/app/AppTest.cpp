// Start-up and shutdown: closing the main window ends the process at once although a worker is
// still busy; the built-in demo service serves over TLS with a certificate of its own and leaves
// no key on disk; the title says when the program runs against the demo.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "app/DemoAccount.h"
#include "app/DemoService.h"
#include "app/ProfileOwner.h"
#include "app/Shutdown.h"
#include "away/AwayEvents.h"
#include "away/AwayNotifier.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "support/MessageBoxWatcher.h"
#include "support/SmtpSink.h"
#include "support/WebhookSink.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"

namespace lunvex {
namespace {

// A worker that never finishes on its own.
void StartStuckWorker() {
    static std::mutex mutex;
    static std::condition_variable never;
    std::thread([] {
        std::unique_lock lock(mutex);
        never.wait(lock, [] { return false; });
    }).detach();
}

TEST(ShutdownDeathTest, ClosingTheMainWindowEndsTheProcessWhileWorkersRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AppState state("https://127.0.0.1:9");
            MainWindow window(state);
            EndProcessWhenClosed(window);
            window.show();
            StartStuckWorker();
            window.close();
            std::exit(3);  // not reached when the close ended the process
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Shutdown, ClosingTheWindowSignalsClosedOnce) {
    AppState state("https://127.0.0.1:9");
    MainWindow window(state);
    QSignalSpy closed(&window, &MainWindow::Closed);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    EXPECT_EQ(closed.count(), 1);
}

TEST(DemoServiceTest, ServesTheDemoAccountOverTlsWithItsOwnCertificate) {
    std::filesystem::path directory;
    {
        DemoService demo;
        ASSERT_TRUE(demo.Start());
        EXPECT_TRUE(demo.BaseUrl().starts_with("https://127.0.0.1:")) << demo.BaseUrl();
        EXPECT_FALSE(demo.DemoUserName().empty());
        EXPECT_FALSE(demo.DemoPassword().empty());
        const std::filesystem::path caFile = demo.CaFile();
        directory = caFile.parent_path();
        ASSERT_TRUE(std::filesystem::exists(caFile));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                                std::filesystem::directory_iterator()),
                  1);  // the certificate only: the key is gone once the server holds it

        TransportOptions transport = GetTransportOptions();
        transport.caFile = demo.CaFile();
        SetTransportOptions(transport);
        CookieJar jar;
        const ByteSet page = HttpExchange({.url = demo.BaseUrl() + "/otn/login/init"}, &jar).body;
        EXPECT_FALSE(page.empty());
        EXPECT_NE(jar.Text().find("JSESSIONID="), std::string::npos);

        // Without the demo's certificate the peer is not trusted.
        transport.caFile.clear();
        SetTransportOptions(transport);
        EXPECT_TRUE(HttpExchange({.url = demo.BaseUrl() + "/otn/login/init"}).body.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(directory));
}

// As main starts it, beside the window: the address is known before the service has started,
// and once it has, the service answers there, over its own certificate. A service prepared but
// never started, or started and never waited for, ends with its owner.
TEST(DemoServiceTest, StartedInTheBackgroundServesAtTheAddressGivenBeforehand) {
    DemoService demo;
    demo.PrepareStart();
    ASSERT_TRUE(demo.StartInBackground());
    const std::string address = demo.BaseUrl();
    EXPECT_TRUE(address.starts_with("https://127.0.0.1:")) << address;
    ASSERT_TRUE(demo.WaitUntilStarted());
    EXPECT_EQ(demo.BaseUrl(), address);
    EXPECT_FALSE(demo.DemoUserName().empty());
    TransportOptions transport = GetTransportOptions();
    transport.caFile = demo.CaFile();
    SetTransportOptions(transport);
    EXPECT_FALSE(HttpExchange({.url = address + "/otn/login/init"}).body.empty());
    {
        DemoService prepared;
        prepared.PrepareStart();
    }
    {
        DemoService unwaited;
        unwaited.PrepareStart();
        ASSERT_TRUE(unwaited.StartInBackground());
    }
}

// --demo with --ca-file: the demo's service and the user's own webhook and mail server, signed
// by a private CA, are all trusted; 发送测试 (each enabled channel's send) reaches both sinks.
TEST(DemoServiceTest, AUserCaIsTrustedBesideTheDemosOwnForTheAwayChannels) {
    testing::WebhookSink webhook;  // signed by the tests' loopback CA, not the demo's
    testing::SmtpSink mail(true);
    ASSERT_GT(mail.Port(), 0) << "python3-aiosmtpd missing? (scripts/setup.sh)";
    auto demo = std::make_unique<DemoService>();
    ASSERT_TRUE(demo->Start());
    AwaySettings settings;
    settings.webhook.enabled = true;
    settings.webhook.url = webhook.Url();
    settings.mail.enabled = true;
    settings.mail.server = "127.0.0.1";
    settings.mail.port = mail.Port();
    settings.mail.security = MailSecurity::kImplicitTls;
    settings.mail.sender = "lunvex@example.org";
    settings.mail.recipients = {"traveller@example.org"};
    const auto sendTest = [&settings] {
        std::vector<DeliveryOutcome> outcomes;
        for (const AwayChannel& channel : AwayNotifier::Channels(settings)) {
            outcomes.push_back(channel.send(TestMessage("https://127.0.0.1/otn/view/index.html")));
        }
        return outcomes;
    };
    TransportOptions transport;
    transport.exchangeTimeoutMs = 10000;

    // The demo's certificate alone: neither sink is trusted.
    transport.caFile = demo->TrustedCaFile("");
    EXPECT_EQ(transport.caFile, demo->CaFile());
    SetTransportOptions(transport);
    for (const DeliveryOutcome& outcome : sendTest()) {
        EXPECT_FALSE(outcome.sent) << outcome.detail;
    }

    transport.caFile = demo->TrustedCaFile(testing::LoopbackServer::CaFile());
    SetTransportOptions(transport);
    const std::vector<DeliveryOutcome> outcomes = sendTest();
    ASSERT_EQ(outcomes.size(), 2u);
    for (const DeliveryOutcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.sent) << outcome.detail;
    }
    EXPECT_EQ(webhook.WaitForBodies(1).size(), 1u);
    EXPECT_NE(mail.NextMail().find("Subject:"), std::string::npos);
    // The demo's service stays trusted.
    EXPECT_FALSE(HttpExchange({.url = demo->BaseUrl() + "/otn/login/init"}).body.empty());
    // The bundle goes with the demo's certificate.
    const std::filesystem::path directory = std::filesystem::path(demo->CaFile()).parent_path();
    demo.reset();
    EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(DemoTitle, SaysThatTheProgramRunsAgainstTheDemo) {
    struct Case {
        bool demo;
        bool marked;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        AppState state("https://127.0.0.1:9", c.demo);
        MainWindow window(state);
        EXPECT_EQ(window.windowTitle().contains("演示"), c.marked);
        QSignalSpy ticked(&window, &QWidget::windowTitleChanged);
        ASSERT_TRUE(ticked.wait(2500));
        EXPECT_TRUE(window.windowTitle().startsWith("Lunvex 当前版本：V1.0"));
        EXPECT_EQ(window.windowTitle().contains("演示"), c.marked);
    }
}

// The demo's password is made afresh every run: the account boxes hold it and the sign-in
// controls' tool tips show it, so it can be typed again.
TEST(DemoAccount, FillsTheAccountBoxesAndShowsThePasswordInTheToolTips) {
    DemoService demo;
    ASSERT_TRUE(demo.Start());
    AppState state(demo.BaseUrl(), true);
    MainWindow window(state);
    ShowDemoAccount(window, demo);
    const QString user = QString::fromStdString(demo.DemoUserName());
    const QString password = QString::fromStdString(demo.DemoPassword());
    EXPECT_EQ(window.Controls().accountEdit->text(), user);
    EXPECT_EQ(window.Controls().passwordEdit->text(), password);
    for (QWidget* control : {static_cast<QWidget*>(window.Controls().passwordEdit),
                             static_cast<QWidget*>(window.Controls().signInButton)}) {
        EXPECT_EQ(control->toolTip(), "演示帐号：" + user + "  密码：" + password);
    }
}

// A second Lunvex started from a menu has no terminal: when the owner of the profile (here this
// process's own lock, with no one listening) does not answer, a message box names the holder.
TEST(ProfileClaim, AnOwnerThatDoesNotAnswerIsToldInAMessageBox) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QLockFile held(folder.filePath(QStringLiteral("lunvex.lock")));
    ASSERT_TRUE(held.tryLock(0));
    testing::MessageBoxWatcher boxes;
    ProfileOwner second(folder.path().toStdString());
    EXPECT_EQ(TakeProfileAndTell(second), ProfileOwner::Claim::HeldByOther);
    ASSERT_EQ(boxes.Count(), 1);
    const QString text = boxes.Seen().front().text;
    EXPECT_TRUE(text.contains(QString::number(QCoreApplication::applicationPid())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(folder.path())) << text.toStdString();
    EXPECT_TRUE(text.contains("没有启动")) << text.toStdString();
}

}  // namespace
}  // namespace lunvex
