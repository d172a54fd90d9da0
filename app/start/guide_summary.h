#pragma once
#include <string>
#include <vector>

namespace varel::game {

// What the login brought of the tutorial and the notices: progress per section, the sections armed by
// trigger, the red dots of the missions, achievements and mail, and the bulletin's pages.
std::vector<std::string> GuideLoginSummary();

}  // namespace varel::game
