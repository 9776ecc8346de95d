// The simulator's replies read with the markers the client uses: the sign-in, the passenger
// list, the remaining-ticket texts, the booking page, the order pipeline and the order lists.
#include <QImage>

#include <algorithm>
#include <chrono>
#include <string>

#include "HttpsFetch.h"
#include "SimFixture.h"
#include "client/OrderListReader.h"
#include "client/PaymentDetails.h"
#include "client/ReplyReaders.h"
#include "client/TrainReplies.h"
#include "sim/service/ServiceClock.h"
#include "util/TextOps.h"

namespace lunvex::sim::testing {
namespace {

TEST_F(SimulatorTest, CaptchaIsAPictureOfEightCellsAndSignsIn) {
    const ByteSet picture = client->FetchCaptcha();
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                                   static_cast<int>(picture.size()), "PNG"));
    EXPECT_EQ(image.width(), 293);
    EXPECT_EQ(image.height(), 190);
    const std::vector<int> cells = sim.CaptchaCells(jar.Text());
    ASSERT_FALSE(cells.empty());
    EXPECT_LE(cells.size(), 3u);

    EXPECT_FALSE(sim.IsSignedIn(jar.Text()));
    std::string message;
    EXPECT_TRUE(
        Succeeded(client->Login(UserName, Password, Simulator::CaptchaAnswerFor(cells)), message))
        << message;
    EXPECT_TRUE(sim.IsSignedIn(jar.Text()));
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
}

// Checks which cookies stay in the client's jar after the sign-in page and the captcha, and that
// the session from the first reply goes out with the second request.
TEST_F(SimulatorTest, SignInCookiesAreSetAsTheServiceSetsThem) {
    const auto fetched = [&] {
        client->FetchCaptcha();
        return sim.RequestLog();
    }();
    // FetchCaptcha makes two requests: index 0 is the sign-in page, index 1 the picture.
    ASSERT_EQ(fetched.size(), 2u);
    // The jar holds the session cookies and none of the deleted ones; the captcha request
    // already sent the session the sign-in page started.
    const std::string cookies = jar.Text();
    for (const char* name :
         {"JSESSIONID=", "BIGipServerotn=", "route=", "current_captcha_type=Z"}) {
        EXPECT_NE(cookies.find(name), std::string::npos) << name << " in " << cookies;
    }
    EXPECT_EQ(cookies.find("deleted"), std::string::npos);
    EXPECT_EQ(cookies.find("_passport_ct"), std::string::npos);
    bool sentSession = false;
    // The log keeps header lines as sent, so the name is matched at the start of the line, in
    // exactly this case.
    for (const std::string& line : fetched[1].headers) {
        sentSession = sentSession || (line.rfind("Cookie:", 0) == 0 &&
                                      line.find("JSESSIONID=") != std::string::npos);
    }
    EXPECT_TRUE(sentSession);
    SignIn();
    EXPECT_EQ(jar.Text().find("JSESSIONID="), cookies.find("JSESSIONID="))
        << "signing in keeps the session of the sign-in page";
}

