/*
 * Looks up a text by id, with an empty string for any miss.
 */
#include "core/utils/table_text.h"

#include "core/core_joins.h"

namespace varel::game::Utils::detail {

std::string TableText(int id) {
  auto& text = CoreJoins::Get().tableText;
  return text ? text(id).value_or(std::string()) : std::string();
}

}  // namespace varel::game::Utils::detail
