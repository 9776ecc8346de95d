/*
 * Takes one ticket order from query to order number against a simulated service and reduces the
 * outcome to a single string. A test signs in, gets a TrainRecord from QueryTrain, puts it into an
 * AttemptInput and hands that to Attempt, which runs PlaceOrder with the fixture's client. Each
 * step feeds the next: the query's secret opens the order, the booking page yields the token, and
 * the checked passenger texts go into the confirmation. The first step that fails ends the order
 * and names itself in the result. The order number and token stay in the fixture, so a test can go
 * on with them afterwards.
 */
#pragma once
// A simulator on port 0 with one account and two trains, the real client pointed at it, and
// the steps of one order attempt.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HeaderBlocks.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/ServiceOutcome.h"
#include "support/SimulatedClient.h"
#include "support/TestDate.h"

namespace lunvex::sim::testing {

inline const std::string UserName = "旅客01";
// The &, = and space have meanings of their own in a form body, so such a value survives a form
// post only when it is escaped.
inline const std::string Password = "pa&ss=1 2";

// The order matters: entry 0 is the default passenger of AttemptInput. The second has an empty sex
// code and no mobile, the third is the student.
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

// The counts cover the different shapes a cell can have: sold out (无), a number, plenty without a
// number (有) and "--".
inline TrainSpec G101() {
    return {.code = "G101",
            .departTime = "06:44",
            .arriveTime = "12:38",
            .duration = "05:54",
            .locationCode = "P2",
            .seats = {{"9", "无"}, {"M", "12"}, {"O", "有"}, {"W", "--"}}};
}

// This train runs past midnight: 19:33 to 24:00 is 4:27, and 11:06 more makes the duration of
// 15:33.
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
    // Comes from a query, since PlaceOrder sends its secret, train number, station codes and
    // leftTicket on to the service.
    TrainRecord train;
    // G101 has this class but T109 does not, so an attempt on T109 must name another.
    std::string seatType = "O";
    TicketType ticketType = TicketType::kAdult;
    Passenger passenger = AccountPassengers()[0];
    lunvex::Station from{"北京南", "VNP"};
    lunvex::Station to{"上海虹桥", "AOH"};
    std::vector<Berth> berths{};  // the berths wished, one per passenger at most
};

using lunvex::testing::Outcome;
using lunvex::testing::OutcomeInto;
using lunvex::testing::Succeeded;

// "成功", or the failing step and the service's words ("<step>: <message>").
template <typename T>
std::string StepSummary(const char* step, const ServiceResult<T>& result) {
    return result ? std::string("成功") : std::string(step) + ": " + result.error().message;
}

// The order steps in the engine's order; "成功" or "<step>: <message>".
inline std::string PlaceOrder(TicketClient& client, const std::string& date, const AttemptInput& in,
                              int polls, std::string& orderId, std::string& token) {
    // Checked before anything is ordered, so an attempt without a session returns with token and
    // orderId untouched.
    if (client.CheckSession() != SessionState::kSignedIn) {
        return "CheckUser: not signed in";
    }
    const ServiceStatus submitted =
        client.SubmitOrderRequest({in.train.secretStr, lunvex::testing::TestDate(date), in.from,
                                   in.to, in.ticketType == TicketType::kStudent});
    if (!submitted) {
        return StepSummary("SubmitOrderRequest", submitted);
    }
    const ServiceResult<BookingPageValues> page = client.LoadBookingPage();
    if (!page) {
        return StepSummary("LoadBookingPage", page);
    }
    // Handed out before the later steps, so the caller has the token even when one of them fails.
    token = page->token;
    const Passenger& p = in.passenger;
    const ServiceResult<PassengerTexts> texts = client.CheckOrderInfo(
        {in.seatType, {{in.ticketType, p.name, p.type, p.idTypeCode, p.idNo}}, token});
    if (!texts) {
        return StepSummary("CheckOrderInfo", texts);
    }
    // The station names come from the input but the codes from the queried train.
    const ServiceStatus counted = client.GetQueueCount({page->trainDate,
                                                        in.train.trainNo,
                                                        in.train.trainCode,
                                                        in.seatType,
                                                        {in.from.name, in.train.fromStationCode},
                                                        {in.to.name, in.train.toStationCode},
                                                        in.train.leftTicket,
                                                        token});
    if (!counted) {
        return StepSummary("GetQueueCount", counted);
    }
    const ServiceStatus confirmed =
        client.ConfirmSingleForQueue({*texts, *page, in.train.locationCode, "", in.berths});
    if (!confirmed) {
        return StepSummary("ConfirmSingleForQueue", confirmed);
    }
    // Asks at most `polls` times without a pause. A failed call and an answer without a number
    // both count as empty, so either leads to another try; with polls 0 the order is confirmed but
    // never asked after.
    for (int poll = 0; poll < polls && orderId.empty(); ++poll) {
        orderId = client.QueryOrderWaitTime(token).value_or("");
    }
    if (orderId.empty()) {
        return "QueryOrderWaitTime: no order number";
    }
    return StepSummary("ResultOrderForDcQueue", client.ResultOrderForDcQueue(orderId, token));
}

class SimulatorTest : public lunvex::testing::SimulatedClient {
protected:
    SimulatorTest() : SimulatedClient({UserName, Password, AccountPassengers()}, 2) {}

    void SetUp() override {
        SimulatedClient::SetUp();
        // G101 runs between the default stations of QueryTrain; a query for T109 has to pass BJP
        // and SHH.
        sim.AddTrain(date, "VNP", "AOH", G101());
        sim.AddTrain(date, "BJP", "SHH", T109());
    }

    void SignIn() { SignInAccount(); }

    TrainRecord QueryTrain(const std::string& code, const std::string& from = "VNP",
                           const std::string& to = "AOH") {
        const ServiceResult<TrainRecord> train = client->QueryTicketsForGrab(
            {lunvex::testing::TestDate(date), {"", from}, {"", to}}, code);
        // A failed query marks the test as failed but does not stop it; the caller goes on with an
        // empty record.
        EXPECT_TRUE(train.has_value()) << (train ? "" : train.error().message);
        return train.value_or(TrainRecord{});
    }

    // The unfinished-order list; an empty one when the service gives none.
    UnfinishedOrderList Unfinished() {
        ServiceResult<UnfinishedOrderList> list = client->UnfinishedOrders();
        EXPECT_TRUE(list.has_value()) << (list ? "" : list.error().message);
        return list.value_or(UnfinishedOrderList{});
    }

    // A raw form post or GET with the client's XHR header block and the shared jar.
    std::string Exchange(const std::string& path, const std::string& body, bool post = true) {
        // Goes around TicketClient but shares its cookies, so the request belongs to the same
        // session. Only the body is returned, not the status.
        return HttpExchange({.url = sim.BaseUrl() + path,
                             .method = post ? "POST" : "",
                             .body = body,
                             .headers = XhrHeaders(sim.BaseUrl())},
                            &jar)
            .body;
    }

    // The order steps in the engine's order; "成功" or "<step>: <answer>".
    std::string Attempt(const AttemptInput& in, int polls = 3) {
        return PlaceOrder(*client, date, in, polls, orderId, token);
    }

    std::string orderId;
    std::string token;
};

}  // namespace lunvex::sim::testing
