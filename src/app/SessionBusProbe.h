#pragma once
// A session bus that accepts connections and never answers holds up the toolkit at start-up:
// its accessibility bridge reaches the bus on the window thread before the first window shows,
// with no time limit. Lunvex asks the bus first, with one: a bus that does not answer within it
// is left out of this run.

#include <chrono>
#include <string>

namespace lunvex {

// True when the session bus named by DBUS_SESSION_BUS_ADDRESS (its first unix address) accepts
// a connection but does not answer the start of the handshake within `limit`. A bus that is
// not set, cannot be reached or answers is not hanging (the toolkit finds out at once).
bool SessionBusHangs(std::chrono::milliseconds limit);

// Whether a session bus is named (DBUS_SESSION_BUS_ADDRESS) or at its usual place
// ($XDG_RUNTIME_DIR/bus).
bool HasSessionBus();

// When there is no session bus, or it hangs, points this process's bus address nowhere, so that
// every later use fails at once (no desktop notifications this run), and returns the line to print;
// else returns empty. Call before the application object is made.
std::string LeaveOutAHangingSessionBus(std::chrono::milliseconds limit);

}  // namespace lunvex
