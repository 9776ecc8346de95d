// The exchange through a proxy: the service's certificate is checked end to end through the
// tunnel, the proxy is asked with the user's credentials, and the environment's proxy is used
// or ignored as set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SimFixture.h"
#include "support/ConnectProxy.h"

namespace lunvex::sim::testing {
namespace {

class ThroughProxy : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_TRUE(proxy.Start());
        for (const char* name :
             {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            unsetenv(name);
        }
    }
    void TearDown() override {
        unsetenv("https_proxy");
        SetTransportOptions({});
    }

    void Use(std::string proxyUrl, bool environmentProxy, std::string caFile) {
        SetTransportOptions({.caFile = std::move(caFile),
                             .connectTimeoutMs = 5000,
                             .stallTimeoutMs = 5000,
                             .proxy = std::move(proxyUrl),
                             .environmentProxy = environmentProxy});
    }

    HttpReply CheckUser() {
        return HttpExchange({.url = sim.BaseUrl() + "/otn/login/checkUser",
                             .method = "POST",
                             .body = "_json_att=",
                             .headers = XhrHeaders(sim.BaseUrl())});
    }

    std::string Target() const { return sim.BaseUrl().substr(std::string("https://").size()); }

    lunvex::testing::ConnectProxy proxy;
};

TEST_F(ThroughProxy, TheServiceIsReachedThroughTheTunnelAndItsCertificateChecked) {
    const std::string withUser =
        "http://traveller:s3cret@127.0.0.1:" + std::to_string(proxy.Port());
    Use(withUser, true, sim.CaFile());
    const HttpReply reply = CheckUser();
    EXPECT_EQ(reply.failure, TransferFailure::None);
    EXPECT_NE(reply.body.find("\"flag\""), std::string::npos) << reply.body;
    std::vector<lunvex::testing::SeenConnect> seen = proxy.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, Target());
    EXPECT_EQ(seen[0].authorization, "Basic dHJhdmVsbGVyOnMzY3JldA==");  // traveller:s3cret

    // The simulator's certificate not trusted: the tunnel is made, TLS inside it fails.
    Use(proxy.Url(), true, "");
    EXPECT_EQ(CheckUser().failure, TransferFailure::CertificateNotTrusted);
    seen = proxy.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, Target());
    EXPECT_EQ(seen[1].authorization, "");
}

TEST_F(ThroughProxy, TheEnvironmentsProxyIsUsedUnlessTurnedOff) {
    setenv("https_proxy", proxy.Url().c_str(), 1);
    Use("", false, sim.CaFile());
    ASSERT_EQ(CheckUser().failure, TransferFailure::None);
    EXPECT_TRUE(proxy.Seen().empty()) << "the reply came straight from the service";

    Use("", true, sim.CaFile());
    ASSERT_EQ(CheckUser().failure, TransferFailure::None);
    ASSERT_EQ(proxy.Seen().size(), 1u);
    EXPECT_EQ(proxy.Seen()[0].target, Target());
}

}  // namespace
}  // namespace lunvex::sim::testing
