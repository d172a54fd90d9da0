/*
 * Checks that the module manager builds its managers on one object and that the static accessors
 * lead to them. The fixture leaves the module manager created but not initialised, so a test can
 * first place things in the world and then call Init. Two helpers view the result from opposite
 * sides: one reads through the accessors, the other lists the components sitting on the holder,
 * and comparing them shows a gap on either side. Further cases cover a second Init, a manager
 * loaded beforehand, a scene change, and the services made by a separate service manager.
 */
#include "app/module/module_manager.h"

#include <set>

#include "account/avatar_set_manager.h"
#include "account/evaluation_view_manager.h"
#include "account/login_manager.h"
#include "account/setting_manager.h"
#include "app/home/main_manager.h"
#include "app/module/common_manager.h"
#include "app/module/ipad_adapter_manager.h"
#include "app/module/popup_manager.h"
#include "app/module/unlocking_view_manager.h"
#include "app/start/service_manager.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "frame/view/change_ui_effect_manager.h"
#include "game/activities/public_opinion_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/characters/character_manager.h"
#include "game/characters/memory_force_manager.h"
#include "game/collection/collection_manager.h"
#include "game/collection/encyclopedia_details_manager.h"
#include "game/collection/encyclopedia_info_manager.h"
#include "game/collection/encyclopedia_item_info_manager.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/jiban_entrance_manager.h"
#include "game/explore/explore_manager.h"
#include "game/fishing/fishing_manager.h"
#include "game/friends/friend_manager.h"
#include "game/gacha/gacha_manager.h"
#include "game/guide/new_bird_manager.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/backpack_manager.h"
#include "game/items/item_service.h"
#include "game/messenger/we_chat_manager.h"
#include "game/minigames/jia_wawa_manager.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/models/photograph_manager.h"
#include "game/models/voice_audio_download_manager.h"
#include "game/models/voice_review_manager.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/daily_vitality_manager.h"
#include "game/notices/mail_manager.h"
#include "game/notices/notification_service.h"
#include "game/notices/share_manager.h"
#include "game/outfits/clothing_change_tips_manager.h"
#include "game/outfits/clothing_craft_manager.h"
#include "game/outfits/clothing_manager.h"
#include "game/outfits/clothing_tips_manager.h"
#include "game/recharge/chapter_gift_bag_manager.h"
#include "game/recharge/first_recharge_manager.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/purchase_manager.h"
#include "game/recharge/total_credits_manager.h"
#include "game/recharge/value_package_manager.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/activity_map_view_manager.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/zhixian_manager.h"
#include "game/story/cg_list_manager.h"
#include "game/story/story_manager.h"
#include "game/towers/individual_awards_manager.h"
#include "game/towers/individual_tower_manager.h"
#include "game/workshop/decompose_manager.h"
#include "game/workshop/replacement_manager.h"
#include "game/workshop/star_manager.h"
#include "game/workshop/tailor_manager.h"
#include "game/workshop/upgrade_manager.h"
#include "resources/resource_downloader_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/common_tips_manager.h"
#include "ui/popup/rules_manager.h"
#include "ui/popup/special_item_pop_up_manager.h"

