// What the simulator refuses, with the service's messages: requests without a signed-in
// session, wrong captcha answers and passwords, stale or foreign booking keys and page tokens,
// seat classes without tickets, a second unpaid order and someone else's order.
#include <functional>

#include "SimFixture.h"
#include "client/ReplyReaders.h"
#include "sim/service/FormFields.h"
#include "sim/service/ServiceTexts.h"
#include "util/TextOps.h"

namespace lunvex::sim::testing {
namespace {

class Enforcement : public SimulatorTest {
protected:
    using Page = BookingPageValues;

    // Order request and booking page for the train.
    Page Reserve(const TrainRecord& train, const std::string& from = "北京南",
                 const std::string& to = "上海虹桥") {
        EXPECT_EQ(Outcome(client->SubmitOrderRequest(
                      {train.secretStr, lunvex::testing::TestDate(date), {from, ""}, {to, ""}})),
                  "成功");
        const ServiceResult<Page> page = client->LoadBookingPage();
        EXPECT_TRUE(page.has_value());
        return page.value_or(Page{});
    }

    std::string SubmitBody(const std::string& secretStr, const std::string& trainDate,
                           const std::string& from, const std::string& to) {
        // Only the station names are form-encoded. The key and the date go in as given, so callers
        // must pass them ready for a form body.
        return "secretStr=" + secretStr + "&train_date=" + trainDate +
               "&back_train_date=" + sim.DateFromToday(0) +
               "&tour_flag=dc&purpose_codes=ADULT&query_from_station_name=" + FormEncode(from) +
               "&query_to_station_name=" + FormEncode(to) + "&undefined";
    }

    std::string CheckBody(const std::string& ticket, const std::string& old,
                          const std::string& pageToken) {
        // The "_" behind oldPassengerStr is added here, so callers join several records with "_"
        // but leave out the final one.
        return "cancel_flag=2&bed_level_order_num=000000000000000000000000000000"
               "&passengerTicketStr=" +
               FormEncode(ticket) + "&oldPassengerStr=" + FormEncode(old) +
               "_&tour_flag=dc&randCode=&whatsSelect=1&_json_att=&REPEAT_SUBMIT_TOKEN=" + pageToken;
    }

