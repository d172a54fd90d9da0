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

}  // namespace varel::game::battle_view
