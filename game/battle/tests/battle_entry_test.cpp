// Into a battle: the start through the owning feature, the effects gathered and loaded behind the loading
// screen, the battle template built once both are ready, and the ways an entry is refused.
#include "game/battle/battle_mgr.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/logger.h"
#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_registry.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/fight_type.h"
#include "game/battle/view/pool_manager.h"
#include "game/characters/character_service.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "frame/tests/transition_support.h"
#include "game/battle/battle_joins.h"
#include "tools/replace_join.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Fixture for entering a battle: SetUp writes tiny prefabs to disk, fills the tables with a few
// linked rows and creates the managers, and each test then moves frames on with driver.Step().
// Loads and scene switches finish over frames, so a result can only be checked after enough steps.
class BattleEntryTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Has to be set before the first Prefab() call, which writes below it; SetRoot further down
    // points the resource loader at the same folder.
    root = fs::path(DataPath()) / "Res";
    Prefab("Prefabs/Battle/BattleScene", "BattleScene");
    Prefab("Prefabs/Effects/hit", "hit");
    Prefab("Prefabs/Effects/atDefault", "atDefault");
    Prefab("Prefabs/Effects/卡片死亡_光尘消散", "卡片死亡_光尘消散");
    fs::create_directories(root.parent_path() / "outside");
    Prefab("../outside/evil", "evil");
    engine::resources::SetRoot(root.string());
    engine::DontDestroyOnLoad(ResourceManager::Create(false)->gameObject());
    engine::DontDestroyOnLoad(TimerManager::Create(false)->gameObject());
    overlay = testing::MakeTransitionOverlay(true);
    // The scene an entry starts from. Refused entries are expected to end with this name again, so
    // it must be set before EnterFight.
    SceneTransition::sceneName("MainStage");
    // Kept across the switch into the battle, as the start-up keeps them.
    mgr = BattleMgr::Create(true);
    engine::DontDestroyOnLoad(mgr->gameObject());
    engine::DontDestroyOnLoad(BattleManager::Create(true)->gameObject());
    engine::DontDestroyOnLoad(PoolManager::Create(true)->gameObject());
    CharacterService::Create();
    CharacterService::gi()->CurTeam = std::array<int, 6>{};

    ConstantDB::Create();
    // The default action-time id 9 is matched against the Type column of BattleBuff, not its Id:
    // row 1 has Type 9, its BuffList 800_1 names buff 800, and that buff's effect is atDefault.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DefaultATId"}, {"Value", 9}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"NormalAttackId", 500}, {"Attribute", "1_100"}}}}});
    NpcSetDB::Create();
    NpcSetDB::gi()->Init(json{{"NpcSet", {{{"Id", 1}, {"Npc1", 10001}}}}});
    SkillDB::Create();
    // One effect list with three outcomes: hit has a prefab and loads, the second name climbs out
    // of its folder and is rejected as a bad name, and missing passes the name check but has no
    // prefab to load.
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"Effect", "1:hit|1:../outside/evil|1:missing"}}}}});
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff", {{{"Id", 800}, {"Effect", "atDefault"}}, {{"Id", 801}, {"Effect", "atTwo"}}}}});
    BattleBuffDB::Create();
    BattleBuffDB::gi()->Init(json{{"BattleBuff",
                                   {{{"Id", 1}, {"Type", 9}, {"BuffList", "800_1"}},
                                    {{"Id", 2}, {"Type", 2}, {"BuffList", "801_1"}}}}});
    FightConditionDB::Create();
    FightConditionDB::gi()->Init(json{{"FightCondition", json::array()}});
    StageDataDB::Create();
    // Stage 101 is complete and can be fought; 102 has an empty NpcSet, which gives no waves and
    // so must be refused.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 101}, {"Round", 1}, {"NpcSet", "1"}, {"ATType", "2"},
                                    {"StageBuff", "1_1_800_0"}, {"AssistRole", "2_1001"}},
                                   {{"Id", 102}, {"Round", 1}, {"NpcSet", ""}}}}});
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 201}, {"Round", 1}, {"NpcSet", "1"}, {"ATType", "3|x"}}}}});
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData",
                                          {{{"Id", 301}, {"Round", 1}, {"NpcSet", "1"}, {"ATType", "4"},
                                            {"StageBuff", "1_1_801_0"}, {"AssistRole", "1_50"}}}}});
  }
  void TearDown() override {
    BattleMgr::UseAssetDataBase = false;
    // The start handlers outlive a test, and the one registered for Daily captures that test's
    // locals by reference. Clearing them here keeps a later test from calling into a dead stack
    // frame.
    for (auto t : {FightType::Story, FightType::Daily}) BattleService::RegisterStart(t, nullptr);
    GameTest::TearDown();
  }

  // Writes a minimal JSON prefab at a path relative to root, creating its folders. Only paths
  // under Prefabs/Effects/ get an Effect component; the battle template is a bare named object.
  void Prefab(const std::string& path, const std::string& name) {
    fs::path file = root / (path + ".prefab");
    fs::create_directories(file.parent_path());
    json prefab{{"name", name}};
    if (path.starts_with("Prefabs/Effects/")) prefab["components"] = json::array({{{"type", "Effect"}}});
    std::ofstream(file) << prefab.dump();
  }
  // Gives up silently after the given frames, so callers assert mgr->battle themselves. It also
  // returns at once if an earlier battle is still set, which makes it unfit for waiting on a
  // restart.
  void StepUntilBuilt(int frames = 60) {
    for (int i = 0; i < frames && !mgr->battle; ++i) driver.Step();
  }
  // How many battles are built over `frames` frames.
  int BuiltOver(int frames) {
    // A build is recognised by BattleData being replaced, since mgr->battle alone cannot tell one
    // build from two. At most one change is counted per frame.
    int built = 0;
    auto before = BattleManager::gi()->BattleData;
    for (int i = 0; i < frames; ++i) {
      driver.Step();
      if (BattleManager::gi()->BattleData != before) {
        ++built;
        before = BattleManager::gi()->BattleData;
      }
    }
    return built;
  }
  // Loads the battle template ahead of the entry and waits up to five frames for it. A failed
  // ASSERT here leaves only this helper, and the calling test runs on.
  void Preload() {
    mgr->LoadBattleScenePrefab();
    for (int i = 0; i < 5 && !mgr->battleScenePrefab(); ++i) driver.Step();
    ASSERT_NE(mgr->battleScenePrefab(), nullptr);
  }

  fs::path root;
  engine::Ref<SceneTransition> overlay;
  engine::Ref<BattleMgr> mgr;
};

