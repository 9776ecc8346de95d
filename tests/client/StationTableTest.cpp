// The built-in station table, its parsing and the station search of the pickers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client/StationList.h"
#include "client/StationTable.h"
#include "client/TicketClient.h"
#include "net/CookieJar.h"

namespace lunvex {
namespace {

TEST(StationTable, ParsesEveryBuiltInLineInOrder) {
    const std::vector<StationRecord> stations = ParseStationTable(StationTable);
    ASSERT_EQ(stations.size(), 2751u);
    const StationRecord& first = stations.front();
    EXPECT_EQ(first.shortCode, "bjb");
    EXPECT_EQ(first.name, "北京北");
    EXPECT_EQ(first.telecode, "VAP");
    EXPECT_EQ(first.pinyin, "beijingbei");
    EXPECT_EQ(first.initials, "bjb");
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(stations.back().name, "株洲南");
    EXPECT_EQ(stations.back().index, 2750);
    for (std::size_t i = 0; i < stations.size(); ++i) {
        ASSERT_EQ(stations[i].index, static_cast<int>(i)) << stations[i].name;
    }
    std::set<std::string> names;
    for (const StationRecord& s : stations) {
        names.insert(s.name);
    }
    for (const char* spaced : {"海  口东", "三  亚", "包头 东", "南 昌"}) {
        EXPECT_TRUE(names.contains(spaced)) << spaced;
    }
}

TEST(StationTable, ReadsSixOrElevenFieldsAndSkipsOtherLines) {
    const std::vector<StationRecord> stations = ParseStationTable(
        "aaa|甲|AAA|jia|j|0\r\n"
        "bbb|乙|BBB|yi|y\r\n"            // five fields
        "ccc|丙|CCC|bing|b|2|extra\r\n"  // seven fields
        "bjx|北京西|BXP|beijingxi|bjx|5|0357|北京|||\r\n"
        "eee|戊|EEE|wu|w|6|0001|戊|||x|y\r\n"  // twelve fields
        "\r\n"
        "ddd|丁|DDD|ding|d|x");  // last line, no line break, index not a number
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].name, "甲");
    EXPECT_EQ(stations[0].cityCode, "");
    EXPECT_EQ(stations[1].name, "北京西");
    EXPECT_EQ(stations[1].index, 5);
    EXPECT_EQ(stations[1].cityCode, "0357");
    EXPECT_EQ(stations[1].cityName, "北京");
    EXPECT_EQ(stations[2].name, "丁");
    EXPECT_EQ(stations[2].index, 0);
    EXPECT_TRUE(ParseStationTable("").empty());
}

TEST(StationCodeIndex, FindsByExactCodeAndPrefersTheFirstRecord) {
    const std::vector<StationRecord> stations = ParseStationTable(
        "aaa|甲|AAA|jia|j|0\r\nbbb|乙|BBB|yi|y|1\r\nccc|丙|AAA|bing|b|2\r\n"
        "ddd|丁|dd|ding|d|3");
    const StationCodeIndex index(stations);
    struct Case {
        const char* code;
        const char* name;  // nullptr: not found
    };
    for (const Case& c :
         {Case{"AAA", "甲"}, Case{"BBB", "乙"}, Case{"dd", "丁"}, Case{"aaa", nullptr},
          Case{"ZZZ", nullptr}, Case{"", nullptr}, Case{"AAAA", nullptr}}) {
        const StationRecord* found = index.Find(c.code);
        if (c.name == nullptr) {
            EXPECT_EQ(found, nullptr) << c.code;
        } else {
            ASSERT_NE(found, nullptr) << c.code;
            EXPECT_EQ(found->name, c.name) << c.code;
        }
    }
}

class FindStations : public ::testing::Test {
protected:
    // The stations found, each written name|code, as the picker's list shows them.
    std::vector<std::string> Find(const std::string& key, bool byLetters) {
        std::vector<std::string> matches;
        for (const Station& station : client.FindStations(key, byLetters)) {
            matches.push_back(station.name + "|" + station.code);
        }
        return matches;
    }

