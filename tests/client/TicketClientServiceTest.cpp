// Every operation against the simulator: the exact request it sends (URL, method, header lines,
// body, cookies) and what it makes of the service's successes, its messages and failed
// transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "ServiceRequests.h"
#include "client/OrderListReader.h"
#include "client/ReplyReaders.h"
#include "client/ResultTexts.h"
#include "client/TicketClient.h"
#include "client/TrainReplies.h"
#include "net/CookieJar.h"
#include "net/CookieText.h"
#include "net/Encoding.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/ServiceOutcome.h"
#include "support/SimulatedClient.h"
#include "support/TestDate.h"
#include "util/DateTime.h"

namespace lunvex {
namespace {

using testing::ExpectedRequest;
using testing::ExpectRequest;
using testing::Outcome;
using testing::OutcomeInto;
using testing::Succeeded;

// The sign-in name is not ASCII, so the login test also covers the encoding of UTF-8 text: four
// characters become twelve percent-encoded bytes.
const std::string UserName = "北京旅客";
const std::string EncodedUserName = "%E5%8C%97%E4%BA%AC%E6%97%85%E5%AE%A2";
// The ampersand, the equals sign and the space would break up or alter a form body if they were
// sent as they are. The encoded form below writes the space as %20, not as a plus sign.
const std::string Password = "p&ss=w0rd 1";
const std::string EncodedPassword = "p%26ss%3Dw0rd%201";

// The passenger without a sex stands between two who have one. A reader that runs on past the end
// of an entry would give him the sex of the next passenger, and
// LoadPassengersReadsEachPassengerFromItsOwnEntry would catch it.
std::vector<sim::Passenger> AccountPassengers() {
    return {
        {.name = "张三", .sexCode = "M", .idNo = "110101199001011234", .mobile = "13800000000"},
        {.name = "王五", .sexCode = "", .idNo = "110101199001015678"},
        {.name = "李四", .sexCode = "F", .idNo = "110101199202023456"},
    };
}

// Trains made here differ only in code and location, so a test tells them apart by those. The
// query test expects the O seats back as the second class count and the M seats as the first class
// count.
sim::TrainSpec Train(const std::string& code, const std::string& location) {
    return {.code = code,
            .departTime = "06:44",
            .arriveTime = "12:38",
            .duration = "05:54",
            .locationCode = location,
            .seats = {{"O", "有"}, {"M", "12"}, {"9", "无"}}};
}

class ClientService : public testing::SimulatedClient {
protected:
    ClientService() : SimulatedClient({UserName, Password, AccountPassengers()}, 3) {}

    void SetUp() override {
        SimulatedClient::SetUp();
        base = sim.BaseUrl();
        sim.AddTrain(date, "VNP", "AOH", Train("G101", "P2"));
        sim.AddTrain(date, "VNP", "AOH", Train("G1", "P3"));
    }

    // Signs in, then forgets the sign-in's requests.
    void SignIn() {
        SignInAccount();
        sim.ClearRequestLog();
    }

    // Gives a copy taken at the time of the call. Requests sent later do not appear in it, so
    // tests call this again after each step.
    std::vector<sim::LoggedRequest> Log() const { return sim.RequestLog(); }

    // The expected form of the usual call: a POST without a query string, with the XHR header
    // block. The cookies are passed in because they have to be the jar's text from just before the
    // request.
    ExpectedRequest XhrPost(const std::string& path, const std::string& body,
                            const std::string& cookies) const {
        return {"POST", path, "", testing::XhrLines(base), body, cookies};
    }