    // Reads the order check's own refusals, which stand in errMsg; a missing sign-in is read with
    // FirstServiceMessage instead.
    std::string ErrMsg(const std::string& reply) { return TextBetween(reply, "errMsg\":\"", "\""); }
};

TEST_F(Enforcement, EveryAccountEndpointWantsASignedInSession) {
    struct Case {
        std::string path;
        std::string body;
        bool post = true;
    };
    const std::vector<Case> cases = {
        {"/otn/confirmPassenger/getPassengerDTOs", "_json_att=&REPEAT_SUBMIT_TOKEN="},
        {"/otn/leftTicket/submitOrderRequest", SubmitBody("x", date, "北京南", "上海虹桥")},
        {"/otn/confirmPassenger/checkOrderInfo", CheckBody("O,0,1,张三,1,1,,N", "张三,1,1,1", "")},
        {"/otn/confirmPassenger/getQueueCount", "train_date=&train_no=&REPEAT_SUBMIT_TOKEN="},
        {"/otn/confirmPassenger/confirmSingleForQueue", "passengerTicketStr=&REPEAT_SUBMIT_TOKEN="},
        {"/otn/confirmPassenger/queryOrderWaitTime",
         "random=1515974400007&tourFlag=dc&_json_att=&REPEAT_SUBMIT_TOKEN=", false},
        {"/otn/confirmPassenger/resultOrderForDcQueue", "orderSequence_no=E1&REPEAT_SUBMIT_TOKEN="},
        {"/otn/queryOrder/queryMyOrderNoComplete", "_json_att="},
        {"/otn/queryOrder/cancelNoCompleteMyOrder", "sequence_no=E1&cancel_flag=cancel_order"},
        {"/otn/queryOrder/queryMyOrder",
         "come_from_flag=my_order&pageIndex=0&pageSize=8&query_where=H&queryStartDate=" + date +
             "&queryEndDate=" + date + "&queryType=1&sequeue_train_name="},
    };
    for (const Case& c : cases) {
        const std::string reply =
            c.post ? Exchange(c.path, c.body) : Exchange(c.path + "?" + c.body, "", false);
        EXPECT_EQ(FirstServiceMessage(reply), texts::NotSignedIn) << c.path << ": " << reply;
        EXPECT_EQ(reply.find("\"status\":true"), std::string::npos) << c.path;
    }
    EXPECT_NE(client->CheckSession(), SessionState::kSignedIn);
    // The booking page sends a session without a user to the sign-in page.
    const std::string page = Exchange("/otn/confirmPassenger/initDc", "_json_att=");
    EXPECT_NE(page.find("中国铁路客户服务中心-登录"), std::string::npos);
    EXPECT_EQ(page.find("globalRepeatSubmitToken"), std::string::npos);
}

TEST_F(Enforcement, SignedInStateLivesOnlyInTheSession) {
    SignIn();
    const std::string cookies = jar.Text();
    std::string withoutSession;
    for (const std::string& entry : SplitText(cookies, "; ")) {
        if (entry.rfind("JSESSIONID=", 0) != 0) {
            withoutSession += (withoutSession.empty() ? "" : "; ") + entry;
        }
    }
    CookieJar other(withoutSession);
    TicketClient stranger(sim.BaseUrl(), other);
    EXPECT_NE(stranger.CheckSession(), SessionState::kSignedIn);
    CookieJar copy(cookies);
    TicketClient twin(sim.BaseUrl(), copy);
    EXPECT_EQ(twin.CheckSession(), SessionState::kSignedIn);
}

// A session is gone after its idle time (every request keeps it alive) or when a test ends it;
// the user check then answers flag false, which the client reads apart from no answer.
TEST_F(Enforcement, ASessionEndsWhenIdleOrEndedAndTheUserCheckSaysSo) {
    using std::chrono::minutes;
    SignIn();
    sim.AdvanceClock(minutes(29));
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
    sim.AdvanceClock(minutes(29));  // idle 29 minutes again: the check kept it alive
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
    sim.AdvanceClock(minutes(30));
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedOut);
    EXPECT_NE(client->CheckSession(), SessionState::kSignedIn);
    EXPECT_FALSE(sim.IsSignedIn(jar.Text()));
    EXPECT_EQ(Outcome(client->SubmitOrderRequest({QueryTrain("G101").secretStr,
                                                  lunvex::testing::TestDate(date),
                                                  {"北京南", ""},
                                                  {"上海虹桥", ""}})),
              texts::NotSignedIn);

    sim.SetSessionIdleLimit(minutes(5));
    SignIn();
    sim.AdvanceClock(minutes(4));
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
    sim.AdvanceClock(minutes(5));
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedOut);

    SignIn();
    EXPECT_TRUE(sim.EndSession(jar.Text()));
    EXPECT_FALSE(sim.EndSession(jar.Text()));  // already gone
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedOut);

    SignIn();
    sim.SetFault("/otn/login/checkUser", {.kind = FaultKind::ServerError, .times = 1});
    EXPECT_EQ(client->CheckSession(), SessionState::kUnknown);
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
}

