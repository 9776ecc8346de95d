// The away channels against local sinks: a loopback HTTPS webhook sink and an SMTP sink with
// TLS; the delivery queue's retries and give-up; the payment watch. The program takes about
// 20 s: each payment-watch case waits for a pay deadline 4 s ahead to pass (8 s a case).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "away/AwayEvents.h"
#include "away/AwayNotifier.h"
#include "away/AwaySettingsFile.h"
#include "away/BodyTemplate.h"
#include "away/DeliveryQueue.h"
#include "away/MailSender.h"
#include "away/WebhookSender.h"
#include "net/HttpExchange.h"
#include "net/LoopbackServer.h"
#include "support/MemorySecretStore.h"
#include "support/SmtpSink.h"
#include "support/WebhookSink.h"
#include "util/TravelDate.h"

namespace lunvex {
namespace {

using std::chrono::milliseconds;

// Upper bound for the waits on a condition variable in these tests. A condition that never comes
// true ends in a failed ASSERT after this time instead of a test that hangs.
constexpr auto kTimeout = std::chrono::seconds(20);

// A placed order that differs between callers in its number and pay deadline alone. The first
// passenger's name holds double quotes, so a JSON template filled from this notice parses only if
// values are escaped; the two names come back joined as 王"小"明、李四. The date is dereferenced
// unchecked because its text is a fixed, valid one.
OrderNotice PlacedNotice(const std::string& orderId, const std::string& deadline) {
    OrderNotice notice;
    notice.passengerNames = {"王\"小\"明", "李四"};
    notice.trainCode = "G5";
    notice.travelDate = *ReadDateText("2026-12-16");
    notice.fromStationName = "北京南";
    notice.toStationName = "上海虹桥";
    notice.orderId = orderId;
    notice.payDeadline = deadline;
    return notice;
}

// One seat line of an order. OrderMessage turns coach "05" and seat "12A号" into "李四 05车12A号"; the
// remaining fields of the record keep their defaults.
OrderRecord Ticket(const std::string& orderId, const std::string& name, const std::string& coach,
                   const std::string& seat) {
    OrderRecord ticket;
    ticket.sequence_no = orderId;
    ticket.passenger_name = name;
    ticket.coach_name = coach;
    ticket.seat_name = seat;
    return ticket;
}

// Settings for a JSON webhook whose template gives each placeholder a key of its own, so a test
// can read one value back from the delivered body, for example {passengers} under "who" and
// {orderNo} under "order". The kind is left at its default.
WebhookSettings JsonHook(const std::string& url) {
    WebhookSettings settings;
    settings.enabled = true;
    settings.url = url;
    settings.bodyTemplate =
        R"({"title":"{title}","text":"{text}","who":"{passengers}","train":"{train}",)"
        R"("order":"{orderNo}","deadline":"{deadline}","seats":"{seats}","pay":"{payUrl}"})";
    return settings;
}

// Parses a body as a JSON object. It returns a value, so it can't use ASSERT, which needs a void
// function: a parse error is recorded with EXPECT, and the caller goes on with an empty object,
// whose missing keys read as empty strings.
QJsonObject JsonOf(const std::string& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << body;
    return document.object();
}

// Fills a template, reads the result back with a real parser of its format, and compares with the
// original values. Checking the decoded value rather than the escaped text leaves the sender free
// in how it escapes.
TEST(BodyTemplate, ValuesWithTheBodysSyntaxStayValues) {
    // The values hold what would break each format: a newline, quotes and a backslash for JSON; an
    // ampersand, an equals sign and spaces for a form. The message isn't const because the checks
    // below read its fields with operator[].
    AwayMessage message{
        "t", "行1\n\"行2\"\\", {{"train", "G5"}, {"passengers", "O'Neil & \"A\"=1"}}};
    struct Case {
        BodyKind kind;
        std::string bodyTemplate;
    };
    // Both templates end in a placeholder with no field behind it. It has to stay in the body as
    // written, so the third value reads G5{unknown}.
    const std::vector<Case> cases = {
        {BodyKind::kJson, R"({"a":"{text}","b":"{passengers}","c":"{train}{unknown}"})"},
        {BodyKind::kForm, "a={text}&b={passengers}&c={train}{unknown}"},
    };
    for (const Case& c : cases) {
        const std::string body = FillBodyTemplate(c.bodyTemplate, c.kind, message);
        QString a, b, rest;
        if (c.kind == BodyKind::kJson) {
            const QJsonObject object = JsonOf(body);
            a = object["a"].toString(), b = object["b"].toString(), rest = object["c"].toString();
        } else {
            // QUrlQuery leaves a plus sign as it is, so the spaces in the passengers' value must
            // arrive percent-encoded to compare equal.
            const QUrlQuery query(QString::fromStdString(body));
            a = query.queryItemValue("a", QUrl::FullyDecoded);
            b = query.queryItemValue("b", QUrl::FullyDecoded);
            rest = query.queryItemValue("c", QUrl::FullyDecoded);
            // An ampersand left bare in the passengers' value would split it and make a fourth
            // item.
            EXPECT_EQ(query.queryItems().size(), 3) << body;
        }
        EXPECT_EQ(a.toStdString(), message.text) << body;
        EXPECT_EQ(b.toStdString(), message.fields["passengers"]) << body;
        EXPECT_EQ(rest.toStdString(), "G5{unknown}") << body;
    }
}

// A placeholder is letters between braces; a JSON object's own braces are text, not placeholders.
TEST(BodyTemplate, UnknownPlaceholdersAreNamedOnceEachAndTheDefaultsHaveNone) {
    struct Case {
        const char* bodyTemplate;
        std::vector<std::string> unknown;
    };
    // In the first case {nosuch} stands twice but is expected once, in order of first appearance,
    // and {Date} is unknown because case counts. Empty braces and braces with spaces inside are
    // plain text. The last case shows that an underscore may be part of a name too.
    const std::vector<Case> cases{
        {R"({"a":"{nosuch}","b":"{train}","c":"{nosuch}{Date}"})", {"{nosuch}", "{Date}"}},
        {"a={orderNo}&b={deadline}&c={passengers}&d={seats}&e={payUrl}", {}},
        {R"({"nested":{"x":"{title}"}, "empty":{}, "spaced":"{ text }"})", {}},
        {"{order_no}", {"{order_no}"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnknownPlaceholders(c.bodyTemplate), c.unknown) << c.bodyTemplate;
    }
    for (const BodyKind kind : {BodyKind::kJson, BodyKind::kForm}) {
        EXPECT_TRUE(UnknownPlaceholders(DefaultBodyTemplate(kind)).empty());
    }
    // Ties the template of default-constructed settings to the JSON default; changing one without
    // the other fails here.
    EXPECT_EQ(WebhookSettings{}.bodyTemplate, DefaultBodyTemplate(BodyKind::kJson));
}

// 发送测试's message carries a sample order, so that every placeholder of a template shows a value.
TEST(AwayMessage, TheTestMessageFillsEveryPlaceholderWithASampleOrder) {
    // The pay address is handed in by the caller and has to come out unchanged in the payUrl
    // field, as checked below.
    const AwayMessage sample = TestMessage("https://pay.example/otn/queryOrder/initNoComplete");
    for (const char* name :
         {"train", "date", "from", "to", "passengers", "seats", "orderNo", "deadline", "payUrl"}) {
        // Fatal on purpose: at() on the next line throws for a missing key.
        ASSERT_TRUE(sample.fields.contains(name)) << name;
        EXPECT_FALSE(sample.fields.at(name).empty()) << name;
    }
    EXPECT_EQ(sample.fields.at("payUrl"), "https://pay.example/otn/queryOrder/initNoComplete");
    EXPECT_NE(sample.text.find(sample.fields.at("orderNo")), std::string::npos) << sample.text;
    EXPECT_NE(sample.text.find("测试"), std::string::npos) << sample.text;
    // The bars are the template's own separators. Two of them side by side would mean that the
    // value between them, the deadline, came out empty.
    const std::string body =
        FillBodyTemplate("{orderNo}|{deadline}|{passengers}", BodyKind::kForm, sample);
    EXPECT_EQ(body.find("||"), std::string::npos) << body;
}

// Builds a message far over the limit, bounds it, and checks both the total size and that no value
// was cut inside a character.
TEST(AwayMessage, IsBoundedToAFewKilobytesAtCharacterBoundaries) {
    // The title is 3000 bytes. The loop adds 2000 characters of three UTF-8 bytes to the text and
    // as many to the field, 6000 bytes each, so the message comes to about 15,000 bytes.
    AwayMessage message{std::string(3000, 'x'), "", {{"passengers", ""}}};
    for (int i = 0; i < 2000; ++i) {
        message.text += "票";
        message.fields["passengers"] += "名";
    }
    const AwayMessage bounded = BoundedMessage(message);
    // The limit covers the whole message, so the names of the fields count along with their
    // values.
    std::size_t size = bounded.title.size() + bounded.text.size();
    for (const auto& [name, value] : bounded.fields) {
        size += name.size() + value.size();
        // A cut inside a three-byte character leaves invalid UTF-8, which QString replaces on
        // reading; the text written back then differs from the value.
        EXPECT_TRUE(QString::fromStdString(value).toStdString() == value);  // whole characters
    }
    EXPECT_LE(size, kMaxAwayMessageBytes);
    EXPECT_EQ(QString::fromStdString(bounded.text).toStdString(), bounded.text);
    // The long title mustn't use up the whole allowance: some of the text has to survive.
    EXPECT_FALSE(bounded.text.empty());
}

// One sink serves three sends in a row: a delivered one whose body is read back field by field,
// one answered with an error status, and one to a plain http address.
TEST(Webhook, DeliversTheFilledTemplateAndReportsStatusOrFailure) {
    testing::WebhookSink sink;
    // Two passengers but a ticket for just one of them, so the seats value below names 李四 alone
    // while "who" names both.
    const AwayMessage message = OrderMessage(PlacedNotice("E123456789", "2026-12-15 03:30:00"),
                                             {Ticket("E123456789", "李四", "05", "12A号")},
                                             "https://pay.example/otn/view/train_order.html");
    const DeliveryOutcome sent = SendWebhook(JsonHook(sink.Url()), message);
    EXPECT_TRUE(sent.sent) << sent.detail;
    const std::vector<std::string> bodies = sink.WaitForBodies(1);
    ASSERT_EQ(bodies.size(), 1u);
    const QJsonObject body = JsonOf(bodies[0]);
    EXPECT_EQ(body["who"].toString().toStdString(), "王\"小\"明、李四");
    EXPECT_EQ(body["train"].toString(), "G5");
    EXPECT_EQ(body["order"].toString(), "E123456789");
    EXPECT_EQ(body["deadline"].toString().toStdString(), "2026-12-15 03:30:00（北京时间）");
    EXPECT_EQ(body["seats"].toString().toStdString(), "李四 05车12A号");
    EXPECT_TRUE(body["text"].toString().contains("E123456789"));

    // The next request gets a 500. SendWebhook reports it straight away as its outcome; trying
    // again is the work of the delivery queue.
    sink.AnswerFirst({500});
    EXPECT_EQ(SendWebhook(JsonHook(sink.Url()), message).detail, "HTTP 500");
    WebhookSettings plain = JsonHook(sink.Url());
    // Replaces the five characters "https" with "http" and leaves the rest of the sink's address
    // as it was, so the scheme is the sole reason for the refusal.
    plain.url.replace(0, 5, "http");
    const DeliveryOutcome refused = SendWebhook(plain, message);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(refused.detail, TransferFailureText(TransferFailure::NotSecure));
}

// The decoded text of a kept mail (a base64 body after the headers).
std::string BodyOfMail(const std::string& mail) {
    // Headers end at the first blank line, and the 4 skips its two line ends. Without a blank line
    // the result is empty, so a search in it fails the test. The line breaks inside the encoded
    // body do no harm, as Qt's decoder skips characters outside the base64 alphabet.
    const std::size_t bodyAt = mail.find("\r\n\r\n");
    if (bodyAt == std::string::npos) {
        return {};
    }
    return QByteArray::fromBase64(QByteArray::fromStdString(mail.substr(bodyAt + 4))).toStdString();
}

// Sends the same order once with TLS from the first byte and once with a plain connection upgraded
// by STARTTLS, then reads the mail back from the sink.
TEST(Mail, ReachesTheSinkOverImplicitTlsAndStartTls) {
    TransportOptions options;
    options.caFile = testing::LoopbackServer::CaFile();
    options.exchangeTimeoutMs = 10000;
    // The options are set apart from the send instead of being passed to SendMail, so each mail
    // test sets the ones it needs before its first send.
    SetTransportOptions(options);
    for (const bool implicitTls : {true, false}) {
        // A sink speaks one of the two modes, so each round starts its own, and the port is read
        // from it anew.
        testing::SmtpSink sink(implicitTls);
        ASSERT_GT(sink.Port(), 0) << "python3-aiosmtpd missing? (scripts/setup.sh)";
        MailSettings settings;
        settings.enabled = true;
        settings.server = "127.0.0.1";
        settings.port = sink.Port();
        settings.security = implicitTls ? MailSecurity::kImplicitTls : MailSecurity::kStartTls;
        settings.sender = "lunvex@example.org";
        settings.recipients = {"traveller@example.org"};
        const AwayMessage message =
            OrderMessage(PlacedNotice("E987", "2026-12-15 03:30:00"), {}, "https://pay.example/");
        const DeliveryOutcome outcome = SendMail(settings, message);
        EXPECT_TRUE(outcome.sent) << implicitTls << " " << outcome.detail;
        const std::string mail = sink.NextMail();
        // A header can't carry raw Chinese text, so the title is expected as a base64 encoded word
        // marked as UTF-8. The search runs through the title's full base64 text, which means that
        // the title has to sit in a single encoded word.
        EXPECT_NE(mail.find("Subject: =?UTF-8?B?" +
                            QByteArray::fromStdString(message.title).toBase64().toStdString()),
                  std::string::npos)
            << mail;
        const std::string text = BodyOfMail(mail);
        EXPECT_NE(text.find("E987"), std::string::npos) << text;
        EXPECT_NE(text.find("2026-12-15 03:30:00"), std::string::npos) << text;
    }
}

// A server that asks for a login: the right one gets the mail through; a wrong or missing one is
// refused with the server's reply, and no mail of it arrives (the next one the sink keeps is the
// later, rightly signed-in one).
TEST(Mail, SignsInAndReportsARefusedLoginWithTheServersReply) {
    TransportOptions options;
    options.caFile = testing::LoopbackServer::CaFile();
    options.exchangeTimeoutMs = 10000;
    SetTransportOptions(options);
    struct Case {
        std::string account;
        std::string password;
        std::string refusal;  // the outcome's start; empty: sent
    };
    // The refused logins come first and the right one last, which is what lets the sink's first
    // kept mail prove that the others never arrived. The right password holds a quote, a colon, a
    // space and Chinese characters, so it also checks that such a password reaches the server
    // intact.
    const std::vector<Case> cases{
        {"traveller@example.org", "wrong-pass", "SMTP 535"},
        {"", "", "SMTP 530"},
        {"traveller@example.org", "p\"ss:w0rd 密码", ""},
    };
    for (const bool implicitTls : {true, false}) {
        testing::SmtpSink sink(implicitTls, {"traveller@example.org", "p\"ss:w0rd 密码"});
        ASSERT_GT(sink.Port(), 0) << "python3-aiosmtpd missing? (scripts/setup.sh)";
        for (const Case& login : cases) {
            MailSettings settings;
            settings.server = "127.0.0.1";
            settings.port = sink.Port();
            settings.security = implicitTls ? MailSecurity::kImplicitTls : MailSecurity::kStartTls;
            settings.account = login.account;
            settings.password = login.password;
            settings.sender = "lunvex@example.org";
            settings.recipients = {"traveller@example.org"};
            // The distance from the start of the vector is the case's index, so the three orders
            // are E100, E101 and E102 and a kept mail can be told by its number.
            const std::string orderId = "E" + std::to_string(100 + (&login - cases.data()));
            const AwayMessage message =
                OrderMessage(PlacedNotice(orderId, "2026-12-15 03:30:00"), {}, "https://pay/");
            const DeliveryOutcome outcome = SendMail(settings, message);
            SCOPED_TRACE(std::to_string(implicitTls) + " " + orderId);
            if (login.refusal.empty()) {
                EXPECT_TRUE(outcome.sent) << outcome.detail;
                // NextMail is called here for the first time in the round. Had a refused mail been
                // kept, it would come out first, with E100 or E101 in it instead of E102.
                EXPECT_NE(BodyOfMail(sink.NextMail()).find(orderId), std::string::npos);
            } else {
                EXPECT_FALSE(outcome.sent);
                // rfind with position 0 tests the start of the text: the reply code must lead, and
                // whatever follows it is left open.
                EXPECT_EQ(outcome.detail.rfind(login.refusal, 0), 0u) << outcome.detail;
            }
        }
    }
}

// A failed mail says why in the words the webhook's failures use, never in libcurl's English.
TEST(Mail, FailuresAreToldInChinese) {
    TransportOptions trusting;
    trusting.caFile = testing::LoopbackServer::CaFile();
    trusting.exchangeTimeoutMs = 10000;
    testing::SmtpSink sink(false, {"traveller@example.org", "right"});
    ASSERT_GT(sink.Port(), 0) << "python3-aiosmtpd missing? (scripts/setup.sh)";
    // The fields that vary from a setup that would work; each case spoils one of them.
    struct Case {
        const char* what;
        bool trustTheSink;
        int port;  // 0: the sink's
        const char* password;
        std::string told;
    };
    // The first two expected texts come from TransferFailureText, the function that also words the
    // webhook's failures. Port 1 stands for a local port without a listener, where the connection
    // is refused at once.
    const std::vector<Case> cases{
        {"a certificate from an unknown CA", false, 0, "right",
         TransferFailureText(TransferFailure::CertificateNotTrusted)},
        {"nothing listening", true, 1, "right", TransferFailureText(TransferFailure::Refused)},
        {"a wrong password", true, 0, "wrong", "SMTP 535：登录被拒绝（账号或密码不对）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransportOptions options = trusting;
        if (!c.trustTheSink) {
            // Without the test CA the sink's certificate has no known issuer, so the check of the
            // certificate fails before any login.
            options.caFile.clear();
        }
        SetTransportOptions(options);
        MailSettings settings;
        settings.server = "127.0.0.1";
        settings.port = c.port == 0 ? sink.Port() : c.port;
        settings.security = MailSecurity::kStartTls;
        settings.account = "traveller@example.org";
        settings.password = c.password;
        settings.sender = "lunvex@example.org";
        settings.recipients = {"traveller@example.org"};
        const DeliveryOutcome outcome = SendMail(settings, TestMessage("https://pay/"));
        EXPECT_FALSE(outcome.sent);
        EXPECT_EQ(outcome.detail, c.told);
    }
}

// Two channels share a queue: one fails at each try, the other fails twice and then recovers. The
// webhook's messages must arrive in order, and the broken channel must end in one log line.
TEST(DeliveryQueue, RetriesUntilDeliveredOnceAndAFailingChannelStopsNoOther) {
    testing::WebhookSink sink;
    // The first webhook message takes three requests (500, 500, 200) and the second takes one,
    // which gives the four requests and two kept bodies checked below.
    sink.AnswerFirst({500, 500});
    std::mutex mutex;
    std::condition_variable logged;
    std::vector<std::string> logLines;
    std::atomic<int> brokenTries = 0;
    {
        // Three delays mean up to four tries: one at once and one after each delay. The callback
        // runs on the queue's side, so the lines are guarded by the mutex; what it refers to is
        // declared before the queue and so outlives it.
        DeliveryQueue queue(
            [&](const std::string& line) {
                std::lock_guard lock(mutex);
                logLines.push_back(line);
                logged.notify_all();
            },
            {milliseconds(10), milliseconds(20), milliseconds(40)});
        // Fails without touching the network, and counts its tries in an atomic because the call
        // comes from the queue.
        const AwayChannel broken{"坏通道", [&](const AwayMessage&) {
                                     ++brokenTries;
                                     return DeliveryOutcome{false, "连接被拒绝"};
                                 }};
        const AwayChannel webhook{"网络钩子", [hook = JsonHook(sink.Url())](const AwayMessage& m) {
                                      return SendWebhook(hook, m);
                                  }};
        // The failing message is posted first, so a queue that worked through all channels in one
        // line would hold the webhook back behind its retries.
        queue.Post(broken, {"first", "", {}});
        queue.Post(webhook, {"first", "", {}});
        queue.Post(webhook, {"second", "", {}});  // after the first on its lane
        const std::vector<std::string> bodies = sink.WaitForBodies(2);
        ASSERT_EQ(bodies.size(), 2u);
        EXPECT_EQ(JsonOf(bodies[0])["title"].toString(), "first");
        EXPECT_EQ(JsonOf(bodies[1])["title"].toString(), "second");
        EXPECT_EQ(sink.Requests(), 4);  // 500, 500, 200, 200
        // Declared after the queue, so the lock is released before the queue is destroyed; a lane
        // that still had a line to log would otherwise wait for it forever.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(logged.wait_for(lock, kTimeout, [&] { return !logLines.empty(); }));
    }  // the queue's end waits for its lanes
    // Read after the queue has ended, so no lane can still be counting or logging and no lock is
    // needed.
    EXPECT_EQ(brokenTries.load(), 4);
    // One line for the message that was given up, not one per try, and none for the webhook's
    // failures that a later try made good.
    EXPECT_EQ(logLines, std::vector<std::string>{"通知未能送达（坏通道）：first，连接被拒绝\r\n"});
}

// A lane clock that leaps to each due time instead of waiting for it.
class LeapingClock : public LaneClock {
public:
    TimePoint Now() const override { return now_.load(); }
    // Returns at once with the lock still held, and uses neither the condition variable nor the
    // lock.
    void WaitUntil(std::condition_variable&, std::unique_lock<std::mutex>&,
                   TimePoint due) override {
        TimePoint now = now_.load();
        // When the exchange fails, "now" is reloaded with the current value and the due time is
        // compared again. If another thread has already moved the clock past it, the loop ends, so
        // the clock never goes back: at 50 s, a wait for 30 s changes nothing.
        while (now < due && !now_.compare_exchange_weak(now, due)) {
        }
    }

private:
    std::atomic<TimePoint> now_{TimePoint{}};
};

// The real retry delays against a push service that answers 500 for a minute, then 200: the
// message arrives once, within the few minutes of tries, and nothing is logged as lost.
TEST(DeliveryQueue, TheDefaultRetriesOutlastAMinuteOfServerErrors) {
    testing::WebhookSink sink;
    // Shared between the queue, which waits on it, and the channel below, which reads it to tell
    // how late a try is.
    const auto clock = std::make_shared<LeapingClock>();
    const LaneClock::TimePoint start = clock->Now();
    // Filled by the queue without a lock, and likewise the log lines; the test reads both after
    // the inner block, when the queue has ended.
    std::vector<std::chrono::seconds> triedAt;
    std::vector<std::string> logLines;
    {
        DeliveryQueue queue([&](const std::string& line) { logLines.push_back(line); },
                            DeliveryQueue::DefaultRetryDelays(), clock);
        const AwayChannel webhook{
            "网络钩子", [&, hook = JsonHook(sink.Url())](const AwayMessage& message) {
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::seconds>(clock->Now() - start);
                triedAt.push_back(elapsed);
                // The sink's answer is chosen just before the request it is meant for. While less
                // than a minute has passed on the test's clock, this try gets a 500; the first try
                // at or after 60 s gets the sink's normal answer.
                if (elapsed < std::chrono::minutes(1)) {
                    sink.AnswerFirst({500});
                }
                return SendWebhook(hook, message);
            }};
        queue.Post(webhook, {"购票成功：G5 2026-12-16", "", {}});
        const std::vector<std::string> bodies = sink.WaitForBodies(1);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(JsonOf(bodies[0])["title"].toString(), "购票成功：G5 2026-12-16");
    }  // the queue's end waits for its lane: no try is still running
    ASSERT_FALSE(triedAt.empty());
    // Tries before the minute all fail, so the last one has to fall at or after it. The upper
    // bound catches delays that grow so long that a message arrives late.
    EXPECT_GE(triedAt.back(), std::chrono::minutes(1));
    EXPECT_LE(triedAt.back(), std::chrono::minutes(3));
    EXPECT_EQ(sink.Requests(), static_cast<int>(triedAt.size()));  // one 200, the rest 500
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST(DeliveryQueue, GivesUpAfterTheLastRetryWithOneLogLine) {
    std::mutex mutex;
    std::condition_variable logged;
    std::vector<std::string> logLines;
    std::atomic<int> tries = 0;
    // Two delays, so three tries. The queue is declared after all that its callbacks refer to and
    // is therefore destroyed before it.
    DeliveryQueue queue(
        [&](const std::string& line) {
            std::lock_guard lock(mutex);
            logLines.push_back(line);
            logged.notify_all();
        },
        {milliseconds(5), milliseconds(5)});
    queue.Post({"网络钩子",
                [&](const AwayMessage&) {
                    ++tries;
                    return DeliveryOutcome{false, "连接超时"};
                }},
               {"购票成功：G5 2026-12-16", "", {}});
    // A second message, delivered at its first try. A success logs nothing, so the expected log
    // below stays the same whether or not this one has already run.
    queue.Post({"网络钩子",
                [&](const AwayMessage&) {
                    return DeliveryOutcome{true, ""};
                }},
               {"marker", "", {}});
    std::unique_lock lock(mutex);
    ASSERT_TRUE(logged.wait_for(lock, kTimeout, [&] { return !logLines.empty(); }));
    // The line is written after the last try, so by now the count is final. The lock is still held
    // while the lines are compared.
    EXPECT_EQ(tries.load(), 3);
    EXPECT_EQ(logLines, std::vector<std::string>{
                            "通知未能送达（网络钩子）：购票成功：G5 2026-12-16，连接超时\r\n"});
}

// A restart gets every setting back; the file never holds a secret, with or without a store.
TEST(AwaySettingsFile, KeepsTheSettingsAndLeavesTheSecretsToTheStore) {
    AwaySettings settings;
    // The webhook's address is treated as a secret like the mail password, since whoever knows its
    // last part could post to it; neither may turn up in the file.
    settings.webhook = JsonHook("https://push.example.net/send/AbC123");
    settings.webhook.kind = BodyKind::kForm;
    settings.mail = {true,
                     "smtp.example.org",
                     587,
                     MailSecurity::kStartTls,
                     "me",
                     "pw-9x!",
                     "me@example.org",
                     {"a@example.org", "b@example.org"}};
    // The same settings are saved with a store that answers and with none. The second round shows
    // what is lost without a store: the two secrets, and nothing else.
    for (const bool storeAnswers : {true, false}) {
        QTemporaryDir folder;
        testing::MemorySecretStore store;
        store.answer = storeAnswers ? SecretAnswer::kDone : SecretAnswer::kNoStore;
        EXPECT_EQ(SaveAwaySettings(folder.path().toStdString(), settings, store), store.answer);
        QFile file(folder.filePath("away-settings.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The raw bytes are searched, so a secret would be found under whatever key it was
        // written.
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains("AbC123"));
        EXPECT_FALSE(bytes.contains("pw-9x!"));

        const LoadedAwaySettings read = LoadAwaySettings(folder.path().toStdString(), store);
        const AwaySettings& loaded = read.settings;
        EXPECT_EQ(read.store, store.answer);
        // What couldn't be kept is reported by name at loading, and the two values come back
        // empty. Every setting compared further down must survive in both rounds.
        const std::vector<std::string> lost =
            storeAnswers ? std::vector<std::string>{}
                         : std::vector<std::string>{"Webhook 地址", "邮件密码"};
        EXPECT_EQ(read.lost, lost);
        EXPECT_EQ(loaded.webhook.url, storeAnswers ? settings.webhook.url : "");
        EXPECT_EQ(loaded.mail.password, storeAnswers ? settings.mail.password : "");
        EXPECT_EQ(loaded.webhook.kind, BodyKind::kForm);
        EXPECT_EQ(loaded.webhook.bodyTemplate, settings.webhook.bodyTemplate);
        EXPECT_EQ(loaded.mail.server, "smtp.example.org");
        EXPECT_EQ(loaded.mail.port, 587);
        EXPECT_EQ(loaded.mail.security, MailSecurity::kStartTls);
        EXPECT_EQ(loaded.mail.recipients, settings.mail.recipients);
        EXPECT_TRUE(loaded.webhook.enabled && loaded.mail.enabled);
    }
}

// The store asks the user something while the secrets are saved. Answered, the secrets count as
// kept from then on; never answered (the program closed) or refused, the next start names each
// secret to enter again, even where the store kept nothing at all.
TEST(AwaySettingsFile, ASecretIsTakenAsKeptOnlyOnceTheStoreConfirmedIt) {
    AwaySettings settings;
    settings.webhook = JsonHook("https://push.example.net/send/AbC123");
    settings.mail.password = "pw-9x!";
    // The answer is what the user does after the save has returned; the list is what the next
    // start must ask for again.
    struct Case {
        const char* what;
        std::optional<SecretAnswer> userAnswer;  // none: never answered
        std::vector<std::string> lostAtNextStart;
    };
    const std::vector<std::string> both{"Webhook 地址", "邮件密码"};
    const std::vector<Case> cases = {
        {"confirmed", SecretAnswer::kDone, {}},
        {"never answered", std::nullopt, both},
        {"refused", SecretAnswer::kRefused, both},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        testing::MemorySecretStore store;
        store.answer = SecretAnswer::kAsking;
        std::vector<SecretAnswer> settled;
        EXPECT_EQ(SaveAwaySettings(folder.path().toStdString(), settings, store,
                                   [&](SecretAnswer answer) { settled.push_back(answer); }),
                  SecretAnswer::kAsking)
            << c.what;
        // The address and the password are separate writes, and both are waiting for an answer.
        EXPECT_EQ(store.asked.size(), 2u);
        if (c.userAnswer) {
            store.SettleAsked(*c.userAnswer);
            // Two writes are settled, yet the callback must have run exactly once, with the answer
            // for the save as a whole.
            EXPECT_EQ(settled, std::vector<SecretAnswer>{*c.userAnswer}) << c.what;
        }
        // The next start, with a store that answers at once.
        store.asked.clear();
        // From here on the store answers at once, so a secret reported as lost is down to the
        // missing confirmation and not to a store that can't be read.
        store.answer = SecretAnswer::kDone;
        const LoadedAwaySettings loaded = LoadAwaySettings(folder.path().toStdString(), store);
        EXPECT_EQ(loaded.store, SecretAnswer::kDone) << c.what;
        EXPECT_EQ(loaded.lost, c.lostAtNextStart) << c.what;
        EXPECT_EQ(loaded.settings.webhook.url,
                  c.lostAtNextStart.empty() ? settings.webhook.url : "")
            << c.what;
    }
    // A late confirmation of an earlier save never writes its settings over a later save's.
    {
        QTemporaryDir folder;
        testing::MemorySecretStore store;
        store.answer = SecretAnswer::kAsking;
        ASSERT_EQ(SaveAwaySettings(folder.path().toStdString(), settings, store),
                  SecretAnswer::kAsking);
        // Takes the waiting writes out together with their callbacks, so that they can be settled
        // after the second save has gone through.
        std::vector<testing::MemorySecretStore::Asked> first = std::exchange(store.asked, {});
        AwaySettings later = settings;
        later.mail.server = "smtp.later.test";
        store.answer = SecretAnswer::kDone;
        ASSERT_EQ(SaveAwaySettings(folder.path().toStdString(), later, store), SecretAnswer::kDone);
        for (auto& write : first) {
            // Confirms the first save when the second is already complete. Loading must still give
            // the later server name.
            write.settled(SecretAnswer::kDone);
        }
        EXPECT_EQ(LoadAwaySettings(folder.path().toStdString(), store).settings.mail.server,
                  "smtp.later.test");
    }
    // One line per lost secret, in the order of the list, joined by a newline with none at the
    // end.
    EXPECT_EQ(LostSecretsText(both), "Webhook 地址未保存，请重新填写\n邮件密码未保存，请重新填写");
}

// The payment watch: the reminder while the order is listed unpaid, the expiry message when
// the deadline passes with it still listed; nothing once it is gone from the list.
TEST(AwayNotifier, RemindsAndReportsExpiryOnlyWhileTheOrderIsUnpaid) {
    testing::WebhookSink sink;
    struct Case {
        bool stillListed;
        std::vector<std::string> titlesBeforeMarker;
    };
    const std::vector<Case> cases = {
        {true, {"购票成功", "订单即将过期", "订单已过期未支付", "购票成功"}},
        {false, {"购票成功", "购票成功"}},
    };
    // The sink is shared by both cases and its bodies add up. The first case leaves 4, so the
    // second waits for 4 + 2 = 6 and looks at the bodies from index 4 on.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        std::mutex mutex;
        std::condition_variable read;
        int listReads = 0;
        // Stands in for the list of unpaid orders. The first read shows the order in both cases;
        // later reads show it only if the case says so. Notifying before the count goes up is
        // fine, since the waiting test can't look at the count until this call has released the
        // mutex.
        const auto list = [&]() -> std::optional<std::vector<OrderRecord>> {
            std::lock_guard lock(mutex);
            read.notify_all();
            if (++listReads == 1 || c.stillListed) {
                return std::vector<OrderRecord>{Ticket("E1", "李四", "03", "01F号")};
            }
            return std::vector<OrderRecord>{};
        };
        AwayNotifier notifier(list, "https://pay.example/");
        notifier.SetSettings({JsonHook(sink.Url()), {}});
        // The deadline 4 s away: the reminder, 10 min before it, is due at once; the last look
        // comes 3 s before the deadline, the expiry 3 s after it.
        const auto orderedAt = std::chrono::system_clock::now();
        // The deadline text is Beijing time, eight hours ahead of UTC, and carries no zone. The
        // hours are added to a UTC time to get that wall clock: at 04:00:00 UTC the text says
        // 12:00:04, four seconds from now.
        const QDateTime deadline = QDateTime::currentDateTimeUtc().addSecs(8 * 3600 + 4);
        notifier.OrderConcluded(
            PlacedNotice("E1", deadline.toString("yyyy-MM-dd HH:mm:ss").toStdString()));
        {
            // Read 1: the seats; 2: the reminder's check; 3: the last look.
            std::unique_lock lock(mutex);
            // The count must reach three in both cases, so the test knows the last look has been
            // taken before it goes on to wait for the expiry.
            ASSERT_TRUE(read.wait_for(lock, kTimeout, [&] { return listReads >= 3; }));
            // Past the expiry's moment (a whole second of slack for the text's rounding).
            const auto expiry = orderedAt + std::chrono::seconds(4 + 4);
            // A further read of the list can wake the wait early, hence the loop. Waiting on the
            // condition variable instead of sleeping releases the mutex, which the list callback
            // needs to answer.
            while (std::chrono::system_clock::now() <= expiry) {
                read.wait_until(lock, expiry + milliseconds(1));
            }
        }
        // The watch lane runs tasks by due time: this order's message, due now, follows whatever
        // the checks sent or the expiry, due before now, sends.
        notifier.OrderConcluded(PlacedNotice("E2", ""));
        const std::vector<std::string> bodies =
            sink.WaitForBodies(seen + c.titlesBeforeMarker.size());
        ASSERT_EQ(bodies.size(), seen + c.titlesBeforeMarker.size());
        for (std::size_t i = 0; i < c.titlesBeforeMarker.size(); ++i) {
            const QString title = JsonOf(bodies[seen + i])["title"].toString();
            // Compared by its start, since the titles go on with details of the order.
            EXPECT_TRUE(title.startsWith(QString::fromStdString(c.titlesBeforeMarker[i])))
                << c.stillListed << " " << i << " " << title.toStdString();
        }
        // The last body belongs to the marker, so nothing about E1 came after it, and in the
        // second case nothing but the first success message came before it.
        EXPECT_TRUE(JsonOf(bodies.back())["order"].toString() == "E2");
        seen += c.titlesBeforeMarker.size();
    }
}

}  // namespace
}  // namespace lunvex
