/*
 * Fills the pre-battle model from config rows and player records, and carries out the start, sweep
 * and attempt purchase that the screen triggers. Each constructor but the default one runs one
 * builder, which copies the display values and then stores DoStart, and DoSweep where sweeping is
 * possible, as closures over the model. Those closures pass CanEnter first and then hand over to
 * the battle, story, chapter, activity or daily service. Answers to sweeps and purchases change
 * RestCount and BuyCount and make the open screen read them again. Since an answer can come after
 * the model is gone, the closures test alive_ before they touch it.
 */
#include "game/battle/view/pre_battle_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "account/account_data_service.h"
#include "config/level_walk.h"
#include "config/tables/activity_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_helper.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/stage_data.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/sweep_response.h"
#include "game/story/story_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

constexpr const char* kModelLog = "UIPreBattleModel: ";

// A missing text is logged and read as empty, so one bad id leaves a blank label and the rest of
// the model is still built.
std::string ModelText(int id, const std::vector<std::string>& parms = {}) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error(std::string(kModelLog) + "text " + std::to_string(id) + " is missing");
    return "";
  }
  return parms.empty() ? row->ReturnText() : row->ReplaceParms(parms);
}

// A missing text shows no popup at all, because ModelText has already logged it.
void ShowModelText(int id, const std::vector<std::string>& parms = {}) {
  const std::string text = ModelText(id, parms);
  if (!text.empty()) PopupMessageManager::ShowInfo(text);
}

// A cell that does not parse is logged and read as empty: the screen shows the rest of the stage.
std::vector<int> ModelIntList(const std::string& cell, const char* column, int stageId) {
  try {
    return Utils::ParseEncodedIntArray(cell);
  } catch (const std::exception& e) {
    engine::console::Error(std::string(kModelLog) + "stage " + std::to_string(stageId) + " column " + column + " \"" +
                           cell + "\": " + e.what());
    return {};
  }
}

std::vector<std::vector<int>> ModelIntGroups(const std::string& cell, const char* column, int stageId) {
  try {
    return Utils::ParseEncodedIntArrayArray(cell);
  } catch (const std::exception& e) {
    engine::console::Error(std::string(kModelLog) + "stage " + std::to_string(stageId) + " column " + column + " \"" +
                           cell + "\": " + e.what());
    return {};
  }
}

// Flattens the waves into one list. Zero ids are dropped as empty places, but repeats stay: waves
// {5, 0, 5} and {7} give 5, 5, 7, so AverageEnemyLevel counts enemy 5 twice.
std::vector<int> ModelEnemiesOf(const std::string& npcSet) {
  std::vector<int> ids;
  for (const auto& wave : BattleHelper::GetRoundEnemys(npcSet))
    for (int id : wave)
      if (id != 0) ids.push_back(id);
  return ids;
}

// Without the service the level reads as 0, so CanEnter refuses a stage whose limit is above 0.
int ModelPlayerLevel() {
  auto characters = CharacterService::gi();
  return characters ? characters->GetLevelById(CharacterService::kPlayerCharacterId) : 0;
}

// Without the service the vitality reads as 0, so CanEnter refuses a stage that costs any.
int ModelVitality() {
  auto account = AccountDataService::gi();
  return account ? account->getAccountData().vitality : 0;
}

// The columns the main and the activity stage rows share, read from whichever row the stage has.
struct ModelStageRow {
  // Main wins if both are set. A null main is also how the code below recognises an activity
  // stage.
  std::shared_ptr<StageDataModel> main;
  std::shared_ptr<ActivityStageDataModel> activity;

  explicit operator bool() const { return main || activity; }
  // Test the row with operator bool first: with neither pointer set this dereferences null. The
  // callable is compiled against both row types, so it may use just the columns they share, and
  // its two results need a common type.
  template <class F>
  auto Get(F f) const {
    return main ? f(*main) : f(*activity);
  }
};

