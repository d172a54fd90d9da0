#pragma once
#include <string>
#include <vector>

namespace varel::game {

// One line per activity type of the registry, per random stage on offer and per nation reached.
std::vector<std::string> StagesLoginSummary();

}  // namespace varel::game