// The full successful path. The effects expected in the pool come from the enemy's skill 500 and
// the buffs of stage 101; names that are rejected or fail to load are logged and do not hold up
// the battle.
TEST_F(BattleEntryTest, EntersBehindTheLoadingScreenWithEveryEffectReady) {
  Preload();
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  StepUntilBuilt();
  ASSERT_TRUE(mgr->battle);
  EXPECT_EQ(ViewMgr::GetView("BattleView"), mgr->battle.get());
  EXPECT_TRUE(log.Contains("EnterFight: 101 0"));
  auto data = BattleManager::gi()->BattleData;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->FightStageId, 101);
  EXPECT_EQ(data->FightType, FightType::Story);
  EXPECT_EQ(SceneTransition::sceneName(), "Battle");
  EXPECT_TRUE(BattleRuntimeMgr::gi());
  const auto& pool = PoolManager::gi()->EffectPool;
  EXPECT_TRUE(pool.IsInited);
  EXPECT_EQ(pool.PreloadCount("hit"), 1);
  EXPECT_EQ(pool.PreloadCount("atDefault"), 1);  // the default action-time buff always comes along
  // No row in the tables above names this effect: the entry adds it by itself with a count of six.
  // PreloadCount is the number asked for, ReadyCopies the number actually instantiated, so both
  // are checked.
  EXPECT_EQ(pool.PreloadCount("卡片死亡_光尘消散"), 6);
  EXPECT_EQ(pool.ReadyCopies("卡片死亡_光尘消散"), 6u);
  EXPECT_EQ(pool.PreloadCount("evil"), 0);  // a name that leaves the effects folder is never loaded
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "特效名称错误: ../outside/evil"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "特效加载失败: missing"));
  // The pending entry must be dropped once the battle stands, because a new EnterFight is ignored
  // while one is on its way.
  EXPECT_EQ(mgr->entry, nullptr);
  EXPECT_TRUE(overlay->recordMap.empty());  // the loading screen was closed
}

