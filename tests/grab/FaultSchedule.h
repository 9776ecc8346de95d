#pragma once
// The simulator's faults for long grab runs: every call to ChangeFaults gives two endpoints a
// random fault, and about every other call clears them all first; the confirmation and the
// order-number polls keep a lost-reply fault throughout. Unpaid orders are paid so that the
// account's one unpaid order never blocks the others.

#include <random>
#include <string>
#include <vector>

#include "SimulatedService.h"
#include "sim/service/Simulator.h"

namespace lunvex::testing {

inline const std::vector<std::string> kFaultPaths{
    kQueryPath,      kCheckUserPath,  kSubmitPath, kBookingPagePath,
    kCheckOrderPath, kQueueCountPath, kResultPath};
inline const std::vector<std::string> kLostReplyPaths{kConfirmPath, kWaitTimePath};
inline const std::vector<sim::Fault> kFaults{
    {.kind = sim::FaultKind::ServerError},
    {.kind = sim::FaultKind::ConnectionReset},
    {.kind = sim::FaultKind::SlowerThanTimeout, .delayMs = 1500},
    {.kind = sim::FaultKind::TruncatedJson},
    {.kind = sim::FaultKind::MalformedJson},
    {.kind = sim::FaultKind::ServiceBusy},
    {.kind = sim::FaultKind::EmptyBody},
    {.kind = sim::FaultKind::MessagesError},
    {.kind = sim::FaultKind::Latency, .delayMs = 400},
};

inline void SetLostReplies(sim::Simulator& sim, const sim::Fault& lostReply) {
    for (const std::string& path : kLostReplyPaths) {
        sim.SetFault(path, lostReply);
    }
}

inline void ChangeFaults(sim::Simulator& sim, std::mt19937& random, const sim::Fault& lostReply) {
    std::uniform_int_distribution<std::size_t> path(0, kFaultPaths.size() - 1);
    std::uniform_int_distribution<std::size_t> fault(0, kFaults.size() - 1);
    if (random() % 2 == 0) {
        sim.ClearFaults();
        SetLostReplies(sim, lostReply);
    }
    for (int i = 0; i < 2; ++i) {
        sim.SetFault(kFaultPaths[path(random)], kFaults[fault(random)]);
    }
}

inline void PayUnpaidOrders(sim::Simulator& sim) {
    for (const sim::OrderInfo& order : sim.Orders(SimulatedService::kUserName)) {
        if (order.state == "unpaid") {
            sim.PayOrder(order.sequenceNo);
        }
    }
}

}  // namespace lunvex::testing
