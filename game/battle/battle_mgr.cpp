#include "game/battle/battle_mgr.h"

#include <typeindex>

#include "config/tables/text_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/tower_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/object/transform.h"
#include "frame/scene/scene_transition.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_helper.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_text.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fight_type.h"
#include "game/battle/view/pool_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {
namespace entry_detail {  // unity builds share one anonymous namespace

template <class DB>
auto Row(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

std::vector<int> AtTypes(const std::string& text) {
  std::vector<int> types;
  if (text.empty()) return types;
  for (const auto& piece : battle_text::Split(text, '|')) {
    if (auto v = Utils::TryParseInt(piece)) types.push_back(*v);
    else engine::console::Error("ATType 格式错误: " + text);
  }
  return types;
}

// An effect name becomes part of a resource path: it must stay inside the effects folder.
bool SafeEffectName(const std::string& name) { return battle_text::SafePathPiece(name); }

std::string NotEntered(int stageId, const std::string& why) {
  return "EnterFight: stage " + std::to_string(stageId) + " not entered: " + why;
}

std::string Progress(int finished, int total) {
  return "加载特效资源 (" + std::to_string(finished) + " / " + std::to_string(total) + ")";
}

}  // namespace entry_detail
}  // namespace

BattleMgr::StageSetup BattleMgr::GetNpcsetAttypeStagebuffs(int stageId, int fightType) {
  StageSetup setup;
  switch (static_cast<FightType>(fightType)) {
    case FightType::Daily:
      if (auto row = entry_detail::Row<DailyStageDB>(stageId)) {
        setup.npcSet = row->NpcSet;
        setup.waveAtTypes = entry_detail::AtTypes(row->ATType);
      }
      break;
    case FightType::Individual:
    case FightType::MultiTower:
      if (auto level = BattleJoins::Get().towerLevel(static_cast<FightType>(fightType), stageId)) {
        setup.npcSet = level->NpcSet;
        setup.waveAtTypes = entry_detail::AtTypes(level->ATType);
      }
      break;
    case FightType::Story:
    case FightType::Cave:
    case FightType::Random:
      if (auto row = entry_detail::Row<StageDataDB>(stageId)) {
        setup.npcSet = row->NpcSet;
        setup.waveAtTypes = entry_detail::AtTypes(row->ATType);
        setup.stageBuff = row->StageBuff;
      }
      break;
    case FightType::ActivityStory:
    case FightType::ActivityCave:
      if (auto row = entry_detail::Row<ActivityStageDataDB>(stageId)) {
        setup.npcSet = row->NpcSet;
        setup.waveAtTypes = entry_detail::AtTypes(row->ATType);
        setup.stageBuff = row->StageBuff;
      }
      break;
    default: break;
  }
  return setup;
}

std::vector<std::string> BattleMgr::GetMultiTowerBuffs() {
  std::vector<std::string> buffs;
  const TowerStartBuffs start = BattleJoins::Get().towerStartBuffs();
  for (int wish : start.wishBuffs) {
    if (wish == 0) continue;
    if (auto row = entry_detail::Row<DeepDreamWishBuffDB>(wish))
      for (auto& piece : battle_text::Split(row->SkillParm, '|')) buffs.push_back(std::move(piece));
  }
  if (start.skillClothId != 0) {
    auto cloth = entry_detail::Row<ItemEquipDB>(start.skillClothId);
    auto equipBuff = cloth ? entry_detail::Row<DeepDreamEquipBuffDB>(cloth->DeepDreamEquipBuff) : nullptr;
    if (equipBuff)
      for (auto& piece : battle_text::Split(equipBuff->BuffParm, '|')) buffs.push_back(std::move(piece));
  }
  return buffs;
}

