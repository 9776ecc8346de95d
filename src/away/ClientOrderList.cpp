#include "away/ClientOrderList.h"

namespace lunvex {

OrderListQuery UnfinishedOrderQuery(TicketService& service) {
    return [&service]() -> std::optional<std::vector<OrderRecord>> {
        ServiceResult<UnfinishedOrderList> orders = service.UnfinishedOrders();
        if (!orders) {
            return std::nullopt;  // no answer is not "paid or cancelled"
        }
        return std::move(orders->tickets);
    };
}

}  // namespace lunvex
