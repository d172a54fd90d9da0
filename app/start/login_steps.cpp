// The services' steps of a logic login, in their fixed order: account and inventory, then the roster, then
// the nine counted initialisers; after the outfit assets, the attributes and their recalculation listeners.
#include "app/start/login_steps.h"

#include <algorithm>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "account/stage_tracking_manager.h"
#include "account/version_check_service.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/role_attr.h"
#include "game/collection/collection_service.h"
#include "game/collection/encyclopedia_service.h"
#include "game/engagement/engagement_service.h"
#include "game/explore/explore_service.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/gacha/gacha_service.h"
#include "game/friends/friend_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/messenger/wechat_service.h"
#include "game/activities/activity_state_service.h"
#include "game/activities/nation_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/random_stage_service.h"
#include "game/activities/public_opinion_service.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/daily_vitality_service.h"
#include "game/notices/notification_service.h"
#include "game/notices/mail_service.h"
#include "game/notices/share_service.h"
#include "game/items/inventory_service.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/models/live2_d_capture.h"
#include "game/models/voice_review_service.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/value_package_service.h"
#include "game/stages/chapter_service.h"
#include "game/shop/resource_purchase_service.h"
#include "game/shop/shopping_mall_service.h"
#include "game/story/cg_list_service.h"
#include "net/game_tcp_client.h"
#include "net/net_joins.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// Installs three hooks that run the services' part of a login, and builds a text summary of what
// the login brought. The first hook hands the parsed login message to the account services and
// passes a continuation through the inventory; the second loads the roster and either continues or
// sends the player back to the login; the third starts the feature modules. A last hook, for after
// the login, refreshes portraits and attributes. Services are looked up through gi() at each call,
// and an absent one is skipped, reported as finished or treated as a failed load, depending on the
// step.
constexpr const char* kLoadFailed = "数据加载失败，请重新登陆";

// The failure exit of the roster step, used both when the character service is absent and when its
// load reports an error. Without a TCP client it does nothing.
void ReturnToLoginWithMessage() {
  if (auto client = GameTcpClient::gi()) client->ReturnToLoginPopup(kLoadFailed);
}

// A counted initialiser whose feature is not part of this client yet: it has nothing to load.
void NothingToLoadYet(const char* module) {
  // The event stands in for the one an absent module cannot send. Without it the login would go on
  // waiting for one more of its counted initialisers.
  Logger::Log(std::string(module) + ": nothing to load");
  Messenger::DispatchEvent("MODULE_INIT_FINISHED");
}

}  // namespace