// Runs the entry with UseAssetDataBase on and off, because the template and the effects become
// ready in a different way in each mode and either could trigger the build twice.
TEST_F(BattleEntryTest, BuildsOnceWithOrWithoutEffectLoads) {
  for (bool skipLoads : {true, false}) {
    SCOPED_TRACE(skipLoads);
    Preload();
    BattleMgr::UseAssetDataBase = skipLoads;
    mgr->EnterFight(101, static_cast<int>(FightType::Story));
    // 25 frames go well past the first build, so a second one would be counted too.
    EXPECT_EQ(BuiltOver(25), 1);
    EXPECT_TRUE(mgr->battle);
    // Puts the scene name and the time scale back, so the second pass starts under the same
    // conditions as the first.
    SceneTransition::sceneName("MainStage");
    engine::Time::timeScale(1);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UseAssetDataBase错误！"));
}

// A start answered twice (a double tap on the pre-battle screen's start) enters one fight.
TEST_F(BattleEntryTest, ASecondEntryWhileTheFirstIsOnItsWayIsIgnored) {
  Preload();
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  driver.Step();
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  EXPECT_EQ(BuiltOver(40), 1);
  EXPECT_TRUE(mgr->battle);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "while stage 101 is being entered: ignored"));
  EXPECT_EQ(SceneTransition::sceneName(), "Battle");
}

TEST_F(BattleEntryTest, ARestartBuildsANewBattleAndForgetsTheOldLog) {
  Preload();
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  StepUntilBuilt();
  ASSERT_TRUE(mgr->battle);
  // Watches the first battle's object: the Ref tests false once that object is destroyed, which is
  // checked after the restart.
  engine::Ref<engine::GameObject> first = mgr->battle;
  auto oldLog = BattleRuntimeMgr::gi();
  engine::DontDestroyOnLoad(oldLog->gameObject());  // even a log the scene's clearing misses goes
  // Puts a record into the old log, so that the empty RuntimeDatas at the end shows a fresh log
  // and not merely one that was never written to.
  oldLog->InitRecordRoundRet(1, RoundAction{1, 10001, false}, 500);
  engine::Time::timeScale(1.3f);  // as the battle view sets it
  driver.Step(20);
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  // Waits for a battle other than the first. StepUntilBuilt would stop immediately here, as
  // mgr->battle still points to the old one.
  for (int i = 0; i < 60 && mgr->battle == first; ++i) driver.Step();
  EXPECT_FALSE(first);
  ASSERT_TRUE(mgr->battle);
  EXPECT_FALSE(oldLog);
  ASSERT_TRUE(BattleRuntimeMgr::gi());
  EXPECT_TRUE(BattleRuntimeMgr::gi()->RuntimeDatas.empty());
}