ModelStageRow ModelRowOf(const StageData& stage) {
  return {stage.GetCfg<StageDataModel>(), stage.GetCfg<ActivityStageDataModel>()};
}

// A Start is pressed on the pre-battle screen: its battle comes only while that opening lasts (none shown: the
// start enters on its own).
Opening<engine::Component> StartAsker() { return Opening<engine::Component>(ViewMgr::GetView<UIPreBattle>()); }

}  // namespace

UIPreBattleModel::UIPreBattleModel() = default;

UIPreBattleModel::UIPreBattleModel(std::shared_ptr<StageData> stage) { StageMapInit(stage); }

UIPreBattleModel::UIPreBattleModel(int dailyStageID, std::vector<bool> stars, int maxCount, int restCount) {
  DailyInit(dailyStageID, std::move(stars), maxCount, restCount);
}

UIPreBattleModel::UIPreBattleModel(std::shared_ptr<RandomStageClientInfo> info) { RandomStageInit(info); }

// An unlimited stage (MaxCount 0) is capped at 5 sweeps at a time, a limited one at its remaining
// attempts. Vitality can lower that further: 2 attempts left, cost 10 and vitality 15 give min(2,
// 15 / 10) = 1. A free stage returns before the division, which would otherwise divide by zero.
int UIPreBattleModel::MaxSweepCount() const {
  const int base = MaxCount != 0 ? RestCount : 5;
  if (CostVatality == 0) return base;
  return std::min(base, ModelVitality() / CostVatality);
}

// The order of the checks matters to callers: kNoAttempts means that level and vitality already
// suffice, which is when StageMapStartFight may offer a purchase. The vitality note for the popups
// is written on success alone, so call this just before the request and not as a plain query.
int UIPreBattleModel::CanEnter(int limitLevel, int costVatality, int maxCount, int restCount) {
  if (ModelPlayerLevel() < limitLevel) return kLevelTooLow;
  if (ModelVitality() < costVatality) return kNoVitality;
  if (maxCount != 0 && restCount == 0) return kNoAttempts;
  PopupMessageManager::RefreshVitalityBefore(static_cast<float>(costVatality));
  return 0;
}

// limitLevel is used for the level message alone, so other callers may pass 0. Code 0 and unknown
// codes show nothing.
void UIPreBattleModel::ShowEnterTips(int errorCode, int limitLevel) {
  switch (errorCode) {
    case kLevelTooLow: ShowModelText(203, {std::to_string(limitLevel)}); break;
    case kNoVitality: ShowModelText(91); break;
    case kNoAttempts: ShowModelText(2064); break;
    default: break;
  }
}

int UIPreBattleModel::AverageEnemyLevel(const std::vector<int>& enemyIds) {
  if (enemyIds.empty()) return 0;
  auto npcs = NpcDB::gi();
  // The sum is 64-bit, so many high levels cannot overflow it. Levels 10, 11 and 13 give 34 / 3 =
  // 11.
  int64_t sum = 0;
  for (int id : enemyIds) {
    auto row = npcs ? npcs->GetDataById(id) : nullptr;
    // An enemy without a row adds nothing to the sum but still counts in the divisor, so levels 10
    // and unknown average to 5.
    if (row) sum += row->Level;
    else engine::console::Error(std::string(kModelLog) + "enemy " + std::to_string(id) + " has no row");
  }
  return static_cast<int>(sum / static_cast<int64_t>(enemyIds.size()));
}

// Reads up to three groups: level, clothes, number of roles. Groups {0}, {101, 102}, {4} take the
// level from the enemies' average, recommend clothes 101 and 102, and ask for 4 roles. EnemyIDs
// must be filled before this call, or the average comes out as 0. An empty text leaves the
// defaults, including level 0.
void UIPreBattleModel::SetReconmend(const std::string& text) {
  if (text.empty()) return;
  const auto groups = Utils::ParseEncodedIntArrayArrayWithDefault(text);
  if (groups.empty() || groups[0].empty() || groups[0][0] < 1) ReconmendLevel = AverageEnemyLevel(EnemyIDs);
  else ReconmendLevel = groups[0][0];
  if (groups.size() >= 2) ReconmendClothes = groups[1];
  if (groups.size() >= 3 && !groups[2].empty()) ReconmendRoleNum = groups[2][0];
}

