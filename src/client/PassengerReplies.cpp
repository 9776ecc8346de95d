#include "client/PassengerReplies.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <string>

#include "client/ReplyReaders.h"

namespace lunvex {

namespace {

const QString kNameKey = QStringLiteral("passenger_name");

std::optional<QJsonDocument> JsonDocumentOf(std::string_view reply) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reply.data(), static_cast<qsizetype>(reply.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    return document;
}

PassengerRecord PassengerFromObject(const QJsonObject& object) {
    const auto field = [&](const char* key) {
        return object.value(QString::fromLatin1(key)).toString().toStdString();
    };
    PassengerRecord passenger;
    passenger.passenger_name = field("passenger_name");
    passenger.sex_name = field("sex_name");
    passenger.passenger_type = field("passenger_type");
    passenger.passenger_type_name = field("passenger_type_name");
    passenger.passenger_id_type_code = field("passenger_id_type_code");
    passenger.passenger_id_type_name = field("passenger_id_type_name");
    passenger.passenger_id_no = field("passenger_id_no");
    passenger.mobile_no = field("mobile_no");
    return passenger;
}

// Every passenger object within `value`, depth first in document order.
void CollectPassengers(const QJsonValue& value, std::vector<PassengerRecord>& passengers) {
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            CollectPassengers(item, passengers);
        }
        return;
    }
    if (!value.isObject()) {
        return;
    }
    const QJsonObject object = value.toObject();
    if (object.value(kNameKey).isString()) {
        passengers.push_back(PassengerFromObject(object));
        return;
    }
    // An object's keys come sorted; the service's data keeps the passenger lists in one key each.
    for (auto it = object.begin(); it != object.end(); ++it) {
        CollectPassengers(it.value(), passengers);
    }
}

std::vector<PassengerRecord> PassengersOf(const QJsonDocument& document) {
    std::vector<PassengerRecord> passengers;
    CollectPassengers(
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
        passengers);
    return passengers;
}

}  // namespace

std::vector<PassengerRecord> ReadPassengers(std::string_view reply) {
    const std::optional<QJsonDocument> document = JsonDocumentOf(reply);
    return document ? PassengersOf(*document) : std::vector<PassengerRecord>();
}

ServiceResult<std::vector<PassengerRecord>> ReadPassengersReply(std::string_view reply) {
    const std::optional<QJsonDocument> document = JsonDocumentOf(reply);
    if (!document) {
        return Fail(ServiceErrorKind::kUnrecognised, std::string(ResultUnrecognisedReply));
    }
    if (HasServiceMessage(reply)) {
        return std::unexpected(RefusalOf(FirstServiceMessage(reply)));
    }
    return PassengersOf(*document);
}

}  // namespace lunvex