std::string BattleMgr::GetAssistantString(int stageId, int fightType) {
  const auto type = static_cast<FightType>(fightType);
  if (BattleHelper::IsMainStage(type)) {
    auto row = entry_detail::Row<StageDataDB>(stageId);
    return row ? row->AssistRole : std::string();
  }
  if (type == FightType::ActivityStory || type == FightType::ActivityCave) {
    auto row = entry_detail::Row<ActivityStageDataDB>(stageId);
    return row ? row->AssistRole : std::string();
  }
  return {};
}

void BattleMgr::OnCreated() {
  // A change started while the entry's cover comes (the story's exit) takes the player where it leads, and
  // its clearing of the scene ends the cover's fade: the entry gives way, its cover now the change's to lift.
  Messenger::AddEventListener(
      Notif::SWITCH_SCENE, this, CallBack<std::string, std::string>([this](std::string, std::string to) {
        if (!entry || !entry->leaving || entry->switching) return;
        engine::console::Warning(entry_detail::NotEntered(entry->stageId, "the scene changes to " + to));
        entry.reset();
      }));
}

void BattleMgr::OnDestroyed() { Messenger::ClearListener(this); }

void BattleMgr::EnterFight(const l2c_story_start& data, int randomStageId, int64_t createTime, int fightType) {
  const int stageId = data.stage_id();
  if (!randomStageIndex) randomStageIndex = std::make_shared<RandomStageIndex>();
  randomStageIndex->set_stage_id(randomStageId);
  randomStageIndex->set_create_time(createTime);
  // A refused start or one without a stage row has no battle behind it.
  if (data.result() != STAGE_START_OK || stageId < 1) {
    PopupMessageManager::ShowInfo("stageID:" + std::to_string(stageId));
    return;
  }
  EnterFight(stageId, fightType);
}

void BattleMgr::EnterFight(int stageId, int fightType) {
  // A start tapped twice is answered twice: the second answer finds the first fight on its way in, and a second
  // scene switch over it would leave the player on no screen.
  if (entry && entry->leaving) {
    engine::console::Warning("EnterFight: " + std::to_string(stageId) + " " + std::to_string(fightType) +
                             " while stage " + std::to_string(entry->stageId) + " is being entered: ignored");
    return;
  }
  // The change under way (the story's exit) takes the player on, clearing any cover the battle put up.
  if (SceneTransition::Leaving()) {
    engine::console::Warning(entry_detail::NotEntered(stageId, "another scene change is under way"));
    return;
  }
  engine::console::Log("EnterFight: " + std::to_string(stageId) + " " + std::to_string(fightType));
  StageSetup setup = GetNpcsetAttypeStagebuffs(stageId, fightType);
  auto constants = ConstantDB::gi();
  auto defaultAt = constants ? constants->GetDataById("DefaultATId") : nullptr;
  setup.waveAtTypes.push_back(defaultAt ? defaultAt->Value : 0);
  std::vector<std::string> towerBuffs;
  if (static_cast<FightType>(fightType) == FightType::MultiTower) towerBuffs = GetMultiTowerBuffs();

  auto pools = PoolManager::Create(true);
  pools->EffectPool.Clear();
  auto effects = std::make_shared<BattleHelper::EffectTable>(BattleHelper::AllBattleEffectNames(
      setup.npcSet, BattleHelper::GetAllFightRoleIds(true), setup.waveAtTypes, setup.stageBuff, &towerBuffs));

  auto e = std::make_shared<Entry>();
  e->stageId = stageId;
  e->fightType = fightType;
  e->previousScene = SceneTransition::sceneName();
  entry = e;
  e->data = std::make_shared<BattleData>(static_cast<FightType>(fightType), stageId);
  if (!HasWaves(*e->data)) {
    Abandon(e, "Battle has no waves: " + std::to_string(fightType) + " " + std::to_string(stageId));
    return;
  }
  auto transition = SceneTransition::gi();
  if (!transition) {
    Abandon(e, "EnterFight: no scene transition");
    return;
  }
  engine::Ref<BattleMgr> self(this);
  e->leaving = true;
  transition->StartLoading(CallBack<>([self, e, effects] {
    if (!self || self->entry != e) return;
    auto transition = SceneTransition::gi();
    if (!transition) return self->Abandon(e, "EnterFight: no scene transition");
    e->total = static_cast<int>(effects->size());
    e->switching = true;
    // The switch clears the scene and unloads what nothing keeps, so the effects load once it has.
    const bool started =
        transition->ToScene(SceneMgr::BATTLE, engine::LoadSceneMode::Single, {},
                            SceneTransition::SceneCallBack([self, e, effects](engine::Scene*, std::any) {
                              if (!self || self->entry != e) return;
                              e->sceneLoaded = true;
                              self->LoadEffects(e, *effects);
                            }));
    if (!started)
      return self->Abandon(e, entry_detail::NotEntered(e->stageId, "another scene change is under way"));
    transition->UpdateProgress(entry_detail::Progress(0, e->total), 0, 1);
  }));
}