TEST_F(SimulatorTest, PassengerListHasTheServiceKeysInOrder) {
    SignIn();
    const std::string page = Exchange("/otn/confirmPassenger/initDc", "_json_att=");
    const std::string pageToken = TextBetween(page, "globalRepeatSubmitToken = '", "'");
    ASSERT_EQ(pageToken.size(), 32u);
    const std::string reply =
        HttpExchange({.url = sim.BaseUrl() + "/otn/confirmPassenger/getPassengerDTOs",
                      .method = "POST",
                      .body = "_json_att=&REPEAT_SUBMIT_TOKEN=" + pageToken,
                      .headers = PassengerHeaders(sim.BaseUrl())},
                     &jar)
            .body;
    // One object per passenger; the keys the client reads stand in the service's order, and a
    // passenger of unknown sex has no sex_name key at all.
    const std::vector<std::string> objects =
        SplitText(TextBetween(reply, "\"normal_passengers\":[{", "}]"), "},{");
    ASSERT_EQ(objects.size(), 3u);
    const std::vector<std::string> keys = {"\"passenger_name\":\"",
                                           "\"sex_code\":\"",
                                           "\"sex_name\":\"",
                                           "\"passenger_id_type_code\":\"",
                                           "\"passenger_id_type_name\":\"",
                                           "\"passenger_id_no\":\"",
                                           "\"passenger_type\":\"",
                                           "\"passenger_flag\":\"",
                                           "\"passenger_type_name\":\"",
                                           "\"mobile_no\":\"",
                                           "\"phone_no\":\"",
                                           "\"email\":\""};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        int last = 0;
        for (const std::string& key : keys) {
            const int at = FindText(objects[i], key);
            if (i == 1 && key == "\"sex_name\":\"") {
                EXPECT_EQ(at, -1) << objects[i];
                continue;
            }
            EXPECT_GT(at, last) << key << " in " << objects[i];
            last = at;
        }
    }
    EXPECT_NE(
        objects[0].find(
            R"("passenger_id_type_code":"1","passenger_id_type_name":"二代身份证","passenger_id_no":"110101199001011234","passenger_type":"1")"),
        std::string::npos);
    EXPECT_NE(objects[2].find(R"("mobile_no":"","phone_no":"","email":"li@example.com")"),
              std::string::npos);

    std::vector<PassengerRecord> passengers;
    EXPECT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "成功");
    ASSERT_FALSE(passengers.empty());
    EXPECT_EQ(passengers[0].passenger_name, "张三");
    EXPECT_EQ(passengers[0].sex_name, "男");
    EXPECT_EQ(passengers[0].mobile_no, "13800000001");
}

// The service escapes a quote in a name; the client reads the name whole and the fields after
// it, and the next passenger, stay in their places.
TEST_F(SimulatorTest, APassengerNameWithAQuoteIsReadWhole) {
    sim.AddAccount("quoted", "secret",
                   {{.name = "Anna \"Jo\" Li", .sexCode = "F", .idNo = "E12345678", .mobile = "1"},
                    {.name = "张三\\", .sexCode = "M", .idNo = "110101199001011234"}});
    CookieJar quotedJar;
    TicketClient quoted(sim.BaseUrl(), quotedJar);
    quoted.FetchCaptcha();
    ASSERT_TRUE(quoted.Login("quoted", "secret", sim.CorrectCaptchaAnswer(quotedJar.Text())));
    std::vector<PassengerRecord> passengers;
    ASSERT_EQ(OutcomeInto(quoted.LoadPassengers(), passengers), "成功");
    ASSERT_EQ(passengers.size(), 2u);
    EXPECT_EQ(passengers[0].passenger_name, "Anna \"Jo\" Li");
    EXPECT_EQ(passengers[0].sex_name, "女");
    EXPECT_EQ(passengers[0].passenger_id_no, "E12345678");
    EXPECT_EQ(passengers[0].mobile_no, "1");
    EXPECT_EQ(passengers[1].passenger_name, "张三\\");
    EXPECT_EQ(passengers[1].passenger_id_no, "110101199001011234");
}

