/*
 * Connects a label to the lookup that CoreJoins supplies; creation and a change of id both end in
 * RefreshText, which renews the stored row, the text and the label together.
 */
#include "core/text_localization.h"

#include "core/core_joins.h"
#include "core/utils/string_extensions.h"
#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::TextLocalization, engine::Component) {
  using T = varel::game::TextLocalization;
  t.Field("id", &T::id);
  t.Field("target", &T::target);
  t.Field("text", &T::text);
}

namespace varel::game {

void TextLocalization::OnCreated() { RefreshText(); }

void TextLocalization::RefreshText() {
  auto& lookup = CoreJoins::Get().tableText;
  txtRow = lookup ? lookup(id) : std::nullopt;
  text = txtRow ? StringExtensions::ReturnText(*txtRow) : std::string();
  // Without a target, the row and `text` are still updated.
  if (engine::Text* label = target.get()) label->text(text);
}

void TextLocalization::SetAndRefreshText(int newid) {
  id = newid;
  RefreshText();
}

}  // namespace varel::game