    std::string base;
};

TEST_F(ClientService, FetchCaptchaOpensTheSignInPageThenFetchesThePicture) {
    const ByteSet picture = client->FetchCaptcha();
    // The size is checked first because the next line cuts eight bytes, the signature that opens a
    // PNG file.
    ASSERT_GE(picture.size(), 8u);
    EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    // The last empty text means that no Cookie header may be present: the jar starts empty, and
    // the session cookie comes with the reply to this page.
    ExpectRequest(log[0], {"GET", "/otn/login/init", "", testing::PageLines(), "", ""});
    // The cookie value is the simulator's choice, so it is read from the log and handed back as
    // the expected one. What is really tested about it is that it holds a JSESSIONID.
    const std::string sessionJar = testing::CookieSent(log[1]);
    EXPECT_NE(sessionJar.find("JSESSIONID="), std::string::npos);
    ExpectRequest(log[1], {"GET", "/otn/passcodeNew/getPassCodeNew",
                           "module=login&rand=sjrand&0.18218983666535804",
                           testing::CaptchaLines(base), "", sessionJar});
    // The simulator finds a captcha for this jar, so the picture belongs to the session that the
    // client now holds.
    EXPECT_FALSE(sim.CaptchaCells(jar.Text()).empty());
}

TEST_F(ClientService, LoginSendsTheAnswerAndTheEncodedCredentials) {
    client->FetchCaptcha();
    const std::string answer = sim.CorrectCaptchaAnswer(jar.Text());
    const std::string jarBefore = jar.Text();
    sim.ClearRequestLog();
    std::string message = "untouched";
    ASSERT_TRUE(Succeeded(client->Login(UserName, Password, answer), message));
    EXPECT_EQ(message, "untouched");
    EXPECT_TRUE(sim.IsSignedIn(jar.Text()));
    const auto log = Log();
    ASSERT_EQ(log.size(), 4u);  // the user login answers with a redirect, which is followed
    ExpectRequest(log[0], XhrPost("/otn/passcodeNew/checkRandCodeAnsyn",
                                  "randCode=" + answer + "&rand=sjrand", jarBefore));
    ExpectRequest(log[1],
                  XhrPost("/otn/login/loginAysnSuggest",
                          "loginUserDTO.user_name=" + EncodedUserName +
                              "&userDTO.password=" + EncodedPassword + "&randCode=" + answer,
                          testing::CookieSent(log[1])));
    ExpectRequest(log[2],
                  XhrPost("/otn/login/userLogin", "_json_att=", testing::CookieSent(log[2])));
    EXPECT_EQ(testing::CookieSent(log[2]).empty(), false);
    EXPECT_EQ(log[3].method + " " + log[3].path, "GET /otn/index/initMy12306");
}

TEST_F(ClientService, LoginWithARejectedCaptchaStopsAfterTheCheck) {
    client->FetchCaptcha();
    const std::string jarBefore = jar.Text();
    sim.ClearRequestLog();
    std::string message;
    EXPECT_FALSE(Succeeded(client->Login(UserName, Password, ""), message));
    EXPECT_EQ(message, "验证码错误");
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    ExpectRequest(
        log[0], XhrPost("/otn/passcodeNew/checkRandCodeAnsyn", "randCode=&rand=sjrand", jarBefore));
    EXPECT_FALSE(client->Login(UserName, Password, ""));  // without the message argument
}

TEST_F(ClientService, LoginWithAWrongPasswordGivesTheServiceMessage) {
    client->FetchCaptcha();
    const std::string answer = sim.CorrectCaptchaAnswer(jar.Text());
    sim.ClearRequestLog();
    std::string message;
    EXPECT_FALSE(Succeeded(client->Login(UserName, "wrong", answer), message));
    EXPECT_EQ(message.rfind("密码输入错误", 0), 0u) << message;
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);  // no user login after a refusal
    EXPECT_EQ(log[1].path, "/otn/login/loginAysnSuggest");
    EXPECT_FALSE(sim.IsSignedIn(jar.Text()));
}

TEST_F(ClientService, CheckUserAsksWhetherTheSessionIsSignedIn) {
    EXPECT_NE(client->CheckSession(), SessionState::kSignedIn);
    SignIn();
    const std::string jarBefore = jar.Text();
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    ExpectRequest(log[0], XhrPost("/otn/login/checkUser", "_json_att=", jarBefore));
}

TEST_F(ClientService, LoadPassengersReadsEachPassengerFromItsOwnEntry) {
    SignIn();
    const std::string jarBefore = jar.Text();
    std::vector<PassengerRecord> passengers;
    ASSERT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "成功");
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    ExpectRequest(log[0], XhrPost("/otn/confirmPassenger/initDc", "_json_att=", jarBefore));
    const std::string tokenPrefix = "_json_att=&REPEAT_SUBMIT_TOKEN=";
    ASSERT_EQ(log[1].body.rfind(tokenPrefix, 0), 0u);
    EXPECT_GT(log[1].body.size(), tokenPrefix.size()) << "the page token is sent";
    ExpectRequest(log[1],
                  {"POST", "/otn/confirmPassenger/getPassengerDTOs", "",
                   testing::PassengerLines(base), log[1].body, testing::CookieSent(log[1])});

    ASSERT_EQ(passengers.size(), 3u);
    EXPECT_EQ(passengers[0].passenger_name, "张三");
    EXPECT_EQ(passengers[0].sex_name, "男");
    EXPECT_EQ(passengers[0].passenger_id_no, "110101199001011234");
    EXPECT_EQ(passengers[0].mobile_no, "13800000000");
    EXPECT_EQ(passengers[1].passenger_name, "王五");
    EXPECT_EQ(passengers[1].sex_name, "");
    EXPECT_EQ(passengers[1].passenger_id_no, "110101199001015678");
    EXPECT_EQ(passengers[2].passenger_name, "李四");
    EXPECT_EQ(passengers[2].sex_name, "女");
    EXPECT_EQ(passengers[2].passenger_type, "1");
    EXPECT_EQ(passengers[2].passenger_type_name, "成人");
    EXPECT_EQ(passengers[2].passenger_id_type_code, "1");
    EXPECT_EQ(passengers[2].passenger_id_type_name, "二代身份证");

    std::vector<PassengerRecord> again;
    ASSERT_EQ(OutcomeInto(client->LoadPassengers(), again), "成功");
    EXPECT_EQ(again, passengers) << "a second load gives the same list";
}

TEST_F(ClientService, LoadPassengersWhenSignedOutGivesTheServiceMessage) {
    std::vector<PassengerRecord> passengers(1);
    EXPECT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "用户未登录");
    EXPECT_EQ(passengers.size(), 1u);
}

