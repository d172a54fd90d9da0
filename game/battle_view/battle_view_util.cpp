/*
 * Null-tolerant helpers for battle screens, fetching managers on each call and doing nothing, or
 * returning null, when one is absent.
 */
#include "game/battle_view/battle_view_util.h"

#include <exception>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"

namespace varel::game::battle_view {

engine::Sprite* ViewSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
}

void ViewSound(const char* name) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}

void ShowCutInLine(const CutInDialogModel& line, const std::vector<engine::Ref<engine::Text>>& slots) {
  std::vector<int> ids;
  // The encoded ids come from table data, so a malformed list is logged with its line id and
  // leaves the slots untouched.
  try {
    ids = Utils::ParseEncodedIntArray(line.Content, '|');
  } catch (const std::exception& e) {
    Logger::LogError("CutIn: line " + std::to_string(line.Id) + " Content \"" + line.Content + "\": " + e.what());
    return;
  }
  // Stops at the shorter list: ids "3|4" with three slots fill the first two, and the third keeps
  // its old text.
  for (size_t i = 0; i < ids.size() && i < slots.size(); ++i)
    if (engine::Text* t = slots[i].get()) t->text(ReturnTextById(ids[i]));
}

}  // namespace varel::game::battle_view