TEST_F(SimulatorTest, TrainTextsCarryEachValueAtItsPosition) {
    const Station from{"北京", "BJP"};
    const Station to{"上海", "SHH"};
    std::vector<TrainRecord> trains;
    ASSERT_EQ(OutcomeInto(client->QueryTickets({lunvex::testing::TestDate(date), from, to, false}),
                          trains),
              "成功");
    // Same-city stations: a 北京 to 上海 query lists the 北京南 to 上海虹桥 train too, trains
    // ordered by departure.
    ASSERT_EQ(trains.size(), 2u);
    const TrainRecord& g = trains[0];
    EXPECT_EQ(g.trainCode, "G101");
    EXPECT_EQ(g.trainNo, "240000G10101");
    EXPECT_EQ(g.departTime, "06:44");
    EXPECT_EQ(g.arriveTime, "12:38");
    EXPECT_EQ(g.fromStationCode, "VNP");
    EXPECT_EQ(g.fromStationName, "北京南");
    EXPECT_EQ(g.toStationCode, "AOH");
    EXPECT_EQ(g.duration, "05:54");
    EXPECT_EQ(g.canBuy, "Y");
    EXPECT_EQ(g.locationCode, "P2");
    EXPECT_EQ(g.businessCount, "无");
    EXPECT_EQ(g.firstClassCount, "12");
    EXPECT_EQ(g.secondClassCount, "有");
    EXPECT_EQ(g.noSeatCount, "--");
    EXPECT_EQ(g.hardSeatCount, "");
    EXPECT_FALSE(g.secretStr.empty());
    EXPECT_EQ(g.leftTicket.size() % 10, 0u);
    const TrainRecord& t = trains[1];
    EXPECT_EQ(t.trainCode, "T109");
    EXPECT_EQ(t.softSleeperCount, "3");
    EXPECT_EQ(t.hardSleeperCount, "有");
    EXPECT_EQ(t.hardSeatCount, "无");
    EXPECT_EQ(t.noSeatCount, "88");
    EXPECT_EQ(t.secondClassCount, "");

    const std::string reply =
        HttpExchange(
            {.url = sim.BaseUrl() + "/otn/leftTicket/query?leftTicketDTO.train_date=" + date +
                    "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH"
                    "&purpose_codes=ADULT",
             .headers = TicketQueryHeaders(sim.BaseUrl())},
            &jar)
            .body;
    const std::string first = TextBetween(reply, "\"result\":[\"", "\",\"");
    ASSERT_FALSE(first.empty()) << reply;
    // As today's service's rows: 47 fields, the waitlist flag at 37.
    const std::vector<std::string> fields = SplitText(first, "|");
    EXPECT_EQ(fields.size(), 47u);
    EXPECT_EQ(fields[37], "0");
    EXPECT_FALSE(TrainFromText(first).TakesWaitlist());
    EXPECT_NE(reply.find("\"messages\":\"\""), std::string::npos);
}

TEST_F(SimulatorTest, QueryRefusalsComeAsMessages) {
    struct Case {
        std::string date;
        std::string purpose;
        std::string message;
    };
    const std::vector<Case> cases = {
        {sim.DateFromToday(-1), "ADULT", "选择的查询日期不在预售日期范围内"},
        {sim.DateFromToday(30), "ADULT", "选择的查询日期不在预售日期范围内"},
        {"2020-02-30", "ADULT", "参数错误"},
        {sim.DateFromToday(1), "CHILD", "参数错误"},
    };
    for (const Case& c : cases) {
        const std::string reply =
            HttpExchange({.url = sim.BaseUrl() +
                                 "/otn/leftTicket/query?leftTicketDTO.train_date=" + c.date +
                                 "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH" +
                                 "&purpose_codes=" + c.purpose})
                .body;
        EXPECT_EQ(FirstServiceMessage(reply), c.message) << c.date << " " << c.purpose;
    }
    std::string from = "VNP";
    std::string to = "AOH";
    std::vector<TrainRecord> trains;
    EXPECT_EQ(
        OutcomeInto(
            client->QueryTickets(
                {lunvex::testing::TestDate(sim.DateFromToday(29)), {"", from}, {"", to}, true}),
            trains),
        "成功");
    EXPECT_TRUE(trains.empty());
}

