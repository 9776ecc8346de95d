#pragma once
// A simulator with one account, signed in through the real client, ready for grabbing tests.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/TicketClient.h"
#include "net/CookieJar.h"
#include "net/HttpExchange.h"
#include "sim/service/Simulator.h"
#include "support/PollUntil.h"

namespace lunvex::testing {

inline const sim::Passenger kZhangSan{.name = "张三", .sexCode = "M", .idNo = "110101199001011234"};
// The one passenger with an explicit type; the other two keep whatever defaults Passenger has.
inline const sim::Passenger kLiSi{
    .name = "李四", .sexCode = "F", .idNo = "110101200501012345", .type = "3", .typeName = "学生"};
inline const sim::Passenger kWangWu{.name = "王五", .sexCode = "M", .idNo = "110101199001015678"};

class SimulatedService {
public:
    static constexpr const char* kUserName = "grabber";

    explicit SimulatedService(long timeoutMs = 5000) {
        started_ = sim.Start();
        SetTransportOptions(
            {.caFile = sim.CaFile(), .connectTimeoutMs = timeoutMs, .stallTimeoutMs = timeoutMs});
        sim.AddAccount(kUserName, "pw-grabber", {kZhangSan, kLiSi, kWangWu});
        client = std::make_unique<TicketClient>(sim.BaseUrl(), jar);
    }

    // Starts the simulator (done by the constructor) and signs the account in.
    bool SignIn() {
        // The order matters: the captcha is fetched first, because the right answer is looked up
        // from the cookies the jar holds after that fetch. A failed step short-circuits the ones
        // after it.
        return started_ && !client->FetchCaptcha().empty() &&
               client->Login(kUserName, "pw-grabber", sim.CorrectCaptchaAnswer(jar.Text()));
    }

    // The paths of the requests logged so far, in arrival order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const sim::LoggedRequest& request : sim.RequestLog()) {
            paths.push_back(request.path);
        }
        return paths;
    }
    // The entries are copies, so a test may clear the log and still compare an earlier result.
    std::vector<sim::LoggedRequest> RequestsTo(const std::string& path) const {
        std::vector<sim::LoggedRequest> matching;
        for (const sim::LoggedRequest& request : sim.RequestLog()) {
            if (request.path == path) {
                matching.push_back(request);
            }
        }
        return matching;
    }
    // How many requests to `path` were logged with `queryPart` in their query.
    std::size_t CountRequests(const std::string& path, const std::string& queryPart) const {
        std::size_t count = 0;
        for (const sim::LoggedRequest& request : RequestsTo(path)) {
            // An empty `queryPart` is found at position 0, so it matches each request, even one
            // with no query.
            count += request.query.find(queryPart) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Waits until CountRequests(path, queryPart) reaches `count` (an empty `queryPart` counts
    // every request to `path`); false after `limit`.
    bool WaitForRequests(const std::string& path, const std::string& queryPart, std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(15)) const {
        // The count includes requests logged before the call. To wait for new ones, clear the log
        // first or add the number already there to `count`.
        return PollUntil([&] { return CountRequests(path, queryPart) >= count; }, limit);
    }

    sim::Simulator sim;
    CookieJar jar;
    std::unique_ptr<TicketClient> client;

private:
    // A constructor can't return a failure, so a failed start is kept here and makes SignIn return
    // false.
    bool started_ = false;
};

// These are compared with a logged path by equality, so they carry neither host nor query string.
inline constexpr const char* kQueryPath = "/otn/leftTicket/query";
inline constexpr const char* kCheckUserPath = "/otn/login/checkUser";
inline constexpr const char* kSubmitPath = "/otn/leftTicket/submitOrderRequest";
inline constexpr const char* kBookingPagePath = "/otn/confirmPassenger/initDc";
inline constexpr const char* kCheckOrderPath = "/otn/confirmPassenger/checkOrderInfo";
inline constexpr const char* kQueueCountPath = "/otn/confirmPassenger/getQueueCount";
inline constexpr const char* kConfirmPath = "/otn/confirmPassenger/confirmSingleForQueue";
inline constexpr const char* kWaitTimePath = "/otn/confirmPassenger/queryOrderWaitTime";
inline constexpr const char* kResultPath = "/otn/confirmPassenger/resultOrderForDcQueue";
inline constexpr const char* kUnfinishedOrdersPath = "/otn/queryOrder/queryMyOrderNoComplete";

}  // namespace lunvex::testing
