#pragma once
// Reading the built-in station table into records, and looking stations up by telegraph code.

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/Records.h"

namespace lunvex {

// One record per line of `table` (lines joined by CR LF) in either of the service's forms, in
// table order: six "|" fields (shortCode|name|telecode|pinyin|initials|index), or eleven (the
// six, the city's code and name, three more kept by the service for itself). Lines of any other
// shape are skipped. A sixth field that is not a number gives index 0.
std::vector<StationRecord> ParseStationTable(std::string_view table);
// The number of lines of `table` (lines joined by CR LF, empty ones included, a last CR LF
// ending the last line).
std::size_t StationTableLineCount(std::string_view table);
// Whether `line` has one of the two shapes ParseStationTable reads.
bool IsStationLine(std::string_view line);
// Whether the stations' names are mostly (nine in ten or more) Chinese characters through and
// through, as every list of the service's is: a list read in the wrong encoding is not.
bool HasMostlyChineseNames(const std::vector<StationRecord>& stations);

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
