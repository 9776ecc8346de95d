// Berth wishes of a sleeper order, sent in the queue confirmation's seatDetailType: the service
// gives the wished berth in 硬卧 and refuses a wish it cannot take or whose berths are sold.
#include "SimFixture.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim::testing {
namespace {

class Berths : public SimulatorTest {
protected:
    AttemptInput Sleeper(const std::string& seatType, std::optional<Berth> berth) {
        return {.train = QueryTrain("T109", "BJP", "SHH"),
                .seatType = seatType,
                .from = {"北京", "BJP"},
                .to = {"上海", "SHH"},
                .berths = berth ? std::vector{*berth} : std::vector<Berth>{}};
    }

    std::string ConfirmationBody() const {
        std::string body;
        for (const LoggedRequest& request : sim.RequestLog()) {
            if (request.path == "/otn/confirmPassenger/confirmSingleForQueue") {
                body = request.body;
            }
        }
        return body;
    }
};

TEST_F(Berths, ALowerBerthWishedInAHardSleeperIsSentAndGiven) {
    SignIn();
    ASSERT_EQ(Attempt(Sleeper("3", Berth::kLower)), "成功");
    EXPECT_NE(ConfirmationBody().find("&seatDetailType=001&"), std::string::npos)
        << ConfirmationBody();
    const std::vector<OrderInfo> orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 1u);
    ASSERT_EQ(orders[0].tickets.size(), 1u);
    EXPECT_TRUE(orders[0].tickets[0].seatName.ends_with("下铺")) << orders[0].tickets[0].seatName;
}

TEST_F(Berths, EachWishGetsItsBerthAndNoWishSendsNone) {
    struct Case {
        const char* name;
        std::optional<Berth> berth;
        const char* seatDetailType;
        const char* berthName;  // the end of the ticket's seat name
    };
    // Without a wish the first free berth of the train comes: the first compartment's upper.
    const Case cases[] = {
        {"none", std::nullopt, "000", "01车001号上铺"},
        {"upper", Berth::kUpper, "100", "上铺"},
        {"middle", Berth::kMiddle, "010", "中铺"},
    };
    SignIn();
    for (const Case& c : cases) {
        orderId.clear();
        ASSERT_EQ(Attempt(Sleeper("3", c.berth)), "成功") << c.name;
        EXPECT_NE(ConfirmationBody().find(std::string("&seatDetailType=") + c.seatDetailType),
                  std::string::npos)
            << c.name;
        const OrderInfo order = sim.Orders(UserName).back();
        const OrderTicket& ticket = order.tickets.at(0);
        EXPECT_TRUE((ticket.coach + "车" + ticket.seatName).ends_with(c.berthName))
            << c.name << ": " << ticket.coach << " " << ticket.seatName;
        ASSERT_TRUE(sim.PayOrder(order.sequenceNo));
    }
}

TEST_F(Berths, AWishForASleeperThatTakesNoneIsRefused) {
    SignIn();
    EXPECT_EQ(Attempt(Sleeper("4", Berth::kLower)),
              std::string("ConfirmSingleForQueue: ") + texts::NoBerthChoice);
    EXPECT_TRUE(sim.Orders(UserName).empty());
    EXPECT_EQ(Attempt(Sleeper("4", std::nullopt)), "成功");
}

// With every lower berth of the train sold, a wish for one is refused at the queue confirmation
// and no order is made; a wish for a berth still free is given, and without a wish the order
// takes a free berth of another kind.
TEST_F(Berths, AWishForASoldOutBerthIsRefusedAndOthersAreStillGiven) {
    ASSERT_TRUE(sim.SellBerths(date, "T109", "3", SleeperBerth::kLower));
    EXPECT_EQ(sim.SeatCount(date, "T109", "3"), "有") << "upper and middle berths are left";
    SignIn();
    EXPECT_EQ(Attempt(Sleeper("3", Berth::kLower)),
              std::string("ConfirmSingleForQueue: ") + texts::NoWishedBerth);
    EXPECT_NE(ConfirmationBody().find("&seatDetailType=001&"), std::string::npos)
        << ConfirmationBody();
    EXPECT_TRUE(sim.Orders(UserName).empty());

    const struct {
        const char* name;
        std::optional<Berth> berth;
        const char* berthName;
    } cases[] = {{"upper", Berth::kUpper, "上铺"}, {"none", std::nullopt, "铺"}};
    for (const auto& c : cases) {
        orderId.clear();
        ASSERT_EQ(Attempt(Sleeper("3", c.berth)), "成功") << c.name;
        const OrderInfo order = sim.Orders(UserName).back();
        const std::string& seat = order.tickets.at(0).seatName;
        EXPECT_TRUE(seat.ends_with(c.berthName) && !seat.ends_with("下铺"))
            << c.name << ": " << seat;
        ASSERT_TRUE(sim.PayOrder(order.sequenceNo));
    }
    EXPECT_FALSE(sim.SellBerths(date, "T109", "O", SleeperBerth::kLower)) << "no berths in a seat";
    EXPECT_FALSE(sim.SellBerths(date, "Z1", "3", SleeperBerth::kLower)) << "no such train";
}

// The service counts the wished berths against the passengers: more wishes than passengers is a
// malformed confirmation.
TEST_F(Berths, MoreBerthsThanPassengersAreRefused) {
    SignIn();
    AttemptInput twoForOne = Sleeper("3", Berth::kLower);
    twoForOne.berths.push_back(Berth::kUpper);
    EXPECT_EQ(Attempt(twoForOne), std::string("ConfirmSingleForQueue: ") + texts::BadParameters);
    EXPECT_TRUE(sim.Orders(UserName).empty());
}

}  // namespace
}  // namespace lunvex::sim::testing