// Two reasons for refusal that end alike: no battle, no pending entry, the old scene name and no
// loading screen left open.
TEST_F(BattleEntryTest, NoBattleWithoutWavesOrTemplate) {
  struct Case {
    const char* name;
    int stage;
    bool removeTemplate;
  };
  // Removed before anything has loaded it. The case without a template has to run first, since the
  // second case writes the file back and preloads it, after which the manager holds the template.
  fs::remove(root / "Prefabs/Battle/BattleScene.prefab");
  for (const Case& c : {Case{"no template", 101, true}, Case{"no enemy set", 102, false}}) {
    SCOPED_TRACE(c.name);
    if (!c.removeTemplate) {
      Prefab("Prefabs/Battle/BattleScene", "BattleScene");
      Preload();
    }
    SceneTransition::sceneName("MainStage");
    mgr->EnterFight(c.stage, static_cast<int>(FightType::Story));
    for (int i = 0; i < 25; ++i) driver.Step();
    EXPECT_FALSE(mgr->battle);
    EXPECT_EQ(mgr->entry, nullptr);
    EXPECT_EQ(SceneTransition::sceneName(), "MainStage");  // back where it came from
    EXPECT_TRUE(overlay->recordMap.empty());
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Battle has no waves: 0 102"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "battle prefab is load failed."));
}

// A battle that cannot start leaves the player on a screen they can use: a stage without waves is refused
// before the screen goes; one that fails after the switch comes back to its scene on its pre-battle screen.
TEST_F(BattleEntryTest, ABattleThatCannotStartPutsTheScreenItCameFromBack) {
  std::vector<std::pair<FightType, int>> reopened;
  // Replaces the call that opens the pre-battle screen with one that records its arguments, so the
  // test can tell whether and for which stage the screen was reopened.
  testing::ReplaceJoin prebattle(BattleJoins::Get().openPrebattle, [&](FightType type, int stageId, bool) {
    reopened.emplace_back(type, stageId);
  });
  // Makes MainStage a scene that can be loaded, with nothing in it, so that the way back after a
  // failed battle has somewhere to go.
  engine::InstallSceneSource({[](std::string_view name) { return name == "MainStage"; },
                              [](std::string_view, engine::Scene&) {}});
  fs::remove(root / "Prefabs/Battle/BattleScene.prefab");
  // Serves as a probe for the scene switch: it lives in the current scene and is destroyed when
  // that scene is cleared, so whether the Ref still holds tells if the switch took place.
  engine::Ref<engine::GameObject> screen(engine::GameObject::Create("UIPreBattle", true));
  // Stage 102 has no waves, which is known from the tables alone, so the refusal comes before any
  // scene change and nothing needs reopening.
  mgr->EnterFight(102, static_cast<int>(FightType::Story));
  for (int i = 0; i < 25; ++i) driver.Step();
  EXPECT_TRUE(screen) << "no waves: the scene never switched";
  EXPECT_FALSE(overlay->MaskGo->activeSelf());
  EXPECT_TRUE(reopened.empty());
  EXPECT_EQ(mgr->entry, nullptr);

  // Without the template the scene has gone by the time the battle fails.
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  for (int i = 0; i < 60 && reopened.empty(); ++i) driver.Step();
  EXPECT_FALSE(screen);
  EXPECT_FALSE(mgr->battle);
  EXPECT_EQ(SceneTransition::sceneName(), "MainStage");
  EXPECT_EQ(reopened, (std::vector<std::pair<FightType, int>>{{FightType::Story, 101}}));
  EXPECT_TRUE(overlay->recordMap.empty()) << "the cover is lifted";
}

// A change asked once the battle's scene step has handed over, while its effects load (an answer leading
// elsewhere), takes over: the battle builds nothing into the scene that change clears and leaves it its cover.
TEST_F(BattleEntryTest, AChangeThatSupersedesTheEntryLeavesNothingBuilt) {
  engine::InstallSceneSource({[](std::string_view name) { return name == "MainStage"; },
                              [](std::string_view, engine::Scene&) {}});
  // With the template already loaded, the effects are the only thing left to wait for after the
  // scene step, which opens the window this test needs.
  Preload();
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  // Stops on the first frame where the scene step is done. The ASSERT below then makes sure the
  // effects are still loading; if they were ready, the later checks would prove nothing about a
  // superseded entry.
  for (int i = 0; i < 60 && !(mgr->entry && mgr->entry->sceneLoaded); ++i) driver.Step();
  ASSERT_TRUE(mgr->entry && mgr->entry->sceneLoaded && !mgr->entry->effectsLoaded) << "the effects load";
  bool home = false;
  ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                               SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { home = true; })));
  // Three things must hold before the change home is over: its callback ran, no transition record
  // is left, and the cover has finished closing.
  for (int i = 0; i < 60 && !(home && overlay->recordMap.empty() && !overlay->maskCloseBegin); ++i) driver.Step();
  // Further frames give a late effect load the chance to build a battle after all, which the
  // checks below would catch.
  driver.Step(10);
  EXPECT_TRUE(home);
  EXPECT_FALSE(mgr->battle);
  EXPECT_EQ(mgr->entry, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "EnterFight: stage 101 not entered: superseded by the change to MainStage"));
  EXPECT_EQ(SceneTransition::sceneName(), "MainStage");
  EXPECT_TRUE(overlay->recordMap.empty());
  EXPECT_FALSE(overlay->canvas->blocksRaycasts());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(BattleEntryTest, ATemplateStillLoadingIsAwaited) {
  // The one entry here made without Preload(): the template load is still outstanding when
  // EnterFight is called, and the build has to wait for it instead of failing.
  mgr->EnterFight(101, static_cast<int>(FightType::Story));
  StepUntilBuilt();
  EXPECT_TRUE(mgr->battle);
  EXPECT_TRUE(log.Contains("battle prefab is loaded success."));
}

