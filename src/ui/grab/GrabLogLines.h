#pragma once
// The grab log's lines for what grabbing told (GrabEvents.h): the page's own words, each line
// ending in "\r\n". An event the log does not show (a try count, a notice) gives none.

#include <string>
#include <vector>

#include "grab/GrabEvents.h"

namespace lunvex {

std::vector<std::string> GrabLogLines(const GrabEvent& event);

}  // namespace lunvex
