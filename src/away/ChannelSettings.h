#pragma once
// What each away channel needs to send. The secrets (the webhook URL, which often carries a
// token, and the mail password) live only in memory and in the desktop's secret store.

#include <string>
#include <vector>

#include "away/BodyTemplate.h"

namespace lunvex {

struct WebhookSettings {
    bool enabled = false;
    std::string url;  // secret; https only
    BodyKind kind = BodyKind::kJson;
    std::string bodyTemplate = DefaultBodyTemplate(BodyKind::kJson);
};

enum class MailSecurity { kImplicitTls, kStartTls };

struct MailSettings {
    bool enabled = false;
    std::string server;  // host name
    int port = 465;
    MailSecurity security = MailSecurity::kImplicitTls;
    std::string account;
    std::string password;  // secret
    std::string sender;
    std::vector<std::string> recipients;
};

struct AwaySettings {
    WebhookSettings webhook;
    MailSettings mail;
};

// How one send went: `sent`, or why not in one line ("HTTP 500", the SMTP reply, or the
// transfer failure).
struct DeliveryOutcome {
    bool sent = false;
    std::string detail;
};

}  // namespace lunvex
