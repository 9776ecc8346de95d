/*
 * Parses the client's built-in station table once and answers lookups by code, name and city from
 * it. The entry list keeps the published order for ListScript, while two hash maps serve the
 * lookups; Put updates all three and raises the version, so they must be changed together. There
 * is no lock here, so callers have to keep Put apart from lookups on other threads.
 */
#include "sim/service/StationDirectory.h"

#include <algorithm>
#include <array>

#include "client/StationTable.h"

namespace lunvex::sim {
namespace {

constexpr std::array<std::string_view, 5> kDirectionSuffixes = {"东", "西", "南", "北", "虹桥"};

// The fields of one "shortCode|name|telecode|pinyin|initials|index" line.
bool ReadLine(std::string_view line, std::array<std::string_view, 6>& fields) {
    // Succeeds only when all six fields are present; text after a seventh bar-separated part
    // onwards is dropped. The fields are views into the line, so the table text must outlive them.
    std::size_t count = 0;
    while (count < fields.size()) {
        const std::size_t bar = line.find('|');
        fields[count++] = line.substr(0, bar);
        if (bar == std::string_view::npos) {
            break;
        }
        line.remove_prefix(bar + 1);
    }
    return count == fields.size();
}

}  // namespace

StationDirectory::StationDirectory() {
    std::string_view table = lunvex::StationTable;
    while (!table.empty()) {
        const std::size_t end = table.find("\r\n");
        std::array<std::string_view, 6> fields;
        if (ReadLine(table.substr(0, end), fields)) {
            const std::string name(fields[1]);
            const std::string code(fields[2]);
            // emplace keeps the first station when a code or name repeats, though the entry list
            // still holds both.
            nameByCode_.emplace(code, name);
            codeByName_.emplace(name, code);
            entries_.push_back({std::string(fields[0]), name, code, std::string(fields[3]),
                                std::string(fields[4])});
        }
        if (end == std::string_view::npos) {
            break;
        }
        table.remove_prefix(end + 2);
    }
}

std::string StationDirectory::NameOf(std::string_view telecode) const {
    const auto found = nameByCode_.find(std::string(telecode));
    return found == nameByCode_.end() ? std::string() : found->second;
}

std::string StationDirectory::CodeOf(std::string_view name) const {
    const auto found = codeByName_.find(std::string(name));
    return found == codeByName_.end() ? std::string() : found->second;
}

std::string StationDirectory::CityOf(std::string_view telecode) const {
    const std::string name = NameOf(telecode);
    for (const std::string_view suffix : kDirectionSuffixes) {
        // The strict size test keeps a name that is nothing but a suffix from becoming an empty
        // city.
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            const std::string city = name.substr(0, name.size() - suffix.size());
            // The suffix is cut only if the rest is itself a station: 北京南 becomes 北京 because 北京 is
            // listed, while a name whose remainder is unknown stays whole.
            if (codeByName_.contains(city)) {
                return city;
            }
        }
    }
    return name;
}

bool StationDirectory::SameCity(std::string_view telecodeA, std::string_view telecodeB) const {
    const std::string city = CityOf(telecodeA);
    // Two unknown codes both have an empty city, and without the first test they would count as
    // neighbours.
    return !city.empty() && city == CityOf(telecodeB);
}

std::string StationDirectory::Version() const {
    return "1." + std::to_string(version_);
}

std::string StationDirectory::ListScript() const {
    std::string list;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // The index is the position in the list, not the table's own sixth field, so stations
        // added by Put continue the numbering.
        list += '@' + entry.shortCode + '|' + entry.name + '|' + entry.telecode + '|' +
                entry.pinyin + '|' + entry.initials + '|' + std::to_string(i);
    }
    return "var station_names ='" + list + "';";
}

void StationDirectory::Put(const std::string& telecode, const std::string& name,
                           const std::string& pinyin, const std::string& initials) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& entry) { return entry.telecode == telecode; });
    if (found == entries_.end()) {
        // Put has no parameter for the short code, so a new station uses its initials.
        entries_.push_back({initials, name, telecode, pinyin, initials});
    } else {
        // The old name must leave the map before found->name is overwritten, or CodeOf would go on
        // finding the station under it.
        codeByName_.erase(found->name);
        found->name = name;
        found->pinyin = pinyin;
        found->initials = initials;
    }
    nameByCode_[telecode] = name;
    codeByName_[name] = telecode;
    ++version_;
}

}  // namespace lunvex::sim