TEST_F(Enforcement, CaptchaAcceptsExactlyTheRightCells) {
    const std::vector<std::function<std::string(const std::vector<int>&)>> wrongAnswers = {
        [](const std::vector<int>& right) {  // one cell more
            for (int cell = 1; cell <= 8; ++cell) {
                if (std::find(right.begin(), right.end(), cell) == right.end()) {
                    std::vector<int> more = right;
                    more.push_back(cell);
                    return Simulator::CaptchaAnswerFor(more);
                }
            }
            return std::string();
        },
        [](const std::vector<int>& right) {  // one cell missing, or another cell
            return Simulator::CaptchaAnswerFor(
                right.size() > 1 ? std::vector<int>(right.begin() + 1, right.end())
                                 : std::vector<int>{right[0] % 8 + 1});
        },
        [](const std::vector<int>& right) {  // a point outside the picture's cells
            return Simulator::CaptchaAnswerFor(right) + ",150,170";
        },
        [](const std::vector<int>&) { return std::string(); },
        [](const std::vector<int>& right) {  // not numbers
            return Simulator::CaptchaAnswerFor(right) + ",a,b";
        },
    };
    for (const auto& wrong : wrongAnswers) {
        client->FetchCaptcha();
        const std::vector<int> right = sim.CaptchaCells(jar.Text());
        std::string message;
        EXPECT_FALSE(Succeeded(client->Login(UserName, Password, wrong(right)), message));
        EXPECT_EQ(message, "验证码错误");
        // A refused answer spends the picture: the right answer no longer opens it.
        EXPECT_FALSE(Succeeded(
            client->Login(UserName, Password, Simulator::CaptchaAnswerFor(right)), message));
        EXPECT_TRUE(sim.CaptchaCells(jar.Text()).empty());
    }
    // Other points inside the right cells do as well as the fixed ones.
    client->FetchCaptcha();
    std::string answer;
    for (const int cell : sim.CaptchaCells(jar.Text())) {
        const int column = (cell - 1) % 4;
        const int row = (cell - 1) / 4;
        answer += (answer.empty() ? "" : ",") + std::to_string(10 + column * 73) + "," +
                  std::to_string(70 + row * 80);
    }
    std::string message;
    EXPECT_TRUE(Succeeded(client->Login(UserName, Password, answer), message)) << message;
}

TEST_F(Enforcement, LoginWithoutACheckedCaptchaIsRefused) {
    client->FetchCaptcha();
    const std::string answer = sim.CorrectCaptchaAnswer(jar.Text());
    // Posts the sign-in request alone. Even the right answer in randCode does not count unless an
    // earlier request had it checked.
    const std::string reply =
        Exchange("/otn/login/loginAysnSuggest", "loginUserDTO.user_name=" + FormEncode(UserName) +
                                                    "&userDTO.password=" + FormEncode(Password) +
                                                    "&randCode=" + answer);
    EXPECT_EQ(FirstServiceMessage(reply), texts::CaptchaNotChecked);
    EXPECT_FALSE(sim.IsSignedIn(jar.Text()));
}

TEST_F(Enforcement, WrongPasswordsCountDownThenLockTheAccount) {
    const auto tryPassword = [&](const std::string& password) {
        client->FetchCaptcha();
        std::string message = "untouched";
        const bool opened = Succeeded(
            client->Login(UserName, password, sim.CorrectCaptchaAnswer(jar.Text())), message);
        return opened ? std::string("signed in") : message;
    };
    const std::vector<std::pair<std::string, std::string>> attempts = {
        {"wrong", texts::WrongPassword(4)}, {"wrong", texts::WrongPassword(3)},
        {"wrong", texts::WrongPassword(2)}, {"wrong", texts::WrongPassword(1)},
        {"wrong", texts::AccountLocked},    {Password, texts::AccountLocked},
    };
    for (const auto& [password, expected] : attempts) {
        EXPECT_EQ(tryPassword(password), expected);
    }
    sim.AdvanceClock(std::chrono::minutes(21));
    EXPECT_EQ(tryPassword(Password), "signed in");

    CookieJar otherJar;
    TicketClient other(sim.BaseUrl(), otherJar);
    other.FetchCaptcha();
    std::string message;
    EXPECT_FALSE(Succeeded(
        other.Login("nobody", Password, sim.CorrectCaptchaAnswer(otherJar.Text())), message));
    EXPECT_EQ(message, texts::UnknownUser);
}

