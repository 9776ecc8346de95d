#pragma once
// The built-in demo: one account with three passengers, trains between major stations for the
// next 30 days, and one train (G7, 北京南 to 上海虹桥) whose 二等座 sells out and comes back every
// eight seconds, so that a grab for it succeeds within about ten seconds.

#include <string>

namespace lunvex::sim {

class Service;

struct DemoAccount {
    std::string userName;
    std::string password;
};

// Loads the demo into the service; the password is made afresh.
DemoAccount LoadDemoScenario(Service& service);

}  // namespace lunvex::sim