TEST_F(ClientService, SignInWithoutAReplySaysTheServiceCannotBeReached) {
    struct Case {
        const char* what;
        const char* path;
        sim::Fault fault;
        TransportOptions transport;
        const char* message;
    };
    const TransportOptions quick{.caFile = sim.CaFile(),
                                 .connectTimeoutMs = 500,
                                 .stallTimeoutMs = 500,
                                 .exchangeTimeoutMs = 700};
    const Case cases[] = {
        {"captcha check times out",
         "/otn/passcodeNew/checkRandCodeAnsyn",
         {.kind = sim::FaultKind::SlowerThanTimeout, .delayMs = 1500},
         quick,
         "无法连接到服务：连接超时"},
        {"login reset",
         "/otn/login/loginAysnSuggest",
         {.kind = sim::FaultKind::ConnectionReset},
         quick,
         "无法连接到服务：连接中断"},
        {"user login reset",
         "/otn/login/userLogin",
         {.kind = sim::FaultKind::ConnectionReset},
         quick,
         "无法连接到服务：连接中断"},
        {"certificate not trusted",
         "",
         {},
         {.caFile = {}, .connectTimeoutMs = 2000, .stallTimeoutMs = 2000},
         "无法连接到服务：证书不受信任"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(client->FetchCaptcha().empty()) << c.what;
        const std::string fresh = sim.CorrectCaptchaAnswer(jar.Text());
        if (*c.path != '\0') {
            sim.SetFault(c.path, c.fault);
        }
        SetTransportOptions(c.transport);
        std::string message;
        EXPECT_FALSE(Succeeded(client->Login(UserName, Password, fresh), message)) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        sim.ClearFaults();
        SetTransportOptions({.caFile = sim.CaFile()});
    }

    // Nothing listens: the connection is refused.
    TicketClient nowhere("https://127.0.0.1:9", jar);
    std::string message;
    EXPECT_FALSE(Succeeded(nowhere.Login(UserName, Password, "38.5,40"), message));
    EXPECT_EQ(message, "无法连接到服务：连接被拒绝");
    TransferFailure failure = TransferFailure::None;
    EXPECT_TRUE(nowhere.FetchCaptcha(&failure).empty());
    EXPECT_EQ(failure, TransferFailure::Refused);

    // A dead proxy is blamed on the proxy, not on the service behind it.
    const struct {
        const char* proxy;
        const char* message;
    } deadProxies[] = {
        {"http://127.0.0.1:9", "无法连接到代理：连接被拒绝"},
        {"http://no-such-proxy.invalid:3128", "无法连接到代理：找不到代理服务器"},
    };
    for (const auto& dead : deadProxies) {
        SetTransportOptions({.caFile = sim.CaFile(), .proxy = dead.proxy});
        EXPECT_FALSE(Succeeded(client->Login(UserName, Password, "38.5,40"), message))
            << dead.proxy;
        EXPECT_EQ(message, dead.message) << dead.proxy;
        EXPECT_TRUE(IsUnreachableResult(message)) << dead.proxy;
    }
    SetTransportOptions({.caFile = sim.CaFile()});
}

TEST_F(ClientService, QueryFollowsTheServiceToItsNewPathForTheSession) {
    SignIn();
    ASSERT_TRUE(sim.MoveQueryPath("/otn/leftTicket/queryT"));
    std::string from = "VNP";
    std::string to = "AOH";
    std::vector<TrainRecord> trains;
    ASSERT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              "成功");
    EXPECT_EQ(trains.size(), 2u);
    auto paths = [this] {
        std::vector<std::string> seen;
        for (const sim::LoggedRequest& request : Log()) {
            seen.push_back(request.path);
        }
        sim.ClearRequestLog();
        return seen;
    };
    const std::vector<std::string> movedOnce{"/otn/leftTicket/query", "/otn/leftTicket/queryT"};
    const sim::LoggedRequest repeated = Log().at(1);
    EXPECT_EQ(paths(), movedOnce);
    EXPECT_EQ(repeated.query, "leftTicketDTO.train_date=" + date +
                                  "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH"
                                  "&purpose_codes=ADULT");
    EXPECT_EQ(client->QueryPath(), "/otn/leftTicket/queryT");

    // The rest of the session, grab queries included, goes to the new path at once.
    EXPECT_TRUE(client->QueryTicketsForGrab({travelDate, {"", from}, {"", to}}, "G1").has_value());
    EXPECT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              "成功");
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/otn/leftTicket/queryT", "/otn/leftTicket/queryT"}));

    // A later move is followed the same way.
    ASSERT_TRUE(sim.MoveQueryPath("/otn/leftTicket/queryA"));
    EXPECT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              "成功");
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/otn/leftTicket/queryT", "/otn/leftTicket/queryA"}));
}

TEST_F(ClientService, SecondMoveInARowIsAFailureWithAClearMessage) {
    SignIn();
    ASSERT_TRUE(sim.MoveQueryPath("/otn/leftTicket/queryT"));
    // The reply naming queryT is held back while the service moves on to queryZ: the move
    // follows the service's sight of the query, well inside the reply's delay.
    sim.ClearRequestLog();
    sim.SetFault("/otn/leftTicket/query", {.kind = sim::FaultKind::Latency, .delayMs = 2000});
    std::thread mover([this] {
        const auto seen = [this] {
            for (const sim::LoggedRequest& request : sim.RequestLog()) {
                if (request.path == "/otn/leftTicket/query") {
                    return true;
                }
            }
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!seen() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        sim.MoveQueryPath("/otn/leftTicket/queryZ");
    });
    std::string from = "VNP";
    std::string to = "AOH";
    std::vector<TrainRecord> trains;
    EXPECT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              "查询地址连续变更，请稍后重试");
    mover.join();
    EXPECT_TRUE(trains.empty());
    EXPECT_EQ(Log().size(), 2u) << "one repeat only";
}

// A reply that sets 1,000 cookies (27 KB of them) leaves the 50 newest: the next request's Cookie
// header stays within what the service reads, and the query is answered.
TEST_F(ClientService, AFloodOfCookiesLeavesABoundedJarAndTheNextQueryIsAnswered) {
    std::vector<std::string> headerLines{"HTTP/1.1 200 OK"};
    for (int i = 0; i < 1000; ++i) {
        headerLines.push_back("Set-Cookie: flood" + std::to_string(i) + "=" + std::string(12, 'f') +
                              "; Path=/");
    }
    jar.Merge(NewCookiesFromHeaders(headerLines));
    const std::string flooded = jar.Text();
    EXPECT_EQ(std::count(flooded.begin(), flooded.end(), '='), 50);
    EXPECT_TRUE(flooded.starts_with("flood950=")) << flooded.substr(0, 40);
    std::string from = "VNP";
    std::string to = "AOH";
    std::vector<TrainRecord> trains;
    ASSERT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              "成功");
    EXPECT_EQ(trains.size(), 2U);
    const std::vector<sim::LoggedRequest> log = Log();
    ASSERT_EQ(log.size(), 1U);
    EXPECT_EQ(testing::CookieSent(log[0]), flooded);
}

// Every reply of the sign-in (and after) sets 1,000 cookies: the session's cookies are kept
// before the flood's, so the captcha answer is checked for the session that fetched it, the
// sign-in succeeds and the session stays signed in.
TEST_F(ClientService, ACookieFloodOnEveryReplyLeavesSignInWorking) {
    sim.SetFault("*", {.kind = sim::FaultKind::CookieFlood});
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const std::string kept = jar.Text();
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '='), 50);
    EXPECT_NE(kept.find("JSESSIONID="), std::string::npos) << kept.substr(0, 200);
    EXPECT_NE(kept.find("flood999="), std::string::npos);
    EXPECT_TRUE(sim.IsSignedIn(kept));
    EXPECT_EQ(client->CheckSession(), SessionState::kSignedIn);
}

