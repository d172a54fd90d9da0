/*
 * Stateless helpers that look up sprites, sounds, texts and face clips for the battle screens, and
 * give up quietly or with a log entry when a lookup or parse yields nothing.
 */
#include "game/battle/view/battle_view_util.h"

#include <exception>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "game/models/custom_animation_player.h"
#include "game/models/model_mouth.h"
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
  try {
    // The whole content is parsed before a slot is touched, so a bad line leaves the old texts in
    // place instead of half a new one.
    ids = Utils::ParseEncodedIntArray(line.Content, '|');
  } catch (const std::exception& e) {
    Logger::LogError("CutIn: line " + std::to_string(line.Id) + " Content \"" + line.Content + "\": " + e.what());
    return;
  }
  // The shorter list ends the loop: with 3 ids and 2 slots the third id is dropped. A null slot
  // still uses up its id, so the slots after it keep their own.
  for (size_t i = 0; i < ids.size() && i < slots.size(); ++i)
    if (engine::Text* t = slots[i].get()) t->text(ReturnTextById(ids[i]));
}

void PlayModelExpression(engine::GameObject* model, const std::string& expression, const std::string& owner) {
  if (!model) return;
  // Done before the expression and player checks, so the mouths stop even when no clip gets
  // played.
  for (auto* mouth : model->GetComponentsInChildren<MouthParamControl>(true)) mouth->enabled(false);
  if (expression.empty()) return;
  auto players = model->GetComponentsInChildren<CustomAnimationPlayer>(true);
  if (players.empty()) {
    engine::console::Error(owner + ": the model " + model->name() + " has no animation player");
    return;
  }
  auto clip = CAT2SO::Load("CATs/" + expression);
  if (!clip) return;  // logged by the loader; the line goes on without a face
  players.front()->m_CAT2SO = clip;
  engine::console::Log("expression: CATs/" + expression);
  players.front()->PlayACustomAnimation(clip->customAnimation);
}

}  // namespace varel::game::battle_view
