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

}  // namespace varel::game
