#include "app/start/wiring.h"

#include <stdexcept>
#include <string>

#include "account/account_joins.h"
#include "app/app_resets.h"
#include "app/start/stage_map_hooks.h"
#include "app/start/top_wiring.h"
#include "config/config_joins.h"
#include "core/core_joins.h"
#include "engine/base/join.h"
#include "frame/frame_joins.h"
#include "game/activities/activities_joins.h"
#include "game/battle/battle_joins.h"
#include "game/characters/characters_joins.h"
#include "game/collection/collection_joins.h"
#include "game/engagement/engagement_joins.h"
#include "game/gacha/gacha_joins.h"
#include "game/guide/guide_joins.h"
#include "game/items/items_joins.h"
#include "game/messenger/messenger_joins.h"
#include "game/minigames/minigames_joins.h"
#include "game/missions/missions_joins.h"
#include "game/models/models_joins.h"
#include "game/notices/notices_joins.h"
#include "game/outfits/outfits_joins.h"
#include "game/recharge/recharge_joins.h"
#include "game/settings/settings_joins.h"
#include "game/shop/shop_joins.h"
#include "game/skills/skills_joins.h"
#include "game/stages/stages_joins.h"
#include "game/story/story_joins.h"
#include "game/towers/towers_joins.h"
#include "game/wardrobe/wardrobe_joins.h"
#include "game/workshop/workshop_joins.h"
#include "net/net_joins.h"
#include "resources/resources_joins.h"
#include "ui/popup/popup_joins.h"
#include "ui/widgets/widgets_joins.h"

namespace varel::game {

namespace {

// Every library's joins struct, made before any join is filled: a struct is made on its first use, and the
// check after the wiring sees only the joins that exist, so one that no wiring function touches would escape it.
void MakeJoins() {
  // The lower layers: core, config, resources, net. Core's first: the table-loading threads read its decipher
  // join without a lock, so it is made here and filled (WireNetJoins) before any of them starts.
  CoreJoins::Get();
  ConfigJoins::Get();
  ResourcesJoins::Get();
  NetJoins::Get();


  // The frame, the account and the shared UI.
  FrameJoins::Get();
  AccountJoins::Get();
  PopupJoins::Get();
  WidgetsJoins::Get();


  // The battle, skills, stages, towers, story, dates and models.
  BattleJoins::Get();
  SkillsJoins::Get();
  StagesJoins::Get();
  EngagementJoins::Get();
  TowersJoins::Get();
  StoryJoins::Get();
  ModelsJoins::Get();


  // Outfits, items, mini-games, activities, shop, recharge, collection, characters, missions, settings,
  // messenger, guide.
  ActivitiesJoins::Get();
  CharactersJoins::Get();
  CollectionJoins::Get();
  GuideJoins::Get();
  ItemsJoins::Get();
  MessengerJoins::Get();
  MinigamesJoins::Get();
  MissionsJoins::Get();
  OutfitsJoins::Get();
  RechargeJoins::Get();
  SettingsJoins::Get();
  ShopJoins::Get();


  // The workshop and the wardrobe.
  WorkshopJoins::Get();
  WardrobeJoins::Get();

}

}  // namespace

void WireJoins() {
  // Once per process, as the static set-up it replaced ran: a test executable wires before its tests, and the
  // start-ups its tests run then keep the joins a test replaced for its scope.
  static bool wired = false;
  if (wired) return;
  wired = true;
  RegisterAppTypes();
  AddAppResetHandlers();
  MakeJoins();
  WireConfigJoins();
  WireResourcesJoins();
  WireNetJoins();
  WireFrameJoins();
  WireWidgetsJoins();
  WirePopupJoins();
  WireModelsJoins();
  WireCharactersJoins();
  WireGuideJoins();
  WireItemsJoins();
  WireOutfitsJoins();
  WireStoryJoins();
  WireGachaJoins();
  WireRechargeJoins();
  WireShopJoins();
  WireNoticesJoins();
  WireSettingsJoins();
  WireSkillsJoins();
  WireTowersJoins();
  WireMinigamesJoins();
  WireActivitiesJoins();
  WireStagesJoins();
  // The top's, feature by feature.
  top::WireLowerLayers();
  top::WireLogin();
  top::WireItems();
  top::WireOutfits();
  top::WireWardrobe();
  top::WireCollection();
  top::WireModels();
  top::WireStory();
  WireStageMapHooks();
  top::WireBattle();
  top::WireTowers();
  top::WireGuide();
  top::WireEngagement();
  top::WireOpinion();
  top::WireMessenger();
  top::WireMissions();
  top::WireRecharge();
  top::WireShop();
}

void RequireJoins() {
  std::string names;
  for (const std::string& name : engine::joins::MissingRequired()) names += (names.empty() ? "" : ", ") + name;
  if (!names.empty()) throw std::runtime_error("required joins left empty: " + names);
}

}  // namespace varel::game