void BattleMgr::LoadEffects(const std::shared_ptr<Entry>& e, const BattleHelper::EffectTable& effects) {
  engine::Ref<BattleMgr> self(this);
  auto rm = ResourceManager::gi();
  for (const auto& [name, count] : effects) {
    if (UseAssetDataBase) {
      engine::console::Error("UseAssetDataBase错误！");
      OnEffectLoaded(e, name, nullptr, count);
      continue;
    }
    if (!entry_detail::SafeEffectName(name) || !rm) {
      engine::console::Error("特效名称错误: " + name);
      OnEffectLoaded(e, name, nullptr, count);
      continue;
    }
    const std::string effectName = name;
    const int n = count;
    rm->LoadResourceWithCallBack(
        kEffectFolder + name + ".prefab", typeid(engine::GameObject), {}, {},
        ResourceManager::FailedHandler([self, e, effectName, n](LoadResourcePtr, std::any) {
          if (self) self->OnEffectLoaded(e, effectName, nullptr, n);
        }),
        ResourceManager::CompleteHandler([self, e, effectName, n](LoadResourcePtr r, std::any) {
          if (!self) return;
          auto* prefab = r ? dynamic_cast<engine::GameObject*>(r->data.get()) : nullptr;
          self->OnEffectLoaded(e, effectName, prefab, n);
        }),
        true);
  }
  if (e->total == 0) {
    e->effectsLoaded = true;
    TryInitialize(e);
  }
}

void BattleMgr::OnEffectLoaded(const std::shared_ptr<Entry>& e, const std::string& name, engine::GameObject* prefab,
                               int count) {
  if (entry != e || e->effectsLoaded) return;
  e->finished += 1;
  if (auto transition = SceneTransition::gi())
    transition->UpdateProgress(entry_detail::Progress(e->finished, e->total),
                               static_cast<float>(e->finished) / static_cast<float>(e->total), 1);
  if (prefab) {
    if (auto pools = PoolManager::gi()) pools->EffectPool.Add2Pool(prefab, count);
  } else {
    engine::console::Warning("特效加载失败: " + name);
  }
  if (e->finished >= e->total) {
    e->effectsLoaded = true;
    TryInitialize(e);
  }
}

void BattleMgr::TryInitialize(const std::shared_ptr<Entry>& e) {
  if (entry != e || !e->sceneLoaded || !e->effectsLoaded || e->initialised || Superseded(e)) return;
  e->initialised = true;
  Initialize(e->fightType, e->stageId);
}

bool BattleMgr::Superseded(const std::shared_ptr<Entry>& e) {
  if (SceneTransition::sceneName() == SceneMgr::BATTLE) return false;
  // A change asked once the battle's scene had handed over (an answer leading elsewhere) owns the overlay
  // now: nothing is built into the scene it clears, and its cover is its own to lift.
  engine::console::Warning(
      entry_detail::NotEntered(e->stageId, "superseded by the change to " + SceneTransition::sceneName()));
  if (entry == e) entry.reset();
  return true;
}

