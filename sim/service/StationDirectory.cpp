#include "sim/service/StationDirectory.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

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

// `utf8` in GBK; characters GBK lacks are left out.
std::string ToGbk(const std::string& utf8) {
    iconv_t convert = iconv_open("GBK//IGNORE", "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return utf8;
    }
    std::string in = utf8;
    std::string out(in.size() * 2 + 16, '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

StationDirectory::StationDirectory() {
    std::string_view table = lunvex::StationTable;
    const auto lines = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')) + 1;
    entries_.reserve(lines);
    nameByCode_.reserve(lines);
    codeByName_.reserve(lines);
    while (!table.empty()) {
        const std::size_t end = table.find("\r\n");
        std::array<std::string_view, 6> fields;
        if (ReadLine(table.substr(0, end), fields)) {
            nameByCode_.emplace(fields[2], fields[1]);
            codeByName_.emplace(fields[1], fields[2]);
            entries_.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
        }
        if (end == std::string_view::npos) {
            break;
        }
        table.remove_prefix(end + 2);
    }
}

std::string StationDirectory::NameOf(std::string_view telecode) const {
    const auto found = nameByCode_.find(telecode);
    return found == nameByCode_.end() ? std::string() : std::string(found->second);
}

std::string StationDirectory::CodeOf(std::string_view name) const {
    const auto found = codeByName_.find(name);
    return found == codeByName_.end() ? std::string() : std::string(found->second);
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
    return form_ == StationListForm::kClassic ? "1." + std::to_string(version_)
                                              : std::to_string(version_ + 1090);
}

std::string StationDirectory::ScriptSource() const {
    const std::string folder = "/otn/resources/js/framework/";
    return form_ == StationListForm::kClassic
               ? folder + "station_name.js?station_version=" + Version()
               : folder + "station_name_new_v" + Version() + ".js";
}

std::string StationDirectory::ListScript() const {
    std::string list;
    std::map<std::string, int> cityCodes;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        list += '@';
        for (const std::string_view field :
             {entry.shortCode, entry.name, entry.telecode, entry.pinyin, entry.initials}) {
            list.append(field).append(1, '|');
        }
        list += std::to_string(i);
        if (form_ == StationListForm::kCurrent) {
            const std::string city = CityOf(entry.telecode);
            const int code =
                cityCodes.try_emplace(city, static_cast<int>(cityCodes.size()) + 1).first->second;
            char codeText[8];
            std::snprintf(codeText, sizeof codeText, "%04d", code % 10000);
            list += std::string("|") + codeText + '|' + city + "|||";
        }
    }
    const std::string script = "var station_names ='" + list + "';";
    return gbk_ ? ToGbk(script) : script;
}

void StationDirectory::Put(const std::string& telecode, const std::string& name,
                           const std::string& pinyin, const std::string& initials) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& entry) { return entry.telecode == telecode; });
    const std::string_view keptName = Keep(name);
    const std::string_view keptPinyin = Keep(pinyin);
    const std::string_view keptInitials = Keep(initials);
    std::string_view keptTelecode;
    if (found == entries_.end()) {
        keptTelecode = Keep(telecode);
        entries_.push_back({keptInitials, keptName, keptTelecode, keptPinyin, keptInitials});
    } else {
        keptTelecode = found->telecode;
        codeByName_.erase(found->name);
        found->name = keptName;
        found->pinyin = keptPinyin;
        found->initials = keptInitials;
    }
    nameByCode_[keptTelecode] = keptName;
    codeByName_[keptName] = keptTelecode;
    ++version_;
}

std::string_view StationDirectory::Keep(const std::string& text) {
    return kept_.emplace_back(text);
}

}  // namespace lunvex::sim
