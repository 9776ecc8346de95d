/*
 * Parses the reply as JSON and walks it depth first, making one OrderRecord from each innermost
 * entry that carries the anchor key. On the way down TicketCollector keeps the path of entries
 * from the root in `enclosing_`. When it meets a ticket, TicketOf looks up every field along that
 * path from the inside out. A key found nowhere on the path leaves its field empty.
 */
#include "client/OrderListReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <utility>

namespace lunvex {

namespace {

// The key whose entry marks one ticket.
const QString kTicketAnchorKey = QStringLiteral("passenger_name");

// Lists, entries and missing values give nullopt, which tells the caller to keep searching. A null
// gives an empty text instead, which counts as found and ends the search.
std::optional<std::string> ScalarText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString().toStdString();
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // A number without a fraction prints as an integer, so 3.0 gives "3"; 55.5 fails the
            // comparison and is printed with up to 15 digits as "55.5".
            const auto whole = static_cast<qint64>(number);
            if (static_cast<double>(whole) == number) {
                return std::to_string(whole);
            }
            return QString::number(number, 'g', 15).toStdString();
        }
        case QJsonValue::Bool:
            return std::string(value.toBool() ? "true" : "false");
        case QJsonValue::Null:
            return std::string();
        default:
            return std::nullopt;
    }
}

// The value of `key` in `entry`: its own members first, then its nested entries (not lists, which
// hold sibling tickets or orders).
std::optional<std::string> FindInEntry(const QJsonObject& entry, const QString& key) {
    const auto own = entry.constFind(key);
    if (own != entry.constEnd()) {
        // A member under the right key that is itself a list or an entry has no text, so the
        // search goes on into the nested entries.
        if (auto text = ScalarText(*own)) {
            return text;
        }
    }
    // Goes depth first in the object's key order and stops at the first hit, so a deep match under
    // an earlier key wins over a shallow one under a later key.
    for (auto member = entry.constBegin(); member != entry.constEnd(); ++member) {
        if (member->isObject()) {
            if (auto text = FindInEntry(member->toObject(), key)) {
                return text;
            }
        }
    }
    return std::nullopt;
}

// `enclosing` lists the entries around the ticket, innermost last.
std::string FieldOf(const std::vector<QJsonObject>& enclosing, const char* key) {
    const QString name = QString::fromLatin1(key);
    // The innermost entry wins: a date missing from the passenger's entry is taken from the next
    // one outward that has it.
    for (auto entry = enclosing.rbegin(); entry != enclosing.rend(); ++entry) {
        if (auto text = FindInEntry(*entry, name)) {
            return *text;
        }
    }
    return {};
}

// Each field is looked up on its own, so one record can combine values from several levels of the
// path.
OrderRecord TicketOf(const std::vector<QJsonObject>& enclosing) {
    OrderRecord ticket;
    ticket.sequence_no = FieldOf(enclosing, "sequence_no");
    ticket.order_date = FieldOf(enclosing, "order_date");
    ticket.ticket_totalnum = FieldOf(enclosing, "ticket_totalnum");
    ticket.str_ticket_price_page = FieldOf(enclosing, "str_ticket_price_page");
    ticket.cancel_flag = FieldOf(enclosing, "cancel_flag");
    ticket.train_no = FieldOf(enclosing, "train_no");
    ticket.station_train_code = FieldOf(enclosing, "station_train_code");
    ticket.start_train_date_page = FieldOf(enclosing, "start_train_date_page");
    ticket.from_station_name = FieldOf(enclosing, "from_station_name");
    ticket.to_station_name = FieldOf(enclosing, "to_station_name");
    ticket.passenger_name = FieldOf(enclosing, "passenger_name");
    ticket.seat_type_name = FieldOf(enclosing, "seat_type_name");
    ticket.coach_name = FieldOf(enclosing, "coach_name");
    ticket.seat_name = FieldOf(enclosing, "seat_name");
    ticket.lose_time = FieldOf(enclosing, "lose_time");
    ticket.ticket_type_name = FieldOf(enclosing, "ticket_type_name");
    ticket.start_time_page = FieldOf(enclosing, "start_time_page");
    ticket.arrive_time_page = FieldOf(enclosing, "arrive_time_page");
    return ticket;
}

// Serves one Collect call, which moves the tickets out.
class TicketCollector {
public:
    std::vector<OrderRecord> Collect(const QJsonValue& root) {
        Visit(root);
        return std::move(tickets_);
    }

private:
    // Returns whether a ticket was found at or below `value`.
    bool Visit(const QJsonValue& value) {
        bool found = false;
        if (value.isArray()) {
            for (const QJsonValue& element : value.toArray()) {
                // Visit must stand on the left of the `||`; the other way round, the first ticket
                // found would keep the remaining elements from being visited.
                found = Visit(element) || found;
            }
        } else if (value.isObject()) {
            found = VisitEntry(value.toObject());
        }
        return found;
    }

    // The innermost entries that carry the anchor key are the tickets: an order that also names
    // a passenger at its own level is not a ticket of its own.
    bool VisitEntry(const QJsonObject& entry) {
        // Pushed before the members are visited, so that tickets below see this entry as
        // enclosing, and popped on the way out, so that siblings do not.
        enclosing_.push_back(entry);
        bool found = false;
        for (const QJsonValue& member : entry) {
            if (member.isObject() || member.isArray()) {
                found = Visit(member) || found;
            }
        }
        // Checked after the members, since only they can tell whether a ticket lies deeper. The
        // key alone is enough, even with a null value. Reporting the ticket as found keeps the
        // outer entries from becoming tickets too.
        if (!found && entry.contains(kTicketAnchorKey)) {
            tickets_.push_back(TicketOf(enclosing_));
            found = true;
        }
        enclosing_.pop_back();
        return found;
    }

    std::vector<QJsonObject> enclosing_;
    std::vector<OrderRecord> tickets_;
};

}  // namespace

std::vector<OrderRecord> ReadOrderTickets(const std::string& reply) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(reply), &error);
    if (error.error != QJsonParseError::NoError) {
        return {};
    }
    const QJsonValue root =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    return TicketCollector().Collect(root);
}

}  // namespace lunvex