engine::Routine BattleMgr::AwaitTemplate(std::shared_ptr<Entry> e) {
  co_await std::shared_ptr<engine::AsyncOperation>(battleSceneRequest);
  if (entry != e || Superseded(e)) co_return;
  if (!battleScenePrefab()) {
    Abandon(e, "Battle has no template: " + std::string(kBattleScenePrefab));
    co_return;
  }
  Initialize(e->fightType, e->stageId);
}

bool BattleMgr::HasWaves(const BattleData& data) {
  return data.CfgData.RoundEnemys && !data.CfgData.RoundEnemys->empty() && data.CfgData.MaxRound >= 1;
}

void BattleMgr::Abandon(const std::shared_ptr<Entry>& e, const std::string& why) {
  engine::console::Error(why);
  if (entry == e) entry.reset();
  // Nothing has left the screen yet: the player stays where the start was pressed.
  if (!e->leaving) return;
  auto transition = SceneTransition::gi();
  if (!transition) return;
  if (!e->sceneLoaded) {
    // Only the cover came, the switch never started: a change under way lifts it, else it is lifted now.
    if (!SceneTransition::Leaving()) transition->Completed();
    return;
  }
  transition->Completed();
  // The switch has cleared every screen: back to the scene the battle was entered from, on the stage's
  // pre-battle screen, so that a finger has somewhere to go.
  const std::string back = e->previousScene.empty() || e->previousScene == SceneMgr::BATTLE ? std::string("MainStage")
                                                                                           : e->previousScene;
  const auto type = static_cast<FightType>(e->fightType);
  const int stageId = e->stageId;
  const bool started =
      transition->ToScene(back, engine::LoadSceneMode::Single, {},
                          SceneTransition::SceneCallBack([type, stageId](engine::Scene*, std::any) {
                            if (auto& open = BattleJoins::Get().openPrebattle) open(type, stageId, false);
                          }));
  if (!started)
    engine::console::Error("Battle: no way back to " + back + " for stage " + std::to_string(stageId));
}

void BattleMgr::DestroyLastBattle() {
  // The battle is built in the scene it was entered from, so nothing of the last one goes by itself.
  if (battle) engine::Object::DestroyImmediate(battle.get());
  battle = nullptr;
  if (auto log = BattleRuntimeMgr::gi()) engine::Object::DestroyImmediate(log.get());
  if (auto units = BattleUnitMgr::gi()) engine::Object::DestroyImmediate(units.get());
}

void BattleMgr::Initialize(int fightType, int stageId) {
  auto e = entry;
  if (!e || e->stageId != stageId || e->fightType != fightType) {
    e = std::make_shared<Entry>();
    e->stageId = stageId;
    e->fightType = fightType;
    e->previousScene = SceneTransition::sceneName();
    e->sceneLoaded = e->effectsLoaded = e->initialised = true;
    entry = e;
  }
  if (!battleScenePrefab()) {
    if (!isBattlePrefabLoading()) LoadBattleScenePrefab();
    StartRoutine(AwaitTemplate(e));
    return;
  }
  auto data = e->data ? e->data : std::make_shared<BattleData>(static_cast<FightType>(fightType), stageId);
  if (!HasWaves(*data)) {
    Abandon(e, "Battle has no waves: " + std::to_string(fightType) + " " + std::to_string(stageId));
    return;
  }
  DestroyLastBattle();
  battle = engine::Instantiate(battleScenePrefab());
  // The screen's own name: the popups, the news and the way out of a scene change look the battle up by it.
  battle->name("BattleView");
  entry.reset();
  if (auto transition = SceneTransition::gi()) transition->Completed();
  if (auto manager = BattleManager::gi()) manager->Initialize(std::move(data));
  else engine::console::Error("BattleManager missing");
}

}  // namespace varel::game