// A reply that is not what the service sends is said to be one, apart from no reply at all.
TEST_F(ClientService, AQueryReplyThatIsNotTheServicesIsToldApartFromNoReply) {
    const struct {
        sim::FaultKind kind;
        const char* result;
    } cases[] = {
        {sim::FaultKind::ServerError, "服务返回了无法识别的内容"},
        {sim::FaultKind::EmptyBody, "服务返回了无法识别的内容"},
        {sim::FaultKind::MalformedJson, "服务返回了无法识别的内容"},
        {sim::FaultKind::TruncatedJson, "服务返回了无法识别的内容"},
        {sim::FaultKind::ConnectionReset, "无法连接到服务：连接中断"},
        {sim::FaultKind::MessagesError, "系统繁忙，请稍后重试！"},
    };
    for (const auto& c : cases) {
        sim.SetFault("/otn/leftTicket/query", {.kind = c.kind});
        std::string from = "VNP";
        std::string to = "AOH";
        std::vector<TrainRecord> trains;
        EXPECT_EQ(
            OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
            c.result)
            << c.result;
        EXPECT_TRUE(trains.empty());
        sim.ClearFaults();
    }
}

TEST_F(ClientService, QueryTicketsSendsTheCodesAndResolvesTheNames) {
    SignIn();
    const std::string jarBefore = jar.Text();
    const Station from{"北京", "BJP"};
    const Station to{"上海", "SHH"};
    std::vector<TrainRecord> trains;
    ASSERT_EQ(OutcomeInto(client->QueryTickets({travelDate, from, to, false}), trains), "成功");
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    ExpectRequest(log[0], {"GET", "/otn/leftTicket/query",
                           "leftTicketDTO.train_date=" + date +
                               "&leftTicketDTO.from_station=BJP&leftTicketDTO.to_station=SHH"
                               "&purpose_codes=ADULT",
                           testing::TicketQueryLines(base), "", jarBefore});
    ASSERT_EQ(trains.size(), 2u);
    for (const TrainRecord& train : trains) {
        EXPECT_EQ(train.fromStationName, "北京南");
        EXPECT_EQ(train.fromStationCode, "VNP");
        EXPECT_EQ(train.toStationName, "上海虹桥");
        EXPECT_EQ(train.secondClassCount, "有");
        EXPECT_EQ(train.firstClassCount, "12");
        EXPECT_FALSE(train.secretStr.empty());
    }

    sim.ClearRequestLog();
    std::vector<TrainRecord> student;
    ASSERT_EQ(OutcomeInto(client->QueryTickets({travelDate, from, to, true}), student), "成功");
    EXPECT_EQ(Log().at(0).query, "leftTicketDTO.train_date=" + date +
                                     "&leftTicketDTO.from_station=BJP&leftTicketDTO.to_station=SHH"
                                     "&purpose_codes=0X00");
}

// The query sends the stations' codes alone, whatever names they carry.
TEST_F(ClientService, QueryTicketsSendsOnlyTheStationsCodes) {
    std::vector<TrainRecord> trains;
    OutcomeInto(client->QueryTickets({travelDate, {"北京|BJX", "BJP"}, {"", "SHH"}, false}),
                trains);
    const std::string query = Log().at(0).query;
    EXPECT_NE(query.find("&leftTicketDTO.from_station=BJP&leftTicketDTO.to_station=SHH&"),
              std::string::npos)
        << query;
}

TEST_F(ClientService, QueryTicketsOutsideThePresaleGivesTheServiceMessage) {
    std::string from = "VNP";
    std::string to = "AOH";
    std::vector<TrainRecord> trains(1);
    EXPECT_EQ(
        OutcomeInto(client->QueryTickets(
                        {testing::TestDate(sim.DateFromToday(90)), {"", from}, {"", to}, false}),
                    trains),
        "选择的查询日期不在预售日期范围内");
    EXPECT_EQ(trains.size(), 1u);
}

TEST_F(ClientService, GrabQueryTakesTheWantedTrainExactly) {
    const Station from{"北京南", "VNP"};
    const Station to{"上海虹桥", "AOH"};
    ServiceResult<TrainRecord> train = client->QueryTicketsForGrab({travelDate, from, to}, "G1");
    ASSERT_TRUE(train.has_value());
    EXPECT_EQ(train->trainCode, "G1");
    EXPECT_EQ(train->locationCode, "P3");
    EXPECT_EQ(train->fromStationName, "VNP");
    ExpectRequest(Log().at(0),
                  {"GET", "/otn/leftTicket/query",
                   "leftTicketDTO.train_date=" + date +
                       "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH"
                       "&purpose_codes=ADULT",
                   testing::TicketQueryLines(base), "", testing::CookieSent(Log().at(0))});
    EXPECT_EQ(Outcome(client->QueryTicketsForGrab({travelDate, from, to}, "G10")), "错误");
}

// The journey's grab query sends the query screen's request byte for byte and hands back
// every train of the pair with its station codes; a date outside the sale period is not on
// sale rather than refused.
TEST_F(ClientService, GrabQueryListsEveryTrainAndTellsADateNotOnSale) {
    const Station from{"北京南", "VNP"};
    const Station to{"上海虹桥", "AOH"};
    const ServiceResult<std::vector<TrainRecord>> trains =
        client->QueryTrainsForGrab({travelDate, from, to});
    ASSERT_TRUE(trains.has_value());
    ASSERT_GE(trains->size(), 2u);
    EXPECT_EQ(trains->at(0).trainCode, "G1");
    EXPECT_EQ(trains->at(0).fromStationCode, "VNP");
    EXPECT_EQ(trains->at(0).toStationCode, "AOH");
    ExpectRequest(Log().at(0),
                  {"GET", "/otn/leftTicket/query",
                   "leftTicketDTO.train_date=" + date +
                       "&leftTicketDTO.from_station=VNP&leftTicketDTO.to_station=AOH"
                       "&purpose_codes=ADULT",
                   testing::TicketQueryLines(base), "", testing::CookieSent(Log().at(0))});
    const ServiceResult<std::vector<TrainRecord>> later =
        client->QueryTrainsForGrab({testing::TestDate(sim.DateFromToday(90)), from, to});
    ASSERT_FALSE(later.has_value());
    EXPECT_EQ(later.error().kind, ServiceErrorKind::kNotOnSale);
    EXPECT_EQ(later.error().message, "选择的查询日期不在预售日期范围内");
}

