// Orders of several passengers: a seat each, the chosen seat letters checked against the class,
// one ticket per passenger in the order lists, and a cancel that gives every seat back.
#include "SimFixture.h"
#include "sim/service/ServiceTexts.h"
#include "util/TextOps.h"

namespace lunvex::sim::testing {
namespace {

class PartyOrder : public SimulatorTest {
protected:
    // The order steps up to the queue count for the account's three passengers.
    void CheckThree(const std::string& seatType) {
        SignIn();
        const TrainRecord train = QueryTrain("G101");
        ASSERT_EQ(Outcome(client->SubmitOrderRequest({train.secretStr,
                                                      lunvex::testing::TestDate(date),
                                                      {"北京南", ""},
                                                      {"上海虹桥", ""}})),
                  "成功");
        const ServiceResult<BookingPageValues> loaded = client->LoadBookingPage();
        ASSERT_TRUE(loaded.has_value());
        page = *loaded;
        std::vector<OrderPassenger> passengers;
        for (const Passenger& p : AccountPassengers()) {
            passengers.push_back({TicketType::kAdult, p.name, p.type, p.idTypeCode, p.idNo});
        }
        const ServiceResult<PassengerTexts> checked =
            client->CheckOrderInfo({seatType, passengers, page.token});
        ASSERT_TRUE(checked.has_value()) << Outcome(checked);
        texts = *checked;
        ASSERT_EQ(Outcome(client->GetQueueCount({page.trainDate,
                                                 train.trainNo,
                                                 train.trainCode,
                                                 seatType,
                                                 {"", train.fromStationCode},
                                                 {"", train.toStationCode},
                                                 train.leftTicket,
                                                 page.token})),
                  "成功");
        location = train.locationCode;
    }
    std::string Confirm(const std::string& chooseSeats) {
        return Outcome(client->ConfirmSingleForQueue({texts, page, location, chooseSeats, {}}));
    }

    BookingPageValues page;
    PassengerTexts texts;
    std::string location;
};

TEST_F(PartyOrder, ChosenSeatsMustSuitTheClassAndTheParty) {
    ASSERT_NO_FATAL_FAILURE(CheckThree("M"));
    for (const char* wrong : {"1A1C", "1A1B1C", "1A1A1C", "1A1C1D1F", "1A1C0D", "A1C1D1"}) {
        EXPECT_EQ(Confirm(wrong), texts::BadSeatChoice) << wrong;
    }
    EXPECT_TRUE(sim.Orders(UserName).empty());
    ASSERT_EQ(Confirm("1D1F2A"), "成功");
    const std::vector<OrderInfo> orders = sim.Orders(UserName);
    ASSERT_EQ(orders.size(), 1u);
    ASSERT_EQ(orders[0].tickets.size(), 3u);
    std::vector<std::string> seats;
    for (const OrderTicket& ticket : orders[0].tickets) {
        seats.push_back(ticket.seatName);
        EXPECT_EQ(ticket.coach, orders[0].tickets[0].coach);
    }
    EXPECT_EQ(seats, (std::vector<std::string>{"001D号", "001F号", "002A号"}));
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "9");  // twelve before
}

TEST_F(PartyOrder, ThreePassengersNeedThreeSeats) {
    sim.SetSeatCount(date, "G101", "O", "2");
    ASSERT_NO_FATAL_FAILURE(CheckThree("O"));
    EXPECT_EQ(Confirm(""), texts::NoTickets);
    sim.SetSeatCount(date, "G101", "O", "3");
    EXPECT_EQ(Confirm(""), "成功");
    EXPECT_EQ(sim.SeatCount(date, "G101", "O"), "无");
}

TEST_F(PartyOrder, OrderListsShowATicketPerPassengerAndCancelReturnsEverySeat) {
    sim.SetSeatCount(date, "G101", "O", "20");
    ASSERT_NO_FATAL_FAILURE(CheckThree("O"));
    ASSERT_EQ(Confirm(""), "成功");
    ASSERT_EQ(sim.SeatCount(date, "G101", "O"), "17");
    const std::string sequenceNo = sim.Orders(UserName)[0].sequenceNo;

    const std::vector<OrderRecord> tickets = Unfinished().tickets;
    ASSERT_EQ(tickets.size(), 3u);
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        EXPECT_EQ(tickets[i].passenger_name, AccountPassengers()[i].name);
        EXPECT_EQ(tickets[i].ticket_totalnum, "3");
    }

    EXPECT_EQ(Outcome(client->CancelOrder(sequenceNo)), "成功");
    EXPECT_EQ(sim.Orders(UserName)[0].state, "cancelled");
    EXPECT_EQ(sim.SeatCount(date, "G101", "O"), "20");
}

}  // namespace
}  // namespace lunvex::sim::testing
