#include "core/utils/table_text.h"

#include "config/text_db.h"

namespace varel::game::Utils::detail {

std::string TableText(int id) {
  auto db = TextDB::gi();
  if (!db) return {};
  auto row = db->GetDataById(id);
  return row ? row->Text : std::string();
}

}  // namespace varel::game::Utils::detail
