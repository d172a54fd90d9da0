/*
 * Creates the game's feature managers on one shared object and gives typed access to each. Init
 * makes one Create call per manager, and every accessor then asks the same SingleMonoBehaviour<T>
 * for its instance, so the instances live in the singletons and not in this class. Init therefore
 * has to run before an accessor can be expected to return a manager made here. The includes supply
 * the complete class that each Create call needs.
 */
#include "app/module/module_manager.h"

#include "account/avatar_set_manager.h"
#include "account/evaluation_view_manager.h"
#include "account/login_manager.h"
#include "account/setting_manager.h"
#include "app/home/main_manager.h"
#include "app/module/common_manager.h"
#include "app/module/ipad_adapter_manager.h"
#include "app/module/popup_manager.h"
#include "app/module/unlocking_view_manager.h"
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
#include "ui/popup/common_tips_manager.h"
#include "ui/popup/rules_manager.h"
#include "ui/popup/special_item_pop_up_manager.h"

namespace varel::game {

// Calls follow the class names alphabetically, not by what depends on what. A manager that looks
// up another while it is being created can count on the ones above it at most; a lookup of a later
// one belongs in a step that runs after Init. Adding a manager takes its include, a Create line
// here, an accessor below and that accessor's declaration in the class.
void ModuleManager::Init() {
  // The managers are all handed this component's own game object, so that object has to stay alive
  // for as long as they are needed.
  engine::GameObject* holder = gameObject();
  SingleMonoBehaviour<ActivityMapViewManager>::Create(holder);
  SingleMonoBehaviour<AvatarSetManager>::Create(holder);
  SingleMonoBehaviour<BackpackManager>::Create(holder);
  SingleMonoBehaviour<BattleManager>::Create(holder);
  SingleMonoBehaviour<BulletinSignManager>::Create(holder);
  SingleMonoBehaviour<CGListManager>::Create(holder);
  SingleMonoBehaviour<ChangeUIEffectManager>::Create(holder);
  SingleMonoBehaviour<ChapterGiftBagManager>::Create(holder);
  SingleMonoBehaviour<CharacterManager>::Create(holder);
  SingleMonoBehaviour<ClothingManager>::Create(holder);
  SingleMonoBehaviour<ClothingChangeTipsManager>::Create(holder);
  SingleMonoBehaviour<ClothingCraftManager>::Create(holder);
  SingleMonoBehaviour<ClothingTipsManager>::Create(holder);
  SingleMonoBehaviour<CollectionManager>::Create(holder);
  // CommonManager adds nothing to its singleton base. The line is still needed for commonMgr() to
  // have an instance to return.
  SingleMonoBehaviour<CommonManager>::Create(holder);
  SingleMonoBehaviour<CommonTipsManager>::Create(holder);
  SingleMonoBehaviour<DailyMissionManager>::Create(holder);
  SingleMonoBehaviour<DailyVitalityManager>::Create(holder);
  SingleMonoBehaviour<DecomposeManager>::Create(holder);
  SingleMonoBehaviour<EncyclopediaManager>::Create(holder);
  SingleMonoBehaviour<EncyclopediaDetailsManager>::Create(holder);
  SingleMonoBehaviour<EncyclopediaInfoManager>::Create(holder);
  SingleMonoBehaviour<EncyclopediaItemInfoManager>::Create(holder);
  SingleMonoBehaviour<EngagementManager>::Create(holder);
  SingleMonoBehaviour<EvaluationViewManager>::Create(holder);
  SingleMonoBehaviour<ExploreManager>::Create(holder);
  SingleMonoBehaviour<FirstRechargeManager>::Create(holder);
  SingleMonoBehaviour<FishingManager>::Create(holder);
  SingleMonoBehaviour<FriendManager>::Create(holder);
  SingleMonoBehaviour<GachaManager>::Create(holder);
  SingleMonoBehaviour<GiftBagCollectionManager>::Create(holder);
  SingleMonoBehaviour<IndividualAwardsManager>::Create(holder);
  SingleMonoBehaviour<IndividualTowerManager>::Create(holder);
  // Another class with an empty body, created for the sake of ipadAdapterMgr().
  SingleMonoBehaviour<IpadAdapterManager>::Create(holder);
  SingleMonoBehaviour<JiaWawaManager>::Create(holder);
  SingleMonoBehaviour<JibanEntranceManager>::Create(holder);
  // Comes before MainManager and PlayerGuideManager, purely by name: being created earlier does
  // not mean that login has happened by the time the others are made.
  SingleMonoBehaviour<LoginManager>::Create(holder);
  SingleMonoBehaviour<MailManager>::Create(holder);
  SingleMonoBehaviour<MainManager>::Create(holder);
  SingleMonoBehaviour<MemoryForceManager>::Create(holder);
  SingleMonoBehaviour<MiniGameClothChangeManager>::Create(holder);
  SingleMonoBehaviour<MiniGameSpeechManager>::Create(holder);
  SingleMonoBehaviour<NewBirdManager>::Create(holder);
  SingleMonoBehaviour<PhotographManager>::Create(holder);
  // ChainListControl::ChainAnime asks this manager whether a tutorial is running. It treats a null
  // instance as no tutorial, so without this line the list would swing during one as well.
  SingleMonoBehaviour<PlayerGuideManager>::Create(holder);
  SingleMonoBehaviour<PopupManager>::Create(holder);
  SingleMonoBehaviour<PreBattleManager>::Create(holder);
  SingleMonoBehaviour<PublicOpinionManager>::Create(holder);
  // Not the same as ResourcePurchaseService, through which the currency widgets buy gold and
  // vitality. That service is not created here, and neither are InventoryService,
  // AccountDataService or AudioManager, so their presence does not follow from Init having run.
  SingleMonoBehaviour<PurchaseManager>::Create(holder);
  SingleMonoBehaviour<RandomStageManager>::Create(holder);
  SingleMonoBehaviour<ReplacementManager>::Create(holder);
  SingleMonoBehaviour<ResourceDownloaderManager>::Create(holder);
  SingleMonoBehaviour<RulesManager>::Create(holder);
  SingleMonoBehaviour<SettingManager>::Create(holder);
  SingleMonoBehaviour<ShareManager>::Create(holder);
  SingleMonoBehaviour<ShoppingMallManager>::Create(holder);
  SingleMonoBehaviour<SpecialItemPopUpManager>::Create(holder);
  SingleMonoBehaviour<StageMapManager>::Create(holder);
  SingleMonoBehaviour<StarManager>::Create(holder);
  SingleMonoBehaviour<StoryManager>::Create(holder);
  SingleMonoBehaviour<TailorManager>::Create(holder);
  SingleMonoBehaviour<TotalCreditsManager>::Create(holder);
  SingleMonoBehaviour<UnlockingViewManager>::Create(holder);
  SingleMonoBehaviour<UpgradeManager>::Create(holder);
  SingleMonoBehaviour<ValuePackageManager>::Create(holder);
  SingleMonoBehaviour<VoiceAudioDownloadManager>::Create(holder);
  SingleMonoBehaviour<VoiceReviewManager>::Create(holder);
  SingleMonoBehaviour<WeChatManager>::Create(holder);
  // Once this line is done, each accessor below has had its Create call; the two lists run in the
  // same order, which makes a missing entry easy to spot.
  SingleMonoBehaviour<ZhixianManager>::Create(holder);
}

// The accessors look the instance up on each call and keep no copy, so they follow the singleton
// if its instance changes. The result should be tested before use, as the home widgets do with
// gi(), since a call may come before Init. The type named inside must be the one created above:
// each SingleMonoBehaviour<T> is a separate singleton.
engine::Ref<ActivityMapViewManager> ModuleManager::activityMapViewMgr() { return SingleMonoBehaviour<ActivityMapViewManager>::gi(); }
engine::Ref<AvatarSetManager> ModuleManager::avatarSetMgr() { return SingleMonoBehaviour<AvatarSetManager>::gi(); }
engine::Ref<BackpackManager> ModuleManager::backpackMgr() { return SingleMonoBehaviour<BackpackManager>::gi(); }
engine::Ref<BattleManager> ModuleManager::battleMgr() { return SingleMonoBehaviour<BattleManager>::gi(); }
engine::Ref<BulletinSignManager> ModuleManager::bulletinSignMgr() { return SingleMonoBehaviour<BulletinSignManager>::gi(); }
// Accessor names are formed from the class name by lowering its first letter alone and shortening
// Manager to Mgr, which is how CGListManager becomes cGListMgr.
engine::Ref<CGListManager> ModuleManager::cGListMgr() { return SingleMonoBehaviour<CGListManager>::gi(); }
engine::Ref<ChangeUIEffectManager> ModuleManager::changeUIEffectMgr() { return SingleMonoBehaviour<ChangeUIEffectManager>::gi(); }
engine::Ref<ChapterGiftBagManager> ModuleManager::chapterGiftBagMgr() { return SingleMonoBehaviour<ChapterGiftBagManager>::gi(); }
engine::Ref<CharacterManager> ModuleManager::characterMgr() { return SingleMonoBehaviour<CharacterManager>::gi(); }
engine::Ref<ClothingManager> ModuleManager::clothingMgr() { return SingleMonoBehaviour<ClothingManager>::gi(); }
// Four managers start with Clothing and two of them end in Tips. They are unrelated singletons as
// far as access goes, so clothingChangeTipsMgr and clothingTipsMgr cannot stand in for each other.
engine::Ref<ClothingChangeTipsManager> ModuleManager::clothingChangeTipsMgr() { return SingleMonoBehaviour<ClothingChangeTipsManager>::gi(); }
engine::Ref<ClothingCraftManager> ModuleManager::clothingCraftMgr() { return SingleMonoBehaviour<ClothingCraftManager>::gi(); }
engine::Ref<ClothingTipsManager> ModuleManager::clothingTipsMgr() { return SingleMonoBehaviour<ClothingTipsManager>::gi(); }
engine::Ref<CollectionManager> ModuleManager::collectionMgr() { return SingleMonoBehaviour<CollectionManager>::gi(); }
// Gives the same instance as CommonManager::gi(), since the class derives from
// SingleMonoBehaviour<CommonManager>. Callers that know the class can skip ModuleManager, as
// ChainListControl does with PlayerGuideManager.
engine::Ref<CommonManager> ModuleManager::commonMgr() { return SingleMonoBehaviour<CommonManager>::gi(); }
engine::Ref<CommonTipsManager> ModuleManager::commonTipsMgr() { return SingleMonoBehaviour<CommonTipsManager>::gi(); }
engine::Ref<DailyMissionManager> ModuleManager::dailyMissionMgr() { return SingleMonoBehaviour<DailyMissionManager>::gi(); }
engine::Ref<DailyVitalityManager> ModuleManager::dailyVitalityMgr() { return SingleMonoBehaviour<DailyVitalityManager>::gi(); }
engine::Ref<DecomposeManager> ModuleManager::decomposeMgr() { return SingleMonoBehaviour<DecomposeManager>::gi(); }
// The general, details, info and item info managers are four instances, each with its own
// accessor; having one of them says nothing about the state of the others.
engine::Ref<EncyclopediaManager> ModuleManager::encyclopediaMgr() { return SingleMonoBehaviour<EncyclopediaManager>::gi(); }
engine::Ref<EncyclopediaDetailsManager> ModuleManager::encyclopediaDetailsMgr() { return SingleMonoBehaviour<EncyclopediaDetailsManager>::gi(); }
engine::Ref<EncyclopediaInfoManager> ModuleManager::encyclopediaInfoMgr() { return SingleMonoBehaviour<EncyclopediaInfoManager>::gi(); }
engine::Ref<EncyclopediaItemInfoManager> ModuleManager::encyclopediaItemInfoMgr() { return SingleMonoBehaviour<EncyclopediaItemInfoManager>::gi(); }
engine::Ref<EngagementManager> ModuleManager::engagementMgr() { return SingleMonoBehaviour<EngagementManager>::gi(); }
engine::Ref<EvaluationViewManager> ModuleManager::evaluationViewMgr() { return SingleMonoBehaviour<EvaluationViewManager>::gi(); }
engine::Ref<ExploreManager> ModuleManager::exploreMgr() { return SingleMonoBehaviour<ExploreManager>::gi(); }
engine::Ref<FirstRechargeManager> ModuleManager::firstRechargeMgr() { return SingleMonoBehaviour<FirstRechargeManager>::gi(); }
engine::Ref<FishingManager> ModuleManager::fishingMgr() { return SingleMonoBehaviour<FishingManager>::gi(); }
engine::Ref<FriendManager> ModuleManager::friendMgr() { return SingleMonoBehaviour<FriendManager>::gi(); }
engine::Ref<GachaManager> ModuleManager::gachaMgr() { return SingleMonoBehaviour<GachaManager>::gi(); }
engine::Ref<GiftBagCollectionManager> ModuleManager::giftBagCollectionMgr() { return SingleMonoBehaviour<GiftBagCollectionManager>::gi(); }
engine::Ref<IndividualAwardsManager> ModuleManager::individualAwardsMgr() { return SingleMonoBehaviour<IndividualAwardsManager>::gi(); }
engine::Ref<IndividualTowerManager> ModuleManager::individualTowerMgr() { return SingleMonoBehaviour<IndividualTowerManager>::gi(); }
engine::Ref<IpadAdapterManager> ModuleManager::ipadAdapterMgr() { return SingleMonoBehaviour<IpadAdapterManager>::gi(); }
engine::Ref<JiaWawaManager> ModuleManager::jiaWawaMgr() { return SingleMonoBehaviour<JiaWawaManager>::gi(); }
engine::Ref<JibanEntranceManager> ModuleManager::jibanEntranceMgr() { return SingleMonoBehaviour<JibanEntranceManager>::gi(); }
engine::Ref<LoginManager> ModuleManager::loginMgr() { return SingleMonoBehaviour<LoginManager>::gi(); }
engine::Ref<MailManager> ModuleManager::mailMgr() { return SingleMonoBehaviour<MailManager>::gi(); }
engine::Ref<MainManager> ModuleManager::mainMgr() { return SingleMonoBehaviour<MainManager>::gi(); }
engine::Ref<MemoryForceManager> ModuleManager::memoryForceMgr() { return SingleMonoBehaviour<MemoryForceManager>::gi(); }
engine::Ref<MiniGameClothChangeManager> ModuleManager::miniGameClothChangeMgr() { return SingleMonoBehaviour<MiniGameClothChangeManager>::gi(); }
engine::Ref<MiniGameSpeechManager> ModuleManager::miniGameSpeechMgr() { return SingleMonoBehaviour<MiniGameSpeechManager>::gi(); }
engine::Ref<NewBirdManager> ModuleManager::newBirdMgr() { return SingleMonoBehaviour<NewBirdManager>::gi(); }
engine::Ref<PhotographManager> ModuleManager::photographMgr() { return SingleMonoBehaviour<PhotographManager>::gi(); }
// Returns the instance that ChainListControl reaches through PlayerGuideManager::gi(), so both
// routes see the same tutorial progress.
engine::Ref<PlayerGuideManager> ModuleManager::playerGuideMgr() { return SingleMonoBehaviour<PlayerGuideManager>::gi(); }
engine::Ref<PopupManager> ModuleManager::popupMgr() { return SingleMonoBehaviour<PopupManager>::gi(); }
engine::Ref<PreBattleManager> ModuleManager::preBattleMgr() { return SingleMonoBehaviour<PreBattleManager>::gi(); }
engine::Ref<PublicOpinionManager> ModuleManager::publicOpinionMgr() { return SingleMonoBehaviour<PublicOpinionManager>::gi(); }
engine::Ref<PurchaseManager> ModuleManager::purchaseMgr() { return SingleMonoBehaviour<PurchaseManager>::gi(); }
engine::Ref<RandomStageManager> ModuleManager::randomStageMgr() { return SingleMonoBehaviour<RandomStageManager>::gi(); }
engine::Ref<ReplacementManager> ModuleManager::replacementMgr() { return SingleMonoBehaviour<ReplacementManager>::gi(); }
engine::Ref<ResourceDownloaderManager> ModuleManager::resourceDownloaderMgr() { return SingleMonoBehaviour<ResourceDownloaderManager>::gi(); }
engine::Ref<RulesManager> ModuleManager::rulesMgr() { return SingleMonoBehaviour<RulesManager>::gi(); }
engine::Ref<SettingManager> ModuleManager::settingMgr() { return SingleMonoBehaviour<SettingManager>::gi(); }
engine::Ref<ShareManager> ModuleManager::shareMgr() { return SingleMonoBehaviour<ShareManager>::gi(); }
engine::Ref<ShoppingMallManager> ModuleManager::shoppingMallMgr() { return SingleMonoBehaviour<ShoppingMallManager>::gi(); }
engine::Ref<SpecialItemPopUpManager> ModuleManager::specialItemPopUpMgr() { return SingleMonoBehaviour<SpecialItemPopUpManager>::gi(); }
engine::Ref<StageMapManager> ModuleManager::stageMapMgr() { return SingleMonoBehaviour<StageMapManager>::gi(); }
engine::Ref<StarManager> ModuleManager::starMgr() { return SingleMonoBehaviour<StarManager>::gi(); }
engine::Ref<StoryManager> ModuleManager::storyMgr() { return SingleMonoBehaviour<StoryManager>::gi(); }
engine::Ref<TailorManager> ModuleManager::tailorMgr() { return SingleMonoBehaviour<TailorManager>::gi(); }
engine::Ref<TotalCreditsManager> ModuleManager::totalCreditsMgr() { return SingleMonoBehaviour<TotalCreditsManager>::gi(); }
engine::Ref<UnlockingViewManager> ModuleManager::unlockingViewMgr() { return SingleMonoBehaviour<UnlockingViewManager>::gi(); }
engine::Ref<UpgradeManager> ModuleManager::upgradeMgr() { return SingleMonoBehaviour<UpgradeManager>::gi(); }
engine::Ref<ValuePackageManager> ModuleManager::valuePackageMgr() { return SingleMonoBehaviour<ValuePackageManager>::gi(); }
engine::Ref<VoiceAudioDownloadManager> ModuleManager::voiceAudioDownloadMgr() { return SingleMonoBehaviour<VoiceAudioDownloadManager>::gi(); }
engine::Ref<VoiceReviewManager> ModuleManager::voiceReviewMgr() { return SingleMonoBehaviour<VoiceReviewManager>::gi(); }
engine::Ref<WeChatManager> ModuleManager::weChatMgr() { return SingleMonoBehaviour<WeChatManager>::gi(); }
// A new accessor goes in at its alphabetical place, not at the end, to keep this list parallel to
// the one in Init.
engine::Ref<ZhixianManager> ModuleManager::zhixianMgr() { return SingleMonoBehaviour<ZhixianManager>::gi(); }

}  // namespace varel::game
