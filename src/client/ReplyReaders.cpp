#include "client/ReplyReaders.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <vector>

#include "client/OrderListReader.h"
#include "client/ResultTexts.h"
#include "net/Encoding.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

constexpr std::string_view MessagesMarker = R"(messages":[")";
// The service's words when no user is signed in.
constexpr std::string_view NotSignedIn = "用户未登录";

constexpr std::string_view ZoneText = " GMT+0800";
constexpr std::string_view ZoneNameSuffix =
    "+(%C3%A4%C2%B8%C2%AD%C3%A5%C2%9B%C2%BD%C3%A6%C2%A0%C2%87%C3%A5%C2%87%C2%86%C3%A6%C2%97%C2%B6"
    "%C3%A9%C2%97%C2%B4)";

// The reply as a JSON object; nothing when it is not one.
std::optional<QJsonObject> JsonObjectOf(std::string_view reply) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reply.data(), static_cast<qsizetype>(reply.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

std::string TextOf(const QJsonValue& value) {
    return value.toString().toStdString();
}

std::string FirstMessageOf(const QJsonObject& reply) {
    const QJsonArray messages = reply.value(QStringLiteral("messages")).toArray();
    return messages.isEmpty() ? std::string() : TextOf(messages.first());
}

QJsonObject DataOf(const QJsonObject& reply) {
    return reply.value(QStringLiteral("data")).toObject();
}

std::unexpected<ServiceError> Unrecognised() {
    return Fail(ServiceErrorKind::kUnrecognised, std::string(ResultUnrecognisedReply));
}

std::unexpected<ServiceError> Refused(std::string message) {
    return std::unexpected(RefusalOf(std::move(message)));
}

// "status" true, or the service's first message.
ServiceStatus StatusOf(const QJsonObject& reply) {
    if (reply.value(QStringLiteral("status")).toBool()) {
        return {};
    }
    return Refused(FirstMessageOf(reply));
}

}  // namespace

bool CaptchaAccepted(std::string_view reply) {
    return ContainsText(reply, R"(msg":"TRUE)");
}

bool LoginAccepted(std::string_view reply) {
    return ContainsText(reply, R"(loginCheck":"Y)");
}

bool UserConfirmed(std::string_view reply) {
    return ContainsText(reply, R"(flag":true)");
}

bool UserSignedOut(std::string_view reply) {
    return ContainsText(reply, R"(flag":false)");
}

bool HasServiceMessage(std::string_view reply) {
    return ContainsText(reply, MessagesMarker);
}

std::string FirstServiceMessage(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    return object ? FirstMessageOf(*object) : std::string();
}

ServiceError RefusalOf(std::string message) {
    const ServiceErrorKind kind =
        message == NotSignedIn ? ServiceErrorKind::kSignedOut : ServiceErrorKind::kRefused;
    return ServiceError{kind, std::move(message)};
}

std::string PassengerPageToken(std::string_view page) {
    return TextBetween(page, "globalRepeatSubmitToken = '", "'");
}

ServiceStatus ReadSubmitOrderReply(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    return object ? StatusOf(*object) : Unrecognised();
}

BookingPageValues ReadBookingPage(std::string_view page) {
    return {TextBetween(page, "globalRepeatSubmitToken = '", "';"),
            TextBetween(page, "leftTicketStr':'", "','"), TextBetween(page, "'train_date':'", "',"),
            TextBetween(page, "'key_check_isChange':'", "','")};
}

ServiceResult<BookingPageValues> ReadBookingPageReply(std::string_view page) {
    BookingPageValues values = ReadBookingPage(page);
    if (values.leftTicketStr.empty()) {
        return Fail(ServiceErrorKind::kRefused, std::string(ResultFailure));
    }
    return values;
}

ServiceStatus ReadSubmitStatusReply(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    if (!object) {
        return Unrecognised();
    }
    const QJsonObject data = DataOf(*object);
    if (data.value(QStringLiteral("submitStatus")).toBool()) {
        return {};
    }
    const std::string errMsg = TextOf(data.value(QStringLiteral("errMsg")));
    return Refused(errMsg.empty() ? FirstMessageOf(*object) : errMsg);
}

ServiceStatus ReadQueueCountReply(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    if (!object) {
        return Unrecognised();
    }
    if (!object->value(QStringLiteral("status")).toBool()) {
        const std::string message = FirstMessageOf(*object);
        return Refused(message.empty() ? std::string(ResultQueueCountFailed) : message);
    }
    const QJsonObject data = DataOf(*object);
    if (TextOf(data.value(QStringLiteral("op_2"))) == "true") {
        return Fail(ServiceErrorKind::kRefused, std::string(ResultQueueTooLong));
    }
    // Two counts ("seats,standing") whose first is 0 are refused here; a single count is left
    // to the confirmation, which the service refuses itself when nothing is left.
    const std::string tickets = TextOf(data.value(QStringLiteral("ticket")));
    if (const std::size_t comma = tickets.find(',');
        comma != std::string::npos && tickets.substr(0, comma) == "0") {
        return Fail(ServiceErrorKind::kRefused, std::string(ResultUnknownError));
    }
    return {};
}

ServiceResult<std::string> ReadOrderWaitReply(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    if (!object) {
        return Unrecognised();
    }
    if (!object->value(QStringLiteral("status")).toBool(true)) {
        return Refused(FirstMessageOf(*object));
    }
    return TextOf(DataOf(*object).value(QStringLiteral("orderId")));
}

ServiceStatus ReadQueuedOrderReply(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    if (!object) {
        return Unrecognised();
    }
    if (DataOf(*object).value(QStringLiteral("submitStatus")).toBool()) {
        return {};
    }
    return Refused(FirstMessageOf(*object));
}

ServiceResult<UnfinishedOrderList> ReadUnfinishedOrdersReply(const std::string& reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    if (!object) {
        return Unrecognised();
    }
    if (ServiceStatus status = StatusOf(*object); !status) {
        return std::unexpected(std::move(status.error()));
    }
    UnfinishedOrderList list;
    if (DataOf(*object).contains(QStringLiteral("orderDBList"))) {
        list.tickets = ReadOrderTickets(reply);
        list.payment = ReadPaymentDetails(reply);
    }
    return list;
}

ServiceResult<std::vector<OrderRecord>> ReadCompletedOrdersReply(const std::string& reply) {
    if (!JsonObjectOf(reply)) {
        return Unrecognised();
    }
    return ReadOrderTickets(reply);
}

ServiceStatus ReadCancelReply(std::string_view reply) {
    const std::optional<QJsonObject> object = JsonObjectOf(reply);
    return object ? StatusOf(*object) : Unrecognised();
}

std::string DateFormValue(std::string_view engineDateText) {
    // The engine writes weekday, month, day, time, year and zone; the service wants the
    // browser's order with the zone fixed to China Standard Time.
    const std::vector<std::string> parts = SplitText(engineDateText, " ");
    if (parts.size() != 6) {
        return {};
    }
    const std::string rebuilt = parts[0] + " " + parts[1] + " " + parts[2] + " " + parts[4] + " " +
                                parts[3] + std::string(ZoneText);
    return ReplaceText(UrlEncode(rebuilt, true, true), "%20", "+") + std::string(ZoneNameSuffix);
}

}  // namespace lunvex