TEST_F(BattleEntryTest, StartsGoThroughTheOwningFeature) {
  Preload();
  std::vector<int> asked;
  int called = 0;
  BattleService::Create();
  // Plays the part of the feature that owns daily stages. It calls onStarted only for stage 201,
  // so the request for 999 is asked but never answered.
  BattleService::RegisterStart(FightType::Daily, [&](int stageId, CallBack<int> onStarted) {
    asked.push_back(stageId);
    if (stageId == 201) onStarted(stageId);  // the server refuses any other
  });
  // Without an answer from the feature nothing may happen: no entry begins and the caller's
  // callback stays uncalled.
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Daily), 999, CallBack<>([&] { ++called; }));
  EXPECT_EQ(mgr->entry, nullptr);
  EXPECT_EQ(called, 0);
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Daily), 201, CallBack<>([&] {
                                      ++called;
                                      EXPECT_NE(mgr->entry, nullptr);  // after the entry began
                                    }));
  EXPECT_EQ(asked, (std::vector<int>{999, 201}));
  EXPECT_EQ(called, 1);
  StepUntilBuilt();
  EXPECT_EQ(BattleManager::gi()->BattleData->FightType, FightType::Daily);

  BattleService::gi()->RequestStart(99, 401, {});  // a fight type no feature starts
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RequestStart: no start for fight type 99"));
}

TEST_F(BattleEntryTest, RandomEntryNeedsAStartedStage) {
  struct Case {
    int stageId;
    StageStartResult result;
    bool enters;
  };
  for (const Case& c : {Case{0, STAGE_START_OK, false}, Case{101, STAGE_START_LIMIT_ZERO, false},
                        Case{101, STAGE_START_OK, true}}) {
    // The popup list is static and a pending entry would block the next one, so both are cleared
    // to keep the three cases independent.
    PopupMessageManager::needShows.clear();
    mgr->entry = nullptr;
    l2c_story_start reply;
    reply.set_stage_id(c.stageId);
    reply.set_result(c.result);
    // The 7 and 1700 + stage id become the stage_id and create_time of randomStageIndex; for the
    // accepted case that is 1700 + 101 = 1801. A stage id of 0 is refused even when the result
    // says OK.
    mgr->EnterFight(reply, 7, 1700 + c.stageId, static_cast<int>(FightType::Random));
    EXPECT_EQ(mgr->entry != nullptr, c.enters) << c.stageId;
    EXPECT_EQ(PopupMessageManager::needShows.empty(), c.enters) << c.stageId;
  }
  auto index = mgr->randomStageIndex;
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->stage_id(), 7);
  EXPECT_EQ(index->create_time(), 1801);
  l2c_story_start reply;
  reply.set_stage_id(101);
  // No frame has run since the accepted case, so its entry is still pending. The record is updated
  // all the same, in place, and the pointer taken earlier sees the 8.
  mgr->EnterFight(reply, 8, 5, static_cast<int>(FightType::Random));
  EXPECT_EQ(mgr->randomStageIndex, index);  // one record, overwritten
  EXPECT_EQ(index->stage_id(), 8);
}

