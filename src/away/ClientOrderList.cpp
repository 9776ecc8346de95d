/*
 * Adapts the ticket client to the query the payment watch calls, keeping an empty list apart from
 * a failed query: the watch takes the first as no longer unpaid, the second as unknown.
 */
#include "away/ClientOrderList.h"

#include "client/OrderListReader.h"
#include "client/ResultTexts.h"

namespace lunvex {

OrderListQuery UnfinishedOrderQuery(TicketClient& client) {
    return [&client]() -> std::optional<std::vector<OrderRecord>> {
        std::string reply;
        const std::string result = client.QueryUnfinishedOrders(&reply);
        if (result == ResultNoOrders) {
            return std::vector<OrderRecord>{};  // paid or cancelled: none is left unfinished
        }
        if (result != ResultSuccess) {
            return std::nullopt;
        }
        return ReadOrderTickets(reply);
    };
}

}  // namespace lunvex
