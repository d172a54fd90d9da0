// The experience-item level-up panels: the projection and its limit, hold-to-repeat timing, the one-click
// choice, and the memory card's scaled need, on a manual clock.
#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "config/role_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/skill_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/upgrade_control.h"
#include "game/items/inventory_service.h"
#include "game/workshop/upgrade_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "tests/support/ui_fixture.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

using nlohmann::json;

class UpgradeControlTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    CharacterService::Create();
    InventoryService::MaterialInventory.Clear();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 84}, {"Text", "not enough"}}, {{"Id", 93}, {"Text", "at the limit"}},
                                      {{"Id", 86}, {"Text", "choose first"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 104001}, {"Parm1", 100}}, {{"Id", 104002}, {"Parm1", 500}},
                                      {{"Id", 104003}, {"Parm1", 1000}}, {{"Id", 104004}, {"Parm1", 5000}}}}});
    Levels({100, 200, 300, 400, 500});
    RoleAttributeDB::Create();
    RoleAttributeDB::gi()->Init(json{{"RoleAttribute", json::array()}});

    engine::GameObject* go = Rect("Panel", canvas);
    control = go->AddComponent<RoleUpgradeControl>();
    items = go->AddComponent<RoleUpgradeEXPItemControl>();
    control->roleUpgradeEXPItemControl = items;
    items->_roleUpgradeControl = control;
    control->_EXPBar = Rect("Bar", go)->AddComponent<UpgradeEXPBar>();
    control->_OriginEXPBar = Rect("OriginBar", go)->AddComponent<UpgradeEXPBar>();
    control->TargetLevelText = Rect("Target", go)->AddComponent<engine::Text>();
    items->EXPItem1MinusGroup = Rect("Minus1", go);
    driver.StepDelta(0.01f, 1);  // the slots read their items on the first frame
  }
  static void Levels(const std::vector<int>& needs) {
    json rows = json::array();
    for (size_t i = 0; i < needs.size(); ++i) rows.push_back({{"Id", i + 1}, {"Level", i + 1}, {"RoleExp", needs[i]}});
    if (auto old = LevelInfoDB::gi()) old->Reset();
    LevelInfoDB::Create();
    LevelInfoDB::gi()->Init(json{{"LevelInfo", rows}});
  }
  static void Role(int id, int level, int exp) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Level(level);
    record->LevelExp(exp);
    record->Ralation(CharacterRelation::Bosom);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
  void Open(int role, int level, int exp, int limit, std::vector<int> stock) {
    Role(1, limit, 0);
    Role(role, level, exp);
    for (int i = 0; i < 4; ++i) InventoryService::MaterialInventory.Set(UpgradeEXPItemControlBase::kItemIds[i], stock[i]);
    control->InitRoleLevelUp(role);
    items->Init();
  }
  std::vector<int> Chosen() const {
    std::vector<int> amounts;
    for (const auto& m : items->MyUpgradeMaterials->materials) amounts.push_back(m.amount);
    return amounts;
  }
  void Settle() { driver.StepDelta(0.1f, 40); }

  RoleUpgradeControl* control = nullptr;
  RoleUpgradeEXPItemControl* items = nullptr;
};