// The hooks capture nothing and find their services when they run, so wiring may happen before the
// services exist. Each hook is assigned, so a second call replaces the first set instead of adding
// to it.
void WireLoginSteps(NetJoins& hooks) {
  hooks.startAccountServices = [](const void* parsed, CallBack<> afterInventory) {
    // The cast checks nothing: parsed must be non-null and point to an l2c_initialize, because it
    // is dereferenced at once.
    const auto& msg = *static_cast<const l2c_initialize*>(parsed);
    if (auto native = NativeDataManager::gi()) native->InitializeData();
    if (auto account = AccountDataService::gi()) account->InitializeData(msg);
    if (auto nations = NationService::gi()) nations->InitializeData(msg);
    // The recharge service is set up in two stages: Init here with the SDK's type, or
    // SDKType::None without an SDK manager, and InitializeData later among the modules.
    if (auto recharge = QiafanService::gi()) {
      auto sdk = SDKManager::gi();
      recharge->Init(sdk ? sdk->SDKParams.SDKType : SDKType::None);
    }
    // The continuation goes to exactly one place. With an inventory service it is moved in and the
    // service takes over calling it; without one it is called here, so the login still moves on to
    // the roster.
    if (auto inventory = InventoryService::gi()) inventory->InitializeData(msg, std::move(afterInventory));
    else afterInventory();
  };
  hooks.startCharacters = [](CallBack<> afterCharacters) {
    auto characters = CharacterService::gi();
    // Unlike a missing inventory, a missing roster ends the login: afterCharacters is not called
    // and the player returns to the login with the message.
    if (!characters) {
      ReturnToLoginWithMessage();
      return;
    }
    // Two outcomes are handed over: the first callback carries the login on, the second returns
    // the player to the login screen.
    characters->InitializeData(std::move(afterCharacters), CallBack<>([] { ReturnToLoginWithMessage(); }));
  };
  hooks.startModules = [](const void* parsed) {
    // Kept as a pointer because null is accepted here; of the modules below, just the public
    // opinion service reads the message.
    const auto* initial = static_cast<const l2c_initialize*>(parsed);
    // From here to MemoryForceService come the nine counted pairs. Each starts its service or, if
    // there is no instance, sends the finish event in its place, so dropping an else or adding a
    // pair would upset the count.
    if (auto mail = MailService::gi()) mail->InitializeData();
    else NothingToLoadYet("MailService");
    if (auto guide = PlayerGuideManager::gi()) guide->InitializeData();
    else NothingToLoadYet("PlayerGuideManager");
    if (auto collection = CollectionService::gi()) collection->InitializeData();
    else NothingToLoadYet("CollectionService");
    if (auto settings = SettingService::gi()) settings->InitializeData();
    else NothingToLoadYet("SettingService");
    if (auto gacha = GachaService::gi()) gacha->InitializeData();
    else NothingToLoadYet("GachaService");
    if (auto activities = ActivityStateService::gi()) activities->InitializeData();
    else NothingToLoadYet("ActivityStateService");
    if (auto chapters = ChapterService::gi()) chapters->InitializeData();
    else NothingToLoadYet("ChapterService");
    if (auto functions = FunctionService::gi()) functions->InitData();
    else NothingToLoadYet("FunctionService");
    if (auto memory = MemoryForceService::gi()) memory->InitMemoryForce();
    else NothingToLoadYet("MemoryForceService");
    // The services the login does not wait for, in their order (those built so far).
    if (auto encyclopedia = EncyclopediaService::gi()) encyclopedia->InitializeData();
    if (auto activityMaps = ActivityStageMapService::gi()) activityMaps->InitializeData();
    if (auto random = RandomStageService::gi()) random->InitializeData();
    if (auto daily = DailyMissionService::gi()) daily->InitializeData();
    if (auto mall = ShoppingMallService::gi()) mall->InitializeData();
    if (auto purchase = ResourcePurchaseService::gi()) purchase->InitializeData();
    if (auto recharge = QiafanService::gi()) {
      recharge->InitializeData();
      // The server's payment info is requested just when the Apple proxy exists and is the module
      // the recharge service has chosen, which is why the test follows that service's
      // InitializeData.
      if (auto apple = ApplePurchaseProxy::gi(); apple && recharge->purchaseModule == apple) apple->GetServerPayInfo();
    }
    if (auto packages = ValuePackageService::gi()) packages->InitializeData();
    if (auto missions = MissionService::gi()) {
      // Init comes before the data load here, as it does for the achievements and the phone's
      // service below.
      missions->Init();
      missions->InitData();
    }
    if (auto achievements = AchievementService::gi()) {
      achievements->Init();
      achievements->InitializeData();
    }
    if (auto chapters = ChapterGiftBagService::gi()) chapters->InitializeData();
    if (auto tracking = StageTrackingManager::gi()) tracking->Init();
    if (auto version = VersionCheckService::gi()) version->InitializeData();
    if (auto bulletin = BulletinSignService::gi()) bulletin->InitializeData();
    if (auto vitality = DailyVitalityService::gi()) vitality->InitializeData();
    if (auto share = ShareService::gi()) share->Init();
    // Needs both the service and the message; with a null message this step is skipped and the
    // rest still run.
    if (auto opinion = PublicOpinionService::gi(); opinion && initial) opinion->InitializeData(*initial);
    if (auto fishing = FishingManager::gi()) fishing->InitializeData();
    if (auto claw = JiaWawaService::gi()) claw->InitializeData();
    if (auto dates = EngagementService::gi()) dates->InitializeData();
    if (auto cgs = CGListService::gi()) cgs->InitializeData();
    if (auto voices = VoiceReviewService::gi()) voices->Init();
    if (auto explore = ExploreService::gi()) explore->InitializeData();
    if (auto towers = IndividualTowerService::gi()) towers->InitializeData();
    if (auto multiTower = MultiTowerService::gi()) multiTower->InitializeData();
    if (auto friends = FriendService::gi()) friends->Init();
    if (auto wechat = WechatService::gi()) {
      wechat->Init();
      wechat->InitializeData();
    }
    if (auto notifications = NotificationService::gi()) notifications->Init();
  };
  hooks.afterLoginComplete = [] {
    // The characters' portraits, once per login, from the models as they are dressed now.
    if (auto stage = Live2DCapture::gi()) stage->UpdateSprites(nullptr, true);
    // The attributes are computed before the listeners are added, so the later recalculations
    // start from filled grids. The computation is a static call and runs even when there is no
    // RoleAttr instance.
    InilRoleAttribute::InitRoleAttr();
    if (auto attr = RoleAttr::gi()) attr->AddListenerForRecalculateAttr();
  };
}

