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

class StationListTest : public SimulatorTest {
protected:
    // The name a client started afresh with the kept table gives `telecode`; empty: none.
    std::string NameAfterRestart(const std::string& telecode) {
        TicketClient restarted(sim.BaseUrl(), jar);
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
    std::string folder() const { return dir.path().toStdString() + "/cache"; }

    QTemporaryDir dir;
};

TEST_F(StationListTest, ARenamedStationIsFoundUnderItsNewNameAfterARestart) {
    EXPECT_EQ(NameAfterRestart("VNP"), "北京南");  // nothing kept yet: the built-in table
    EXPECT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(Refresh(), StationListRefresh::Current);
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    sim.PutStation("ZZZ", "新开站", "xinkaizhan", "xkz");
    ASSERT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(ReadKeptStationTable(folder())->version, sim.StationListVersion());
    EXPECT_EQ(NameAfterRestart("VNP"), "北京大兴南");
    EXPECT_EQ(NameAfterRestart("ZZZ"), "新开站");
    EXPECT_EQ(NameAfterRestart("AOH"), "上海虹桥");
}

// The running client takes the newer list as soon as it is kept: the picker finds the new name,
// and a query answered with the new station's code reads it, while a query runs meanwhile.
TEST_F(StationListTest, TheRunningClientUsesANewerListAtOnce) {
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    std::vector<std::string> before;
    client->FindStations("beijingdaxingnan", true, before);
    EXPECT_TRUE(before.empty());
    const auto departureName = [&] {
        std::string from = "VNP";
        std::string to = "AOH";
        std::vector<TrainRecord> trains;
        EXPECT_EQ(client->QueryTickets(false, date, from, to, trains), "成功");
        return trains.empty() ? std::string() : trains.front().fromStationName;
    };
    std::atomic<bool> refreshed{false};
    std::thread querying([&] {
        while (!refreshed) {
            departureName();  // reads the table while it is replaced
        }
    });
    EXPECT_EQ(RefreshStationsInUse(*client, folder()), StationListRefresh::Updated);
    refreshed = true;
    querying.join();
    std::vector<std::string> after;
    client->FindStations("beijingdaxingnan", true, after);
    EXPECT_EQ(after, std::vector<std::string>{"北京大兴南|VNP"});
    EXPECT_EQ(departureName(), "北京大兴南");
}

TEST_F(StationListTest, ABrokenListLeavesTheTableInUse) {
    ASSERT_EQ(Refresh(), StationListRefresh::Updated);
    const std::string keptVersion = ReadKeptStationTable(folder())->version;
    sim.PutStation("VNP", "北京大兴南", "beijingdaxingnan", "bjdxn");
    const std::string scriptPath = "/otn/resources/js/framework/station_name.js";
    for (const FaultKind broken :
         {FaultKind::EmptyBody, FaultKind::TruncatedJson, FaultKind::ServerError}) {
        sim.SetFault(scriptPath, {.kind = broken});
        EXPECT_EQ(Refresh(), StationListRefresh::Refused) << static_cast<int>(broken);
        EXPECT_EQ(ReadKeptStationTable(folder())->version, keptVersion);
        EXPECT_EQ(NameAfterRestart("VNP"), "北京南");
    }
    sim.ClearFaults();
    sim.SetFault("/otn/leftTicket/init", {.kind = FaultKind::ConnectionReset});
    EXPECT_EQ(Refresh(), StationListRefresh::Unreachable);
    sim.ClearFaults();
    EXPECT_EQ(Refresh(), StationListRefresh::Updated);
    EXPECT_EQ(NameAfterRestart("VNP"), "北京大兴南");
}

TEST(StationListScript, ReadsTheServicesScriptAndVersion) {
    EXPECT_EQ(StationTableOfScript("var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0"
                                   "@bjd|北京东|BOP|beijingdong|bjd|1';"),
              "bjb|北京北|VAP|beijingbei|bjb|0\r\nbjd|北京东|BOP|beijingdong|bjd|1");
    for (const char* unreadable :
         {"", "var station_names ='';", "var station_names ='@bjb|北京北|VAP|beijingbei|bjb';",
          "var station_names ='@bjb|北京北|VAP|beijingbei|bjb|0", "<html>busy</html>"}) {
        EXPECT_FALSE(StationTableOfScript(unreadable)) << unreadable;
    }
    EXPECT_EQ(StationListVersionOf("<script src=\"/otn/resources/js/framework/station_name.js?"
                                   "station_version=1.9053\" type=\"text/javascript\">"),
              "1.9053");
    EXPECT_EQ(StationListVersionOf("<html></html>"), "");
    EXPECT_TRUE(IsNewerStationListVersion("1.9053", ""));
    EXPECT_TRUE(IsNewerStationListVersion("1.9101", "1.9053"));
    EXPECT_FALSE(IsNewerStationListVersion("1.9053", "1.9053"));
    EXPECT_FALSE(IsNewerStationListVersion("1.9001", "1.9053"));
    EXPECT_FALSE(IsNewerStationListVersion("", "1.9053"));
}

}  // namespace
}  // namespace lunvex::sim::testing