// Where the service names its sale period, the refusal carries it.
TEST(QueryRefusalTest, ASalePeriodNamedInDaysIsRead) {
    const ServiceError named = QueryRefusalOf("选择的查询日期不在预售日期范围内，预售期为15天");
    EXPECT_EQ(named.kind, ServiceErrorKind::kNotOnSale);
    EXPECT_EQ(named.presaleDays, 15);
    EXPECT_EQ(QueryRefusalOf("选择的查询日期不在预售日期范围内").presaleDays, std::nullopt);
    EXPECT_EQ(QueryRefusalOf("系统繁忙").kind, ServiceErrorKind::kRefused);
    EXPECT_EQ(QueryRefusalOf("用户未登录").kind, ServiceErrorKind::kSignedOut);
}

// One whole order, step by step, as the grabbing engine runs it.
TEST_F(ClientService, OrderPipelineSendsEachStepExactly) {
    SignIn();
    std::vector<PassengerRecord> passengers;
    ASSERT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "成功");
    const PassengerRecord& passenger = passengers.at(0);
    const Station from{"北京南", "VNP"};
    const Station to{"上海虹桥", "AOH"};
    const ServiceResult<TrainRecord> queried =
        client->QueryTicketsForGrab({travelDate, from, to}, "G1");
    ASSERT_TRUE(queried.has_value());
    const TrainRecord& train = *queried;
    // A one-way order's return date is the day it is made.
    const std::string back = FormatDateTime(std::nullopt, 1, 1);
    sim.ClearRequestLog();

    ASSERT_EQ(client->CheckSession(), SessionState::kSignedIn);
    std::string jarBefore = jar.Text();
    ASSERT_EQ(Outcome(client->SubmitOrderRequest({train.secretStr, travelDate, from, to})), "成功");
    ExpectRequest(Log().back(),
                  XhrPost("/otn/leftTicket/submitOrderRequest",
                          "secretStr=" + train.secretStr + "&train_date=" + date +
                              "&back_train_date=" + back +
                              "&tour_flag=dc&purpose_codes=ADULT"
                              "&query_from_station_name=%E5%8C%97%E4%BA%AC%E5%8D%97"
                              "&query_to_station_name=%E4%B8%8A%E6%B5%B7%E8%99%B9%E6%A1%A5"
                              "&undefined",
                          jarBefore));

    jarBefore = jar.Text();
    const ServiceResult<BookingPageValues> page = client->LoadBookingPage();
    ASSERT_TRUE(page.has_value());
    const std::string& token = page->token;
    const std::string& leftTicketStr = page->leftTicketStr;
    const std::string& pageTrainDate = page->trainDate;
    const std::string& keyCheck = page->keyCheckIsChange;
    ExpectRequest(Log().back(), XhrPost("/otn/confirmPassenger/initDc", "_json_att=", jarBefore));
    EXPECT_FALSE(token.empty());
    EXPECT_FALSE(keyCheck.empty());
    ASSERT_FALSE(pageTrainDate.empty());
    EXPECT_EQ(pageTrainDate.find_first_not_of("0123456789"), std::string::npos) << pageTrainDate;

    jarBefore = jar.Text();
    const ServiceResult<PassengerTexts> texts = client->CheckOrderInfo(
        {"O",
         {{TicketType::kAdult, passenger.passenger_name, passenger.passenger_type,
           passenger.passenger_id_type_code, passenger.passenger_id_no}},
         token});
    ASSERT_TRUE(texts.has_value());
    const std::string& ticketStr = texts->passengerTicketStr;
    const std::string& oldStr = texts->oldPassengerStr;
    // 张三 in UTF-8, every comma encoded, the old passenger text closed by an unencoded "_".
    EXPECT_EQ(ticketStr, "O%2C0%2C1%2C%E5%BC%A0%E4%B8%89%2C1%2C110101199001011234%2C%2CN");
    EXPECT_EQ(oldStr, "%E5%BC%A0%E4%B8%89%2C1%2C110101199001011234%2C1_");
    ExpectRequest(Log().back(),
                  XhrPost("/otn/confirmPassenger/checkOrderInfo",
                          "cancel_flag=2&bed_level_order_num=000000000000000000000000000000"
                          "&passengerTicketStr=" +
                              ticketStr + "&oldPassengerStr=" + oldStr +
                              "&tour_flag=dc&randCode=&whatsSelect=1&_json_att="
                              "&REPEAT_SUBMIT_TOKEN=" +
                              token,
                          jarBefore));

    jarBefore = jar.Text();
    ASSERT_EQ(Outcome(client->GetQueueCount({pageTrainDate,
                                             train.trainNo,
                                             train.trainCode,
                                             "O",
                                             {"", train.fromStationCode},
                                             {"", train.toStationCode},
                                             train.leftTicket,
                                             token})),
              "成功");
    ExpectRequest(Log().back(),
                  XhrPost("/otn/confirmPassenger/getQueueCount",
                          "train_date=" + TicketClient::MillisToDateText(pageTrainDate) +
                              "&train_no=" + train.trainNo + "&stationTrainCode=G1&seatType=O" +
                              "&fromStationTelecode=VNP&toStationTelecode=AOH&leftTicket=" +
                              train.leftTicket +
                              "&purpose_codes=00&train_location=H2&_json_att="
                              "&REPEAT_SUBMIT_TOKEN=" +
                              token,
                          jarBefore));

    jarBefore = jar.Text();
    ASSERT_EQ(Outcome(client->ConfirmSingleForQueue({*texts, *page, train.locationCode, "", {}})),
              "成功");
    ExpectRequest(Log().back(),
                  XhrPost("/otn/confirmPassenger/confirmSingleForQueue",
                          "passengerTicketStr=" + ticketStr + "&oldPassengerStr=" + oldStr +
                              "&randCode=&purpose_codes=00&key_check_isChange=" + keyCheck +
                              "&leftTicketStr=" + UrlEncode(leftTicketStr, true, true) +
                              "&train_location=P3&choose_seats=&seatDetailType=000"
                              "&whatsSelect=1&roomType=00&dwAll=N&_json_att="
                              "&REPEAT_SUBMIT_TOKEN=" +
                              token,
                          jarBefore));

    jarBefore = jar.Text();
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const std::string orderId = client->QueryOrderWaitTime(token).value_or("");
    ASSERT_FALSE(orderId.empty());
    const sim::LoggedRequest wait = Log().back();
    const std::string random = wait.query.substr(7, 13);
    EXPECT_GE(std::stoll(random), before.count()) << "the Unix time in milliseconds";
    EXPECT_LE(std::stoll(random), before.count() + 60000);
    ExpectRequest(wait,
                  {"GET", "/otn/confirmPassenger/queryOrderWaitTime",
                   "random=" + random + "&tourFlag=dc&_json_att=&REPEAT_SUBMIT_TOKEN=" + token,
                   testing::XhrLines(base), "", jarBefore});

    jarBefore = jar.Text();
    ASSERT_EQ(Outcome(client->ResultOrderForDcQueue(orderId, token)), "成功");
    ExpectRequest(Log().back(), XhrPost("/otn/confirmPassenger/resultOrderForDcQueue",
                                        "orderSequence_no=" + orderId +
                                            "&_json_att=&REPEAT_SUBMIT_TOKEN=" + token,
                                        jarBefore));
    EXPECT_EQ(Log().size(), 8u);

    const auto orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].sequenceNo, orderId);
    EXPECT_EQ(orders[0].trainCode, "G1");
    EXPECT_EQ(orders[0].trainDate, date);
    EXPECT_EQ(orders[0].passengerName, "张三");
}

