/*
 * Turns the text of a station table into records, judges whether such a table is plausible, and
 * finds stations in the result. Parsing takes one line at a time off a view, tests its shape and
 * only then cuts it into fields; text is copied when the record is built. The code index is built
 * over a finished list and stores positions instead of records, so that list must not be changed
 * while the index is in use. Matching a picker's key is independent of the index and looks at one
 * record at a time.
 */
#include "client/StationList.h"

#include <QChar>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>

#include "util/TextOps.h"

namespace lunvex {

namespace {

// from_chars leaves `value` alone when it fails, so an empty field, letters or a number too large
// for int give 0. Text after the digits is ignored: "12x" gives 12.
int ParseIndex(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Folds ASCII letters only and compares other bytes as they are, so the result does not depend on
// the locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

StationMatch MatchByLetters(const StationRecord& station, std::string_view key) {
    // Equality is tested on all four fields before any prefix, so a key equal to the initials is
    // kExact even when the pinyin merely starts with it. The telegraph code counts only here: part
    // of a code finds nothing.
    if (station.pinyin == key || station.shortCode == key || station.initials == key ||
        EqualsIgnoringAsciiCase(station.telecode, key)) {
        return StationMatch::kExact;
    }
    if (station.pinyin.starts_with(key)) {
        return StationMatch::kPrefix;
    }
    if (station.shortCode.starts_with(key) || station.initials.starts_with(key)) {
        return StationMatch::kCode;
    }
    return StationMatch::kNone;
}

}  // namespace

StationMatch MatchStation(const StationRecord& station, std::string_view key, bool byLetters) {
    if (byLetters) {
        return MatchByLetters(station, key);
    }
    if (station.name == key) {
        return StationMatch::kExact;
    }
    // An empty key starts every name, so a station with a name answers kPrefix to it.
    return station.name.starts_with(key) ? StationMatch::kPrefix : StationMatch::kNone;
}

namespace {

constexpr std::size_t kClassicFields = 6;
constexpr std::size_t kCurrentFields = 11;

// Every "|" field of a station line (six or eleven, empty ones at either end included).
std::array<std::string_view, kCurrentFields> FieldsOf(std::string_view line) {
    std::array<std::string_view, kCurrentFields> fields{};
    // A six-field line leaves the last five views empty, so callers can read the city fields
    // without asking which form the line had. The views point into the text behind `line`.
    for (std::string_view& field : fields) {
        const std::size_t bar = line.find('|');
        field = line.substr(0, bar);
        if (bar == std::string_view::npos) {
            break;
        }
        line.remove_prefix(bar + 1);
    }
    return fields;
}

// The lines of a table joined by CR LF; each call takes the next one off `table`.
std::string_view NextLine(std::string_view& table) {
    const std::size_t end = table.find("\r\n");
    const std::string_view line = table.substr(0, end);
    // A CR LF at the very end leaves `table` empty, which ends the caller's loop without an extra
    // empty line.
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 2);
    return line;
}

bool IsChineseName(const std::string& name) {
    // Tested by code point, so that a rare character stored as two UTF-16 units is looked at as
    // one.
    const QList<uint> points = QString::fromUtf8(name).toUcs4();
    return !points.isEmpty() && std::all_of(points.begin(), points.end(), [](uint point) {
        return QChar::script(point) == QChar::Script_Han;
    });
}

}  // namespace

bool IsStationLine(std::string_view line) {
    // There is one field more than there are bars: 5 bars make six fields, 10 bars eleven.
    const auto bars = static_cast<std::size_t>(std::count(line.begin(), line.end(), '|'));
    return bars + 1 == kClassicFields || bars + 1 == kCurrentFields;
}

std::vector<StationRecord> ParseStationTable(std::string_view table) {
    std::vector<StationRecord> stations;
    // An upper bound, as skipped lines are counted too; the vector never has to grow in the loop.
    stations.reserve(StationTableLineCount(table));
    while (!table.empty()) {
        const std::string_view line = NextLine(table);
        if (!IsStationLine(line)) {
            continue;
        }
        const auto fields = FieldsOf(line);
        StationRecord& station = stations.emplace_back(
            StationRecord{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                          std::string(fields[3]), std::string(fields[4]), ParseIndex(fields[5])});
        station.cityCode = fields[6];
        station.cityName = fields[7];
    }
    return stations;
}

std::size_t StationTableLineCount(std::string_view table) {
    if (table.empty()) {
        return 0;
    }
    std::size_t lines = 1;
    for (std::size_t at = table.find("\r\n"); at != std::string_view::npos;
         at = table.find("\r\n", at + 2)) {
        ++lines;
    }
    // The count starts at 1 for the text before the first break. "a", CR LF, "b" gives 2; "a", CR
    // LF also reaches 2 and drops back to 1.
    return table.ends_with("\r\n") ? lines - 1 : lines;
}

bool HasMostlyChineseNames(const std::vector<StationRecord>& stations) {
    const auto chinese = static_cast<std::size_t>(
        std::count_if(stations.begin(), stations.end(),
                      [](const StationRecord& station) { return IsChineseName(station.name); }));
    // Whole-number form of nine in ten: 9 of 10 names gives 90 against 90 and passes, 17 of 19
    // gives 170 against 171 and fails.
    return !stations.empty() && chinese * 10 >= stations.size() * 9;
}

StationCodeIndex::StationCodeIndex(const std::vector<StationRecord>& stations)
    : stations_(&stations), positions_(SlotCount, 0) {
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const int slot = Slot(stations[i].telecode);
        // A slot already taken stays as it is, which lets the first record win. Codes without a
        // slot are left to FindByWalking.
        if (slot >= 0 && positions_[slot] == 0) {
            positions_[slot] = static_cast<std::int32_t>(i + 1);
        }
    }
}

const StationRecord* StationCodeIndex::Find(std::string_view telecode) const {
    // A default-built index has neither list nor slots, so this test must come before both ways of
    // searching.
    if (stations_ == nullptr) {
        return nullptr;
    }
    const int slot = Slot(telecode);
    if (slot < 0) {
        return FindByWalking(telecode);
    }
    return positions_[slot] == 0 ? nullptr : &(*stations_)[positions_[slot] - 1];
}

const StationRecord* StationCodeIndex::FindByWalking(std::string_view telecode) const {
    for (const StationRecord& station : *stations_) {
        if (station.telecode == telecode) {
            return &station;
        }
    }
    return nullptr;
}

int StationCodeIndex::Slot(std::string_view telecode) {
    if (telecode.size() != 3) {
        return -1;
    }
    int slot = 0;
    for (char c : telecode) {
        if (c < 'A' || c > 'Z') {
            return -1;
        }
        // Reads the code as a base-26 number: "VNP" is 21, 13, 15, so 21 * 676 + 13 * 26 + 15 =
        // 14549. "ZZZ" gives 17575, the last of the SlotCount slots.
        slot = slot * 26 + (c - 'A');
    }
    return slot;
}

}  // namespace lunvex
