#include "away/WebhookSender.h"

#include "away/BodyTemplate.h"
#include "net/HttpExchange.h"

namespace lunvex {

DeliveryOutcome SendWebhook(const WebhookSettings& settings, const AwayMessage& message) {
    HttpRequest request;
    request.url = settings.url;
    request.method = "POST";
    request.body = FillBodyTemplate(settings.bodyTemplate, settings.kind, message);
    request.headers = BodyContentType(settings.kind) + "\r\nAccept: */*\r\n";
    request.followRedirects = false;
    // Sent again on a kept connection that died before the answer: a message twice beats one
    // held back until the next delivery try.
    request.resendOnDeadConnection = true;
    const HttpReply reply = HttpExchange(request);
    if (reply.failure != TransferFailure::None) {
        return {false, TransferFailureText(reply.failure)};
    }
    if (reply.status >= 200 && reply.status < 300) {
        return {true, "已发送"};
    }
    return {false, "HTTP " + std::to_string(reply.status)};
}

}  // namespace lunvex