TEST_F(Enforcement, BookingKeysMustBeFreshAndMatchTheRequest) {
    sim.SetSessionIdleLimit(std::chrono::hours(2));  // the session outlives the stale key
    SignIn();
    const TrainRecord train = QueryTrain("G101");
    std::string tampered = train.secretStr;
    tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
    struct Case {
        std::string what;
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"altered", SubmitBody(tampered, date, "北京南", "上海虹桥"), texts::StaleBookingKey},
        {"made up", SubmitBody("bm90IGEga2V5", date, "北京南", "上海虹桥"), texts::StaleBookingKey},
        {"another date", SubmitBody(train.secretStr, sim.DateFromToday(3), "北京南", "上海虹桥"),
         texts::ForeignBookingKey},
        {"another station", SubmitBody(train.secretStr, date, "天津", "上海虹桥"),
         texts::ForeignBookingKey},
        {"same city", SubmitBody(train.secretStr, date, "北京", "上海"), ""},
    };
    for (const Case& c : cases) {
        const std::string reply = Exchange("/otn/leftTicket/submitOrderRequest", c.body);
        EXPECT_EQ(FirstServiceMessage(reply), c.message) << c.what << ": " << reply;
    }
    sim.AdvanceClock(std::chrono::minutes(31));
    EXPECT_EQ(
        Outcome(client->SubmitOrderRequest(
            {train.secretStr, lunvex::testing::TestDate(date), {"北京南", ""}, {"上海虹桥", ""}})),
        texts::StaleBookingKey);
    EXPECT_EQ(Outcome(client->SubmitOrderRequest({QueryTrain("G101").secretStr,
                                                  lunvex::testing::TestDate(date),
                                                  {"北京南", ""},
                                                  {"上海虹桥", ""}})),
              "成功");
}

TEST_F(Enforcement, TrainsNotOnSaleHaveNoKey) {
    SignIn();
    TrainSpec stopped = G101();
    stopped.code = "G9";
    stopped.canBuy = false;
    sim.AddTrain(date, "VNP", "AOH", stopped);
    const TrainRecord train = QueryTrain("G9");
    EXPECT_EQ(train.canBuy, "N");
    EXPECT_EQ(train.secretStr, "");
    EXPECT_NE(
        Outcome(client->SubmitOrderRequest(
            {train.secretStr, lunvex::testing::TestDate(date), {"北京南", ""}, {"上海虹桥", ""}})),
        "成功");
}

TEST_F(Enforcement, OnlyTheLatestBookingPageTokenCounts) {
    SignIn();
    const Page first = Reserve(QueryTrain("G101"));
    const ServiceResult<Page> loaded = client->LoadBookingPage();
    ASSERT_TRUE(loaded.has_value());
    const Page& second = *loaded;
    ASSERT_NE(first.token, second.token);
    const std::string ticket = "O,0,1,张三,1,110101199001011234,,N";
    const std::string old = "张三,1,110101199001011234,1";
    // The two order steps whose answers the client reads from errMsg refuse a stale page there.
    EXPECT_EQ(ErrMsg(Exchange("/otn/confirmPassenger/checkOrderInfo",
                              CheckBody(ticket, old, first.token))),
              texts::StalePage);
    EXPECT_NE(Exchange("/otn/confirmPassenger/checkOrderInfo", CheckBody(ticket, old, second.token))
                  .find("\"submitStatus\":true"),
              std::string::npos);
    const Passenger p = AccountPassengers()[0];
    const ServiceResult<PassengerTexts> checked = client->CheckOrderInfo(
        {"O", {{TicketType::kAdult, p.name, p.type, p.idTypeCode, p.idNo}}, second.token});
    ASSERT_TRUE(checked.has_value());
    // The confirmation wants the page's own check key and ticket text as well.
    const TrainRecord train = QueryTrain("G101");
    Page staleKey = second;
    staleKey.keyCheckIsChange = first.keyCheckIsChange;
    EXPECT_EQ(
        Outcome(client->ConfirmSingleForQueue({*checked, staleKey, train.locationCode, "", {}})),
        texts::StalePage);
    EXPECT_EQ(Outcome(client->ConfirmSingleForQueue({*checked, second, "Q9", "", {}})),
              texts::BadParameters);
    Page staleToken = second;
    staleToken.token = first.token;
    EXPECT_EQ(
        Outcome(client->ConfirmSingleForQueue({*checked, staleToken, train.locationCode, "", {}})),
        texts::StalePage);
    EXPECT_TRUE(sim.Orders(UserName).empty());
}

