#pragma once
// Sends one message by mail: SMTP over TLS through libcurl, either implicit TLS (smtps://) or
// STARTTLS that must succeed (no plain-text fallback), peers always verified, with the
// transport's CA file and time limits.

#include <string>

#include "away/AwayMessage.h"
#include "away/ChannelSettings.h"

namespace lunvex {

DeliveryOutcome SendMail(const MailSettings& settings, const AwayMessage& message);

// The mail as sent (headers and a base64 UTF-8 text body), for `settings`' sender and
// recipients.
std::string MailText(const MailSettings& settings, const AwayMessage& message);

}  // namespace lunvex
