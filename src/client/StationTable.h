#pragma once
// The service's station list, built into the program: 2751 lines joined by CR LF, each
// "shortCode|name|telecode|pinyin|initials|index".

#include <string_view>

namespace lunvex {

extern const std::string_view StationTable;

}  // namespace lunvex