// Works out the wave numbers of main stages that come in linked pairs, where the second stage's
// LinkId holds the first one's id. The first stage gets MaxWave, the second RestWave; an unlinked
// or activity stage gets TotalWave alone. StageID must be set before the call.
void UIPreBattleModel::SetWaveInfo(const StageData& stageData) {
  const ModelStageRow row = ModelRowOf(stageData);
  if (!row) return;
  TotalWave = row.Get([](const auto& r) { return r.Round; });
  if (!row.main) return;
  const int maxWaveOf = stageData.HasFightResult ? stageData.FightResult.MaxWave : 0;
  bool firstOfPair = false;
  // The link is stored on the second stage only, so finding out whether this one is a first stage
  // takes a search through the whole table.
  if (auto stages = StageDataDB::gi()) {
    for (const auto& other : stages->GetAllData()) {
      if (!other || other->LinkId.empty()) continue;
      auto link = Utils::TryParseInt(other->LinkId);
      if (link && *link == StageID) {
        firstOfPair = true;
        break;
      }
    }
  }
  if (firstOfPair) {
    // A first stage not fought yet shows wave 1 as its best, not 0.
    MaxWave = std::max(1, maxWaveOf);
    return;
  }
  if (row.main->LinkId.empty()) return;
  // This full count stands when the link does not parse or the first stage has no record.
  RestWave = TotalWave;
  auto link = Utils::TryParseInt(row.main->LinkId);
  auto chapters = ChapterService::gi();
  auto first = link && chapters ? chapters->GetMainStageData(*link) : nullptr;
  if (first) {
    const int firstMax = first->HasFightResult ? first->FightResult.MaxWave : 0;
    // The wave the first stage reached is counted again here, hence the + 1: 10 waves with a best
    // of 4 leave 10 - 4 + 1 = 7. With no fight yet the best counts as 1, which leaves all 10.
    RestWave = TotalWave - std::max(1, firstMax) + 1;
  }
}

