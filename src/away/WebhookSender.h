#pragma once
// Sends one message to the user's webhook: a POST of the filled template over https with the
// transport's verified TLS, time and size limits. Any 2xx status counts as sent.

#include "away/AwayMessage.h"
#include "away/ChannelSettings.h"

namespace lunvex {

DeliveryOutcome SendWebhook(const WebhookSettings& settings, const AwayMessage& message);

}  // namespace lunvex
