#pragma once
// Until the grab list holds journeys, a booked journey joins it as the rows of today's list: one
// row per traveller for each of its alternatives (a date and a train), in the journey's order of
// preference. A window stands for the trains the query listed that leave within it. This is the
// one place that turns a journey into rows; appending the journey itself replaces it.

#include <string>
#include <vector>

#include "grab/GrabJourney.h"
#include "grab/GrabListModel.h"

namespace lunvex {

// The rows `journey` becomes, every alternative's requests in order; `listed` are the trains the
// query listed, which a window chooses from.
std::vector<GrabRequest> JourneyAsTodaysRows(const GrabJourney& journey,
                                             const std::vector<JourneyTrain>& listed);

// Appends the journey's rows to `list`, all or none: why they cannot join the listed rows
// (BookingRefusal's words, or that the window holds no listed train), empty when appended.
std::string AppendJourneyAsTodaysRows(GrabListModel& list, const GrabJourney& journey,
                                      const std::vector<JourneyTrain>& listed);

}  // namespace lunvex
