// Reading the passenger list, one passenger per JSON object.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "client/IdNumberMask.h"
#include "client/PassengerReplies.h"

namespace lunvex {
namespace {

// Checks how a passenger reply is cut into objects, how the fields are read from each object and
// how document numbers are masked for display. InnermostObjects finds the objects that hold no
// other object, and ReadPassengers yields one record per passenger, so a key missing from one
// object must stay empty and not be filled from the next. Cut replies, braces inside quoted values
// and escaped characters are the cases where that separation could go wrong.
TEST(ReadPassengers, EachPassengerIsReadFromItsOwnObject) {
    const std::string reply = fixtures::PassengerReply({
        {.name = "张三", .sex = "男", .idNo = "110101199001011234", .mobile = "13800000000"},
        {.name = "王五", .sex = "", .idNo = "110101199001015678"},  // sex unknown: key left out
        {.name = "李四",
         .sex = "女",
         .idNo = "110101201001019999",
         .type = "2",
         .typeName = "儿童"},
    });
    const std::vector<PassengerRecord> passengers = ReadPassengers(reply);
    // The checks below index the vector, so a wrong count has to end the test here.
    ASSERT_EQ(passengers.size(), 3u);
    EXPECT_EQ(passengers[0].passenger_name, "张三");
    EXPECT_EQ(passengers[0].sex_name, "男");
    // The first row gives no type, so this and the next three values come from the fixture's
    // defaults; the third row overrides the type and its name.
    EXPECT_EQ(passengers[0].passenger_type, "1");
    EXPECT_EQ(passengers[0].passenger_type_name, "成人");
    EXPECT_EQ(passengers[0].passenger_id_type_code, "1");
    EXPECT_EQ(passengers[0].passenger_id_type_name, "二代身份证");
    EXPECT_EQ(passengers[0].passenger_id_no, "110101199001011234");
    EXPECT_EQ(passengers[0].mobile_no, "13800000000");
    EXPECT_EQ(passengers[1].passenger_name, "王五");
    EXPECT_EQ(passengers[1].sex_name, "");  // never the next passenger's "女"
    EXPECT_EQ(passengers[1].passenger_id_no, "110101199001015678");
    EXPECT_EQ(passengers[2].passenger_name, "李四");
    EXPECT_EQ(passengers[2].sex_name, "女");
    EXPECT_EQ(passengers[2].passenger_type, "2");
    EXPECT_EQ(passengers[2].passenger_type_name, "儿童");
}

// The reply is read as one JSON document: a cut reply is no list at all, not its first part.
TEST(ReadPassengers, NoPassengersInEmptyOrCutReplies) {
    const std::string whole = fixtures::PassengerReply(
        {{.name = "甲", .sex = "男", .idNo = "1"}, {.name = "乙", .sex = "女", .idNo = "2"}});
    struct Case {
        const char* what;
        std::string reply;
        std::size_t count;
    };
    const Case cases[] = {
        {"empty list", fixtures::PassengerReply({}), 0},
        {"failed transfer", "", 0},
        {"whole list", whole, 2},
        {"second passenger cut off", whole.substr(0, whole.find("乙") + 10), 0},
        {"last brace cut off", whole.substr(0, whole.size() - 1), 0},
        {"brace inside a value",
         R"({"normal_passengers":[{"passenger_name":"a}b{c","passenger_id_no":"9"}]})", 1},
        {"name that is no string", R"({"normal_passengers":[{"passenger_name":7}]})", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadPassengers(c.reply).size(), c.count) << c.what;
    }
    EXPECT_EQ(
        ReadPassengers(R"([{"passenger_name":"a}b{c","passenger_id_no":"9"}])")[0].passenger_id_no,
        "9");
}

// What the load answers: the list, the service's refusal, or an unrecognised reply.
TEST(ReadPassengersReply, TellsTheListARefusalAndAnUnreadableReplyApart) {
    const std::string whole = fixtures::PassengerReply({{.name = "甲", .sex = "男", .idNo = "1"}});
    const auto list = ReadPassengersReply(whole);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].passenger_name, "甲");

    const auto refused = ReadPassengersReply(fixtures::ErrorReply("用户未登录"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ServiceErrorKind::kSignedOut);
    EXPECT_EQ(refused.error().message, "用户未登录");

    for (const std::string& unreadable :
         {std::string(), whole.substr(0, whole.size() / 2), std::string("<html></html>")}) {
        const auto read = ReadPassengersReply(unreadable);
        ASSERT_FALSE(read.has_value()) << unreadable;
        EXPECT_EQ(read.error().kind, ServiceErrorKind::kUnrecognised) << unreadable;
    }
}

// Values are JSON strings: their escapes are read, so a quote or backslash in a name stays in it
// and cuts nothing off.
TEST(ReadPassengers, EscapedCharactersInAValueAreRead) {
    const std::vector<PassengerRecord> passengers = ReadPassengers(
        R"({"normal_passengers":[{"passenger_name":"张\"三\\","passenger_id_no":"7",)"
        R"("sex_name":"\u7537"}]})");
    ASSERT_EQ(passengers.size(), 1u);
    EXPECT_EQ(passengers[0].passenger_name, "张\"三\\");
    EXPECT_EQ(passengers[0].passenger_id_no, "7");
    EXPECT_EQ(passengers[0].sex_name, "男");

    // In the service's whole reply, the quote does not cut the name or shift the next fields.
    const std::vector<PassengerRecord> listed = ReadPassengers(
        R"({"status":true,"data":{"normal_passengers":[{"passenger_name":"Anna \"Jo\" Li",)"
        R"("sex_name":"女","passenger_id_no":"E1234567"},{"passenger_name":"李四",)"
        R"("passenger_id_no":"8"}],"dj_passengers":[]},"messages":[]})");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].passenger_name, "Anna \"Jo\" Li");
    EXPECT_EQ(listed[0].sex_name, "女");
    EXPECT_EQ(listed[0].passenger_id_no, "E1234567");
    EXPECT_EQ(listed[1].passenger_name, "李四");
    EXPECT_EQ(listed[1].sex_name, "");
}

// Document numbers are shown as the service shows them: the ends only, at least half starred.
TEST(MaskIdNumber, KeepsTheEndsAndStarsTheRest) {
    struct Case {
        const char* number;
        const char* shown;
    };
    // Eighteen characters keep four at each end and star ten; nine keep two at each end and star
    // five; eight star four, exactly half. Three characters are too few to show any end, so all
    // are starred.
    for (const Case& c :
         {Case{"110101199001011234", "1101**********1234"},
          Case{"11010119900101123X", "1101**********123X"}, Case{"E12345678", "E1*****78"},
          Case{"G1234567", "G1****67"}, Case{"123", "***"}, Case{"", ""}}) {
        EXPECT_EQ(MaskIdNumber(c.number), c.shown) << c.number;
    }
}

}  // namespace
}  // namespace lunvex
