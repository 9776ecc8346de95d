#include "client/StationList.h"

#include <algorithm>
#include <charconv>

#include "util/TextOps.h"

namespace lunvex {

namespace {

int ParseIndex(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

StationMatch MatchByLetters(const StationRecord& station, std::string_view key) {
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
    return station.name.starts_with(key) ? StationMatch::kPrefix : StationMatch::kNone;
}

std::vector<StationRecord> ParseStationTable(std::string_view table) {
    std::vector<StationRecord> stations;
    for (const std::string& line : SplitText(table, "\r\n")) {
        std::vector<std::string> fields = SplitText(line, "|");
        if (fields.size() != 6) {
            continue;
        }
        stations.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                            std::move(fields[3]), std::move(fields[4]), ParseIndex(fields[5])});
    }
    return stations;
}

StationCodeIndex::StationCodeIndex(const std::vector<StationRecord>& stations)
    : stations_(&stations), positions_(SlotCount, 0) {
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const int slot = Slot(stations[i].telecode);
        if (slot >= 0 && positions_[slot] == 0) {
            positions_[slot] = static_cast<std::int32_t>(i + 1);
        }
    }
}

const StationRecord* StationCodeIndex::Find(std::string_view telecode) const {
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
        slot = slot * 26 + (c - 'A');
    }
    return slot;
}

}  // namespace lunvex
