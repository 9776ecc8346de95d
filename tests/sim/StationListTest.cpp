// The station list kept fresh: a list the service renamed a station in is fetched, kept and used
// at once and after a restart; a broken list is refused and the table in use stays.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>

#include "SimFixture.h"
#include "client/StationListCache.h"

namespace lunvex::sim::testing {
namespace {

// Keeps a station list in a temporary folder and looks at it from two sides: Refresh writes to the
// folder without changing the running client's table, and NameAfterRestart reads the folder
// through a new client. A name seen after a restart therefore comes from the kept list or, where
// there is none, from the built-in table.
class StationListTest : public SimulatorTest {
protected:
    // The name a client started afresh with the kept table gives `telecode`; empty: none.
    std::string NameAfterRestart(const std::string& telecode) {
        TicketClient restarted(sim.BaseUrl(), jar);
        // The result is ignored on purpose: before the first refresh nothing is kept, and the
        // built-in table has to answer.
        restarted.UseKeptStationTable(folder());
        const auto& stations = restarted.Stations();
        const auto found =
            std::find_if(stations.begin(), stations.end(),
                         [&](const StationRecord& s) { return s.telecode == telecode; });
        return found == stations.end() ? std::string() : found->name;
    }
    StationListRefresh Refresh() {
        return RefreshStationList(sim.BaseUrl(), folder(), client->Stations().size());
    }
    // A subfolder that the fixture does not create, so the first refresh also has to cope with a
    // folder that is not there yet.
    std::string folder() const { return dir.path().toStdString() + "/cache"; }