TEST_F(SimulatorTest, BookingPageValuesStandBetweenTheMarkers) {
    SignIn();
    // Before an order request the page carries a token and no train.
    const std::string plain = Exchange("/otn/confirmPassenger/initDc", "_json_att=");
    EXPECT_EQ(TextBetween(plain, "globalRepeatSubmitToken = '", "';").size(), 32u);
    EXPECT_EQ(FindText(plain, "leftTicketStr':'"), -1);
    EXPECT_NE(FindText(plain, "ticketInfoForPassengerForm=null;"), -1);

    const TrainRecord train = QueryTrain("G101");
    ASSERT_EQ(
        Outcome(client->SubmitOrderRequest(
            {train.secretStr, lunvex::testing::TestDate(date), {"北京南", ""}, {"上海虹桥", ""}})),
        "成功");
    const std::string page = Exchange("/otn/confirmPassenger/initDc", "_json_att=");
    EXPECT_EQ(TextBetween(page, "globalRepeatSubmitToken = '", "';").size(), 32u);
    EXPECT_EQ(TextBetween(page, "leftTicketStr':'", "','"), train.leftTicket);
    const auto day = ServiceClock::ParseDate(date);
    EXPECT_EQ(TextBetween(page, "'train_date':'", "',"),
              std::to_string(ServiceClock::MidnightMillis(*day)));
    EXPECT_EQ(TextBetween(page, "'key_check_isChange':'", "','").size(), 56u);
}

TEST_F(SimulatorTest, OrderPipelineGivesTheOrderNumberAfterTheQueue) {
    SignIn();
    sim.SetWaitPollsBeforeOrderId(2);
    const TrainRecord train = QueryTrain("G101");
    EXPECT_EQ(Attempt({.train = train}, 2), "QueryOrderWaitTime: no order number");
    ASSERT_TRUE(orderId.empty());
    orderId = client->QueryOrderWaitTime(token).value_or("");
    ASSERT_EQ(orderId.size(), 10u);
    EXPECT_EQ(orderId[0], 'E');
    EXPECT_EQ(Outcome(client->ResultOrderForDcQueue(orderId, token)), "成功");

    const std::vector<OrderInfo> orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].sequenceNo, orderId);
    EXPECT_EQ(orders[0].state, "unpaid");
    EXPECT_EQ(orders[0].passengerName, "张三");
    EXPECT_EQ(orders[0].seatType, "O");
    EXPECT_EQ(orders[0].trainDate, date);
    EXPECT_EQ(sim.SeatCount(date, "G101", "O"), "有");
    sim.SetSeatCount(date, "G101", "M", "2");
    orderId.clear();
    sim.PayOrder(orders[0].sequenceNo);
    EXPECT_EQ(Attempt({.train = QueryTrain("G101"), .seatType = "M"}), "成功");
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "1");
}

TEST_F(SimulatorTest, QueueHandsOutTheNumberOfAPaidOrderButNotOfACancelledOne) {
    SignIn();
    sim.SetWaitPollsBeforeOrderId(1);
    EXPECT_EQ(Attempt({.train = QueryTrain("G101")}, 1), "QueryOrderWaitTime: no order number");
    ASSERT_TRUE(sim.PayOrder(sim.Orders(UserName)[0].sequenceNo));
    orderId = client->QueryOrderWaitTime(token).value_or("");
    EXPECT_EQ(orderId, sim.Orders(UserName)[0].sequenceNo);
    EXPECT_EQ(Outcome(client->ResultOrderForDcQueue(orderId, token)), "成功");

    orderId.clear();
    EXPECT_EQ(Attempt({.train = QueryTrain("G101")}, 1), "QueryOrderWaitTime: no order number");
    ASSERT_EQ(Outcome(client->CancelOrder(sim.Orders(UserName)[1].sequenceNo)), "成功");
    EXPECT_EQ(client->QueryOrderWaitTime(token).value_or(""), "");
}

