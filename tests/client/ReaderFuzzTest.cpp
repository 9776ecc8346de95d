// Truncated and mutated replies of every kind fed to every reader: no crash, no hang, and every
// value a reader hands back is cut from the reply it was given. Run under the sanitizer build
// to catch reads out of bounds. LUNVEX_FUZZ_SEED and LUNVEX_FUZZ_ROUNDS override the defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "ReplyFixtures.h"
#include "client/OrderListReader.h"
#include "client/PassengerReplies.h"
#include "client/ReplyReaders.h"
#include "client/StationList.h"
#include "client/StationTable.h"
#include "client/TicketClient.h"
#include "client/TrainReplies.h"
#include "net/Encoding.h"

namespace lunvex {
namespace {

// Feeds damaged replies to every reader and checks what comes back against the reply itself. Seeds
// gives one well-formed reply of each kind, Mutator damages it in random ways, and the ReaderFuzz
// fixture passes the result to all readers, whichever kind it started as. The expected values of a
// damaged reply are unknown, so the checks are general ones: a value is empty, is found in the
// reply, or is one of a few fixed texts. A second test replaces chance with every possible
// truncation.
unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    // The fallback applies only when the variable is unset; a set text that holds no number counts
    // as 0.
    return text == nullptr ? fallback : static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// Mutation starts from valid replies so that the damage lands deep inside structures the readers
// recognise. The last two are not JSON: a date text and a station table whose lines end in \r\n.
std::vector<std::string> Seeds() {
    using namespace fixtures;
    return {
        LeftTicketReply({TrainText({.code = "G1"}, 1), TrainText({.code = "D5"}, 2),
                         TrainText({.code = "K7", .fromCode = "BJP", .toCode = "SHH"}, 3)}),
        PassengerReply({{.name = "张三", .sex = "男", .idNo = "1101"},
                        {.name = "王五", .sex = "", .idNo = "1102", .mobile = "138"}}),
        BookingPage("tok", "LEFT%2F1", "1515974400000", "KEY"),
        ErrorReply("您还有未处理的订单"),
        R"({"status":true,"data":{"count":"0","ticket":"12,25","op_2":"false"}})",
        R"({"data":{"submitStatus":false,"errMsg":"出票失败"},"status":true})",
        R"({"data":{"waitTime":-1,"orderId":"E123456789"}})",
        R"({"data":{"orderDBList":[{"sequence_no":"E1","ticket_totalnum":1,"train_no":"24"}]}})",
        R"({"data":{"loginCheck":"Y","msg":"TRUE","flag":true}})",
        "Mon Jan 15 08:00:00 2018 GMT+0800",
        "bjb|北京北|VAP|beijingbei|bjb|0\r\nbjd|北京东|BOP|beijingdong|bjd|1",
    };
}

// All choices come from one generator, so a seed replays the same mutations only while the order
// and number of draws stay the same.
class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    // Each step works on the result of the one before, so up to four kinds of damage can pile up
    // in one reply.
    std::string Mutate(std::string text) {
        const int steps = Pick(1, 4);
        for (int i = 0; i < steps; ++i) {
            text = MutateOnce(std::move(text));
        }
        return text;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // The upper bound is the length itself, so the end of the text can be picked too. substr,
    // insert and erase accept that position and throw only beyond it.
    std::size_t Position(const std::string& text) {
        return static_cast<std::size_t>(Pick(0, static_cast<int>(text.size())));
    }

    std::string MutateOnce(std::string text) {
        using namespace std::string_view_literals;
        // The sv suffix keeps the length of each literal: "\0"sv is one zero byte, where a plain C
        // string would be empty. "\xE5" starts a three-byte UTF-8 character without finishing it,
        // and "\xFF" never occurs in UTF-8.
        static constexpr std::string_view fragments[] = {"\""sv,
                                                         "|"sv,
                                                         ","sv,
                                                         "{"sv,
                                                         "}"sv,
                                                         "["sv,
                                                         "]}"sv,
                                                         "\\"sv,
                                                         "'"sv,
                                                         "',"sv,
                                                         "','"sv,
                                                         R"(result":[)"sv,
                                                         R"(messages":[")"sv,
                                                         R"("passenger_name":")"sv,
                                                         "orderId\":\""sv,
                                                         "ticket\":\""sv,
                                                         "true"sv,
                                                         "globalRepeatSubmitToken = '"sv,
                                                         "\r\n"sv,
                                                         " "sv,
                                                         "\xE5"sv,
                                                         "\xFF"sv,
                                                         "\0"sv};
        const std::size_t at = Position(text);
        switch (Pick(0, 4)) {
            case 0:  // truncate
                return text.substr(0, at);
            case 1:  // overwrite a byte with anything
                if (!text.empty()) {
                    // The position may equal the length, so it is held to the last byte; the check
                    // for empty text keeps size() - 1 from wrapping around.
                    text[std::min(at, text.size() - 1)] = static_cast<char>(Pick(0, 255));
                }
                return text;
            case 2:  // insert a fragment that readers look for
                return text.insert(at, fragments[Pick(0, std::size(fragments) - 1)]);
            case 3:  // delete a range
                // erase stops at the end of the text, so a count that reaches past it is harmless.
                return text.erase(at, static_cast<std::size_t>(Pick(0, 40)));
            default:  // repeat a range
                // substr makes a separate copy first, so inserting into the same text does not
                // disturb the piece being inserted.
                return text.insert(at, text.substr(Position(text), Pick(0, 60)));
        }
    }

    std::mt19937 random_;
};

// A missing value reads as empty, so empty passes. This shows that a value was not made up or read
// from outside the reply, but not that it came from the right key.
bool CutFrom(const std::string& reply, const std::string& value) {
    return value.empty() || reply.find(value) != std::string::npos;
}

// Service messages are JSON strings whose escapes are undone, so with a backslash in the reply a
// message need not be a cut of it; it still comes from it (no longer than the reply).
bool MessageFrom(const std::string& reply, const std::string& message) {
    return CutFrom(reply, message) ||
           (reply.find('\\') != std::string::npos && message.size() <= reply.size());
}

class ReaderFuzz : public ::testing::Test {
protected:
    void ReadEverything(const std::string& reply) {
        ReadTrains(reply);
        ReadPassengerList(reply);
        ReadPipelineReplies(reply);
        ReadOrders(reply);
        ReadTexts(reply);
    }

