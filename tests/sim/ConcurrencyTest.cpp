// Many clients at once: every order is counted against the seats exactly once, and queries run
// alongside without harm.
#include <atomic>
#include <thread>

#include "SimFixture.h"

namespace lunvex::sim::testing {
namespace {

TEST_F(SimulatorTest, ConcurrentOrdersNeverSellMoreThanTheSeats) {
    constexpr int kBuyers = 8;
    constexpr int kSeats = 5;
    sim.SetSeatCount(date, "G101", "M", std::to_string(kSeats));
    for (int i = 0; i < kBuyers; ++i) {
        sim.AddAccount("buyer" + std::to_string(i), "pw", AccountPassengers());
    }
    std::atomic<int> placed{0};
    std::atomic<bool> buying{true};
    std::vector<std::thread> threads;
    for (int i = 0; i < kBuyers; ++i) {
        threads.emplace_back([&, i] {
            CookieJar buyerJar;
            TicketClient buyer(sim.BaseUrl(), buyerJar);
            buyer.FetchCaptcha();
            if (!buyer.Login("buyer" + std::to_string(i), "pw",
                             sim.CorrectCaptchaAnswer(buyerJar.Text()))) {
                return;
            }
            std::string placedOrderId;
            std::string pageToken;
            const ServiceResult<TrainRecord> train = buyer.QueryTicketsForGrab(
                {lunvex::testing::TestDate(date), {"北京南", "VNP"}, {"上海虹桥", "AOH"}}, "G101");
            if (train && PlaceOrder(buyer, date, {.train = *train, .seatType = "M"}, 3,
                                    placedOrderId, pageToken) == "成功") {
                ++placed;
            }
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            CookieJar looker;
            TicketClient watcher(sim.BaseUrl(), looker);
            while (buying) {
                std::string from = "BJP";
                std::string to = "SHH";
                std::vector<TrainRecord> trains;
                EXPECT_EQ(
                    OutcomeInto(watcher.QueryTickets(
                                    {lunvex::testing::TestDate(date), {"", from}, {"", to}, false}),
                                trains),
                    "成功");
            }
        });
    }
    for (int i = 0; i < kBuyers; ++i) {
        threads[static_cast<std::size_t>(i)].join();
    }
    buying = false;
    for (std::size_t i = kBuyers; i < threads.size(); ++i) {
        threads[i].join();
    }
    EXPECT_EQ(placed.load(), kSeats);
    EXPECT_EQ(sim.SeatCount(date, "G101", "M"), "无");
    int orders = 0;
    for (int i = 0; i < kBuyers; ++i) {
        orders += static_cast<int>(sim.Orders("buyer" + std::to_string(i)).size());
    }
    EXPECT_EQ(orders, kSeats);
}

}  // namespace
}  // namespace lunvex::sim::testing
