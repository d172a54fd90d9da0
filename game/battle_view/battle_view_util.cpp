#include "game/battle_view/battle_view_util.h"

#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "engine/render/sprite.h"
#include "resources/resource_manager.h"

namespace varel::game::battle_view {

std::string ViewText(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReturnText() : std::string();
}

engine::Sprite* ViewSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
}

void ViewSound(const char* name) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

}  // namespace varel::game::battle_view
