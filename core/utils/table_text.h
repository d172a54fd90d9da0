#pragma once
// Words and names the helpers fetch from the text table by fixed id.
#include <string>

namespace varel::game::Utils::detail {

// The text of row `id`, or "" when the table or the row is missing (the accessor logs the miss).
std::string TableText(int id);

}  // namespace varel::game::Utils::detail
