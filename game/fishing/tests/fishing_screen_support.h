/*
 * Prepares the shared state a test needs before it opens the fishing screen: one function fills
 * the config tables, the other creates the managers and a root with the layers that views hang on.
 * Neither opens the screen; a test does that afterwards, for instance through
 * FishingManager::ShowFishingSpace. A test that logs in does so first, because the UI setup moves
 * the resource root that the login reads its settings from.
 */
#pragma once
// The fishing screen from its template on a UI root, with a small set of fishing rows: space 1 on chapter
// 4 (plain), 2 (a random stage's), 3 (the activity's, baits 230001 and 230002 allowed); fish 101001 and
// 101002; rod 220001; the unlimited bait 230001 and 230003 and the counted 230002; levels of 100, 200, 400.
#include <string>

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "core/extend.h"
#include "engine/assets/resources.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/fishing/fishing_view.h"
#include "resources/resource_manager.h"
#include "tests/support/ui_root.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::testing {

// Replaces whole tables, not single rows, so a test that wants other rows resets, creates and
// fills that table again after this call.
inline void FishingRows() {
  using nlohmann::json;
  namespace g = varel::game;
  // Generic because each table's accessor has its own type; the rows go under the table's name as
  // the key.
  auto init = [](auto* accessor, const char* name, json rows) {
    accessor->Init(json{{name, rows}});
  };
// Resets a table left by an earlier call before creating it anew, so rows never mix. T gives both
// the class name and, as #T, the JSON key. It expands to several statements, so it can't be the
// body of an unbraced if.
#define VAREL_FISHING_TABLE(T, rows)            \
  if (g::T##DB::gi()) g::T##DB::gi()->Reset(); \
  g::T##DB::Create();                           \
  init(g::T##DB::gi().get(), #T, rows)
  VAREL_FISHING_TABLE(FishingSpace, json::array({
      {{"Id", 1}, {"Type", 0}, {"Chapter", 4}, {"Cost", 5}, {"Name", 11}, {"EnglishName", 12}, {"Favor", 7},
       {"FishWeight", "101001_50|101002_30"}, {"WaterPosition", "12.5_-40"}},
      {{"Id", 2}, {"Type", 1}, {"Chapter", 2}, {"Cost", 5}, {"Name", 13}, {"FishWeight", "101002_10"}},
      {{"Id", 3}, {"Type", 2}, {"Cost", 8}, {"Name", 14}, {"FishWeight", "101001_10"}, {"AvailableBait", "230001|230002"}},
      {{"Id", 99999}, {"Type", 0}, {"Name", 15}, {"Nondisplay", 1}, {"FishWeight", "101001_10"}}}));
  // The bite wait "1|1" has equal bounds, which fixes it at one second. A catch of 42 cm falls in
  // band 3_41_55 of fish 101001, so its class is 3.
  VAREL_FISHING_TABLE(Fish, json::array({
      {{"Id", 101001}, {"Size", "1_0_20|2_21_40|3_41_55|4_56_99"}, {"SpecialSize", 50}, {"FishBiteHookTime", "1|1"},
       {"TotalSetHookTime", 3}, {"FishEndurance", 30}, {"EscapeStartTime", 100}, {"FishRampageMAX", 1000},
       {"FishTiredDuration", 2}, {"FishRampageDuration", 2}, {"SingleRoundLength", 20}},
      {{"Id", 101002}, {"Size", "1_0_30|2_31_50"}, {"SpecialSize", 40}, {"FishBiteHookTime", "1|1"},
       {"TotalSetHookTime", 3}, {"FishEndurance", 30}, {"EscapeStartTime", 100}, {"FishRampageMAX", 1000},
       {"SingleRoundLength", 20}}}));
  // At 10 a tap, a normally hooked fish with endurance 30 is caught in three taps: 10, 20, 30, as
  // reaching the target is enough.
  VAREL_FISHING_TABLE(FishingRod, json::array({{{"Id", 220001}, {"NormalReelInIncreaseRate", 10}, {"ControlForce", 1},
                                                {"RodToughness", 1}}}));
  VAREL_FISHING_TABLE(FishingBait, json::array({{{"Id", 230001}, {"Type", 1}}, {{"Id", 230002}, {"Type", 2}},
                                                {{"Id", 230003}, {"Type", 1}}}));
  VAREL_FISHING_TABLE(FishingLevel, json::array({{{"Id", 1}, {"Level", 1}, {"FishExp", 100}},
                                                 {{"Id", 2}, {"Level", 2}, {"FishExp", 200}},
                                                 {{"Id", 3}, {"Level", 3}, {"FishExp", 400}}}));
  // Items share the ids of the fish, rod and baits. Name points into Text below: 101001 has Name
  // 21, which reads "Silverfin".
  VAREL_FISHING_TABLE(Item, json::array({
      {{"Id", 101001}, {"Name", 21}, {"Desc", 22}, {"Quality", 1}}, {{"Id", 101002}, {"Name", 23}, {"Quality", 2}},
      {{"Id", 220001}, {"Name", 24}, {"Quality", 1}}, {{"Id", 230001}, {"Type", 10}, {"Quality", 2}},
      {{"Id", 230002}, {"Type", 10}, {"Quality", 1}}, {{"Id", 230003}, {"Type", 10}, {"Quality", 2}}}));
  VAREL_FISHING_TABLE(Text, json::array({
      {{"Id", 11}, {"Text", "Creek"}}, {{"Id", 12}, {"Text", "CREEK"}}, {{"Id", 21}, {"Text", "Silverfin"}},
      {{"Id", 22}, {"Text", "A small fish"}}, {{"Id", 91}, {"Text", "No vitality"}}, {{"Id", 114}, {"Text", "Size"}},
      {{"Id", 158}, {"Text", "All"}}, {{"Id", 2079}, {"Text", "Alone"}}, {{"Id", 2664}, {"Text", "Over"}},
      {{"Id", 2665}, {"Text", "Next round"}}, {{"Id", 2691}, {"Text", "Leave?"}}}));
#undef VAREL_FISHING_TABLE
}

// The view manager's holders on a fresh UI root, and the template source.
inline engine::GameObject* FishingUi() {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  game::ResourceManager::Create(true);
  game::ExtendManager::Create();
  game::Facade::Create();
  game::Facade::gi()->InitController();
  engine::GameObject::Create("PopupMessageManager")->AddComponent<game::PopupMessageManager>();
  engine::GameObject* root = MakeUiRoot();
  auto* setter = root->AddComponent<game::HolderSetter>();
  // The holder fields are all set before the root is activated, so anything that runs on
  // activation finds them filled.
  setter->uiRoot = root->transform();
  setter->vMidHolder = AddLayer(root, "Mid");
  setter->vTopHolder = AddLayer(root, "Top");
  setter->windowHolder = AddLayer(root, "Window");
  setter->infoHolder = AddLayer(root, "Info");
  root->SetActive(true);
  return root;
}

}  // namespace varel::testing
