#include "away/ClientOrderList.h"

#include "client/OrderListReader.h"
#include "client/ResultTexts.h"

namespace lunvex {

OrderListQuery UnfinishedOrderQuery(TicketClient& client) {
    return [&client]() -> std::optional<std::vector<OrderRecord>> {
        std::string reply;
        if (client.QueryUnfinishedOrders(&reply) != ResultSuccess) {
            return std::nullopt;
        }
        return ReadOrderTickets(reply);
    };
}

}  // namespace lunvex
