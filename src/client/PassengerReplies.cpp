#include "client/PassengerReplies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "client/ReplyReaders.h"
#include "util/TextOps.h"

namespace lunvex {

namespace {

// Scans JSON text, keeping track of quoted strings and of how deep the objects nest.
class ObjectScanner {
public:
    explicit ObjectScanner(std::string_view text) : text_(text) {}

    std::vector<std::string_view> Innermost() {
        for (std::size_t i = 0; i < text_.size(); ++i) {
            Step(i);
        }
        return objects_;
    }

private:
    struct Open {
        std::size_t start;
        bool holdsObject;
    };

    void Step(std::size_t i) {
        const char c = text_[i];
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
            }
            return;
        }
        if (c == '"') {
            inString_ = true;
        } else if (c == '{') {
            if (!open_.empty()) {
                open_.back().holdsObject = true;
            }
            open_.push_back({i, false});
        } else if (c == '}' && !open_.empty()) {
            const Open object = open_.back();
            open_.pop_back();
            if (!object.holdsObject) {
                objects_.push_back(text_.substr(object.start, i - object.start + 1));
            }
        }
    }

    std::string_view text_;
    std::vector<Open> open_;
    std::vector<std::string_view> objects_;
    bool inString_ = false;
    bool escaped_ = false;
};

// The string under `key`, its escapes read (a name may hold an escaped quote). An object that
// is no valid JSON is read up to the value's first quote.
std::string KeyValue(const QJsonObject& parsed, std::string_view object, std::string_view key) {
    if (!parsed.isEmpty()) {
        return parsed.value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())))
            .toString()
            .toStdString();
    }
    const std::string left = "\"" + std::string(key) + "\":\"";
    return TextBetween(object, left, "\"");
}

PassengerRecord PassengerFromObject(std::string_view object) {
    const QJsonObject parsed =
        QJsonDocument::fromJson(QByteArray(object.data(), static_cast<qsizetype>(object.size())))
            .object();
    const auto field = [&](std::string_view key) { return KeyValue(parsed, object, key); };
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

}  // namespace

std::vector<std::string_view> InnermostObjects(std::string_view text) {
    return ObjectScanner(text).Innermost();
}

std::vector<PassengerRecord> ReadPassengers(std::string_view reply) {
    std::vector<PassengerRecord> passengers;
    for (std::string_view object : InnermostObjects(reply)) {
        if (ContainsText(object, "\"passenger_name\":\"")) {
            passengers.push_back(PassengerFromObject(object));
        }
    }
    return passengers;
}

ServiceResult<std::vector<PassengerRecord>> ReadPassengersReply(std::string_view reply) {
    if (HasServiceMessage(reply)) {
        return std::unexpected(RefusalOf(FirstServiceMessage(reply)));
    }
    return ReadPassengers(reply);
}

}  // namespace lunvex
