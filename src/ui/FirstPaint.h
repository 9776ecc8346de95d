#pragma once
// Work that the window does not need before it is on screen: it runs on the UI thread once the
// window has been drawn for the first time, so that it takes nothing from the start-up.

#include <chrono>
#include <functional>

class QWidget;

namespace lunvex {

// Runs `work` once on the UI thread, soon after `window` is first painted (or after `latest`,
// should the window not be painted by then: it may start minimized).
void RunAfterFirstPaint(QWidget& window, std::function<void()> work,
                        std::chrono::milliseconds latest = std::chrono::seconds(2));

}  // namespace lunvex