void UIPreBattleModel::StageMapInit(const std::shared_ptr<StageData>& stage) {
  if (!stage) {
    engine::console::Error(std::string(kModelLog) + "no stage record");
    return;
  }
  const ModelStageRow row = ModelRowOf(*stage);
  StageID = stage->StageID;
  // Returning here leaves DoStart and DoSweep empty, so a caller has to test them before calling.
  if (!row) {
    engine::console::Error(std::string(kModelLog) + "stage " + std::to_string(StageID) + " has no row");
    return;
  }
  const bool main = row.main != nullptr;
  const auto type = static_cast<StageType>(row.Get([](const auto& r) { return r.Type; }));
  const int chapter = row.Get([](const auto& r) { return r.Chapter; });
  const int difficulty = row.Get([](const auto& r) { return r.Diffculty; });
  if (auto map = StageMapManager::gi())
    map->SetCurData(main ? StageMapType::Main : StageMapType::Activity, chapter, difficulty == 2,
                    row.Get([](const auto& r) { return r.StageRoleId; }));

  // Every type other than StoryNFight and Random is entered as a cave fight.
  switch (type) {
    case StageType::StoryNFight: EnterType = main ? FightType::Story : FightType::ActivityStory; break;
    case StageType::Random: EnterType = FightType::Random; break;
    default: EnterType = main ? FightType::Cave : FightType::ActivityCave; break;
  }
  FixedTeam = row.Get([](const auto& r) { return r.StableFormation; }) == 1;
  // A record the server did not report has no fight: not won, every attempt left.
  const bool won = stage->HasFightResult && stage->FightResult.IsWon;
  // Skipping needs both halves done: the story seen to its end and the fight won.
  CanJumpBattle = type == StageType::StoryNFight && stage->StoryIsComleted && won;

  TitleTxt = ModelText(row.Get([](const auto& r) { return r.Title; }));
  DescTxt = ModelText(row.Get([](const auto& r) { return r.Desc; }));
  ShowStar = true;
  Stars = stage->StarStates;
  // Must be set before HideEnemy, DropShowIDs and the main stage's cost, which all depend on it. A
  // stage fought but lost still counts as a first drop.
  IsFirstDrop = !won;
  StarCondIDs = ModelIntList(row.Get([](const auto& r) { return r.StarCondition; }), "StarCondition", StageID);
  HardLevel = difficulty;
  WinCondIDs = ModelIntGroups(row.Get([](const auto& r) { return r.WinCondition; }), "WinCondition", StageID);
  const std::string fail = row.Get([](const auto& r) { return r.FailCondition; });
  if (!fail.empty()) FailCondIDs = ModelIntGroups(fail, "FailCondition", StageID);

  // Enemies stay hidden until the first win, and just on stages whose row asks for it.
  HideEnemy = IsFirstDrop && row.Get([](const auto& r) { return r.AvoidSpoil; }) == 1;
  MainEnemyIDs = ModelIntList(row.Get([](const auto& r) { return r.NpcDisplay; }), "NpcDisplay", StageID);
  EnemyIDs = ModelEnemiesOf(row.Get([](const auto& r) { return r.NpcSet; }));
  EnemyDescID = 0;

  DropShowIDs = IsFirstDrop ? ModelIntList(row.Get([](const auto& r) { return r.FirstDropDisplay; }), "FirstDropDisplay",
                                      StageID)
                            : ModelIntList(row.Get([](const auto& r) { return r.DropDisplay; }), "DropDisplay", StageID);
  const std::string assist = row.Get([](const auto& r) { return r.AssistRole; });
  try {
    for (const auto& [pos, roleId] : Utils::ParseEncodedIntIntDic(assist)) {
      // The table counts positions from 1 and the array from 0, so position 1 fills slot 0 and
      // position 6 fills slot 5. Anything else would write outside the array.
      if (pos < 1 || pos > 6) {
        engine::console::Error(std::string(kModelLog) + "stage " + std::to_string(StageID) + " AssistRole position " +
                               std::to_string(pos) + " is outside 1-6; skipped");
        continue;
      }
      AssistantRolePos[pos - 1] = roleId;
    }
  } catch (const std::exception& e) {
    engine::console::Error(std::string(kModelLog) + "stage " + std::to_string(StageID) + " column AssistRole \"" + assist +
                           "\": " + e.what());
  }
  MustRoleIds = ModelIntList(row.Get([](const auto& r) { return r.LimitRoleId; }), "LimitRoleId", StageID);
  // Comes after EnemyIDs is filled, because the recommended level may be their average.
  SetReconmend(row.Get([](const auto& r) { return r.Recommend; }));
  SetWaveInfo(*stage);

  MaxCount = main ? row.main->DailyLimit + row.main->ExtraDailyLimit() : row.activity->DailyLimit;
  // Without a fight result no attempt has been used, so the full limit is left.
  RestCount = stage->HasFightResult ? stage->FightResult.RemainingCount : MaxCount;
  BuyCount = stage->BuyCount;
  // The cost is fixed when the model is built: a stage not yet won uses the first-clear
  // adjustment, a won one the sweep adjustment. Activity stages have a plain cost.
  if (main) CostVatality = row.main->Cost + (IsFirstDrop ? row.main->FirstReduceCost() : row.main->SweepReduceCost());
  else CostVatality = row.activity->Cost;

  // The closures are stored in the model and capture a raw this. A weak token lets them see that
  // the model is gone without keeping it alive, while the captured stage pointer does keep the
  // record alive.
  const std::weak_ptr<int> alive = alive_;
  // DoSweep stays empty when StageSign is 1 or the row lists no sweep drops.
  if (row.Get([](const auto& r) { return r.StageSign; }) != 1 &&
      !row.Get([](const auto& r) { return r.SweapDrop; }).empty()) {
    DoSweep = [this, alive, stage](int n) {
      if (!alive.expired()) StageMapSweep(stage, n);
    };
  }
  DoStart = [this, alive, stage](bool jumpBattle) {
    if (!alive.expired()) StageMapStartFight(stage, jumpBattle);
  };
}

