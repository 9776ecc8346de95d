#pragma once
// The real client against a simulator of its own (port 0, the process's loopback certificate):
// the fixture the client's request tests and the simulator's tests share. A test suite names its
// account and its trains; the fixture starts the simulator, points the transport and the client
// at it, and signs the account in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/ServiceOutcome.h"
#include "support/TestDate.h"

namespace lunvex::testing {

class SimulatedClient : public ::testing::Test {
protected:
    struct Account {
        std::string userName;
        std::string password;
        std::vector<sim::Passenger> passengers;
    };

    // `daysAhead`: the fixture's travel day, counted from the simulator's today.
    SimulatedClient(Account account, int daysAhead)
        : account_(std::move(account)), daysAhead_(daysAhead) {}

    void SetUp() override {
        ASSERT_TRUE(sim.Start());
        SetTransportOptions(
            {.caFile = sim.CaFile(), .connectTimeoutMs = 5000, .stallTimeoutMs = 5000});
        client = std::make_unique<TicketClient>(sim.BaseUrl(), jar);
        sim.AddAccount(account_.userName, account_.password, account_.passengers);
        date = sim.DateFromToday(daysAhead_);
        travelDate = TestDate(date);
    }

    // The account's sign-in through the client: the captcha, its right answer, the login.
    void SignInAccount() {
        ASSERT_FALSE(client->FetchCaptcha().empty());
        const std::string answer = sim.CorrectCaptchaAnswer(jar.Text());
        ASSERT_FALSE(answer.empty());
        std::string message;
        ASSERT_TRUE(Succeeded(client->Login(account_.userName, account_.password, answer), message))
            << message;
    }

    sim::Simulator sim;
    CookieJar jar;
    std::unique_ptr<TicketClient> client;
    std::string date;  // the travel day as the simulator and the wire write it
    TravelDate travelDate{};

private:
    Account account_;
    int daysAhead_;
};

}  // namespace lunvex::testing
