#pragma once
#include <string>
#include <vector>

namespace varel::game {

// The recharge state after a login, for the client's start-up print: the first-recharge and accumulated
// state, one line per top-up product (symbol, price, diamonds, double mark) and per running package.
std::vector<std::string> RechargeLoginSummary();

}  // namespace varel::game