TEST_F(UpgradeControlTest, ExperienceThatFillsALevelShowsItFullWhileTheAnimationMovesOn) {
  Open(2, 1, 0, 4, {5, 0, 0, 0});
  items->OnEXPItem1Click();
  EXPECT_EQ(control->CalculateFinalLevelAndEXP(), 1);
  EXPECT_EQ(control->CalFinalEXP, 100);
  Settle();
  EXPECT_FALSE(control->InProcessing);
  EXPECT_EQ(control->_targetLevel, 2);  // the animated projection is on the next level, empty
  EXPECT_EQ(control->_targetEXP, 0);
  EXPECT_FLOAT_EQ(control->_OriginEXPBar->ExpPercentage, 0);
  EXPECT_EQ(control->TargetLevelText->text(), "2");

  // A removal jumps to the computed state: the same level with a full bar.
  items->OnEXPItem1Click();
  Settle();
  items->OnEXPItem1Remove();
  EXPECT_EQ(control->_targetLevel, 1);
  EXPECT_FLOAT_EQ(control->_EXPBar->ExpPercentage, 1);
  EXPECT_EQ(control->TargetLevelText->text(), "1");
  EXPECT_FLOAT_EQ(control->_OriginEXPBar->ExpPercentage, 0);  // stays empty until the next initialisation
  EXPECT_EQ(Chosen(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(items->tmpItem1Count, 4);
}

TEST_F(UpgradeControlTest, TheLimitCountsOnlyTheRoomLeftAndGivesBackExactlyThat) {
  // Level 3 of a limit of 4 with 99 of its 300: six items leave one point of room.
  Open(2, 3, 100 + 200 + 99, 4, {10, 0, 0, 0});
  EXPECT_EQ(control->_EXPToLevelLimit, 601);
  for (int i = 0; i < 6; ++i) items->OnEXPItem1Click();
  EXPECT_EQ(control->_EXPToLevelLimit, 1);
  items->OnEXPItem1Click();
  EXPECT_EQ(control->_totalEXPGet, 601);
  EXPECT_EQ(control->_EXPToLevelLimit, -99);
  items->OnEXPItem1Click();  // refused: the limit is reached
  EXPECT_TRUE(log.Contains("Item Level Reach Limit!"));
  EXPECT_EQ(Chosen(), (std::vector<int>{7, 0, 0, 0}));
  items->OnEXPItem1Remove();
  EXPECT_EQ(control->_totalEXPGet, 600);
  EXPECT_EQ(control->_EXPToLevelLimit, 1);
  EXPECT_EQ(control->CalFinalLvl, 4);
  EXPECT_EQ(control->CalFinalEXP, 399);
}

TEST_F(UpgradeControlTest, ARoleAtTheLimitOpensInTheLimitStateAndEachSlotSaysWhy) {
  Open(2, 4, 100 + 200 + 300, 4, {2, 0, 0, 0});  // level 4 at a limit of 4, nothing yet in it
  EXPECT_EQ(control->_EXPToLevelLimit, 0);
  items->OnEXPItem1Click();
  EXPECT_TRUE(log.Contains("Item Level Reach Limit!"));
  items->OnEXPItem2Click();
  EXPECT_TRUE(log.Contains("Materials Not Enough!"));
  EXPECT_EQ(Chosen(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(items->tmpItem1Count, 2);
}

TEST_F(UpgradeControlTest, HoldingASlotRepeatsFasterTheLongerItIsHeld) {
  Levels({1000000, 1000000, 1000000});
  Open(2, 1, 0, 3, {100000, 0, 0, 0});
  items->OnEXPItem1KeyDown();
  EXPECT_EQ(Chosen()[0], 1);  // one at once
  driver.StepDelta(0.01f, 200);
  const int at2 = Chosen()[0];
  driver.StepDelta(0.01f, 300);
  const int at5 = Chosen()[0];
  driver.StepDelta(0.01f, 100);
  const int at6 = Chosen()[0];
  // Every 0.1 s up to 2 s, every 0.05 s up to 5 s, then every 0.025 s (a frame or so either way).
  EXPECT_NEAR(at2 - 1, 20, 1);
  EXPECT_NEAR(at5 - at2, 60, 1);
  EXPECT_NEAR(at6 - at5, 40, 1);
  items->OnEXPItem1KeyUp();
  driver.StepDelta(0.01f, 50);
  EXPECT_EQ(Chosen()[0], at6);

  // Frames longer than the interval still give one repeat each.
  items->OnEXPItem1KeyDown();
  const int start = Chosen()[0];
  driver.StepDelta(0.2f, 40);  // 8 s
  EXPECT_LE(Chosen()[0] - start, 40);
  EXPECT_GE(Chosen()[0] - start, 39);
}

TEST_F(UpgradeControlTest, HoldingTheMinusEndsWhenTheSlotIsEmpty) {
  Open(2, 1, 0, 4, {3, 0, 0, 0});
  for (int i = 0; i < 3; ++i) items->OnEXPItem1Click();
  items->OnRemoveEXPItem1KeyDown();
  driver.StepDelta(0.05f, 20);
  EXPECT_EQ(Chosen()[0], 0);
  EXPECT_FALSE(items->RemoveEXPItemKey[0].clicking);
  EXPECT_EQ(control->_totalEXPGet, 0);
  EXPECT_EQ(items->tmpItem1Count, 3);
}

TEST_F(UpgradeControlTest, OneClickTakesTheLargestItemsThatJustReachTheLimit) {
  Levels({7200, 1000});  // reaching level 2 with 1 point in it takes 7201
  Open(2, 1, 0, 2, {3, 0, 5, 2});
  EXPECT_EQ(control->_EXPToLevelLimitForOneClick, 7201);
  control->JumpToFullEXP();
  EXPECT_EQ(Chosen(), (std::vector<int>{3, 0, 2, 1}));
  EXPECT_FLOAT_EQ(control->SPEED, 10);
  Settle();
  EXPECT_FLOAT_EQ(control->SPEED, 2);
  EXPECT_EQ(control->CalFinalLvl, 2);
}

TEST_F(UpgradeControlTest, ALevelWithoutExperienceRowEndsTheProjection) {
  Levels({100});  // no row for level 2
  Open(2, 1, 0, 4, {0, 3, 0, 0});
  EXPECT_EQ(control->_EXPToLevelLimit, 100);
  items->OnEXPItem2Click();
  EXPECT_EQ(control->_totalEXPGet, 100);
  EXPECT_EQ(control->CalFinalLvl, 1);
  Settle();
  EXPECT_FALSE(control->InProcessing);
  EXPECT_EQ(control->_targetLevel, 2);
  items->OnEXPItem2Click();  // the room is used up
  EXPECT_EQ(Chosen(), (std::vector<int>{0, 1, 0, 0}));
  items->OnEXPItem2Remove();  // the 400 past the room come off first
  EXPECT_EQ(control->_totalEXPGet, 0);
  EXPECT_EQ(control->_targetLevel, 1);
  EXPECT_FLOAT_EQ(control->_EXPBar->ExpPercentage, 0);
}

// A character's level, its experience and the player's level all come from the server: any of them costs one
// pass over the level table (no lookup per level, so no error per level) and no sum wraps.
TEST_F(UpgradeControlTest, AServersLevelWalksTheLevelTableOnce) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int level, exp, limit;
    int64_t inLevel;  // the experience within the level: the total less the rows below it (100..500)
  } cases[] = {{kMax, 1600, 4, 100},       {kMin, 50, 4, 50},        {-1, 50, 4, 50},
               {0, 50, kMax, 50},          {5, 1100, 5, 100},        {6, 1600, 6, 100},
               {kMax, kMin, kMax, kMin},   {1, kMax, kMax, kMax},    {kMax, kMax, kMin, kMax - 1500},
               {kMin, kMin, kMin, kMin},   {2, kMin, 4, kMin}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.exp) + " " + std::to_string(c.limit));
    engine::LogCapture capture;
    const auto started = std::chrono::steady_clock::now();
    Open(2, c.level, c.exp, c.limit, {3, 0, 0, 0});
    items->OnEXPItem1Click();
    Settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome)
        << "a pass for each level";
    EXPECT_EQ(control->_originEXP, std::clamp<int64_t>(c.inLevel, kMin, kMax));
    EXPECT_LT(capture.Count(engine::LogLevel::Error), 10u);
  }
}