    void ReadTrains(const std::string& reply) {
        std::vector<TrainRecord> trains;
        const std::string result = ReadTrainList(reply, index, trains);
        ASSERT_TRUE(result == "成功" || MessageFrom(reply, result));
        for (const TrainRecord& t : trains) {
            ASSERT_TRUE(CutFrom(reply, t.trainCode) && CutFrom(reply, t.secretStr) &&
                        CutFrom(reply, t.fromStationCode) && CutFrom(reply, t.businessCount) &&
                        CutFrom(reply, t.locationCode));
            // A station name may come from the station table and not from the reply, so it also
            // passes when the index knows the code.
            ASSERT_TRUE(CutFrom(reply, t.fromStationName) || index.Find(t.fromStationCode));
        }
        TrainRecord train;
        const std::string grab = ReadWantedTrain(reply, "G1", train);
        // These two texts are the client's own and need not occur in the reply; any other result
        // has to be a message from the service.
        ASSERT_TRUE(grab == "成功" || grab == "错误" || MessageFrom(reply, grab));
        if (grab == "成功") {
            ASSERT_EQ(train.trainCode, "G1");
            ASSERT_TRUE(CutFrom(reply, train.secretStr) && CutFrom(reply, train.leftTicket));
        }
        // The whole reply is handed over as if it were the text of a single train, so the number
        // of fields is arbitrary and often far from what a train has.
        const TrainRecord whole = TrainFromText(reply);
        ASSERT_TRUE(CutFrom(reply, whole.businessCount) && CutFrom(reply, whole.secretStr));
    }

    // Passenger values are decoded JSON strings, as the service's messages are.
    void ReadPassengerList(const std::string& reply) {
        for (const PassengerRecord& p : ReadPassengers(reply)) {
            ASSERT_TRUE(MessageFrom(reply, p.passenger_name) && MessageFrom(reply, p.sex_name) &&
                        MessageFrom(reply, p.passenger_id_no) && MessageFrom(reply, p.mobile_no));
        }
        const auto read = ReadPassengersReply(reply);
        ASSERT_TRUE(read || MessageFrom(reply, read.error().message) ||
                    read.error().kind == ServiceErrorKind::kUnrecognised);
    }

