// Public opinion reads the chapters' stage records, the mall's reputation store list and captions and the
// player character's level; its screen buys through the mall, plays tours in the story player, shows the
// mall's purchase tip, returns to the side-stage hub and draws its nation panel with exploration's prestige cell.
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/activities/activities_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_view.h"
#include "game/characters/character_service.h"
#include "game/explore/explore_info_view.h"
#include "game/models/live2_d_capture.h"
#include "game/shop/shopping_common_tip.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_mall_service.h"
#include "game/stages/zhixian_manager.h"
#include "game/story/game_story_manager.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"

namespace varel::game {

void top::WireOpinion() {
  const engine::joins::WiringStep step("top::WireOpinion");
  ActivitiesJoins::Get().shopIds = [](int group) {
    auto mall = ShoppingMallManager::gi();
    return mall ? mall->ShopIDs(group) : std::vector<int>{};
  };
  ActivitiesJoins::Get().buyLimitTypeDes = [](int storeId) { return ShoppingMallManager::BuyLimitTypeDes(storeId); };
  ActivitiesJoins::Get().opinionBuy = [](const PublicOpinionShoppingInfo& entry, int num) {
    if (auto mall = ShoppingMallService::gi()) mall->C2S_BuyOnePublicOpinion(entry, num);
  };
  ActivitiesJoins::Get().opinionLockTip = [](engine::GameObject* tip, const PublicOpinionShoppingInfo& entry) {
    // The screen's template carries the tip's parts; the mall's component joins them on first use.
    if (!tip) return;
    auto* panel = tip->GetComponent<ShoppingCommonTip>();
    if (!panel) panel = tip->AddComponent<ShoppingCommonTip>();
    panel->PulblicShopData(entry);
  };
  ActivitiesJoins::Get().startSpeechTour = [](int storyId, Opening<engine::Component> asker) {
    if (auto story = GameStoryManager::gi()) story->EnterStoryContainSpeechGame(storyId, false, asker);
  };
  // The opinion screen closes itself before it asks for the hub: there is no asker's opening left to hold.
  ActivitiesJoins::Get().openHub = [] {
    if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(true);
  };
  ActivitiesJoins::Get().clearCharacterStage = [] {
    if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  };
  ActivitiesJoins::Get().showPrestige = [](engine::GameObject* item, PublicOpinionInfo& nation) {
    ui::ExplorePrestige::ShowNation(item, nation);
  };
}

}  // namespace varel::game