void UIPreBattleModel::StageMapStartFight(const std::shared_ptr<StageData>& stageData, bool jumpBattle) {
  if (!stageData) return;
  const ModelStageRow row = ModelRowOf(*stageData);
  if (!row) {
    engine::console::Error(std::string(kModelLog) + "stage " + std::to_string(stageData->StageID) + " has no row");
    return;
  }
  const int limit = row.Get([](const auto& r) { return r.LevelLimit; });
  // Uses the model's current counts, so a sweep or purchase made since the screen opened is taken
  // into account.
  const int result = CanEnter(limit, CostVatality, MaxCount, RestCount);
  // BuyCount is the number of purchases still open. With none left, the normal tip for used-up
  // attempts is shown below.
  if (result == kNoAttempts && BuyCount >= 1) {
    OfferPurchase();
    return;
  }
  if (result != 0) {
    ShowEnterTips(result, limit);
    return;
  }
  switch (static_cast<StageType>(row.Get([](const auto& r) { return r.Type; }))) {
    case StageType::Fight:
    case StageType::Random:
      // EnterType was chosen when the model was built and tells the battle service which kind of
      // stage the id belongs to.
      if (auto battle = BattleService::gi())
        battle->RequestStart(static_cast<int>(EnterType), StageID, CallBack<>(), StartAsker());
      break;
    case StageType::StoryNFight:
      // Stages with a story are entered through the story manager, which receives jumpBattle; the
      // plain fights above ignore that flag.
      if (auto story = StoryManager::gi()) {
        if (row.main) story->EnterMainMapStory(stageData->StageID, jumpBattle, StartAsker());
        else story->EnterActivityMapStory(stageData, jumpBattle, StartAsker());
      } else {
        engine::console::Error(std::string(kModelLog) + "no story manager to enter stage " + std::to_string(StageID));
      }
      break;
    case StageType::Story:
      engine::console::Error(std::string(kModelLog) + "story stage " + std::to_string(StageID) + " has no fight");
      break;
  }
}

void UIPreBattleModel::OfferPurchase() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(std::string("StagePurchaseCost")) : nullptr;
  const std::vector<int> prices = ModelIntList(row ? row->ValueStr : "", "StagePurchaseCost", StageID);
  // Prices are listed from the first purchase to the last, and BuyCount counts down, so the index
  // is the number already bought. With 3 prices, BuyCount 3 gives index 0 and BuyCount 1 gives
  // index 2. An empty list fails the range check below.
  const int index = static_cast<int>(prices.size()) - BuyCount;
  // More purchases left than prices listed: a table fault; no price to offer.
  if (index < 0 || index >= static_cast<int>(prices.size())) {
    engine::console::Error(std::string(kModelLog) + "purchase " + std::to_string(index) +
                           " is outside the constant StagePurchaseCost (" + std::to_string(prices.size()) +
                           " prices)");
    ShowEnterTips(kNoAttempts, 0);
    return;
  }
  const int price = prices[index];
  const std::weak_ptr<int> alive = alive_;
  const int stageId = StageID;
  // The diamonds are checked when the player confirms, as the balance may change while the tip is
  // open. This closure uses its copied price and stageId and just passes this on, so the alive
  // test can wait for the answer.
  PopupMessageManager::ShowSmallTip(ModelText(2063, {std::to_string(price)}), CallBack<>([this, alive, price, stageId] {
    if (InventoryService::Diamond() < price) {
      ShowModelText(2354);
      return;
    }
    auto chapters = ChapterService::gi();
    if (!chapters) return;
    chapters->RequestBuyStageFightCount(stageId, CallBack<std::shared_ptr<StageData>>(
        [this, alive](std::shared_ptr<StageData> fresh) {
          // An answer without a record leaves the old counts in place.
          if (alive.expired() || !fresh) return;
          RestCount = fresh->HasFightResult ? fresh->FightResult.RemainingCount : MaxCount;
          BuyCount = fresh->BuyCount;
          RefreshScreen();
        }));
  }));
}

