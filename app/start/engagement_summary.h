#pragma once
// What the login brought of the dates and of the nations' reputation, for the start-up print.
#include <string>
#include <vector>

namespace varel::game {

// One line per character with dates: his dates by state (locked, new, entered, finished), then his fates.
std::vector<std::string> EngagementLoginSummary();
// One line per nation: its reputation stage, level and experience, or that it is not reached.
std::vector<std::string> OpinionLoginSummary();

}  // namespace varel::game
