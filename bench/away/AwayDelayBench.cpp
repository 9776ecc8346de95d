// Away mode's delay: from an order's notice reaching the notifier to its message at a local
// HTTPS webhook sink and at a local SMTP sink (STARTTLS), over 10 orders. The goal is under 2 s;
// the end-to-end test prints the same delay measured from the simulator's queue confirmation.
// A plain measurement, not a test.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "away/AwayNotifier.h"
#include "support/SmtpSink.h"
#include "support/WebhookSink.h"
#include "util/TravelDate.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives ten order notices one after another and times each from the call to OrderConcluded until a
// sink has the message. main starts both sinks, points the notifier's settings at them, then in
// each round waits for the webhook and after it for the mail. The next notice is given only when
// both messages of the last are in, so rounds never overlap. A missing message ends the run with
// status 1, before any median is printed.
double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper of the
// two middle values: ten values give index 5, the sixth smallest. An empty list gives 0 instead of
// reading past its end.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

lunvex::OrderNotice Notice(int round) {
    lunvex::OrderNotice notice;
    notice.passengerNames = {"张三", "李四"};
    notice.trainCode = "G5";
    notice.travelDate = *lunvex::ReadDateText("2026-12-16");
    notice.fromStationName = "北京南";
    notice.toStationName = "上海虹桥";
    notice.orderId = "E" + std::to_string(100000 + round);
    return notice;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lunvex::testing::WebhookSink webhook;
    lunvex::testing::SmtpSink smtp(false);
    if (smtp.Port() == 0) {
        std::fprintf(stderr, "the SMTP sink did not start (python3-aiosmtpd)\n");
        return 1;
    }
    lunvex::AwayNotifier notifier([] { return std::optional<std::vector<lunvex::OrderRecord>>{}; },
                                  "https://pay.example/");
    lunvex::AwaySettings settings;
    settings.webhook.enabled = true;
    settings.webhook.url = webhook.Url();
    settings.mail.enabled = true;
    settings.mail.server = "127.0.0.1";
    settings.mail.port = smtp.Port();
    settings.mail.security = lunvex::MailSecurity::kStartTls;
    settings.mail.sender = "lunvex@example.org";
    settings.mail.recipients = {"traveller@example.org"};
    notifier.SetSettings(settings);

    constexpr int kRounds = 10;
    std::vector<double> toWebhook;
    std::vector<double> toMail;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point told = Clock::now();
        notifier.OrderConcluded(Notice(round));
        // The bodies are counted over the whole run, so the third round (round 2) waits for 3 of
        // them.
        const bool hooked = webhook.WaitForBodies(round + 1).size() == std::size_t(round + 1);
        const Clock::time_point hookAt = Clock::now();
        const bool mailed = !smtp.NextMail().empty();
        // Taken after the webhook wait, so a mail that came in first is still timed no earlier
        // than hookAt.
        const Clock::time_point mailAt = Clock::now();
        if (!hooked || !mailed) {
            std::fprintf(stderr, "round %d: a message did not arrive\n", round);
            return 1;
        }
        toWebhook.push_back(Milliseconds(hookAt - told));
        toMail.push_back(Milliseconds(mailAt - told));
        std::printf("order %d: webhook %.1f ms, mail %.1f ms\n", round + 1, toWebhook.back(),
                    toMail.back());
    }
    std::printf("median over %d orders: webhook %.1f ms, mail %.1f ms (goal: under 2000 ms)\n",
                kRounds, Median(toWebhook), Median(toMail));
    return 0;
}