// The room up to the limit level sums the levels' needs past the character's experience: a table or record at
// the int's edges holds the room at the int's top instead of wrapping it below one, which refused every item.
TEST_F(UpgradeControlTest, TheRoomToTheLimitSumsWithoutWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int need, exp;  // each of levels 1..3 needs `need`; level 4 needs 100; `exp` within level 1
    int room;
    bool taken;
  };
  for (auto c : {Case{kMax, 0, kMax, true}, Case{kMin, 0, kMin, false}, Case{-1, 0, -1, false},
                 Case{0, 0, 0, false}, Case{100, 0, 400, true}, Case{kMax, kMax, kMax, true},
                 Case{100, kMin, kMax, true}, Case{100, -1, 401, true}}) {
    SCOPED_TRACE(std::to_string(c.need) + " " + std::to_string(c.exp));
    Levels({c.need, c.need, c.need, 100});
    Open(2, 1, c.exp, 4, {3, 0, 0, 0});
    EXPECT_EQ(control->_EXPToLevelLimit, c.room);
    items->OnEXPItem1Click();
    EXPECT_EQ(Chosen()[0], c.taken ? 1 : 0);
    EXPECT_GE(control->CalculateFinalLevelAndEXP(), 1);
    EXPECT_GE(control->CalFinalEXP, 0);
    Settle();
    items->OnEXPItem1Remove();
    EXPECT_EQ(control->_totalEXPGet, 0);
    EXPECT_EQ(control->_EXPToLevelLimit, c.room) << "a removal gives the room back";
  }
}

