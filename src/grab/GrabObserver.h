#pragma once
// Who hears what grabbing does: the engine, its dispatcher, its workers and its session watch
// publish typed events (GrabEvents.h). Called from the UI thread (the commands), the dispatcher
// and the workers; an implementation that shows them in widgets hands every event over to the
// UI thread, keeping the order of each caller's events. It must not block.

#include "grab/GrabEvents.h"

namespace lunvex {

class GrabObserver {
public:
    virtual ~GrabObserver() = default;

    virtual void OnGrabEvent(const GrabEvent& event) = 0;
};

}  // namespace lunvex
