/*
 * Turns the player's total account experience into progress inside the current level and shows it
 * as two texts and a filled bar. A showing of the home view and a level event both end in
 * ShowLevelEXP, which reads level and total afresh from the character service. The event listener
 * lives from OnEnabled to OnDisabled.
 */
#include "app/home/panels/main_level_exp_init.h"

#include <string>

#include "config/level_info_db.h"
#include "config/level_walk.h"
#include "core/callback.h"
#include "core/messenger.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"

namespace varel::game {
namespace {

constexpr const char* kLevelUpdate = "LEVEL_UPDATE";
constexpr int kPlayer = CharacterService::kPlayerCharacterId;

// Null when the table is not there or has no such level; ShowLevelEXP treats both alike.
std::shared_ptr<LevelInfoModel> LevelRow(int level) {
  auto table = LevelInfoDB::gi();
  return table ? table->GetDataById(level) : nullptr;
}

void Resize(engine::Transform* root, const char* path, engine::Vector2 size) {
  // The cast of a null pointer gives null, so a path that is not found changes nothing.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(root->Find(path))) rect->sizeDelta(size);
}

}  // namespace

void MainEXPBar::SetEXPPercentage(float ExpPercentage) {
  if (engine::GameObject* go = bar.get())
    if (auto* image = go->GetComponent<engine::Image>()) image->fillAmount(ExpPercentage);
}

// One pass over the level table, whatever level the server names.
int MainLevelEXPInit::getCurrentLevelEXP(int level, int exp) {
  // The subtraction is done in 64 bits and narrowed last. With 300 needed before this level and a
  // total of 450, the result is 150.
  return level_walk::ToInt(int64_t{exp} - LevelInfoNeedBefore(level, &LevelInfoModel::AccountExp));
}

void MainLevelEXPInit::InitLevelEXP() {
  ShowLevelEXP();
  Resize(transform(), "MainVitalityView/moreGold/Text", {140, 60});
  Resize(transform(), "MainVitalityView/morecrystal/Text", {120, 55});
}

// The event's experience value is ignored, as the service is asked for the current figures.
void MainLevelEXPInit::refreshLevelEXP(int roleid, int /*exp*/) {
  if (roleid == kPlayer) ShowLevelEXP();
}

void MainLevelEXPInit::ShowLevelEXP() {
  auto characters = CharacterService::gi();
  // Without the service the panel falls back to level 1 with no experience.
  int level = characters ? characters->GetLevelById(kPlayer) : 1;
  int total = characters ? static_cast<int>(characters->GetExpById(kPlayer)) : 0;
  if (engine::Text* text = LevelText.get()) text->text(std::to_string(level));

  // A level without a row has no figures: the text is left empty and the bar empty.
  auto row = LevelRow(level);
  float current = row ? static_cast<float>(getCurrentLevelEXP(level, total)) : 0.0f;
  float needed = row ? static_cast<float>(row->AccountExp) : 0.0f;
  if (engine::Text* text = EXPText.get())
    text->text(row ? engine::FormatNumber(current) + "/" + engine::FormatNumber(needed) : std::string());
  // A level that needs nothing (the last one) shows a full bar.
  float ratio = !row ? 0.0f : needed > 0 ? current / needed : 1.0f;
  // For example, 150 earned of 400 needed fills the bar to 0.375.
  if (MainEXPBar* bar = mainEXPBar.get()) bar->SetEXPPercentage(ratio);
}

void MainLevelEXPInit::OnEnabled() {
  Messenger::AddEventListener(kLevelUpdate, this, CallBack<int, int>(ENGINE_BIND(this, MainLevelEXPInit::refreshLevelEXP)));
}

void MainLevelEXPInit::OnDisabled() {
  // Removal gets a newly built callback, so event name, signature and bound method must match
  // those in OnEnabled.
  Messenger::RemoveEventListener(kLevelUpdate, CallBack<int, int>(ENGINE_BIND(this, MainLevelEXPInit::refreshLevelEXP)));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MainEXPBar, engine::Component) {
  using varel::game::MainEXPBar;
  t.Field("bar", &MainEXPBar::bar);
  t.Method("SetEXPPercentage", &MainEXPBar::SetEXPPercentage);
}
ENGINE_REGISTER(varel::game::MainLevelEXPInit, engine::Component) {
  using varel::game::MainLevelEXPInit;
  t.Field("LevelText", &MainLevelEXPInit::LevelText);
  t.Field("EXPText", &MainLevelEXPInit::EXPText);
  t.Field("mainEXPBar", &MainLevelEXPInit::mainEXPBar);
  t.Method("InitLevelEXP", &MainLevelEXPInit::InitLevelEXP);
}