void UIPreBattleModel::StageMapSweep(const std::shared_ptr<StageData>& stageData, int sweepNum) {
  if (!stageData) return;
  const ModelStageRow row = ModelRowOf(*stageData);
  if (!row) return;
  const int limit = row.Get([](const auto& r) { return r.LevelLimit; });
  // The check covers the price of all sweeps together: cost 20 for 3 sweeps needs 60 vitality. The
  // product is formed in 64 bits so that it cannot overflow before ToInt.
  const int result = CanEnter(limit, level_walk::ToInt(int64_t{CostVatality} * sweepNum), MaxCount, RestCount);
  if (result != 0) {
    ShowEnterTips(result, limit);
    return;
  }
  const std::weak_ptr<int> alive = alive_;
  CallBack<std::shared_ptr<SweepResponseData>> done([this, alive, sweepNum](std::shared_ptr<SweepResponseData>) {
    if (alive.expired()) return;
    // The count is lowered by the number asked for, not read from the response. On an unlimited
    // stage it falls as well, which does no harm to CanEnter and MaxSweepCount because they ignore
    // it while MaxCount is 0.
    RestCount = level_walk::Plus(RestCount, -int64_t{sweepNum});
    RefreshScreen();
  });
  if (row.main) {
    if (auto chapters = ChapterService::gi()) chapters->SweepMainStage(StageID, sweepNum, done, true, {}, StartAsker());
  } else if (auto activity = ActivityStageMapService::gi()) {
    activity->SweepStage(StageID, sweepNum, done, true, StartAsker());
  }
}

// The stars and both counts come from the caller; the rest is read from the daily row. As
// IsFirstDrop is false, the normal drops are shown even before the first clear.
void UIPreBattleModel::DailyInit(int id, std::vector<bool> stars, int maxCount, int restCount) {
  StageID = id;
  EnterType = FightType::Daily;
  auto dailies = DailyStageDB::gi();
  auto row = dailies ? dailies->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error(std::string(kModelLog) + "daily stage " + std::to_string(id) + " has no row");
    return;
  }
  TitleTxt = ModelText(row->Title);
  DescTxt = ModelText(row->Desc);
  ShowStar = true;
  Stars = std::move(stars);
  StarCondIDs = ModelIntList(row->StarCondition, "StarCondition", id);
  WinCondIDs = ModelIntGroups(row->WinCondition, "WinCondition", id);
  if (!row->FailCondition.empty()) FailCondIDs = ModelIntGroups(row->FailCondition, "FailCondition", id);
  MainEnemyIDs = ModelIntList(row->NpcDisplay, "NpcDisplay", id);
  EnemyIDs = ModelEnemiesOf(row->NpcSet);
  EnemyDescID = 0;
  IsFirstDrop = false;
  DropShowIDs = ModelIntList(row->DropDisplay, "DropDisplay", id);
  MustRoleIds = ModelIntList(row->LimitRoleId, "LimitRoleId", id);
  // Needs EnemyIDs, filled above, for the average level.
  SetReconmend(row->Recommend);
  MaxCount = maxCount;
  RestCount = restCount;
  // A reduction larger than the cost makes the stage free, not unplayable.
  CostVatality = std::max(0, row->Cost + row->ReduceCost());

  const std::weak_ptr<int> alive = alive_;
  // The limit is copied so that the closures need not hold the table row.
  const int limit = row->LevelLimit;
  DoSweep = [this, alive, id, limit](int n) {
    if (alive.expired()) return;
    const int result = CanEnter(limit, level_walk::ToInt(int64_t{CostVatality} * n), MaxCount, RestCount);
    if (result != 0) {
      ShowEnterTips(result, limit);
      return;
    }
    auto service = DailyMissionService::gi();
    if (!service) return;
    service->SweepDailyMission(id, n, CallBack<>([this, alive, n] {
      if (alive.expired()) return;
      // Runs once the service reports the sweep done, so a refused request that never calls back
      // leaves the count alone.
      RestCount = level_walk::Plus(RestCount, -int64_t{n});
      RefreshScreen();
    }), StartAsker());
  };
  DoStart = [this, alive, id, limit](bool) {
    if (alive.expired()) return;
    const int result = CanEnter(limit, CostVatality, MaxCount, RestCount);
    if (result != 0) {
      ShowEnterTips(result, limit);
      return;
    }
    if (auto battle = BattleService::gi())
      battle->RequestStart(static_cast<int>(FightType::Daily), id, CallBack<>(), StartAsker());
  };
}

