#include "core/utils/table_text.h"

#include "core/table_source.h"

namespace varel::game::Utils::detail {

std::string TableText(int id) {
  auto& text = TableSource::Get().text;
  return text ? text(id).value_or(std::string()) : std::string();
}

}  // namespace varel::game::Utils::detail
