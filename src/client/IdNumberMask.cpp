/*
 * Overwrites the middle of a number with stars and keeps its length.
 */
#include "client/IdNumberMask.h"

#include <algorithm>

namespace lunvex {

std::string MaskIdNumber(std::string_view idNumber) {
    constexpr std::size_t kShownAtEachEnd = 4;
    // 18 characters show 4 at each end, 10 show 2, and fewer than 4 show none.
    const std::size_t shown = std::min(kShownAtEachEnd, idNumber.size() / 4);
    std::string masked(idNumber);
    std::fill(masked.begin() + static_cast<std::ptrdiff_t>(shown),
              masked.end() - static_cast<std::ptrdiff_t>(shown), '*');
    return masked;
}

}  // namespace lunvex
