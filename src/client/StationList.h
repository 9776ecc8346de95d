#pragma once
// Reading the built-in station table into records, and looking stations up by telegraph code.

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/Records.h"

namespace lunvex {

// One record per line of `table` (lines joined by CR LF) that has exactly six "|" fields, in
// table order; other lines are skipped. A sixth field that is not a number gives index 0.
std::vector<StationRecord> ParseStationTable(std::string_view table);

// How well a picker's key names a station, best first. By letters the key (lower case) is
// compared with the full pinyin, the short code, the initials and the telegraph code (ignoring
// case); by name with the name. kExact: the key is one of them; kPrefix: the name or the full
// pinyin starts with it; kCode: the short code or the initials start with it.
enum class StationMatch { kExact, kPrefix, kCode, kNone };

StationMatch MatchStation(const StationRecord& station, std::string_view key, bool byLetters);

// Finds a station by its telegraph code in constant time. When two records share a code the
// first one in list order wins. The list must outlive the index.
class StationCodeIndex {
public:
    StationCodeIndex() = default;
    explicit StationCodeIndex(const std::vector<StationRecord>& stations);

    const StationRecord* Find(std::string_view telecode) const;

private:
    static int Slot(std::string_view telecode);  // -1 unless three upper-case letters
    const StationRecord* FindByWalking(std::string_view telecode) const;

    static constexpr int SlotCount = 26 * 26 * 26;
    const std::vector<StationRecord>* stations_ = nullptr;
    std::vector<std::int32_t> positions_;  // slot -> position in the list + 1, 0 for none
};

}  // namespace lunvex
