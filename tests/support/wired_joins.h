#pragma once
// The joins as the client's wiring step left them, taken before any test ran (a test's own fills would show).
#include <string>
#include <vector>

namespace varel::testing {
// engine::joins::Table() just after the wiring.
const std::string& JoinsAsWired();
// The joins then filled by no wiring function (at load, or by what the wiring made).
const std::vector<std::string>& JoinsFilledOutsideTheWiring();
}  // namespace varel::testing