// Lines come in a fixed order: currencies and items, stages, then roles. A missing service leaves
// out its own lines and the others still appear.
std::vector<std::string> LoginSummary() {
  std::vector<std::string> lines;
  // The instance is needed for the paid and free diamonds; the other figures are static, but the
  // whole block depends on it.
  if (auto inventory = InventoryService::gi()) {
    int64_t items = 0;
    // Summed in 64 bits so that many large stacks do not overflow. Counts of 10, 5 and 0 print as
    // "items 3 kinds, 15 in all", since an entry with a zero count is still a kind.
    for (const auto& [id, count] : InventoryService::MaterialInventory) items += count;
    lines.push_back("gold " + std::to_string(InventoryService::Gold()) + ", diamonds " +
                    std::to_string(InventoryService::Diamond()) + " (paid " + std::to_string(inventory->PaidDiamond) +
                    ", free " + std::to_string(inventory->FreeDiamond) + ")");
    lines.push_back("items " + std::to_string(InventoryService::MaterialInventory.size()) + " kinds, " +
                    std::to_string(items) + " in all; outfits " + std::to_string(InventoryService::EquipItemInventory.size()));
  }
  if (auto chapters = ChapterService::gi()) {
    static const char* const kStates[] = {"closed", "locked", "open", "passed"};
    for (const auto& [chapter, stages] : chapters->ChapterDataDict)
      for (const auto& [id, stage] : stages) {
        if (!stage) continue;
        const int state = static_cast<int>(stage->State);
        // Counts the true entries: true, false, true gives "stars 2/3".
        const auto lit = std::count(stage->StarStates.begin(), stage->StarStates.end(), true);
        // The range test guards the four-entry table: state 2 prints "open", while 4 or -1 prints
        // "?" instead of reading outside it.
        lines.push_back("stage " + std::to_string(id) + " (chapter " + std::to_string(chapter) + "): " +
                        (state >= 0 && state <= 3 ? kStates[state] : "?") + ", stars " + std::to_string(lit) + "/" +
                        std::to_string(stage->StarStates.size()));
      }
  }
  auto characters = CharacterService::gi();
  auto attr = RoleAttr::gi();
  // Returns the lines gathered so far, not an empty list.
  if (!characters) return lines;
  for (const auto& [id, record] : characters->characterDatas) {
    if (!record) continue;
    std::string line = "role " + std::to_string(id) + ": level " + std::to_string(record->Level()) + ", relation " +
                       std::to_string(static_cast<int>(record->Ralation())) + (record->Inphalanx() ? ", in team" : "");
    // The order matters: attr is tested before it is used, and the grid is checked with 5, the
    // highest attribute the loop below reads.
    if (attr && characters->RoleCanBattle(id) && RoleAttr::InGrid(id, 5)) {
      line += ", attributes";
      for (int a = 1; a <= 5; ++a) line += " " + std::to_string(attr->roleAttr[id][a]);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace varel::game