// Two rows feed this model: the stage row gives texts, enemies and conditions, the random row the
// drops and the cost. DoSweep and the attempt counts keep their defaults, so a random stage cannot
// be swept.
void UIPreBattleModel::RandomStageInit(const std::shared_ptr<RandomStageClientInfo>& info) {
  EnterType = FightType::Random;
  if (!info) {
    engine::console::Error(std::string(kModelLog) + "no random stage");
    return;
  }
  auto row = info->stageDataModel();
  auto randomRow = info->randomStageData();
  if (!row || !randomRow) {
    engine::console::Error(std::string(kModelLog) + "random stage " + std::to_string(info->id()) + " has no row");
    return;
  }
  StageID = row->Id;
  if (auto map = StageMapManager::gi()) map->SetCurData(StageMapType::Main, info->chapter(), false, row->StageRoleId);
  TitleTxt = ModelText(row->Title);
  DescTxt = ModelText(row->Desc);
  ShowStar = false;
  WinCondIDs = ModelIntGroups(row->WinCondition, "WinCondition", StageID);
  if (!row->FailCondition.empty()) FailCondIDs = ModelIntGroups(row->FailCondition, "FailCondition", StageID);
  MainEnemyIDs = ModelIntList(row->NpcDisplay, "NpcDisplay", StageID);
  EnemyIDs = ModelEnemiesOf(row->NpcSet);
  EnemyDescID = 0;
  IsFirstDrop = false;
  DropShowIDs = ModelIntList(randomRow->DropDisplay, "DropDisplay", StageID);
  SetReconmend(row->Recommend);
  MustRoleIds = ModelIntList(row->LimitRoleId, "LimitRoleId", StageID);
  CostVatality = randomRow->Cost;

  const std::weak_ptr<int> alive = alive_;
  const int limit = row->LevelLimit;
  DoStart = [this, alive, info, limit](bool) {
    if (alive.expired()) return;
    // A maximum of 0 switches the attempt check off, leaving level and vitality as the possible
    // refusals.
    const int result = CanEnter(limit, CostVatality, 0, 0);
    if (result != 0) {
      ShowEnterTips(result, limit);
      return;
    }
    // Asked at each press, because the stage's time can run out while the screen is open.
    if (info->isBeyondTime()) {
      ShowModelText(2248);
      return;
    }
    if (auto battle = BattleService::gi()) battle->RequestStart(static_cast<int>(FightType::Random), info, StartAsker());
  };
}

void UIPreBattleModel::RefreshScreen() {
  auto* screen = ViewMgr::GetView<UIPreBattle>();
  // The screen may have closed before the answer came. The model's counts are already updated by
  // then, so there is nothing more to do.
  if (!screen) return;
  screen->SetRemainCount();
  screen->SetSweepInfoAndJumpBtn();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UIPreBattleModel, varel::game::VModel) {}
