/*
 * Starts a local ticket service for a test and drives the client through sign-in, query and
 * ordering against it. The fixture's set-up must run first, because the client takes its address
 * and CA file from the started simulator. A test then signs in, queries a train and hands that
 * record to an order attempt, which carries the query's values from step to step. Client, raw
 * exchanges and captcha lookup share one cookie jar, so they all act in the same session.
 */
#pragma once
// A simulator on port 0 with one account and two trains, the real client pointed at it, and
// the steps of one order attempt.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HeaderBlocks.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"

namespace lunvex::sim::testing {

inline const std::string UserName = "旅客01";
// The `&`, `=` and space would split or change a form field unless the client encodes them, so a
// successful login covers that too.
inline const std::string Password = "pa&ss=1 2";

// The first entry is the default passenger of an attempt, so its position matters. The second has
// an empty sex code and no mobile, and the third is a student.
inline std::vector<Passenger> AccountPassengers() {
    return {
        {.name = "张三", .sexCode = "M", .idNo = "110101199001011234", .mobile = "13800000001"},
        {.name = "王五", .sexCode = "", .idNo = "110101199001015678"},
        {.name = "李小四",
         .sexCode = "F",
         .idNo = "110101200202023456",
         .type = "3",
         .typeName = "学生",
         .email = "li@example.com"},
    };
}

inline TrainSpec G101() {
    return {.code = "G101",
            .departTime = "06:44",
            .arriveTime = "12:38",
            .duration = "05:54",
            .locationCode = "P2",
            .seats = {{"9", "无"}, {"M", "12"}, {"O", "有"}, {"W", "--"}}};
}

// Arrives the next day: 19:33 plus 15:33 is 35:06, shown as 11:06.
inline TrainSpec T109() {
    return {.code = "T109",
            .departTime = "19:33",
            .arriveTime = "11:06",
            .duration = "15:33",
            .locationCode = "P1",
            .seats = {{"4", "3"}, {"3", "有"}, {"1", "无"}, {"W", "88"}}};
}

// What one order attempt needs from the query and the passenger.
struct AttemptInput {
    TrainRecord train;
    std::string seatType = "O";
    std::string ticketType = "1";
    Passenger passenger = AccountPassengers()[0];
    // These names are sent as they stand and are not derived from `train`; an attempt on a train
    // between other stations has to set them too.
    std::string fromName = "北京南";
    std::string toName = "上海虹桥";
};

// The order steps in the engine's order; "成功" or "<step>: <answer>".
inline std::string PlaceOrder(TicketClient& client, Simulator& sim, const std::string& date,
                              const AttemptInput& in, int polls, std::string& orderId,
                              std::string& token) {
    std::string result;
    if ((result = client.CheckUser()) != "成功") {
        return "CheckUser: " + result;
    }
    // The secret string comes from the ticket query, so `in.train` must be a queried record, not a
    // default one.
    result = client.SubmitOrderRequest(in.train.secretStr, date, sim.DateFromToday(0), "ADULT",
                                       in.fromName, in.toName);
    if (result != "成功") {
        return "SubmitOrderRequest: " + result;
    }
    std::string leftTicketStr;
    std::string pageDate;
    std::string keyCheck;
    // Fills the token and the values that the later steps send back, so it has to come before
    // them.
    if ((result = client.LoadBookingPage(token, leftTicketStr, pageDate, keyCheck)) != "成功") {
        return "LoadBookingPage: " + result;
    }
    std::string ticketText;
    std::string oldText;
    const Passenger& p = in.passenger;
    result = client.CheckOrderInfo(in.seatType, in.ticketType, p.name, p.type, p.idTypeCode, p.idNo,
                                   ticketText, oldText, token);
    if (result != "成功") {
        return "CheckOrderInfo: " + result;
    }
    // Sends the query's `leftTicket`, whereas the confirmation below sends the `leftTicketStr`
    // read from the booking page.
    result = client.GetQueueCount(pageDate, in.train.trainNo, in.train.trainCode, in.seatType,
                                  in.train.fromStationCode, in.train.toStationCode,
                                  in.train.leftTicket, "00", token);
    if (result != "成功") {
        return "GetQueueCount: " + result;
    }
    result = client.ConfirmSingleForQueue(ticketText, oldText, "", "00", keyCheck, leftTicketStr,
                                          in.train.locationCode, "", "000", "00", "N", token);
    if (result != "成功") {
        return "ConfirmSingleForQueue: " + result;
    }
    // Asks at most `polls` times without a pause, and stops at the first non-empty order number.
    for (int poll = 0; poll < polls && orderId.empty(); ++poll) {
        orderId = client.QueryOrderWaitTime("dc", token);
    }
    if (orderId.empty()) {
        return "QueryOrderWaitTime: no order number";
    }
    result = client.ResultOrderForDcQueue(orderId, token);
    return result == "成功" ? result : "ResultOrderForDcQueue: " + result;
}

class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // service that did not start.
        ASSERT_TRUE(sim.Start());
        // Set before the client is made, so that its first request already trusts the simulator's
        // certificate.
        SetTransportOptions(
            {.caFile = sim.CaFile(), .connectTimeoutMs = 5000, .stallTimeoutMs = 5000});
        client = std::make_unique<TicketClient>(sim.BaseUrl(), jar);
        sim.AddAccount(UserName, Password, AccountPassengers());
        date = sim.DateFromToday(2);
        sim.AddTrain(date, "VNP", "AOH", G101());
        sim.AddTrain(date, "BJP", "SHH", T109());
    }

    void SignIn() {
        // The captcha must be fetched first: the right answer is looked up by the cookies in the
        // jar. A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(client->FetchCaptcha().empty());
        std::string message;
        ASSERT_TRUE(
            client->Login(UserName, Password, sim.CorrectCaptchaAnswer(jar.Text()), &message))
            << message;
    }

    TrainRecord QueryTrain(const std::string& code, std::string from = "VNP",
                           std::string to = "AOH") {
        TrainRecord train;
        // A failed query is recorded without stopping the test, and the record is returned
        // regardless. T109 needs `BJP` and `SHH` passed, since the defaults are G101's stations.
        EXPECT_EQ(client->QueryTicketsForGrab(false, date, from, to, train, code), "成功");
        return train;
    }

    // A raw form post or GET with the client's XHR header block and the shared jar.
    std::string Exchange(const std::string& path, const std::string& body, bool post = true) {
        return HttpExchange({.url = sim.BaseUrl() + path,
                             .method = post ? "POST" : "",
                             .body = body,
                             .headers = XhrHeaders(sim.BaseUrl())},
                            &jar)
            .body;
    }

    // The order steps in the engine's order; "成功" or "<step>: <answer>".
    std::string Attempt(const AttemptInput& in, int polls = 3) {
        // Leaves the order number and token in the fixture, where a test can read them afterwards.
        return PlaceOrder(*client, sim, date, in, polls, orderId, token);
    }

    // Members are destroyed in reverse order, so the client goes before the jar and simulator it
    // works with; keep it declared after them.
    Simulator sim;
    CookieJar jar;
    std::unique_ptr<TicketClient> client;
    std::string date;
    std::string orderId;
    std::string token;
};

}  // namespace lunvex::sim::testing
