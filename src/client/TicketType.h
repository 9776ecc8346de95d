#pragma once
// The ticket types, once for the whole program: the code an order sends for each and the item
// the booking dialog offers ("成人票(1)"). The booking dialog's box lists them in this order.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lunvex {

enum class TicketType { kAdult, kChild, kStudent, kDisabledSoldier };

// Every type, in the order of the booking dialog's items.
std::span<const TicketType> AllTicketTypes();
// The code of an order's passenger text and of the saved list: "1" to "4".
std::string_view TicketTypeCode(TicketType type);
std::optional<TicketType> TicketTypeOfCode(std::string_view code);
// The booking dialog's item and the grab list's cell: "学生票(3)".
std::string TicketTypeItem(TicketType type);

}  // namespace lunvex