class ClientOrders : public ClientService {
protected:
    // What the order steps up to the queue count hand on to the later steps.
    struct QueuedAttempt {
        TrainRecord train;
        BookingPageValues page;
        PassengerTexts texts;
        std::string queueCount;  // the queue count's result
    };

    // Runs the order steps for 张三 in second class on `trainCode` of `day` up to and including
    // the queue count.
    QueuedAttempt RunUntilQueueCount(const std::string& day, const std::string& trainCode) {
        QueuedAttempt attempt;
        std::vector<PassengerRecord> passengers;
        EXPECT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "成功");
        const Station from{"北京南", "VNP"};
        const Station to{"上海虹桥", "AOH"};
        attempt.train = client->QueryTicketsForGrab({testing::TestDate(day), from, to}, trainCode)
                            .value_or(TrainRecord{});
        const TrainRecord& train = attempt.train;
        EXPECT_EQ(Outcome(client->SubmitOrderRequest(
                      {train.secretStr, testing::TestDate(day), from, to})),
                  "成功");
        attempt.page = client->LoadBookingPage().value_or(BookingPageValues{});
        if (passengers.empty()) {
            ADD_FAILURE() << "no passenger loaded";
            return attempt;
        }
        const PassengerRecord& p = passengers.front();
        attempt.texts =
            client
                ->CheckOrderInfo({"O",
                                  {{TicketType::kAdult, p.passenger_name, p.passenger_type,
                                    p.passenger_id_type_code, p.passenger_id_no}},
                                  attempt.page.token})
                .value_or(PassengerTexts{});
        attempt.queueCount =
            Outcome(client->GetQueueCount({attempt.page.trainDate, train.trainNo, train.trainCode,
                                           "O", from, to, train.leftTicket, attempt.page.token}));
        return attempt;
    }

    std::string Confirm(const QueuedAttempt& a) {
        return Outcome(
            client->ConfirmSingleForQueue({a.texts, a.page, a.train.locationCode, "", {}}));
    }

    // Places one order for 张三 on G1 and returns its number.
    std::string PlaceOrder() {
        const QueuedAttempt attempt = RunUntilQueueCount(date, "G1");
        EXPECT_EQ(attempt.queueCount, "成功");
        EXPECT_EQ(Confirm(attempt), "成功");
        lastToken = attempt.page.token;
        std::string orderId;
        for (int poll = 0; poll < 5 && orderId.empty(); ++poll) {
            orderId = client->QueryOrderWaitTime(attempt.page.token).value_or("");
        }
        EXPECT_EQ(Outcome(client->ResultOrderForDcQueue(orderId, attempt.page.token)), "成功");
        return orderId;
    }

    std::string lastToken;
};

// Days 1 to 9 of a month are written without a leading zero, and the service still takes the
// date for the train's own.
TEST_F(ClientOrders, QueueCountAcceptsTheDateOfASingleDigitDay) {
    SignIn();
    std::string early;
    // Days 10 to 31 make at most 22 days in a row, so 30 days from any date always include a day
    // from 1 to 9.
    for (int days = 0; days < 30 && early.empty(); ++days) {
        const std::string candidate = sim.DateFromToday(days);
        // In a date like 2018-02-05 position 8 is the first digit of the day, so a zero there
        // marks a single-digit day.
        if (candidate[8] == '0') {
            early = candidate;
        }
    }
    ASSERT_FALSE(early.empty());
    // The trains from SetUp run only on the day three days ahead, so the date found here needs a
    // train of its own.
    sim.AddTrain(early, "VNP", "AOH", Train("G7", "P7"));
    EXPECT_EQ(RunUntilQueueCount(early, "G7").queueCount, "成功");
    // For 2018-02-05 this makes "+5+2018+", the day without its zero followed by the year.
    // Searching with the plus signs keeps a padded "05" from matching.
    const std::string day = "+" + early.substr(9, 1) + "+" + early.substr(0, 4) + "+";
    EXPECT_NE(Log().back().body.find(day), std::string::npos) << Log().back().body;
}