// Six pieces joined by "_": more passengers than one order takes.
std::string SixTimes(const std::string& piece) {
    std::string text = piece;
    for (int i = 1; i < 6; ++i) {
        text += "_" + piece;
    }
    return text;
}

TEST_F(Enforcement, PassengersMustBeTheAccountsOwn) {
    SignIn();
    // One page serves all rows: the order check neither uses up the token nor places an order, so
    // the rows stay independent even after one that passes.
    const Page page = Reserve(QueryTrain("G101"));
    struct Case {
        std::string ticket;
        std::string old;
        std::string message;
    };
    // Both texts must name the same passengers, each once, all from the account and in one seat
    // class. The third ticket field is the ticket type: 3 is for students, so it passes only for
    // the passenger whose old record ends in 3. An empty message marks a row that is accepted.
    const std::vector<Case> cases = {
        {"O,0,1,赵六,1,110101199001019999,,N", "赵六,1,110101199001019999,1",
         texts::PassengerMismatch},
        {"O,0,1,张三,1,110101199001019999,,N", "张三,1,110101199001019999,1",
         texts::PassengerMismatch},
        {"O,0,3,张三,1,110101199001011234,,N", "张三,1,110101199001011234,1", texts::StudentOnly},
        {"O,0,3,李小四,1,110101200202023456,,N", "李小四,1,110101200202023456,3", ""},
        {"O,0,1,张三,1,110101199001011234,,N", "张三,1,110101199001011234,3",
         texts::PassengerMismatch},
        {"O,0,1,张三,1,110101199001011234,,N_O,0,1,王五,1,110101199001015678,,N",
         "张三,1,110101199001011234,1_王五,1,110101199001015678,1", ""},
        {"O,0,1,张三,1,110101199001011234,,N_O,0,1,王五,1,110101199001015678,,N",
         "张三,1,110101199001011234,1", texts::PassengerMismatch},
        {"O,0,1,张三,1,110101199001011234,,N_O,0,1,张三,1,110101199001011234,,N",
         "张三,1,110101199001011234,1_张三,1,110101199001011234,1", texts::PassengerMismatch},
        {"O,0,1,张三,1,110101199001011234,,N_M,0,1,王五,1,110101199001015678,,N",
         "张三,1,110101199001011234,1_王五,1,110101199001015678,1", texts::PassengerMismatch},
        {"O,0,1,张三,1,110101199001011234,,N_O,0,1,赵六,1,110101199001019999,,N",
         "张三,1,110101199001011234,1_赵六,1,110101199001019999,1", texts::PassengerMismatch},
        {SixTimes("O,0,1,张三,1,110101199001011234,,N"), SixTimes("张三,1,110101199001011234,1"),
         texts::TooManyPassengers},
        {"W,0,1,张三,1,110101199001011234,,N", "张三,1,110101199001011234,1",
         texts::NoSuchSeatClass},
        {"1,0,1,张三,1,110101199001011234,,N", "张三,1,110101199001011234,1",
         texts::NoSuchSeatClass},
    };
    for (const Case& c : cases) {
        const std::string reply = Exchange("/otn/confirmPassenger/checkOrderInfo",
                                           CheckBody(c.ticket, c.old, page.token));
        EXPECT_EQ(ErrMsg(reply), c.message) << c.ticket;
        // Compares two truth values: submitStatus must be true exactly when no message is
        // expected, so a refusal that still reports success fails as well.
        EXPECT_EQ(reply.find("\"submitStatus\":true") != std::string::npos, c.message.empty())
            << c.ticket;
    }
}