namespace varel::game {
namespace {

class ModuleManagerTest : public varel::testing::GameTest {
 protected:
  // The base set-up runs first because the manager is created in the world it prepares. Init is
  // left to the tests: one needs to see an accessor empty beforehand, another has to place a
  // manager before Init looks for it.
  void SetUp() override {
    GameTest::SetUp();
    module = ModuleManager::Create(true);
  }
  // Held as a Ref rather than a raw pointer, so a test can ask by a plain truth check whether the
  // module manager is still there after a scene load.
  engine::Ref<ModuleManager> module;
};

// Every accessor of the module manager.
std::vector<engine::Component*> Accessed() {
  // The order is fixed, so two results can be compared as vectors, position by position: that
  // catches two accessors swapping their managers, which a set would hide. A manager with a new
  // accessor has to be added here, or the comparison with the holder's components fails.
  return {
      ModuleManager::activityMapViewMgr().get(),
      ModuleManager::avatarSetMgr().get(),
      ModuleManager::backpackMgr().get(),
      ModuleManager::battleMgr().get(),
      ModuleManager::bulletinSignMgr().get(),
      ModuleManager::cGListMgr().get(),
      ModuleManager::changeUIEffectMgr().get(),
      ModuleManager::chapterGiftBagMgr().get(),
      ModuleManager::characterMgr().get(),
      ModuleManager::clothingMgr().get(),
      ModuleManager::clothingChangeTipsMgr().get(),
      ModuleManager::clothingCraftMgr().get(),
      ModuleManager::clothingTipsMgr().get(),
      ModuleManager::collectionMgr().get(),
      ModuleManager::commonMgr().get(),
      ModuleManager::commonTipsMgr().get(),
      ModuleManager::dailyMissionMgr().get(),
      ModuleManager::dailyVitalityMgr().get(),
      ModuleManager::decomposeMgr().get(),
      ModuleManager::encyclopediaMgr().get(),
      ModuleManager::encyclopediaDetailsMgr().get(),
      ModuleManager::encyclopediaInfoMgr().get(),
      ModuleManager::encyclopediaItemInfoMgr().get(),
      ModuleManager::engagementMgr().get(),
      ModuleManager::evaluationViewMgr().get(),
      ModuleManager::exploreMgr().get(),
      ModuleManager::firstRechargeMgr().get(),
      ModuleManager::fishingMgr().get(),
      ModuleManager::friendMgr().get(),
      ModuleManager::gachaMgr().get(),
      ModuleManager::giftBagCollectionMgr().get(),
      ModuleManager::individualAwardsMgr().get(),
      ModuleManager::individualTowerMgr().get(),
      ModuleManager::ipadAdapterMgr().get(),
      ModuleManager::jiaWawaMgr().get(),
      ModuleManager::jibanEntranceMgr().get(),
      ModuleManager::loginMgr().get(),
      ModuleManager::mailMgr().get(),
      ModuleManager::mainMgr().get(),
      ModuleManager::memoryForceMgr().get(),
      ModuleManager::miniGameClothChangeMgr().get(),
      ModuleManager::miniGameSpeechMgr().get(),
      ModuleManager::newBirdMgr().get(),
      ModuleManager::photographMgr().get(),
      ModuleManager::playerGuideMgr().get(),
      ModuleManager::popupMgr().get(),
      ModuleManager::preBattleMgr().get(),
      ModuleManager::publicOpinionMgr().get(),
      ModuleManager::purchaseMgr().get(),
      ModuleManager::randomStageMgr().get(),
      ModuleManager::replacementMgr().get(),
      ModuleManager::resourceDownloaderMgr().get(),
      ModuleManager::rulesMgr().get(),
      ModuleManager::settingMgr().get(),
      ModuleManager::shareMgr().get(),
      ModuleManager::shoppingMallMgr().get(),
      ModuleManager::specialItemPopUpMgr().get(),
      ModuleManager::stageMapMgr().get(),
      ModuleManager::starMgr().get(),
      ModuleManager::storyMgr().get(),
      ModuleManager::tailorMgr().get(),
      ModuleManager::totalCreditsMgr().get(),
      ModuleManager::unlockingViewMgr().get(),
      ModuleManager::upgradeMgr().get(),
      ModuleManager::valuePackageMgr().get(),
      ModuleManager::voiceAudioDownloadMgr().get(),
      ModuleManager::voiceReviewMgr().get(),
      ModuleManager::weChatMgr().get(),
      ModuleManager::zhixianMgr().get()};
}

// The managers Init put on the holder: its components after the transform and the module manager.
std::set<engine::Component*> Made(engine::GameObject* holder) {
  // Asking for the base type Component returns the transform and the module manager as well, so
  // both are filtered out by address. What remains is a set, because the order in which Init adds
  // managers is not part of the check.
  auto all = holder->GetComponents<engine::Component>();
  std::set<engine::Component*> made;
  for (engine::Component* c : all)
    if (c != holder->transform() && c != ModuleManager::gi().get()) made.insert(c);
  return made;
}

TEST_F(ModuleManagerTest, InitMakesEveryManagerOnTheModuleObjectOnce) {
  // Before Init an accessor reads as empty instead of making its manager on demand.
  EXPECT_FALSE(ModuleManager::battleMgr());
  module->Init();
  engine::GameObject* holder = module->gameObject();
  EXPECT_EQ(holder->name(), "ModuleManager");
  // Each accessor reads a manager of its own on the holder, and every manager made there has an accessor.
  const std::vector<engine::Component*> managers = Accessed();
  // Two accessors that read the same manager would collapse into one element and leave the set
  // smaller than the vector. A single null would not change the size, so nulls are counted
  // separately.
  const std::set<engine::Component*> distinct(managers.begin(), managers.end());
  EXPECT_EQ(distinct.size(), managers.size()) << "two accessors read one manager";
  EXPECT_EQ(distinct.count(nullptr), 0u) << "an accessor reads nothing";
  // Full equality holds here because nothing was placed before Init. When a manager is adopted
  // from another object, that one has to be left out of the comparison.
  EXPECT_EQ(Made(holder), distinct);

  // The count alone would miss a second Init that swapped a manager for a new one, since the total
  // stays the same. Comparing the accessors' pointers with the earlier list rules that out too.
  const size_t components = holder->GetComponents<engine::Component>().size();
  module->Init();
  EXPECT_EQ(holder->GetComponents<engine::Component>().size(), components);
  EXPECT_EQ(Accessed(), managers);
}

TEST_F(ModuleManagerTest, AManagerAlreadyLoadedIsAdoptedNotDuplicated) {
  // Placed on an object of its own before Init, as if something had already loaded it. Init has to
  // find it by type and point the accessor at it.
  auto* placed = engine::GameObject::Create("Placed")->AddComponent<ChangeUIEffectManager>();
  module->Init();
  EXPECT_EQ(ModuleManager::changeUIEffectMgr().get(), placed);
  EXPECT_EQ(module->gameObject()->GetComponent<ChangeUIEffectManager>(), nullptr);
  // Two components are the transform and the manager itself, so Init has added nothing to the
  // object it adopted from.
  EXPECT_EQ(placed->gameObject()->GetComponents<engine::Component>().size(), 2u);
  // The adopted manager is still among the accessors but lives elsewhere, so it is taken out
  // before comparing with the holder. The other managers must still have been made there.
  std::set<engine::Component*> others;
  for (engine::Component* c : Accessed())
    if (c != placed) others.insert(c);
  EXPECT_EQ(Made(module->gameObject()), others);
  EXPECT_TRUE(ModuleManager::commonMgr());
}

TEST_F(ModuleManagerTest, ManagersLiveAcrossSceneLoads) {
  engine::InstallSceneSource({[](std::string_view name) { return name == "Story"; }, [](std::string_view, engine::Scene&) {}});
  module->Init();
  // The pointers are kept for comparison by address only. They are not dereferenced after the
  // load.
  const std::vector<engine::Component*> before = Accessed();
  engine::scenes::LoadScene("Story");
  // LoadScene is followed by two frames so that the change of scene can take place before the
  // managers are looked at.
  driver.Step(2);
  EXPECT_TRUE(module);
  EXPECT_EQ(Accessed(), before);
  // Equal lists could still share a null at the same position, so the pointers are checked on
  // their own as well.
  for (engine::Component* manager : Accessed()) EXPECT_NE(manager, nullptr);
  engine::templates::InstallSceneFiles();
}

TEST_F(ModuleManagerTest, ServiceManagerMakesTheServices) {
  // Creating the service manager is not enough: the services looked up below are expected once its
  // Init has run. The module manager's Init is not called in this test.
  SingleClass<ServiceManager>::Create();
  SingleClass<ServiceManager>::gi()->Init();
  EXPECT_TRUE(SingleClass<NotificationService>::gi());
  EXPECT_TRUE(ItemService::gi());
}

}  // namespace
}  // namespace varel::game
