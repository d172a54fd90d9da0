/*
 * Runs one straight pass that creates the singletons behind the game's features, with no branch,
 * no result check and no data loading of its own. Other code then reaches the instances through
 * each class's gi(). Several hooks test that pointer and quietly fall back or do nothing when it
 * is null, so a service left out of this pass can show up as missing behaviour instead of an
 * error.
 */
#include "app/start/service_manager.h"

#include "account/account_data_service.h"
#include "account/login_service.h"
#include "account/setting_service.h"
#include "core/time_service.h"
#include "frame/function/function_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/activities/activity_state_service.h"
#include "game/activities/nation_service.h"
#include "game/activities/public_opinion_service.h"
#include "game/battle/battle_service.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/collection/collection_service.h"
#include "game/collection/encyclopedia_service.h"
#include "game/engagement/engagement_service.h"
#include "game/explore/explore_service.h"
#include "game/friends/friend_service.h"
#include "game/gacha/gacha_service.h"
#include "game/guide/new_bird_service.h"
#include "game/items/inventory_service.h"
#include "game/items/item_service.h"
#include "game/messenger/wechat_service.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/minigames/mini_game_cloth_change_service.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/models/voice_review_service.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/daily_vitality_service.h"
#include "game/notices/mail_service.h"
#include "game/notices/notification_service.h"
#include "game/notices/share_service.h"
#include "game/outfits/cloth_service.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/value_package_service.h"
#include "game/shop/resource_purchase_service.h"
#include "game/shop/shopping_mall_service.h"
#include "game/stages/chapter_part_unlock_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/random_stage_service.h"
#include "game/story/cg_list_service.h"
#include "game/story/game_story_service.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "game/workshop/upgrade_service.h"
#include "proto/logic.pb.h"

namespace varel::game {

// Statements run top to bottom, so while one service is being created, only those above it have
// been through Create in this pass. Check what a service's construction relies on before moving
// its line.
void ServiceManager::Init() {
  SingleClass<LoginService>::Create();
  // The home talker's favour hook asks this service for a role's level and answers 1 when there is
  // no instance.
  SingleClass<CharacterService>::Create();
  // Unlike its neighbours, this one is built through SingleMonoBehaviour and takes a flag, so it
  // can't be switched to the SingleClass form by changing this line alone.
  SingleMonoBehaviour<ItemService>::Create(true);
  SingleClass<BattleService>::Create();
  // With no instance, the talker's progress hook reports 0 as maxNormal.
  SingleClass<AccountDataService>::Create();
  SingleClass<EngagementService>::Create();
  SingleClass<GameStoryService>::Create();
  SingleClass<WechatService>::Create();
  SingleClass<InventoryService>::Create();
  SingleClass<MiniGameClothChangeService>::Create();
  SingleClass<ChapterService>::Create();
  SingleClass<UpgradeService>::Create();
  SingleClass<ClothService>::Create();
  SingleClass<MailService>::Create();
  SingleClass<NewBirdService>::Create();
  SingleClass<ShoppingMallService>::Create();
  SingleClass<DailyMissionService>::Create();
  SingleClass<IndividualTowerService>::Create();
  SingleClass<MultiTowerService>::Create();
  SingleClass<EncyclopediaService>::Create();
  SingleClass<FunctionService>::Create();
  SingleClass<BulletinSignService>::Create();
  SingleClass<CGListService>::Create();
  SingleClass<AchievementService>::Create();
  SingleClass<ExploreService>::Create();
  SingleClass<NationService>::Create();
  SingleClass<MissionService>::Create();
  SingleClass<CollectionService>::Create();
  SingleClass<SettingService>::Create();
  SingleClass<ResourcePurchaseService>::Create();
  // The login summary walks this registry by activity type; a null instance drops those lines and
  // the rest are still built.
  SingleClass<ActivityStateService>::Create();
  SingleClass<ActivityStageMapService>::Create();
  SingleClass<ChapterPartUnlockService>::Create();
  SingleClass<GachaService>::Create();
  SingleClass<QiafanService>::Create();
  SingleClass<VoiceReviewService>::Create();
  SingleClass<DailyVitalityService>::Create();
  SingleClass<ValuePackageService>::Create();
  // A doll goods update sets the count on the first StoreItems entry with the same good_id, then
  // announces the refresh. With no instance it returns before the announcement.
  SingleClass<JiaWawaService>::Create();
  SingleClass<RandomStageService>::Create();
  SingleClass<ShareService>::Create();
  SingleClass<FriendService>::Create();
  SingleClass<ChapterGiftBagService>::Create();
  SingleClass<PublicOpinionService>::Create();
  SingleClass<NotificationService>::Create();
  SingleClass<TimeService>::Create();
  SingleClass<MemoryForceService>::Create();
}

}  // namespace varel::game