TEST_F(Enforcement, ClassesWithoutTicketsAreNotSold) {
    SignIn();
    sim.SetSeatCount(date, "G101", "O", "无");
    // The queue count tells "0" tickets; a train with standing room writes "0,88", which the
    // client reads as an unknown error, a single "0" it lets pass. The confirmation refuses.
    EXPECT_EQ(Attempt({.train = QueryTrain("G101")}),
              std::string("ConfirmSingleForQueue: ") + texts::NoTickets);
    EXPECT_EQ(Attempt({.train = QueryTrain("T109", "BJP", "SHH"),
                       .seatType = "1",
                       .from = {"北京", "BJP"},
                       .to = {"上海", "SHH"}}),
              "GetQueueCount: 未知错误!");
    EXPECT_TRUE(sim.Orders(UserName).empty());
    EXPECT_EQ(sim.SeatCount(date, "G101", "O"), "无");
}

TEST_F(Enforcement, QueueCountChecksTheTrainAndItsDate) {
    SignIn();
    const TrainRecord train = QueryTrain("G101");
    const Page page = Reserve(train);
    const std::string good = TicketClient::MillisToDateText(page.trainDate);
    ASSERT_FALSE(good.empty());
    const std::string dayBefore =
        TicketClient::MillisToDateText(std::to_string(std::stoll(page.trainDate) - 86400000));
    const auto body = [&](const std::string& trainDate, const std::string& trainNo,
                          const std::string& seat, const std::string& leftTicket) {
        return "train_date=" + trainDate + "&train_no=" + trainNo +
               "&stationTrainCode=G101&seatType=" + seat +
               "&fromStationTelecode=VNP&toStationTelecode=AOH&leftTicket=" + leftTicket +
               "&purpose_codes=00&train_location=H2&_json_att=&REPEAT_SUBMIT_TOKEN=" + page.token;
    };
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {body(good, train.trainNo, "O", train.leftTicket), ""},
        {body(dayBefore, train.trainNo, "O", train.leftTicket), texts::WrongTrainDate},
        {body("Mon+Jan+15", train.trainNo, "O", train.leftTicket), texts::WrongTrainDate},
        {body(good, "240000G10201", "O", train.leftTicket), texts::BadParameters},
        {body(good, train.trainNo, "1", train.leftTicket), texts::NoSuchSeatClass},
        {body(good, train.trainNo, "O", "O000010001"), texts::StaleBookingKey},
    };
    for (const Case& c : cases) {
        const std::string reply = Exchange("/otn/confirmPassenger/getQueueCount", c.body);
        EXPECT_EQ(FirstServiceMessage(reply), c.message) << c.body << ": " << reply;
        EXPECT_EQ(ReadQueueCountReply(reply).has_value(), c.message.empty()) << reply;
    }
}

TEST_F(Enforcement, OneUnpaidOrderAtATime) {
    SignIn();
    ASSERT_EQ(Attempt({.train = QueryTrain("G101")}), "成功");
    const std::string answer = Outcome(client->SubmitOrderRequest({QueryTrain("G101").secretStr,
                                                                   lunvex::testing::TestDate(date),
                                                                   {"北京南", ""},
                                                                   {"上海虹桥", ""}}));
    EXPECT_NE(answer.find("您还有未处理的订单"), std::string::npos) << answer;
    ASSERT_TRUE(sim.PayOrder(orderId));
    orderId.clear();
    EXPECT_EQ(Attempt({.train = QueryTrain("G101")}), "成功");
}

