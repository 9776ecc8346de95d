#include "client/TicketType.h"

#include <algorithm>
#include <array>

namespace lunvex {

namespace {

struct TicketTypeEntry {
    TicketType type;
    std::string_view code;
    std::string_view name;
};

constexpr std::array<TicketTypeEntry, 4> kTicketTypes{{
    {TicketType::kAdult, "1", "成人票"},
    {TicketType::kChild, "2", "儿童票"},
    {TicketType::kStudent, "3", "学生票"},
    {TicketType::kDisabledSoldier, "4", "残军票"},
}};

constexpr std::array<TicketType, 4> kAll{TicketType::kAdult, TicketType::kChild,
                                         TicketType::kStudent, TicketType::kDisabledSoldier};

const TicketTypeEntry& EntryOf(TicketType type) {
    return kTicketTypes.at(static_cast<std::size_t>(type));
}

}  // namespace

std::span<const TicketType> AllTicketTypes() {
    return kAll;
}

std::string_view TicketTypeCode(TicketType type) {
    return EntryOf(type).code;
}

std::optional<TicketType> TicketTypeOfCode(std::string_view code) {
    const auto found = std::find_if(kTicketTypes.begin(), kTicketTypes.end(),
                                    [code](const TicketTypeEntry& e) { return e.code == code; });
    return found == kTicketTypes.end() ? std::nullopt : std::optional(found->type);
}

std::string TicketTypeItem(TicketType type) {
    const TicketTypeEntry& entry = EntryOf(type);
    return std::string(entry.name) + "(" + std::string(entry.code) + ")";
}

}  // namespace lunvex
