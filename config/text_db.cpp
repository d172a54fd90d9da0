/*
 * Registers the text row's two fields for reflection and derives display strings from the stored
 * text, leaving the row unchanged.
 */
#include "config/text_db.h"

#include "engine/base/text.h"
#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::TextModel, void) {
  using varel::game::TextModel;
  t.Field("Id", &TextModel::Id);
  t.Field("Text", &TextModel::Text);
}

namespace varel::game {

std::string TextModel::ReturnText() const { return engine::ReplaceAll(Text, "\\n", "\n"); }

std::string TextModel::ReplaceParms(const std::vector<std::string>& para) const {
  std::string out = Text;
  // With one argument "7", "<p1>/<p2>" gives "7/<p2>".
  for (size_t i = 0; i < para.size(); ++i) out = engine::ReplaceAll(out, "<p" + std::to_string(i + 1) + ">", para[i]);
  return out;
}

}  // namespace varel::game
