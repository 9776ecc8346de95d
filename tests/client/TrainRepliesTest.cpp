// Cutting the remaining-ticket reply into trains, for the query screen and for a grab.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "client/StationList.h"
#include "client/StationTable.h"
#include "client/TicketClient.h"
#include "client/TrainReplies.h"

namespace lunvex {
namespace {

using Pieces = std::vector<std::string>;

// Runs a table of calls through one loop. The cases differ in how many of the optional arguments
// they pass, so each one wraps its own call in a function that takes only the output vector.
TEST(CollectBetween, CutsEveryTextBetweenTheMarkers) {
    struct Case {
        const char* what;
        std::function<int(Pieces&)> collect;
        Pieces expected;
    };
    // Four quotes give three pieces: the first and second enclose a, the second and third enclose
    // the comma, the third and fourth enclose b. A closing marker therefore also serves as the
    // next opening one when both are the same text.
    const std::string quoted = R"("a","b")";
    const Case cases[] = {
        {"right marker reopens",
         [&](Pieces& p) { return TicketClient::CollectBetween(quoted, "\"", "\"", p); },
         {"a", ",", "b"}},
        {"empty pieces skipped",
         [](Pieces& p) { return TicketClient::CollectBetween("<><x><  >", "<", ">", p); },
         {"x"}},
        {"trimmed",
         [](Pieces& p) { return TicketClient::CollectBetween("[ a ][b ]", "[", "]", p); },
         {"a", "b"}},
        {"case ignored by default",
         [](Pieces& p) {
             return TicketClient::CollectBetween("<A>1</A><a>2</a>", "<a>", "</a>", p);
         },
         {"1", "2"}},
        {"case sensitive",
         [](Pieces& p) {
             return TicketClient::CollectBetween("<A>1</A><a>2</a>", "<a>", "</a>", p, true);
         },
         {"2"}},
        {"length limit",
         [](Pieces& p) {
             // The limit is exclusive: with 3, the two-letter ab passes and the three-letter abc
             // is dropped. The 0 passed by the cases below sets no limit.
             return TicketClient::CollectBetween("[ab][abc][a]", "[", "]", p, false, 3);
         },
         {"ab", "a"}},
        {"prefix and suffix",
         [](Pieces& p) {
             // The empty brackets yield a piece here, though empty pieces are skipped above,
             // because the prefix and suffix make it <> and no longer empty.
             return TicketClient::CollectBetween("[a][]", "[", "]", p, false, 0, "<", ">");
         },
         {"<a>", "<>"}},
        {"markers kept",
         [](Pieces& p) {
             return TicketClient::CollectBetween("[a]", "[", "]", p, false, 0, "", "", true, true);
         },
         {"[a]"}},
        {"start position",
         [](Pieces& p) {
             // The start position counts from one: 4 is the second opening bracket, at index 3 of
             // the string. Counted from zero it would fall on b, past that bracket, and nothing
             // would be found.
             return TicketClient::CollectBetween("[a][b]", "[", "]", p, false, 0, "", "", false,
                                                 false, 4);
         },
         {"b"}},
        {"unclosed last piece",
         [](Pieces& p) { return TicketClient::CollectBetween("[a][b", "[", "]", p); },
         {"a"}},
        {"left marker at the very end",
         [](Pieces& p) { return TicketClient::CollectBetween("[a][", "[", "]", p); },
         {"a"}},
        {"empty marker",
         [](Pieces& p) { return TicketClient::CollectBetween("abc", "", "c", p); },
         {}},
        {"empty text",
         [](Pieces& p) { return TicketClient::CollectBetween("", "\"", "\"", p); },
         {}},
    };
    for (const Case& c : cases) {
        // The old entry proves that the call clears its output first. This matters most for the
        // cases that expect nothing, where a plain early return would leave it behind.
        Pieces pieces{"left over"};
        const int count = c.collect(pieces);
        EXPECT_EQ(pieces, c.expected) << c.what;
        EXPECT_EQ(count, static_cast<int>(pieces.size())) << c.what;
    }
}

// Rows as served now, 47 fields: read by position, the waitlist flag at 37, the rest kept whole.
TEST(TrainFromText, TakesEveryFieldFromItsPosition) {
    std::string text;
    for (int i = 0; i < 47; ++i) {
        // Each field holds its own index, f0 to f46, so a value read from the wrong position names
        // the position it came from.
        text += (i == 0 ? "" : "|") + ("f" + std::to_string(i));
    }
    const TrainRecord t = TrainFromText(text);
    EXPECT_EQ(t.waitlistFlag, "f37");
    EXPECT_EQ(t.tail, "f38|f39|f40|f41|f42|f43|f44|f45|f46");
    // Cutting before the bar in front of f37 leaves 37 fields, f0 to f36. Such a shorter row must
    // still parse, with the flag and the tail empty and no waitlist offered.
    const TrainRecord classic = TrainFromText(text.substr(0, text.find("|f37")));
    EXPECT_EQ(classic.otherCount, "f22");
    EXPECT_EQ(classic.waitlistFlag, "");
    EXPECT_EQ(classic.tail, "");
    EXPECT_FALSE(classic.TakesWaitlist());
    // 37 bars put 37 empty fields at positions 0 to 36, so the 1 lands at position 37, the flag;
    // 0|x becomes the tail.
    EXPECT_TRUE(TrainFromText(std::string(37, '|') + "1|0|x").TakesWaitlist());
    // Station name and code are both expected from the same position, 6 for departure and 7 for
    // arrival: the row carries only codes, and names are filled in later by ReadTrainList.
    const std::pair<const std::string*, int> positions[] = {
        {&t.trainCode, 3},         {&t.trainNo, 2},           {&t.departTime, 8},
        {&t.arriveTime, 9},        {&t.fromStationName, 6},   {&t.fromStationCode, 6},
        {&t.toStationName, 7},     {&t.toStationCode, 7},     {&t.duration, 10},
        {&t.canBuy, 11},           {&t.leftTicket, 12},       {&t.businessCount, 32},
        {&t.firstClassCount, 31},  {&t.secondClassCount, 30}, {&t.hardSeatCount, 29},
        {&t.hardSleeperCount, 28}, {&t.noSeatCount, 26},      {&t.position25Count, 25},
        {&t.softSeatCount, 24},    {&t.softSleeperCount, 23}, {&t.premiumSoftSleeperCount, 20},
        {&t.otherCount, 22},       {&t.secretStr, 0},         {&t.locationCode, 15},
    };
    for (const auto& [field, position] : positions) {
        EXPECT_EQ(*field, "f" + std::to_string(position));
    }
}

TEST(TrainFromText, ShortTextsGiveEmptyFieldsPastTheirEnd) {
    // The train code is the fourth and last field, with no bar after it, so it has to be ended by
    // the end of the text.
    const TrainRecord four = TrainFromText("key|x|24000G10C|G1");
    EXPECT_EQ(four.secretStr, "key");
    EXPECT_EQ(four.trainCode, "G1");
    EXPECT_EQ(four.fromStationCode, "");
    EXPECT_EQ(four.businessCount, "");
    EXPECT_EQ(four.locationCode, "");

    const TrainRecord trailingBar = TrainFromText("key|x|no|G1|||||||||");
    EXPECT_EQ(trailingBar.trainCode, "G1");
    EXPECT_EQ(trailingBar.leftTicket, "");

    // The code sits at position 3, so three fields, or a text without bars, have none and give an
    // empty string.
    EXPECT_EQ(TrainCodeOf("a|b|c"), "");
    EXPECT_EQ(TrainCodeOf(","), "");
    EXPECT_EQ(TrainCodeOf(""), "");
}

class TrainList : public ::testing::Test {
protected:
    // Must stay declared before the index: members are initialised in declaration order, and the
    // index is built from this list.
    std::vector<StationRecord> stations = ParseStationTable(StationTable);
    StationCodeIndex index{stations};
};

TEST_F(TrainList, AppendsOneRecordPerTrainWithStationNames) {
    const std::string reply = fixtures::LeftTicketReply({
        fixtures::TrainText({.code = "G1", .fromCode = "VNP", .toCode = "AOH"}, 1),
        fixtures::TrainText({.code = "D5", .fromCode = "BJP", .toCode = "QQQ"}, 2),
        fixtures::TrainText({.code = "K7", .fromCode = "KVQ", .toCode = "VAP"}, 3),
    });
    std::vector<TrainRecord> trains(1);  // appended to, not replaced
    EXPECT_EQ(ReadTrainList(reply, index, trains), "成功");
    // One record from before plus three from the reply, so the new trains start at index 1.
    ASSERT_EQ(trains.size(), 4u);
    EXPECT_EQ(trains[1].trainCode, "G1");
    EXPECT_EQ(trains[1].fromStationName, "北京南");
    EXPECT_EQ(trains[1].toStationName, "上海虹桥");
    EXPECT_EQ(trains[1].fromStationCode, "VNP");
    EXPECT_EQ(trains[1].secondClassCount, "有");
    // The key is expected still percent-encoded, with %2B for a plus sign and %3D for an equals
    // sign.
    EXPECT_EQ(trains[1].secretStr, "SECRET%2BG1%3D1");
    EXPECT_EQ(trains[2].fromStationName, "北京");
    EXPECT_EQ(trains[2].toStationName, "QQQ");  // unknown code stays as it is
    EXPECT_EQ(trains[3].fromStationName, "株洲南");
    EXPECT_EQ(trains[3].toStationName, "北京北");
}

TEST_F(TrainList, MessagesEmptyListsAndFailedTransfers) {
    struct Case {
        const char* what;
        std::string reply;
        std::string expected;
    };
    const Case cases[] = {
        {"service message", fixtures::ErrorReply("选择的查询日期不在预售日期范围内"),
         "选择的查询日期不在预售日期范围内"},
        {"empty result list", fixtures::LeftTicketReply({}), "成功"},
        // No train list at all is a failure without a message, never an empty success.
        {"failed transfer", "", ""},
        {"no result list", R"({"status":false,"messages":[]})", ""},
        {"cut-off result list", R"({"data":{"result":["a|b|c)", ""},
    };
    for (const Case& c : cases) {
        // Two records beforehand, so the size check below catches both a stray append and a
        // cleared list.
        std::vector<TrainRecord> trains(2);
        EXPECT_EQ(ReadTrainList(c.reply, index, trains), c.expected) << c.what;
        EXPECT_EQ(trains.size(), 2u) << c.what;
    }
}

// G101 comes first on purpose: it starts with both G1 and G10, so a prefix or substring match
// would stop at the wrong train.
TEST(WantedTrain, TakesTheTrainWhoseCodeMatchesExactly) {
    const std::string reply = fixtures::LeftTicketReply({
        fixtures::TrainText({.code = "G101"}, 1),
        fixtures::TrainText({.code = "G1", .secondClass = "3"}, 2),
        fixtures::TrainText({.code = "G10"}, 3),
    });
    TrainRecord train;
    EXPECT_EQ(ReadWantedTrain(reply, "G1", train), "成功");
    EXPECT_EQ(train.trainCode, "G1");
    EXPECT_EQ(train.secondClassCount, "3");
    EXPECT_EQ(train.fromStationName, "VNP");  // no name lookup for a grab
    EXPECT_EQ(train.locationCode, "P2");
    // Reads into the record already filled for G1; the key checked next must be that of G10, with
    // nothing left from the earlier read.
    EXPECT_EQ(ReadWantedTrain(reply, "G10", train), "成功");
    EXPECT_EQ(train.secretStr, "SECRET%2BG10%3D3");
}

TEST(WantedTrain, MissingTrainOrServiceMessageLeavesTheRecordAlone) {
    // "G1" appears in the other trains' keys, but no train is G1 itself.
    const std::string reply = fixtures::LeftTicketReply({
        fixtures::TrainText({.code = "G101"}, 1),
        "SECRET%2BG1|x|y",
    });
    struct Case {
        const char* what;
        std::string reply;
        std::string wanted;
        std::string expected;
    };
    // The empty wanted code needs its own guard: the row SECRET%2BG1|x|y has only three fields, so
    // its train code is empty too and would compare equal. A failed transfer gives 错误 here, while
    // ReadTrainList gives an empty text for it.
    const Case cases[] = {
        {"substring only", reply, "G1", "错误"},
        {"no trains", fixtures::LeftTicketReply({}), "G1", "错误"},
        {"failed transfer", "", "G1", "错误"},
        {"no wanted code", reply, "", "错误"},
        {"service message", fixtures::ErrorReply("网络繁忙"), "G1", "网络繁忙"},
    };
    for (const Case& c : cases) {
        TrainRecord train;
        // A preset value shows whether a failed lookup wrote to the record; a default one would
        // hide a reset.
        train.trainCode = "before";
        EXPECT_EQ(ReadWantedTrain(c.reply, c.wanted, train), c.expected) << c.what;
        EXPECT_EQ(train.trainCode, "before") << c.what;
    }
}

}  // namespace
}  // namespace lunvex
