#pragma once
// The identity of one grab-list row: given when the row is added, never reused, and kept by the
// row whatever is added or removed around it. Workers, parties, booked trips and the list view
// name rows by it; a row's place in the list is the view's business alone.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace lunvex {

struct GrabRowId {
    std::uint64_t value = 0;  // 0: no row

    bool IsValid() const { return value != 0; }
    friend auto operator<=>(const GrabRowId&, const GrabRowId&) = default;
};

}  // namespace lunvex

template <>
struct std::hash<lunvex::GrabRowId> {
    std::size_t operator()(const lunvex::GrabRowId& id) const noexcept {
        return std::hash<std::uint64_t>{}(id.value);
    }
};
