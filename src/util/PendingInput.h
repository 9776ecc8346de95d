#pragma once
// Keeps the window responsive inside long loops. The service layers call PumpPendingInput();
// the UI layer installs the pump that processes pending window events (a no-op until then and
// on threads other than the one that installed it).

#include <functional>

namespace lunvex {

void PumpPendingInput();
void SetPendingInputPump(std::function<void()> pump);

}  // namespace lunvex