TEST_F(ClientOrders, WaitTimeGivesNoNumberUntilTheQueueHasOne) {
    SignIn();
    sim.SetWaitPollsBeforeOrderId(2);
    const QueuedAttempt attempt = RunUntilQueueCount(date, "G1");
    ASSERT_EQ(attempt.queueCount, "成功");
    ASSERT_EQ(Confirm(attempt), "成功");
    const std::string& token = attempt.page.token;
    EXPECT_EQ(client->QueryOrderWaitTime(token).value_or(""), "");
    EXPECT_EQ(client->QueryOrderWaitTime(token).value_or(""), "");
    EXPECT_FALSE(client->QueryOrderWaitTime(token).value_or("").empty());
}

TEST_F(ClientOrders, UnfinishedOrderCanBeReadAndCancelled) {
    SignIn();
    const std::string orderId = PlaceOrder();
    ASSERT_FALSE(orderId.empty());

    // A second order while one is unpaid is refused with the service's message.
    const Station from{"北京南", "VNP"};
    const Station to{"上海虹桥", "AOH"};
    const ServiceResult<TrainRecord> train =
        client->QueryTicketsForGrab({travelDate, from, to}, "G101");
    ASSERT_TRUE(train.has_value());
    EXPECT_EQ(Outcome(client->SubmitOrderRequest({train->secretStr, travelDate, from, to}))
                  .rfind("您还有未处理的订单", 0),
              0u);

    sim.ClearRequestLog();
    std::string jarBefore = jar.Text();
    const ServiceResult<UnfinishedOrderList> unfinished = client->UnfinishedOrders();
    ASSERT_TRUE(unfinished.has_value());
    ExpectRequest(Log().back(),
                  XhrPost("/otn/queryOrder/queryMyOrderNoComplete", "_json_att=", jarBefore));
    const std::vector<OrderRecord>& tickets = unfinished->tickets;
    ASSERT_FALSE(tickets.empty());
    const OrderRecord& order = tickets.front();
    EXPECT_EQ(order.sequence_no, orderId);
    EXPECT_EQ(order.station_train_code, "G1");
    EXPECT_EQ(order.passenger_name, "张三");
    EXPECT_EQ(order.from_station_name, "北京南");
    EXPECT_EQ(order.to_station_name, "上海虹桥");
    EXPECT_EQ(order.ticket_totalnum, "1");
    EXPECT_EQ(order.cancel_flag, "Y");
    EXPECT_EQ(order.lose_time, sim.Orders(UserName).at(0).loseTime);

    jarBefore = jar.Text();
    EXPECT_EQ(client->CancelOrder("").error().kind, ServiceErrorKind::kRefused);
    ExpectRequest(Log().back(), XhrPost("/otn/queryOrder/cancelNoCompleteMyOrder",
                                        "sequence_no=&cancel_flag=cancel_order", jarBefore));
    jarBefore = jar.Text();
    EXPECT_EQ(Outcome(client->CancelOrder(orderId)), "成功");
    ExpectRequest(Log().back(),
                  XhrPost("/otn/queryOrder/cancelNoCompleteMyOrder",
                          "sequence_no=" + orderId + "&cancel_flag=cancel_order", jarBefore));
    EXPECT_EQ(sim.Orders(UserName).at(0).state, "cancelled");

    // No order left is an empty list, not a failure.
    const ServiceResult<UnfinishedOrderList> none = client->UnfinishedOrders();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->tickets.empty());
}

TEST_F(ClientOrders, CompletedOrdersAreAskedForByDateRange) {
    SignIn();
    const std::string sequenceNo =
        sim.AddCompletedOrder(UserName, {.passenger = AccountPassengers()[0],
                                         .trainCode = "G1",
                                         .trainDate = sim.DateFromToday(-5),
                                         .orderTime = sim.DateFromToday(-10) + " 09:00:00"});
    const std::string start = sim.DateFromToday(-29);
    const std::string end = sim.DateFromToday(0);
    const std::string jarBefore = jar.Text();
    const ServiceResult<std::vector<OrderRecord>> tickets =
        client->QueryCompletedOrders(start, end);
    ExpectRequest(Log().back(),
                  XhrPost("/otn/queryOrder/queryMyOrder",
                          "come_from_flag=my_order&pageIndex=0&pageSize=8&query_where=H"
                          "&queryStartDate=" +
                              start + "&queryEndDate=" + end + "&queryType=1&sequeue_train_name=",
                          jarBefore));
    ASSERT_TRUE(tickets.has_value()) << tickets.error().message;
    EXPECT_TRUE(std::any_of(tickets->begin(), tickets->end(),
                            [&](const OrderRecord& t) { return t.sequence_no == sequenceNo; }));
}