TEST_F(BattleEntryTest, StageSetupByFightType) {
  // MultiTower takes its setup from the tower manager's current level, not from a stage table:
  // NpcSet 1|1 is passed on as it is and ATType 5|6 becomes one number per wave.
  auto tower = std::make_shared<TowerLevelInfo>();
  tower->StageID = 501;
  tower->NpcSet = "1|1";
  tower->ATType = "5|6";
  IndividualTowerManager::Create(false);
  IndividualTowerManager::gi()->CurLevelInfo = tower;
  struct Case {
    FightType type;
    int stage;
    std::string npcSet;
    std::vector<int> at;
    std::string buff;
    std::string assist;
  };
  // Story and Random read the same StageData row. Daily 201 keeps the 3 from 3|x and reports the
  // rest, and NONE yields nothing although stage 101 exists.
  for (const Case& c : std::vector<Case>{{FightType::Story, 101, "1", {2}, "1_1_800_0", "2_1001"},
                                         {FightType::Random, 101, "1", {2}, "1_1_800_0", "2_1001"},
                                         {FightType::Daily, 201, "1", {3}, "", ""},
                                         {FightType::MultiTower, 501, "1|1", {5, 6}, "", ""},
                                         {FightType::ActivityCave, 301, "1", {4}, "1_1_801_0", "1_50"},
                                         {FightType::NONE, 101, "", {}, "", ""}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto setup = BattleMgr::GetNpcsetAttypeStagebuffs(c.stage, static_cast<int>(c.type));
    EXPECT_EQ(setup.npcSet, c.npcSet);
    EXPECT_EQ(setup.waveAtTypes, c.at);
    EXPECT_EQ(setup.stageBuff, c.buff);
    EXPECT_EQ(BattleMgr::GetAssistantString(c.stage, static_cast<int>(c.type)), c.assist);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ATType 格式错误: 3|x"));

  // Called before the tower service and its tables are created, so this covers the case where they
  // are absent: the result is empty.
  EXPECT_TRUE(BattleMgr::GetMultiTowerBuffs().empty());
  DeepDreamWishBuffDB::Create();
  DeepDreamWishBuffDB::gi()->Init(json{{"DeepDreamWishBuff",
                                        {{{"Id", 1}, {"SkillParm", "1_0_900|2_0_901"}}, {{"Id", 2}, {"SkillParm", "3_0_902"}}}}});
  ItemEquipDB::Create();
  ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 70}, {"DeepDreamEquipBuff", 3}}}}});
  DeepDreamEquipBuffDB::Create();
  DeepDreamEquipBuffDB::gi()->Init(json{{"DeepDreamEquipBuff", {{{"Id", 3}, {"BuffParm", "1_0_903"}}}}});
  MultiTowerService::Create();
  // The 0 is an empty entry and adds nothing. The result keeps a fixed order: wish buff 1 split
  // into its two parts, the one-time buff 2, then cloth 70, which leads through DeepDreamEquipBuff
  // 3 to 1_0_903.
  MultiTowerService::gi()->CurBuffs = {1, 0};
  MultiTowerService::gi()->NextStageOnceBuffId = 2;
  MultiTowerService::gi()->SelectedClothId = 70;
  EXPECT_EQ(BattleMgr::GetMultiTowerBuffs(), (std::vector<std::string>{"1_0_900", "2_0_901", "3_0_902", "1_0_903"}));
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// Exercises the pool alone, without a battle. Adding the same prefab again keeps the larger count,
// so 3 then 2 stays 3 rather than 5 or 2, and a null prefab is ignored.
TEST_F(BattleEntryTest, EffectPoolKeepsTheLargerCountAndClearsWhole) {
  EffectPool pool;
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/Effects/hit");
  ASSERT_NE(prefab, nullptr);
  pool.Add2Pool(prefab, 3);
  pool.Add2Pool(prefab, 2);
  pool.Add2Pool(nullptr, 9);
  EXPECT_EQ(pool.PreloadCount("hit"), 3);
  auto* holder = engine::GameObject::Create("Holder");
  pool.Init(holder->transform());
  pool.Init(holder->transform());  // ready copies are made once
  EXPECT_EQ(pool.ReadyCopies("hit"), 3u);
  // Three children after two Init calls, not six: the second call finds the pool initialised and
  // makes no more copies.
  EXPECT_EQ(holder->transform()->childCount(), 3);
  engine::Ref<engine::GameObject> copy = pool.waitPool["hit"][0]->gameObject();
  EXPECT_FALSE(copy->activeSelf());
  pool.Clear();
  EXPECT_FALSE(pool.IsInited);
  EXPECT_EQ(pool.PreloadCount("hit"), 0);
  // Lets a frame pass after Clear() before checking that the waiting copy is really destroyed and
  // not just forgotten by the pool.
  driver.Step();
  EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace varel::game
