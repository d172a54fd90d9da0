#include "core/text_localization.h"

#include "core/table_source.h"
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
  auto& lookup = TableSource::Get().text;
  std::optional<std::string> row = lookup ? lookup(id) : std::nullopt;
  text = row ? StringExtensions::ReturnText(*row) : std::string();
  if (engine::Text* label = target.get()) label->text(text);
}

void TextLocalization::SetAndRefreshText(int newid) {
  id = newid;
  RefreshText();
}

}  // namespace varel::game