    // Each test has its own directory, removed with the fixture, so no list carries over from one
    // test to the next.
    QTemporaryDir dir;
};

TEST_F(StationListTest, ARenamedStationIsFoundUnderItsNewNameAfterARestart) {
    EXPECT_EQ(NameAfterRestart("VNP"), "北京南");  // nothing kept yet: the built-in table
    // The first refresh counts as an update although no name has changed, because nothing was
    // kept; the second finds the same version and reports Current.
    EXPECT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(Refresh(), StationListRefresh::Current);
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    sim.PutStation("ZZZ", "新开站", "xinkaizhan", "xkz");
    ASSERT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(ReadKeptStationTable(folder())->version, sim.StationListVersion());
    EXPECT_EQ(NameAfterRestart("VNP"), "北京大兴南");
    EXPECT_EQ(NameAfterRestart("ZZZ"), "新开站");
    // A station that was not touched is still found, so the kept table holds the whole list and
    // not just the changes.
    EXPECT_EQ(NameAfterRestart("AOH"), "上海虹桥");
}

// The running client takes the newer list as soon as it is kept: the picker finds the new name,
// and a query answered with the new station's code reads it, while a query runs meanwhile.
TEST_F(StationListTest, TheRunningClientUsesANewerListAtOnce) {
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    // The service has the new name already, but the client goes on with its old table until a
    // refresh.
    EXPECT_TRUE(client->FindStations("beijingdaxingnan", true).empty());
    // The query carries codes with empty names, so the departure name in the answer cannot be an
    // echo of the request. The lambda returns a string, which rules out ASSERT macros inside it; a
    // failed query is recorded and gives an empty name.
    const auto departureName = [&] {
        std::string from = "VNP";
        std::string to = "AOH";
        std::vector<TrainRecord> trains;
        EXPECT_EQ(OutcomeInto(client->QueryTickets(
                                  {lunvex::testing::TestDate(date), {"", from}, {"", to}, false}),
                              trains),
                  "成功");
        return trains.empty() ? std::string() : trains.front().fromStationName;
    };
    // Atomic because the main thread sets it while the querying thread reads it.
    std::atomic<bool> refreshed{false};
    std::thread querying([&] {
        while (!refreshed) {
            departureName();  // reads the table while it is replaced
        }
    });
    // EXPECT and not ASSERT: a return from here would destroy a thread that is still joinable,
    // which ends the whole program.
    EXPECT_EQ(RefreshStationsInUse(*client, folder()), StationListRefresh::Updated);
    refreshed = true;
    // The thread uses local variables by reference, so it must have ended before they go out of
    // scope.
    querying.join();
    EXPECT_EQ(client->FindStations("beijingdaxingnan", true),
              (std::vector<Station>{{"北京大兴南", "VNP"}}));
    EXPECT_EQ(departureName(), "北京大兴南");
}

TEST_F(StationListTest, ABrokenListLeavesTheTableInUse) {
    ASSERT_EQ(Refresh(), StationListRefresh::Updated);
    const std::string keptVersion = ReadKeptStationTable(folder())->version;
    // Puts a newer list on offer, so each refresh below has something to take and a refusal is due
    // to the fault alone. The last refresh shows that this same list is accepted once the faults
    // are gone.
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    const std::string scriptPath = "/otn/resources/js/framework/station_name.js";
    // Each round checks the result, the kept version and the name after a restart, so a refused
    // list may neither replace the kept one nor damage it.
    for (const FaultKind broken :
         {FaultKind::EmptyBody, FaultKind::TruncatedJson, FaultKind::ServerError}) {
        sim.SetFault(scriptPath, {.kind = broken});
        EXPECT_EQ(Refresh(), StationListRefresh::Refused) << static_cast<int>(broken);
        EXPECT_EQ(ReadKeptStationTable(folder())->version, keptVersion);
        EXPECT_EQ(NameAfterRestart("VNP"), "北京南");
    }
    sim.ClearFaults();
    // Here the query page fails, not the script. With no page there is no script name to follow,
    // and the result is Unreachable instead of Refused.
    sim.SetFault("/otn/leftTicket/init", {.kind = FaultKind::ConnectionReset});
    EXPECT_EQ(Refresh(), StationListRefresh::Unreachable);
    sim.ClearFaults();
    // The failed tries did not record the new version as kept; otherwise this would report
    // Current.
    EXPECT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(NameAfterRestart("VNP"), "北京大兴南");
}

// Today's list: eleven fields an entry under a new script name. A station the built-in table
// lacks is kept with its city, and the script is fetched by the name the query page gives.
TEST_F(StationListTest, TheCurrentFormUnderItsNewNameKeepsEachStationsCity) {
    sim.SetStationListForm(StationListForm::kCurrent);
    sim.PutStation("ZZA", "上海东", "shanghaidong", "shd");
    ASSERT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(ReadKeptStationTable(folder())->version, sim.StationListVersion());
    const std::vector<LoggedRequest> log = sim.RequestLog();
    // Finds the first request for a station script. The version belongs to the file name in this
    // form, so the query string must be empty, unlike the classic form with its station_version
    // parameter.
    const auto script = std::find_if(log.begin(), log.end(), [](const LoggedRequest& r) {
        return r.path.find("station_name") != std::string::npos;
    });
    ASSERT_NE(script, log.end());
    EXPECT_EQ(script->path,
              "/otn/resources/js/framework/station_name_new_v" + sim.StationListVersion() + ".js");
    EXPECT_EQ(script->query, "");

    TicketClient restarted(sim.BaseUrl(), jar);
    // Must succeed, or the checks below would read the built-in table instead of the kept one.
    ASSERT_TRUE(restarted.UseKeptStationTable(folder()));
    const std::vector<StationRecord> stations = restarted.Stations();
    // Works only for codes that are in the table, because the iterator is dereferenced without a
    // look at the end.
    const auto find = [&](const std::string& telecode) {
        return *std::find_if(stations.begin(), stations.end(),
                             [&](const StationRecord& s) { return s.telecode == telecode; });
    };
    const StationRecord added = find("ZZA");
    EXPECT_EQ(added.name, "上海东");
    EXPECT_EQ(added.cityName, "上海");
    EXPECT_EQ(added.cityCode.size(), 4u);
    // City codes are compared with each other and not with fixed values: two Shanghai stations
    // share one, and a Beijing station has a different one.
    EXPECT_EQ(added.cityCode, find("AOH").cityCode) << "上海虹桥 is of the same city";
    EXPECT_NE(added.cityCode, find("VNP").cityCode);
    EXPECT_EQ(find("VNP").cityName, "北京");
}

// A list in another encoding is refused like a broken one, and the kept list stays in use.
TEST_F(StationListTest, AListInGbkIsRefused) {
    ASSERT_EQ(Refresh(), StationListRefresh::Updated);
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    // Changes only the encoding. The same renamed list is accepted further down as soon as this is
    // switched off again.
    sim.SetStationListInGbk(true);
    EXPECT_EQ(Refresh(), StationListRefresh::Refused);
    EXPECT_EQ(NameAfterRestart("VNP"), "北京南");
    sim.SetStationListInGbk(false);
    EXPECT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(NameAfterRestart("VNP"), "北京大兴南");
}

// Two services seen from one home each keep their own list; the demo keeps its own apart from
// the program's.
TEST(KeptStationLists, EachServiceKeepsItsOwn) {
    QTemporaryDir home;
    // Remembered so that the end of the test can put it back. A null value means the variable was
    // not set, which differs from set but empty.
    const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
    // Set before the first folder is worked out, so the lists land in the temporary home and not
    // in the user's own cache.
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    Simulator first;
    Simulator second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    SetTransportOptions({.caFile = first.CaFile()});
    first.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    second.SetStationListForm(StationListForm::kCurrent);
    second.PutStation("VNP", "北京南站", "beijingnanzhan", "bjnz");
    second.PutStation("ZZA", "上海东", "shanghaidong", "shd");
    CookieJar jar;
    // Starts a new client for every lookup, so the name comes from the folder of that service and
    // not from a table loaded earlier. An empty string means the station is not in the list.
    const auto nameIn = [&](const Simulator& sim, const std::string& telecode) {
        TicketClient client(sim.BaseUrl(), jar);
        const std::string folder = KeptStationListFolder(sim.BaseUrl(), false);
        EXPECT_TRUE(client.UseKeptStationTable(folder)) << folder;
        for (const StationRecord& station : client.Stations()) {
            if (station.telecode == telecode) {
                return station.name;
            }
        }
        return std::string();
    };
    for (const Simulator* sim : {&first, &second}) {
        TicketClient client(sim->BaseUrl(), jar);
        ASSERT_EQ(RefreshStationsInUse(client, KeptStationListFolder(sim->BaseUrl(), false)),
                  StationListRefresh::Updated);
    }
    EXPECT_EQ(nameIn(first, "VNP"), "北京大兴南");
    EXPECT_EQ(nameIn(second, "VNP"), "北京南站");
    // The station added to the second service must not show up in the first one's list.
    EXPECT_EQ(nameIn(first, "ZZA"), "");
    EXPECT_EQ(nameIn(second, "ZZA"), "上海东");
    // The older, lower version of the first service is still current for it.
    TicketClient again(first.BaseUrl(), jar);
    EXPECT_EQ(RefreshStationsInUse(again, KeptStationListFolder(first.BaseUrl(), false)),
              StationListRefresh::Current);

    // The flag selects the demo folder, whose path has no host in it, while the program's folder
    // ends in the host name of the service.
    const std::string demo = KeptStationListFolder(first.BaseUrl(), true);
    const std::string program = (home.path() + "/cache/lunvex/").toStdString();
    EXPECT_EQ(demo, (home.path() + "/cache/lunvex-demo/stations").toStdString());
    EXPECT_TRUE(KeptStationListFolder(first.BaseUrl(), false).starts_with(program));
    EXPECT_EQ(KeptStationListFolder("https://kyfw.12306.cn", false),
              program + "stations/kyfw.12306.cn");
    // The host becomes part of a path, so dots in it must not lead out of the cache folder.
    EXPECT_EQ(KeptStationListFolder("https://../..:8443", false).find(".."), std::string::npos);
    // An unset variable has to be removed again; writing back an empty value would leave it set.
    if (cacheBefore.isNull()) {
        qunsetenv("XDG_CACHE_HOME");
    } else {
        qputenv("XDG_CACHE_HOME", cacheBefore);
    }
}

TEST(StationListScript, ReadsEitherFormAndRefusesWhatIsMostlyUnreadable) {
    // The text between the quotes is split at each @, and the entries are joined by CR LF with
    // none after the last.
    EXPECT_EQ(StationTableOfScript("var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0"
                                   "@bjd|北京东|BOP|beijingdong|bjd|1';"),
              "bjb|北京北|VAP|beijingbei|bjb|0\r\nbjd|北京东|BOP|beijingdong|bjd|1");
    // The middle entry has four fields and is dropped. Two of three entries are readable, which is
    // enough for the list to be accepted.
    EXPECT_EQ(
        StationTableOfScript("var station_names ='@bjx|北京西|BXP|beijingxi|bjx|5|0357|北京|||"
                             "@bad|坏|BAD|huai"
                             "@shh|上海|SHH|shanghai|sh|6|0262|上海|||';"),
        "bjx|北京西|BXP|beijingxi|bjx|5|0357|北京|||\r\nshh|上海|SHH|shanghai|sh|6|0262|上海|||")
        << "the broken entry is left out";
    // Written as byte escapes so that this source file itself stays UTF-8. The entry has its six
    // fields, so the count of fields is not what gets it refused.
    const std::string gbk =
        "var station_names ='@bjb|\xb1\xb1\xbe\xa9\xb1\xb1|VAP|beijingbei|bjb|0';";
    // In order: no text, an empty list, five fields instead of six, a missing closing quote, a
    // page instead of a script, and GBK bytes. In the next one all entries have six fields, but
    // two of the three names are not Chinese; in the last only one entry of four is whole.
    for (const std::string& unreadable :
         {std::string(), std::string("var station_names ='';"),
          std::string("var station_names ='@bjb|北京北|VAP|beijingbei|bjb';"),
          std::string("var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0"),
          std::string("<html>busy</html>"), gbk,
          std::string("var station_names ='@a|x|A|a|a|0@b|北京北|B|b|b|1@c|c|C|c|c|2';"),
          std::string("var station_names ='@bjb|北京北|VAP|b|b|0@x|y@x|y@x|y';")}) {
        EXPECT_FALSE(StationTableOfScript(unreadable)) << unreadable;
    }
    struct Page {
        const char* name;
        const char* html;
        const char* path;
        const char* version;
    };
    // The version is read from the station_version parameter or from the _v part of the file name.
    // The relative address resolves from the query page /otn/leftTicket/init, so ../resources
    // becomes /otn/resources. For another host only the path is kept and the host is dropped.
    const Page pages[] = {
        {"classic",
         "<script src=\"/otn/resources/js/framework/station_name.js?station_version=1.9053\" "
         "type=\"text/javascript\">",
         "/otn/resources/js/framework/station_name.js?station_version=1.9053", "1.9053"},
        {"current",
         "<script type=\"text/javascript\" "
         "src=\"/otn/resources/js/framework/station_name_new_v10091.js\"></script>",
         "/otn/resources/js/framework/station_name_new_v10091.js", "10091"},
        {"relative", "<script src='../resources/js/framework/station_name_v2.js'>",
         "/otn/resources/js/framework/station_name_v2.js", "2"},
        {"another host", "<script src=\"https://elsewhere/js/station_name.js?station_version=3\">",
         "/js/station_name.js?station_version=3", "3"},
    };
    for (const Page& page : pages) {
        const std::optional<StationScript> script = StationScriptOf(page.html);
        ASSERT_TRUE(script) << page.name;
        EXPECT_EQ(script->path, page.path) << page.name;
        EXPECT_EQ(script->version, page.version) << page.name;
    }
    // A script address without a version counts as no script, just like a page without one.
    for (const char* none : {"<html></html>", "<script src=\"/js/station_name.js\">"}) {
        EXPECT_FALSE(StationScriptOf(none)) << none;
    }
    // With nothing kept, whatever version is offered is newer. The current form's 10091 ranks
    // above the classic 1.9053, so a change of form counts as an update. An equal, lower or empty
    // version is never newer, so the kept list is not replaced by an older one.
    EXPECT_TRUE(IsNewerStationListVersion("1.9053", ""));
    EXPECT_TRUE(IsNewerStationListVersion("1.9101", "1.9053"));
    EXPECT_TRUE(IsNewerStationListVersion("10091", "1.9053"));
    EXPECT_FALSE(IsNewerStationListVersion("1.9053", "1.9053"));
    EXPECT_FALSE(IsNewerStationListVersion("1.9001", "1.9053"));
    EXPECT_FALSE(IsNewerStationListVersion("", "1.9053"));
}

}  // namespace
}  // namespace lunvex::sim::testing
