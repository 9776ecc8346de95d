#include "client/StationList.h"

#include <charconv>

#include "util/TextOps.h"

namespace lunvex {

namespace {

int ParseIndex(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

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
