// The program's one sign-in: which reports of a loss count, what its listeners hear, and that
// many workers finding the session gone at once make one loss.
#include "grab/UserSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/CaseName.h"

namespace lunvex {
namespace {

using Standing = UserSession::Standing;

enum class Step { kSignIn, kReportLost, kForget };

struct SessionCase {
    std::string name;
    Standing start;
    std::vector<Step> steps;
    std::vector<bool> lossCounted;  // ReportLost's answer, one per kReportLost step
    Standing end;
    std::vector<std::pair<Standing, Standing>> heard;  // what a listener hears, in order
};

class UserSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(UserSessionTest, StandingAndChangesHeard) {
    const SessionCase& c = GetParam();
    UserSession session(c.start);
    std::vector<std::pair<Standing, Standing>> heard;
    session.AddListener([&](Standing from, Standing to) { heard.emplace_back(from, to); });
    std::vector<bool> counted;
    for (const Step step : c.steps) {
        switch (step) {
            case Step::kSignIn:
                session.SignIn();
                break;
            case Step::kReportLost:
                counted.push_back(session.ReportLost());
                break;
            case Step::kForget:
                session.Forget();
                break;
        }
    }
    EXPECT_EQ(counted, c.lossCounted);
    EXPECT_EQ(session.Current(), c.end);
    EXPECT_EQ(session.IsSignedIn(), c.end == Standing::kSignedIn);
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Sessions, UserSessionTest,
                         ::testing::Values(SessionCase{"a loss is told once per session",
                                                       Standing::kSignedIn,
                                                       {Step::kReportLost, Step::kReportLost,
                                                        Step::kSignIn, Step::kReportLost},
                                                       {true, false, true},
                                                       Standing::kLost,
                                                       {{Standing::kSignedIn, Standing::kLost},
                                                        {Standing::kLost, Standing::kSignedIn},
                                                        {Standing::kSignedIn, Standing::kLost}}},
                                           SessionCase{"never signed in: a refusal is no loss",
                                                       Standing::kNever,
                                                       {Step::kReportLost},
                                                       {false},
                                                       Standing::kNever,
                                                       {}},
                                           SessionCase{"a second sign-in changes nothing",
                                                       Standing::kNever,
                                                       {Step::kSignIn, Step::kSignIn},
                                                       {},
                                                       Standing::kSignedIn,
                                                       {{Standing::kNever, Standing::kSignedIn}}},
                                           SessionCase{"forgotten: a later refusal is no loss",
                                                       Standing::kSignedIn,
                                                       {Step::kForget, Step::kReportLost},
                                                       {false},
                                                       Standing::kNever,
                                                       {{Standing::kSignedIn, Standing::kNever}}}),
                         testing::NameOfCase{});

TEST(UserSession, ARemovedListenerHearsNothing) {
    UserSession session;
    int heard = 0;
    const int key = session.AddListener([&](Standing, Standing) { ++heard; });
    session.SignIn();
    session.RemoveListener(key);
    session.ReportLost();
    EXPECT_EQ(heard, 1);
}

// Workers that find the session gone together: one of them tells of the loss, the listener
// hears it once.
TEST(UserSession, ManyWorkersReportingAtOnceMakeOneLoss) {
    UserSession session(Standing::kSignedIn);
    std::atomic<int> heard{0};
    session.AddListener([&](Standing, Standing to) {
        if (to == Standing::kLost) {
            ++heard;
        }
    });
    std::atomic<int> counted{0};
    {
        std::vector<std::jthread> workers;
        for (int i = 0; i < 8; ++i) {
            workers.emplace_back([&] {
                for (int report = 0; report < 100; ++report) {
                    if (session.ReportLost()) {
                        ++counted;
                    }
                }
            });
        }
    }
    EXPECT_EQ(counted.load(), 1);
    EXPECT_EQ(heard.load(), 1);
    EXPECT_EQ(session.Current(), Standing::kLost);
}

}  // namespace
}  // namespace lunvex
