#pragma once
// The services' steps of a logic login (the login's wiring installs them; tests that reset the hooks install them
// again).
#include <string>
#include <vector>

namespace varel::game {

struct NetJoins;
void WireLoginSteps(NetJoins& hooks);

// What the login brought, one line each: currencies, item and outfit counts, every character of the roster
// (level, relation, team) and attributes 1 to 5 of each character that may battle.
std::vector<std::string> LoginSummary();

}  // namespace varel::game