TEST_F(SimulatorTest, UnfinishedOrderReadsAsAnOrderRecord) {
    SignIn();
    EXPECT_TRUE(Unfinished().tickets.empty());
    ASSERT_EQ(Attempt({.train = QueryTrain("T109", "BJP", "SHH"),
                       .seatType = "3",
                       .from = {"北京", "BJP"},
                       .to = {"上海", "SHH"}}),
              "成功");
    const std::vector<OrderRecord> tickets = Unfinished().tickets;
    ASSERT_FALSE(tickets.empty());
    const OrderRecord& order = tickets.front();
    EXPECT_EQ(order.sequence_no, orderId);
    EXPECT_EQ(order.ticket_totalnum, "1");
    EXPECT_EQ(order.cancel_flag, "Y");
    EXPECT_EQ(order.train_no, "240000T10901");
    EXPECT_EQ(order.station_train_code, "T109");
    EXPECT_EQ(order.start_train_date_page, date + " 19:33");
    EXPECT_EQ(order.from_station_name, "北京");
    EXPECT_EQ(order.to_station_name, "上海");
    EXPECT_EQ(order.passenger_name, "张三");
    EXPECT_EQ(order.seat_type_name, "硬卧");
    EXPECT_EQ(order.ticket_type_name, "成人票");
    EXPECT_EQ(order.start_time_page, "19:33");
    EXPECT_EQ(order.arrive_time_page, "11:06");
    EXPECT_FALSE(order.coach_name.empty());
    EXPECT_FALSE(order.seat_name.empty());
    EXPECT_FALSE(order.str_ticket_price_page.empty());
    const auto ordered = ServiceClock::ParseDateTime(order.order_date);
    const auto deadline = ServiceClock::ParseDateTime(order.lose_time);
    ASSERT_TRUE(ordered && deadline) << order.order_date << " / " << order.lose_time;
    EXPECT_EQ(*deadline - *ordered, std::chrono::minutes(30));
}

// The page a browser opens to pay: only for a signed-in session, listing the account's unpaid
// orders with the amount and deadline that the order list gives.
TEST_F(SimulatorTest, UnfinishedOrderPageListsTheUnpaidOrdersOfTheSignedInAccount) {
    const std::string pageUrl = UnfinishedOrderPageUrl(sim.BaseUrl());
    const Fetched anonymous = Fetch(sim.CaFile(), {.url = pageUrl});
    EXPECT_EQ(anonymous.status, 302);
    EXPECT_NE(std::find(anonymous.headerLines.begin(), anonymous.headerLines.end(),
                        "Location: " + sim.BaseUrl() + "/otn/login/init"),
              anonymous.headerLines.end());

    SignIn();
    EXPECT_NE(Fetch(sim.CaFile(), {.url = pageUrl, .cookies = jar.Text()}).body.find("没有未完成"),
              std::string::npos);
    CompletedOrderSpec spec;
    spec.passenger = AccountPassengers()[0];
    spec.fellowPassengers = {AccountPassengers()[1]};
    spec.trainDate = date;
    const std::string number = sim.AddUnpaidOrder(UserName, spec);
    const UnfinishedOrderList unfinished = Unfinished();
    const PaymentDetails details = unfinished.payment;
    EXPECT_EQ(details.sequenceNo, number);
    EXPECT_EQ(details.deadline, sim.Orders(UserName)[0].loseTime);
    const std::vector<OrderRecord>& tickets = unfinished.tickets;
    ASSERT_EQ(tickets.size(), 2u);
    const double fare = std::stod(tickets[0].str_ticket_price_page);
    EXPECT_DOUBLE_EQ(std::stod(details.amount), 2 * fare);

    const Fetched page = Fetch(sim.CaFile(), {.url = pageUrl, .cookies = jar.Text()});
    EXPECT_EQ(page.status, 200);
    for (const std::string& shown : {number, details.amount + "元", details.deadline,
                                     std::string("张三、王五"), std::string("G101")}) {
        EXPECT_NE(page.body.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(Fetch(sim.CaFile(), {.url = pageUrl, .post = true, .cookies = jar.Text()}).status,
              405);
}

TEST_F(SimulatorTest, CancelledOrderGivesItsTicketBack) {
    SignIn();
    ASSERT_EQ(Attempt({.train = QueryTrain("G101"), .seatType = "M"}), "成功");
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "11");
    EXPECT_EQ(Outcome(client->CancelOrder(orderId)), "成功");
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "12");
    EXPECT_EQ(sim.Orders(UserName)[0].state, "cancelled");
    EXPECT_TRUE(Unfinished().tickets.empty());
    EXPECT_EQ(client->CancelOrder(orderId).error().kind, ServiceErrorKind::kRefused);
}

