#include "config/tables/text_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"
#include "config/texts.h"
#include "engine/base/text.h"

VAREL_TABLE_INFO(Text)
VAREL_TABLE_INFO(Constant)

namespace varel::game {

std::string TextModel::ReturnText() const { return engine::ReplaceAll(Text, "\\n", "\n"); }

std::string TextModel::ReplaceParms(const std::vector<std::string>& parms) const {
  std::string out = Text;
  for (size_t i = 0; i < parms.size(); ++i) out = engine::ReplaceAll(out, "<p" + std::to_string(i + 1) + ">", parms[i]);
  return out;
}

bool ConstantModel::ValueStrHasId(int id) const {
  const std::string want = std::to_string(id);
  size_t i = 0;
  while (i < ValueStr.size()) {
    // An entry is a run of digits with an optional minus sign before it.
    size_t start = i;
    if (ValueStr[i] == '-') ++i;
    size_t digits = i;
    while (i < ValueStr.size() && ValueStr[i] >= '0' && ValueStr[i] <= '9') ++i;
    if (i > digits && ValueStr.compare(start, i - start, want) == 0) return true;
    if (i == start) ++i;
  }
  return false;
}

void RegisterTextTables(ConfigManager& manager) {
  manager.Register<TextDB>();
  manager.Register<ConstantDB>();
}

namespace {

std::shared_ptr<TextModel> TextRow(int id) {
  auto texts = TextDB::gi();
  return texts ? texts->GetDataById(id) : nullptr;
}

}  // namespace

std::string TextById(int id) {
  auto row = TextRow(id);
  return row ? row->Text : std::string();
}

std::string ReturnTextById(int id) {
  auto row = TextRow(id);
  return row ? row->ReturnText() : std::string();
}

}  // namespace varel::game
