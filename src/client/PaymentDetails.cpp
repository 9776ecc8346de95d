#include "client/PaymentDetails.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "client/OrderListReader.h"

namespace lunvex {

namespace {

const char* const kUnfinishedOrderPagePath = "/otn/queryOrder/initNoComplete";

// A price as the service writes it: digits with at most one decimal point.
bool IsPriceText(const std::string& text) {
    return !text.empty() && std::count(text.begin(), text.end(), '.') <= 1 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
           text.front() != '.' && text.back() != '.';
}

// The total price of order `sequenceNo` in the list's data.orderDBList, or empty.
std::string OrderTotal(const std::string& reply, const std::string& sequenceNo) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(reply));
    const QJsonArray orders =
        document.object().value("data").toObject().value("orderDBList").toArray();
    for (const QJsonValue& entry : orders) {
        const QJsonObject order = entry.toObject();
        if (order.value("sequence_no").toString().toStdString() != sequenceNo) {
            continue;
        }
        const std::string total = order.value("ticket_total_price_page").toString().toStdString();
        return IsPriceText(total) ? total : std::string();
    }
    return {};
}

}  // namespace

PaymentDetails ReadPaymentDetails(const std::string& unfinishedOrdersReply) {
    const std::vector<OrderRecord> tickets = ReadOrderTickets(unfinishedOrdersReply);
    if (tickets.empty()) {
        return {};
    }
    PaymentDetails details{tickets.front().sequence_no, {}, tickets.front().lose_time};
    if (!details.sequenceNo.empty()) {
        details.amount = OrderTotal(unfinishedOrdersReply, details.sequenceNo);
    }
    return details;
}

std::string UnfinishedOrderPageUrl(const std::string& baseUrl) {
    return baseUrl + kUnfinishedOrderPagePath;
}

}  // namespace lunvex