// The rule holds the account, whatever the train and date: an unpaid order of G101 today keeps
// any other train and date from being ordered; cancelling it, or paying the next one (as the
// payment page does, through the standalone simulator's /sim/order/pay), lets the next one go.
TEST_F(Enforcement, AnUnpaidOrderHoldsEveryTrainAndDateUntilCancelledOrPaid) {
    const std::string later = sim.DateFromToday(5);
    sim.AddTrain(later, "VNP", "AOH", G101());
    sim.AddTrain(later, "BJP", "SHH", T109());
    const auto input = [&](const std::string& day, const std::string& code) {
        const bool g101 = code == "G101";
        AttemptInput in{.train = client
                                     ->QueryTicketsForGrab({lunvex::testing::TestDate(day),
                                                            {"", g101 ? "VNP" : "BJP"},
                                                            {"", g101 ? "AOH" : "SHH"}},
                                                           code)
                                     .value_or(TrainRecord{}),
                        .seatType = g101 ? "O" : "3"};
        if (!g101) {
            in.from = {"北京", "BJP"};
            in.to = {"上海", "SHH"};
        }
        return in;
    };
    const auto order = [&](const std::string& day, const std::string& code) {
        orderId.clear();
        return PlaceOrder(*client, day, input(day, code), 3, orderId, token);
    };
    SignIn();
    ASSERT_EQ(order(date, "G101"), "成功");
    const std::string first = orderId;
    const std::string held = std::string("SubmitOrderRequest: ") + texts::UnfinishedOrder;
    const struct {
        const char* name;
        std::string day;
        const char* code;
    } others[] = {{"same train, another date", later, "G101"},
                  {"another train, same date", date, "T109"},
                  {"another train and date", later, "T109"}};
    for (const auto& c : others) {
        EXPECT_EQ(order(c.day, c.code), held) << c.name;
    }
    ASSERT_EQ(sim.Orders(UserName).size(), 1u);

    ASSERT_EQ(Outcome(client->CancelOrder(first)), "成功");
    ASSERT_EQ(order(later, "T109"), "成功");
    const std::string second = orderId;
    EXPECT_EQ(order(date, "G101"), held);
    const auto pay = [&](const std::string& number) {
        return HttpExchange({.url = sim.BaseUrl() + "/sim/order/pay?sequenceNo=" + number}).body;
    };
    EXPECT_EQ(pay(second), R"({"paid":true})");
    EXPECT_EQ(pay(second), R"({"paid":false})") << "paid already";
    EXPECT_EQ(pay(first), R"({"paid":false})") << "cancelled";
    EXPECT_EQ(order(later, "G101"), "成功");
    const std::vector<OrderInfo> orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].state, "cancelled");
    EXPECT_EQ(orders[1].state, "paid");
    EXPECT_EQ(orders[2].state, "unpaid");
}

TEST_F(Enforcement, OrdersCanBeCancelledOnlyByTheirAccount) {
    sim.AddAccount("other", "secret", {AccountPassengers()[1]});
    SignIn();
    ASSERT_EQ(Attempt({.train = QueryTrain("G101")}), "成功");
    const std::string mine = orderId;

    CookieJar otherJar;
    TicketClient other(sim.BaseUrl(), otherJar);
    other.FetchCaptcha();
    ASSERT_TRUE(other.Login("other", "secret", sim.CorrectCaptchaAnswer(otherJar.Text())));
    for (const std::string& number : {mine, std::string("E000000000"), std::string()}) {
        const ServiceStatus cancelled = other.CancelOrder(number);
        ASSERT_FALSE(cancelled) << number;
        EXPECT_EQ(cancelled.error().kind, ServiceErrorKind::kRefused) << number;
    }
    EXPECT_TRUE(other.UnfinishedOrders().value_or(UnfinishedOrderList{}).tickets.empty());
    EXPECT_EQ(sim.Orders(UserName)[0].state, "unpaid");
    EXPECT_EQ(Outcome(client->CancelOrder(mine)), "成功");
}

}  // namespace
}  // namespace lunvex::sim::testing
