#pragma once
// A booked journey joins the grab list whole or not at all: each of its alternatives (a date
// and a train; a window stands for the trains the query listed within it) is asked of the
// booking checks beside every alternative already listed, and the journey is added, a single
// traveller joining the waiting journey that travels the same way.

#include <string>
#include <vector>

#include "grab/GrabJourney.h"
#include "grab/GrabListModel.h"

namespace lunvex {

// The per-traveller requests of the journey's alternatives, in its order; `listed` are the
// trains the query listed, which a window chooses from.
std::vector<GrabRequest> BookedRequests(const GrabJourney& journey,
                                        const std::vector<JourneyTrain>& listed);

// Adds the journey to `list`: empty when added, else why it cannot join (BookingRefusal's words,
// or that the window holds no listed train), and nothing is added.
std::string AddBookedJourney(GrabListModel& list, const GrabJourney& journey,
                             const std::vector<JourneyTrain>& listed);

}  // namespace lunvex