TEST_F(SimulatorTest, CancellingASetUpOrderGivesBackNoSeat) {
    SignIn();
    CompletedOrderSpec spec;
    spec.passenger = AccountPassengers()[0];
    spec.trainCode = "G101";
    spec.trainDate = date;
    spec.seatType = "M";
    const std::string number = sim.AddUnpaidOrder(UserName, spec);
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(Outcome(client->CancelOrder(number)), "成功");
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "12");
}

TEST_F(SimulatorTest, UnpaidOrderLapsesAfterThirtyMinutes) {
    SignIn();
    ASSERT_EQ(Attempt({.train = QueryTrain("G101"), .seatType = "M"}), "成功");
    sim.AdvanceClock(std::chrono::minutes(29));
    EXPECT_FALSE(Unfinished().tickets.empty());
    sim.AdvanceClock(std::chrono::minutes(1));
    EXPECT_TRUE(Unfinished().tickets.empty());
    EXPECT_EQ(sim.Orders(UserName)[0].state, "expired");
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "12");
}

TEST_F(SimulatorTest, CompletedOrdersAreListedByOrderDate) {
    SignIn();
    CompletedOrderSpec spec;
    spec.passenger = AccountPassengers()[0];
    spec.trainDate = sim.DateFromToday(-3);
    spec.orderTime = sim.DateFromToday(-10) + " 08:30:00";
    const std::string early = sim.AddCompletedOrder(UserName, spec);
    spec.orderTime = sim.DateFromToday(-5) + " 21:00:00";
    const std::string late = sim.AddCompletedOrder(UserName, spec);
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(late.empty());
    struct Case {
        int from;
        int to;
        std::vector<std::string> listed;
    };
    for (const Case& c : std::vector<Case>{
             {-10, -10, {early}}, {-12, -1, {late, early}}, {-4, 0, {}}, {-5, -5, {late}}}) {
        const std::string reply = Exchange(
            "/otn/queryOrder/queryMyOrder",
            "come_from_flag=my_order&pageIndex=0&pageSize=8&query_where=H&queryStartDate=" +
                sim.DateFromToday(c.from) + "&queryEndDate=" + sim.DateFromToday(c.to) +
                "&queryType=1&sequeue_train_name=");
        std::vector<std::string> listed;
        for (const std::string& piece : SplitText(reply, "{\"sequence_no\":\"")) {
            if (piece.size() >= 10 && piece[0] == 'E') {
                listed.push_back(piece.substr(0, 10));
            }
        }
        EXPECT_EQ(listed, c.listed) << c.from << ".." << c.to << ": " << reply;
        EXPECT_NE(reply.find("\"order_total_number\":\"" + std::to_string(c.listed.size())),
                  std::string::npos);
    }
}

// Start reports a setup it cannot use by returning false. The first simulator has to be running
// while the second asks for its port.
TEST(SimulatorStart, RefusesATakenPortAndUnknownScenarios) {
    Simulator first;
    ASSERT_TRUE(first.Start());
    Simulator second({.port = first.Port()});
    EXPECT_FALSE(second.Start());
    Simulator odd({.scenario = "rush-hour"});
    EXPECT_FALSE(odd.Start());
    Simulator unreadable({.certFile = "/nonexistent/cert.pem", .keyFile = "/nonexistent/key.pem"});
    EXPECT_FALSE(unreadable.Start());
    first.Stop();
    // Stopping a simulator that is already stopped must do no harm.
    first.Stop();
}

}  // namespace
}  // namespace lunvex::sim::testing