    CookieJar jar;
    TicketClient client{"https://127.0.0.1:1", jar};
};

TEST_F(FindStations, SpacedNamesShortKeysAndNearMisses) {
    using List = std::vector<std::string>;
    struct Case {
        const char* key;
        bool byLetters;
        List expected;
    };
    const Case cases[] = {
        {"shq", true, {"上海虹桥|AOH"}},
        {"b", true, {}},
        {"BJ", true, {}},
        {"", true, {}},
        {"海  口", false, {"海  口东|KEQ"}},
        {"北京北京", false, {}},
        {"beijingbei", true, {"北京北|VAP"}},
        {"beijingbeix", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.key, c.byLetters), c.expected) << c.key;
    }
}

// A key names a station by its full pinyin, its short code, its initials or its telegraph code;
// the station the key names exactly comes first, then those whose name or pinyin starts with it,
// then those whose short code or initials do, each group in table order.
TEST_F(FindStations, ExactMatchesComeFirstThenPrefixesThenCodes) {
    using List = std::vector<std::string>;
    struct Case {
        const char* key;
        List expected;
    };
    const Case cases[] = {
        {"shhq", {"上海虹桥|AOH"}},  // the initials only
        {"shq", {"上海虹桥|AOH"}},   // the short code only
        {"shanghaihongqiao", {"上海虹桥|AOH"}},
        {"beijing",
         {"北京|BJP", "北京北|VAP", "北京东|BOP", "北京南|VNP", "北京西|BXP", "北井子|BRT"}},
        // 北京 by its telegraph code, 白鸡坡 by its short code and initials.
        {"bjp", {"北京|BJP", "白鸡坡|BBM"}},
        {"aoh", {"上海虹桥|AOH", "敖汉|YED"}},  // the telegraph code before aohan
        {"shanghai", {"上海|SHH", "上海南|SNH", "上海虹桥|AOH", "上海西|SXH"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.key, true), c.expected) << c.key;
    }
    // By name: the whole name first, then the names that begin with it.
    EXPECT_EQ(Find("北京", false),
              (List{"北京|BJP", "北京北|VAP", "北京东|BOP", "北京南|VNP", "北京西|BXP"}));
    // Two letters: the stations whose initials are exactly "bj" lead, in table order; the
    // Beijing stations reached by their short codes follow.
    const List bj = Find("bj", true);
    ASSERT_GE(bj.size(), 7u);
    EXPECT_EQ(List(bj.begin(), bj.begin() + 7),
              (List{"北京|BJP", "白涧|BAP", "宝鸡|BJY", "滨江|BJB", "北滘|IBQ", "碧江|BLQ",
                    "北京北|VAP"}));
}

TEST_F(FindStations, StationKeysMatchWhenThePinyinDoesNot) {
    const std::vector<std::string> bj = Find("bj", true);
    EXPECT_EQ(bj.size(), 17u);
    EXPECT_EQ(std::set<std::string>(bj.begin(), bj.end()).size(), bj.size()) << "listed twice";
    for (const char* expected : {"北京北|VAP", "北京东|BOP", "北京|BJP", "宝鸡|BJY"}) {
        EXPECT_NE(std::find(bj.begin(), bj.end(), expected), bj.end()) << expected;
    }
    // "bji" is shared by several stations; every one of them is offered.
    EXPECT_EQ(Find("bji", true).size(), 6u);
    // 上海 matches by pinyin and by station key alike, and is still listed once.
    const std::vector<std::string> sh = Find("sh", true);
    EXPECT_EQ(std::count(sh.begin(), sh.end(), "上海|SHH"), 1);
    EXPECT_EQ(std::set<std::string>(sh.begin(), sh.end()).size(), sh.size());
}

TEST_F(FindStations, EmptyNameMatchesEveryStation) {
    EXPECT_EQ(Find("", false).size(), 2751u);
    EXPECT_EQ(client.FindStations("shq", true), (std::vector<Station>{{"上海虹桥", "AOH"}}));
}

}  // namespace
}  // namespace lunvex