    void ReadPipelineReplies(const std::string& reply) {
        const BookingPageValues page = ReadBookingPage(reply);
        ASSERT_TRUE(CutFrom(reply, page.token) && CutFrom(reply, page.leftTicketStr) &&
                    CutFrom(reply, page.trainDate) && CutFrom(reply, page.keyCheckIsChange));
        ASSERT_TRUE(CutFrom(reply, PassengerPageToken(reply)));
        // A refusal carries the service's words or a text of the client's own.
        const auto fromReplyOrOwn = [&](const ServiceStatus& status) {
            return status || MessageFrom(reply, status.error().message) ||
                   status.error().kind == ServiceErrorKind::kUnrecognised;
        };
        for (const ServiceStatus& status :
             {ReadSubmitOrderReply(reply), ReadSubmitStatusReply(reply),
              ReadQueuedOrderReply(reply)}) {
            ASSERT_TRUE(fromReplyOrOwn(status));
        }
        const ServiceStatus queue = ReadQueueCountReply(reply);
        ASSERT_TRUE(fromReplyOrOwn(queue) || queue.error().message == "获取队列数量失败" ||
                    queue.error().message == "当前排队人数大于剩余票数!" ||
                    queue.error().message == "未知错误!");
        const ServiceResult<std::string> orderId = ReadOrderWaitReply(reply);
        ASSERT_TRUE(orderId ? MessageFrom(reply, *orderId)
                            : fromReplyOrOwn(std::unexpected(orderId.error())));
        ASSERT_TRUE(MessageFrom(reply, FirstServiceMessage(reply)));
        const ServiceResult<UnfinishedOrderList> orders = ReadUnfinishedOrdersReply(reply);
        ASSERT_TRUE(orders || fromReplyOrOwn(std::unexpected(orders.error())));
    }

    void ReadOrders(const std::string& reply) {
        // Values are decoded JSON strings: none can be longer than the reply that holds it.
        for (const OrderRecord& ticket : ReadOrderTickets(reply)) {
            ASSERT_LE(ticket.sequence_no.size() + ticket.passenger_name.size(), reply.size());
        }
    }

    void ReadTexts(const std::string& reply) {
        const std::string date = DateFormValue(reply);
        // The date is meant as a form value, so it is either empty or free of spaces, quotes and
        // angle brackets, even when the damaged reply has them in the date.
        ASSERT_TRUE(date.empty() || date.find_first_of(" \"'<>") == std::string::npos);
        std::vector<std::string> pieces;
        // The same quote serves as opening and closing mark, and an unpaired one is common after a
        // mutation.
        TicketClient::CollectBetween(reply, "\"", "\"", pieces);
        for (const std::string& piece : pieces) {
            ASSERT_TRUE(CutFrom(reply, piece));
        }
        for (const StationRecord& s : ParseStationTable(reply)) {
            ASSERT_TRUE(CutFrom(reply, s.name) && CutFrom(reply, s.telecode));
        }
    }

    std::vector<StationRecord> stations = ParseStationTable(StationTable);
    // Members are initialised in the order they are declared, so the station list must stay above
    // the index built from it.
    StationCodeIndex index{stations};
};

// With the defaults, 11 seed replies times 6000 rounds give 66000 damaged replies, each read raw
// and again after conversion. The seed is part of every failure message, so a failing run can be
// repeated.
TEST_F(ReaderFuzz, MutatedRepliesOfEveryKindReachEveryReader) {
    const unsigned seed = EnvNumber("LUNVEX_FUZZ_SEED", 20180115);
    const unsigned rounds = EnvNumber("LUNVEX_FUZZ_ROUNDS", 6000);
    SCOPED_TRACE("LUNVEX_FUZZ_SEED=" + std::to_string(seed));
    // One mutator serves all seed replies in turn, so changing the number of rounds also changes
    // the mutations that the later replies get.
    Mutator mutator(seed);
    for (const std::string& seedReply : Seeds()) {
        for (unsigned round = 0; round < rounds; ++round) {
            const std::string raw = mutator.Mutate(seedReply);
            ReadEverything(raw);
            ReadEverything(Utf8ToLocal(raw));  // what the operations actually search
            if (HasFatalFailure()) {
                // PrintToString escapes bytes that cannot be printed, so the failing reply can be
                // read from the log. The test stops at the first one to keep that log short.
                ADD_FAILURE() << "reply: " << ::testing::PrintToString(raw);
                return;
            }
        }
    }
}

// Needs no random numbers: the length runs from 0 to the full size inclusive, so both the empty
// and the whole reply are read. Cutting by bytes also splits the multi-byte characters.
TEST_F(ReaderFuzz, EveryTruncationOfEveryReply) {
    for (const std::string& seedReply : Seeds()) {
        for (std::size_t length = 0; length <= seedReply.size(); ++length) {
            ReadEverything(seedReply.substr(0, length));
            if (HasFatalFailure()) {
                ADD_FAILURE() << "reply: " << ::testing::PrintToString(seedReply.substr(0, length));
                return;
            }
        }
    }
}

}  // namespace
}  // namespace lunvex