TEST_F(UpgradeControlTest, ARefusedLevelUpDropsTheChoice) {
  Open(2, 1, 0, 4, {3, 0, 0, 0});
  items->OnEXPItem1Click();
  control->LevelUpFail();
  EXPECT_EQ(Chosen(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(control->_totalEXPGet, 0);
  EXPECT_EQ(items->tmpItem1Count, 3);
}

TEST_F(UpgradeControlTest, ASuccessShowsThePanelsDisplayUnlessASkillStepWasCrossed) {
  RoleSkillLevelUpDB::Create();
  RoleSkillLevelUpDB::gi()->Init(json{{"RoleSkillLevelUp", {{{"Id", 1}, {"RoleId", 3}, {"RoleLevel", 2}, {"SkillId", 1}}}}});
  auto* success = Rect("Success", control->gameObject());
  control->UpgradeSuccess = success->AddComponent<engine::CanvasGroup>();
  success->SetActive(false);

  // Role 2 has no skill step: the display shows for 3 s, then the panel reads the record again.
  Open(2, 1, 0, 4, {3, 0, 0, 0});
  items->OnEXPItem1Click();
  Role(2, 2, 100);  // the server's push
  control->LevelUpSuccess();
  EXPECT_TRUE(success->activeSelf());
  driver.StepDelta(0.1f, 25);
  EXPECT_EQ(control->_originLevel, 1);
  driver.StepDelta(0.1f, 10);
  EXPECT_FALSE(success->activeSelf());
  EXPECT_EQ(control->_originLevel, 2);

  // Role 3 crosses its step at level 2: no display of the panel's own, a refresh after 2 s.
  Open(3, 1, 0, 4, {3, 0, 0, 0});
  items->OnEXPItem1Click();
  items->OnEXPItem1Click();  // 200: level 2 with 100 in it (100 alone would fill level 1 and stay there)
  Role(3, 2, 200);
  control->LevelUpSuccess();
  EXPECT_FALSE(success->activeSelf());
  driver.StepDelta(0.1f, 15);
  EXPECT_EQ(control->_originLevel, 1);
  driver.StepDelta(0.1f, 10);
  EXPECT_EQ(control->_originLevel, 2);
}

// Upgrade sends the choice on show once: not again while it is awaited, nor between its answer and the panel's
// refresh (until then the choice on show is the one spent); the refresh starts the next choice from the items
// held. A refusal refreshes at once; a new session opens a send whose answer went with the connection.
TEST_F(UpgradeControlTest, UpgradeSendsAChoiceOnceUntilThePanelHasRefreshedAfterItsAnswer) {
  auto net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  UpgradeService::Create();
  MemoryForceService::Create();
  MemoryPowerDB::Create();
  MemoryPowerDB::gi()->Init(json{{"MemoryPower", {{{"Id", 11}, {"RoleId", 2}, {"MaxLevel", 3}, {"CostRatio", 1}}}}});
  MemoryPowerLeverInfoDB::Create();
  MemoryPowerLeverInfoDB::gi()->Init(
      json{{"MemoryPowerLeverInfo", {{{"Id", 1}, {"Exp", 100}}, {{"Id", 2}, {"Exp", 200}}, {{"Id", 3}, {"Exp", 300}}}}});
  RoleSkillLevelUpDB::Create();
  RoleSkillLevelUpDB::gi()->Init(json{{"RoleSkillLevelUp", {{{"Id", 1}, {"RoleId", 3}, {"RoleLevel", 2}, {"SkillId", 1}}}}});
  auto* cards = MemoryForceService::gi().get();

  // Each panel with its success display, as the screens have them.
  auto successOf = [this](UpgradeControlBase* panel) {
    engine::GameObject* shown = Rect("Success", panel->gameObject());
    panel->UpgradeSuccess = shown->AddComponent<engine::CanvasGroup>();
    shown->SetActive(false);
  };
  successOf(control);
  engine::GameObject* go = Rect("MFPanel", canvas);
  auto* mf = go->AddComponent<MemoryForceUpgradeControl>();
  auto* mfItems = go->AddComponent<MemoryForceUpgradeEXPItemControl>();
  mf->memoryForceUpgradeEXPItemControl = mfItems;
  mfItems->_memoryForceUpgradeControl = mf;
  successOf(mf);
  driver.StepDelta(0.01f, 1);

  auto itemsSent = [](const auto& request) {
    int n = 0;
    for (const auto& c : request.consumables()) n += c.item_count();
    return n;
  };
  auto roleSent = [&](const std::string& body) {
    c2l_character_uplevel request;
    return request.ParseFromString(body) ? itemsSent(request) : -1;
  };
  auto cardSent = [&](const std::string& body) {
    c2l_up_memory_power_cg request;
    return request.ParseFromString(body) ? itemsSent(request) : -1;
  };
  l2c_character_uplevel roleRefused;
  roleRefused.set_result(l2c_character_uplevel::CHARACTER_UPLEVEL_CONSUMABLES_DEFICIENCY);
  l2c_up_memory_power_cg cardRefused;
  cardRefused.set_result(l2c_up_memory_power_cg::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES_DEFICIENCY);

  struct Panel {
    const char* name;
    UpgradeControlBase* control;
    UpgradeEXPItemControlBase* items;
    std::function<void(int held)> open;    // the panel on its record, `held` of the first item in stock
    std::function<void()> levelledUp;      // the server's pushes of the level and the items spent
    int taken;                             // the first items one choice takes
    float refresh;                         // seconds from the success to the panel's refresh
    int request, reply;
    std::string refused;
    std::function<int(const std::string&)> sent;  // the items a request sent
  };
  const Panel panels[] = {
      {"a character's, with the panel's display", control, items, [&](int held) { Open(2, 1, 0, 4, {held, 0, 0, 0}); },
       [] { Role(2, 1, 100); }, 1, 3.0f, LOGIC_MSG_C2L_CHARACTER_UPLEVEL, LOGIC_MSG_L2C_CHARACTER_UPLEVEL,
       roleRefused.SerializeAsString(), roleSent},
      {"a character's, crossing a skill step", control, items, [&](int held) { Open(3, 1, 0, 4, {held, 0, 0, 0}); },
       [] { Role(3, 2, 200); }, 2, 2.0f, LOGIC_MSG_C2L_CHARACTER_UPLEVEL, LOGIC_MSG_L2C_CHARACTER_UPLEVEL,
       roleRefused.SerializeAsString(), roleSent},
      {"a memory card's", mf, mfItems,
       [&](int held) {
         cards->MemoryForceDic.Set(11, std::make_shared<MemoryForce>(11, 1, 0));
         InventoryService::MaterialInventory.Set(104001, held);
         mf->InitMFLevelUp(11);
       },
       [&] { cards->MemoryForceDic.Set(11, std::make_shared<MemoryForce>(11, 1, 100)); }, 1, 3.0f,
       LOGIC_MSG_C2L_UP_MEMORY_POWER_CG, LOGIC_MSG_L2C_UP_MEMORY_POWER_CG, cardRefused.SerializeAsString(), cardSent},
  };
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    auto choose = [&](int n) {
      for (int i = 0; i < n; ++i) p.items->OnEXPItem1Click();
    };
    auto chosen = [&] {
      int n = 0;
      for (const auto& m : p.items->MyUpgradeMaterials->materials) n += m.amount;
      return n;
    };
    auto tap = [&] { p.control->OnRoleLevelUpBtnClicked(); };
    auto sent = [&] { return varel::testing::HeldCount(p.request); };
    const int before = sent();
    p.open(5);
    choose(p.taken);
    tap();
    tap();
    EXPECT_EQ(sent(), before + 1) << "a second tap while it is awaited";
    EXPECT_EQ(p.sent(varel::testing::LastHeld(p.request)), p.taken);

    p.levelledUp();
    InventoryService::MaterialInventory.Set(104001, 5 - p.taken);
    net->Receive(p.reply, "");  // success
    driver.StepDelta(0.01f, 1);
    EXPECT_EQ(chosen(), p.taken) << "the spent choice is still on show";
    tap();
    driver.StepDelta(0.1f, static_cast<int>(p.refresh * 10) - 3);
    tap();
    EXPECT_EQ(sent(), before + 1) << "a tap between the answer and the refresh";
    driver.StepDelta(0.1f, 5);
    EXPECT_EQ(chosen(), 0) << "the refresh drops the spent choice";
    EXPECT_EQ(p.items->tmpItem1Count, 5 - p.taken) << "and shows what is held";
    choose(1);
    tap();
    EXPECT_EQ(sent(), before + 2) << "a tap after the refresh";
    EXPECT_EQ(p.sent(varel::testing::LastHeld(p.request)), 1) << "the new choice, not the spent one";

    net->Receive(p.reply, p.refused);
    driver.StepDelta(0.01f, 1);
    EXPECT_EQ(chosen(), 0) << "a refusal refreshes at once";
    choose(1);
    tap();
    EXPECT_EQ(sent(), before + 3) << "a tap after a refusal";

    // No answer comes: the connection is lost and the player logs in again.
    Messenger::DispatchEvent(Notif::LOG_OUT);
    tap();
    EXPECT_EQ(sent(), before + 4) << "a tap in a new session";
    for (int i = 0; i < 2; ++i) net->ReceiveError(p.request);
    driver.StepDelta(0.01f, 1);
  }
}

TEST_F(UpgradeControlTest, AMemoryCardNeedsItsRatioOfEachLevelAndStopsAtItsMaximum) {
  MemoryForceService::Create();
  MemoryPowerDB::Create();
  MemoryPowerDB::gi()->Init(json{{"MemoryPower", {{{"Id", 11}, {"RoleId", 2}, {"MaxLevel", 3}, {"CostRatio", 1.5}},
                                                  {{"Id", 12}, {"RoleId", 2}, {"MaxLevel", 2}, {"CostRatio", 1}}}}});
  MemoryPowerLeverInfoDB::Create();
  MemoryPowerLeverInfoDB::gi()->Init(json{{"MemoryPowerLeverInfo", {{{"Id", 1}, {"Exp", 101}}, {{"Id", 2}, {"Exp", 200}},
                                                                    {{"Id", 3}, {"Exp", 300}}}}});
  auto* service = MemoryForceService::gi().get();
  service->MemoryForceDic.Set(11, std::make_shared<MemoryForce>(11, 1, 0));
  service->MemoryForceDic.Set(12, std::make_shared<MemoryForce>(12, 2, 200));
  engine::GameObject* go = Rect("MFPanel", canvas);
  auto* mf = go->AddComponent<MemoryForceUpgradeControl>();
  auto* mfItems = go->AddComponent<MemoryForceUpgradeEXPItemControl>();
  mf->memoryForceUpgradeEXPItemControl = mfItems;
  mfItems->_memoryForceUpgradeControl = mf;
  mf->BiglevelText = Rect("Big", go)->AddComponent<engine::Text>();
  InventoryService::MaterialInventory.Set(104001, 5);
  driver.StepDelta(0.01f, 1);

  mf->InitMFLevelUp(11);
  EXPECT_EQ(mf->Need(1), 151);  // 1.5 x 101
  EXPECT_EQ(mf->_EXPToLevelLimit, 151 + 300 + 450);
  EXPECT_EQ(mf->BiglevelText->text(), "Lv.1");
  mfItems->OnEXPItem1Click();
  mfItems->OnEXPItem1Click();
  EXPECT_EQ(mf->CalFinalLvl, 2);
  EXPECT_EQ(mf->CalFinalEXP, 200 - 151);

  mf->InitMFLevelUp(12);  // at its maximum level, nothing in it
  EXPECT_EQ(mf->_EXPToLevelLimit, 0);
  EXPECT_EQ(mfItems->MyUpgradeMaterials->materials.size(), 4u);  // the card panel resets the slots itself
  mfItems->OnEXPItem1Click();
  EXPECT_TRUE(log.Contains("Item Level Reach Limit!"));

  // The card's level and experience from the server: the levels below it are one pass over the table.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int level, exp;
    int64_t inLevel;  // less 151, 300 and 450 for the rows below
  } cases[] = {{kMax, 1000, 99}, {kMin, 10, 10}, {-1, 10, 10}, {0, 10, 10},
               {3, 500, 49},     {4, 1000, 99},  {kMax, kMin, kMin}, {1, kMax, kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.exp));
    engine::LogCapture capture;
    service->MemoryForceDic.Set(11, std::make_shared<MemoryForce>(11, c.level, c.exp));
    const auto started = std::chrono::steady_clock::now();
    mf->InitMFLevelUp(11);
    mfItems->OnEXPItem1Click();
    Settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome)
        << "a pass for each level";
    EXPECT_EQ(mf->_originEXP, std::clamp<int64_t>(c.inLevel, kMin, kMax));
    EXPECT_LT(capture.Count(engine::LogLevel::Error), 10u);
  }
}

}  // namespace
}  // namespace varel::game
