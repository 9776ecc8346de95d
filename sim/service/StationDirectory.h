#pragma once
// The service's stations by telegraph code and by name, and the city each belongs to.

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/service/Simulator.h"

namespace lunvex::sim {

class StationDirectory {
public:
    StationDirectory();  // reads the built-in station list
    // Its entries point into the built-in list and into texts of its own.
    StationDirectory(const StationDirectory&) = delete;
    StationDirectory& operator=(const StationDirectory&) = delete;

    // The station's name; empty for an unknown code.
    std::string NameOf(std::string_view telecode) const;
    // The station's code; empty for an unknown name.
    std::string CodeOf(std::string_view name) const;
    // Stations of one city share a city: 北京南, 北京西 and 北京 all belong to 北京. A station
    // whose name is a city name with 东, 西, 南, 北 or 虹桥 after it belongs to that city;
    // every other station is a city of its own. Empty for an unknown code.
    std::string CityOf(std::string_view telecode) const;
    bool SameCity(std::string_view telecodeA, std::string_view telecodeB) const;

    // The station list as the service publishes it, in either form, and its version ("1.9001",
    // or "10091" in the current form's name), named by the query page (`ScriptSource`, the
    // script's path and query). Putting a station renames the one with that telecode, or adds
    // it, and raises the version. In the current form each entry carries its city's code (four
    // digits, by the city's place in the list) and name.
    void SetForm(StationListForm form) { form_ = form; }
    void SetGbk(bool gbk) { gbk_ = gbk; }
    std::string Version() const;
    std::string ScriptSource() const;
    std::string ListScript() const;
    void Put(const std::string& telecode, const std::string& name, const std::string& pinyin,
             const std::string& initials);

private:
    // The fields of a station: views into the built-in list, or into `kept_` for a station put.
    struct Entry {
        std::string_view shortCode;
        std::string_view name;
        std::string_view telecode;
        std::string_view pinyin;
        std::string_view initials;
    };

    // A copy of `text` that lasts as long as the directory.
    std::string_view Keep(const std::string& text);

    std::vector<Entry> entries_;    // in the list's order
    std::deque<std::string> kept_;  // the texts of the stations put; a deque never moves them
    int version_ = 9001;
    StationListForm form_ = StationListForm::kClassic;
    bool gbk_ = false;
    std::unordered_map<std::string_view, std::string_view> nameByCode_;
    std::unordered_map<std::string_view, std::string_view> codeByName_;
};

}  // namespace lunvex::sim
