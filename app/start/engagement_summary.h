#pragma once
#include <string>
#include <vector>

namespace varel::game {

// One line per character with dates: his dates by state (locked, new, entered, finished), then his fates.
std::vector<std::string> EngagementLoginSummary();

}  // namespace varel::game