// The service's refusals arrive as a "messages" list; each operation passes the first message
// on, or its own failure text where it reads no message.
TEST_F(ClientOrders, ServiceMessagesArePassedOn) {
    SignIn();
    const std::string message = "系统忙，请稍后再试";
    const sim::Fault fault{.kind = sim::FaultKind::MessagesError, .message = message};
    for (const char* path :
         {"/otn/leftTicket/query", "/otn/confirmPassenger/getPassengerDTOs",
          "/otn/leftTicket/submitOrderRequest", "/otn/confirmPassenger/resultOrderForDcQueue",
          "/otn/confirmPassenger/checkOrderInfo", "/otn/confirmPassenger/confirmSingleForQueue",
          "/otn/login/checkUser", "/otn/queryOrder/cancelNoCompleteMyOrder",
          "/otn/confirmPassenger/getQueueCount"}) {
        sim.SetFault(path, fault);
    }
    std::string from = "VNP", to = "AOH";
    std::vector<TrainRecord> trains;
    std::vector<PassengerRecord> passengers;
    const Station fromStation{"北京南", "VNP"};
    const Station toStation{"上海虹桥", "AOH"};
    EXPECT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              message);
    EXPECT_TRUE(trains.empty());
    EXPECT_EQ(Outcome(client->QueryTicketsForGrab({travelDate, fromStation, toStation}, "G1")),
              message);
    EXPECT_EQ(OutcomeInto(client->LoadPassengers(), passengers), message);
    EXPECT_TRUE(passengers.empty());
    EXPECT_EQ(Outcome(client->SubmitOrderRequest({"key", travelDate, fromStation, toStation})),
              message);
    EXPECT_EQ(Outcome(client->ResultOrderForDcQueue("E1", "t")), message);
    // The order check and the confirmation take the message list when errMsg is missing.
    const PassengerTexts texts{"t", "o"};
    EXPECT_EQ(
        Outcome(client->CheckOrderInfo({"O", {{TicketType::kAdult, "张三", "1", "1", "1"}}, "t"})),
        message);
    EXPECT_EQ(Outcome(client->ConfirmSingleForQueue({texts, {"t", "l", "", "k"}, "P3", "", {}})),
              message);
    EXPECT_EQ(Outcome(client->GetQueueCount(
                  {"1515974400000", "n", "G1", "O", fromStation, toStation, "l", "t"})),
              message);
    EXPECT_NE(client->CheckSession(), SessionState::kSignedIn);
    EXPECT_EQ(Outcome(client->CancelOrder("E1")), message);
}

TEST_F(ClientOrders, FailedTransfersGiveEachOperationsFailure) {
    SignIn();
    const std::string jarBefore = jar.Text();
    for (const char* path :
         {"/otn/login/init", "/otn/passcodeNew/getPassCodeNew",
          "/otn/passcodeNew/checkRandCodeAnsyn", "/otn/login/checkUser",
          "/otn/confirmPassenger/initDc", "/otn/confirmPassenger/getPassengerDTOs",
          "/otn/leftTicket/query", "/otn/leftTicket/submitOrderRequest",
          "/otn/confirmPassenger/checkOrderInfo", "/otn/confirmPassenger/getQueueCount",
          "/otn/confirmPassenger/confirmSingleForQueue", "/otn/confirmPassenger/queryOrderWaitTime",
          "/otn/confirmPassenger/resultOrderForDcQueue", "/otn/queryOrder/queryMyOrderNoComplete",
          "/otn/queryOrder/cancelNoCompleteMyOrder", "/otn/queryOrder/queryMyOrder"}) {
        sim.SetFault(path, {.kind = sim::FaultKind::ConnectionReset});
    }
    std::string from = "VNP", to = "AOH";
    std::vector<TrainRecord> trains;
    std::vector<PassengerRecord> passengers;
    std::string message;
    const Station fromStation{"北京南", "VNP"};
    const Station toStation{"上海虹桥", "AOH"};
    const std::string unreachable = "无法连接到服务：连接中断";
    TransferFailure failure = TransferFailure::None;
    EXPECT_TRUE(client->FetchCaptcha(&failure).empty());
    EXPECT_EQ(failure, TransferFailure::Broken);
    // No reply is not the service's verdict: the sign-in and the queries say so.
    EXPECT_FALSE(Succeeded(client->Login(UserName, Password, "1,2"), message));
    EXPECT_EQ(message, "无法连接到服务：连接中断");
    EXPECT_NE(client->CheckSession(), SessionState::kSignedIn);
    EXPECT_EQ(OutcomeInto(client->LoadPassengers(), passengers), "无法连接到服务：连接中断");
    EXPECT_TRUE(passengers.empty());
    EXPECT_EQ(OutcomeInto(client->QueryTickets({travelDate, {"", from}, {"", to}, false}), trains),
              "无法连接到服务：连接中断");
    EXPECT_TRUE(trains.empty());
    // Every operation of the typed service: unreachable, with the transfer's failure.
    const auto expectUnreachable = [&](const ServiceError& error, const char* operation) {
        EXPECT_EQ(error.kind, ServiceErrorKind::kUnreachable) << operation;
        EXPECT_EQ(error.failure, TransferFailure::Broken) << operation;
        EXPECT_EQ(error.message, unreachable) << operation;
    };
    expectUnreachable(
        client->QueryTicketsForGrab({travelDate, fromStation, toStation}, "G1").error(), "query");
    expectUnreachable(client->SubmitOrderRequest({"k", travelDate, fromStation, toStation}).error(),
                      "submit");
    expectUnreachable(client->LoadBookingPage().error(), "booking page");
    expectUnreachable(
        client->CheckOrderInfo({"O", {{TicketType::kAdult, "张三", "1", "1", "1"}}, "t"}).error(),
        "check");
    expectUnreachable(
        client->GetQueueCount({"1515974400000", "n", "G1", "O", fromStation, toStation, "l", "t"})
            .error(),
        "queue count");
    expectUnreachable(
        client->ConfirmSingleForQueue({{"t", "o"}, {"t", "l", "", "k"}, "P3", "", {}}).error(),
        "confirm");
    expectUnreachable(client->QueryOrderWaitTime("t").error(), "wait");
    expectUnreachable(client->ResultOrderForDcQueue("E1", "t").error(), "result");
    expectUnreachable(client->UnfinishedOrders().error(), "unfinished orders");
    expectUnreachable(client->CancelOrder("E1").error(), "cancel");
    expectUnreachable(client->QueryCompletedOrders(date, date).error(), "completed orders");
    EXPECT_EQ(jar.Text(), jarBefore) << "no reply, no cookie change";
}

}  // namespace
}  // namespace lunvex
