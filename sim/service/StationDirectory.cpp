#include "sim/service/StationDirectory.h"

#include <array>

#include "client/StationTable.h"

namespace lunvex::sim {
namespace {

constexpr std::array<std::string_view, 5> kDirectionSuffixes = {"东", "西", "南", "北", "虹桥"};

// The name and code fields of one "shortCode|name|telecode|pinyin|initials|index" line.
bool ReadLine(std::string_view line, std::string& name, std::string& code) {
    std::array<std::string_view, 6> fields;
    std::size_t count = 0;
    while (count < fields.size()) {
        const std::size_t bar = line.find('|');
        fields[count++] = line.substr(0, bar);
        if (bar == std::string_view::npos) {
            break;
        }
        line.remove_prefix(bar + 1);
    }
    if (count != fields.size()) {
        return false;
    }
    name = fields[1];
    code = fields[2];
    return true;
}

}  // namespace

StationDirectory::StationDirectory() {
    std::string_view table = lunvex::StationTable;
    while (!table.empty()) {
        const std::size_t end = table.find("\r\n");
        std::string name;
        std::string code;
        if (ReadLine(table.substr(0, end), name, code)) {
            nameByCode_.emplace(code, name);
            codeByName_.emplace(name, code);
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
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            const std::string city = name.substr(0, name.size() - suffix.size());
            if (codeByName_.contains(city)) {
                return city;
            }
        }
    }
    return name;
}

bool StationDirectory::SameCity(std::string_view telecodeA, std::string_view telecodeB) const {
    const std::string city = CityOf(telecodeA);
    return !city.empty() && city == CityOf(telecodeB);
}

}  // namespace lunvex::sim
