// The gold raid from the side-stage hub to its sweep, against the logic stand-in over a real login: the hub's
// counters, the raid's stages loaded on first opening, the three-star card's pre-battle screen, the sweep of
// every attempt left, its runs on the sweep screen and the server's attempts push on the raid's count.
#include <nlohmann/json.hpp>

#include "app/start/stage_map_hooks.h"
#include "tests/support/login_services_support.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/text_tables.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/stages/daily/daily_mission_view.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/hub/zhixian_view.h"
#include "game/stages/stages_joins.h"
#include "game/stages/sweep_view.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/stages/zhixian_manager.h"
#include "tests/support/view_holders.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GoldRaidRoadTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    // The stand-in's gold chain: 101 cleared with three stars, 102 behind it; two attempts a day, as the
    // sample table's first gold row gives them (no month card runs).
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage",
        {{{"Id", 101}, {"Type", 1}, {"Cost", 0}, {"DailyLimit", 2}, {"StarCondition", "1|2|3"}, {"NpcDisplay", "7"},
          {"DropDisplay", "900"}},
         {{"Id", 102}, {"Type", 1}, {"FrontId", "101"}, {"Cost", 0}, {"DailyLimit", 2}, {"StarCondition", "1|2|3"}},
         {{"Id", 201}, {"Type", 2}, {"DailyLimit", 2}},
         {{"Id", 301}, {"Type", 3}, {"DailyLimit", 2}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2107}, {"Text", "<p1>/<p2>"}}, {{"Id", 166}, {"Text", "x<p1>"}}}}});
    ZhixianManager::Create(true);
    DailyMissionManager::Create(true);
    DailyMissionService::Create();
    joins.Keep(StagesJoins::Get());
    WireStageMapHooks();  // no resource downloader: the battle files need no check
    PopupMessageManager::needShows.clear();
    ASSERT_TRUE(AddAccount("ada"));
    const bool in = LogIn("ada", [&] { return completed == 1; });
    if (!in)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    ASSERT_TRUE(in) << "logged in";
    DailyMissionService::gi()->InitializeData();
    FunctionService::Create();  // no opening rows: every function open
    UseGameResources();
    varel::testing::MakeViewHolders();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    LoginServicesTest::TearDown();
  }
  template <class V>
  static V* Shown(const char* name) {
    engine::GameObject* shown = ViewMgr::GetShownView(name);
    return shown ? shown->GetComponent<V>() : nullptr;
  }
};

TEST_F(GoldRaidRoadTest, TheHubsGoldRaidSweepsItsThreeStarStageAndTheAttemptsPushLowersTheCount) {
  ZhixianManager::gi()->OpenZhixian(false);
  ASSERT_TRUE(Pump([] { return Shown<ZhixianView>("ZhixianView") != nullptr; })) << "the hub";
  auto* hub = Shown<ZhixianView>("ZhixianView");
  Zhixian* entries = hub->m_Zhixian.get();
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->goldStageNum->text(), "2/2") << "the hub's count of the gold raid";
  entries->EnterCoinsRaid();
  const bool raidShown = Pump([] { return Shown<ui::DailyMissionView>("DailyMissionView") != nullptr; });
  if (!raidShown)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;

  ASSERT_TRUE(raidShown) << "the gold raid";
  EXPECT_FALSE(Showing("ZhixianView")) << "the hub closed";
  EXPECT_EQ(DailyMissionService::gi()->GetRemainNum(static_cast<int>(DailyStageType::GOLD)), 2);
  auto* raid = Shown<ui::DailyMissionView>("DailyMissionView");
  EXPECT_EQ(raid->remainNum->text(), "2/2");
  ui::DailyMissionItem* card = nullptr;
  for (int i = 0; i < raid->content->childCount(); ++i) {
    auto* item = raid->content->GetChild(i)->gameObject()->GetComponent<ui::DailyMissionItem>();
    if (item && item->gameObject()->activeSelf() && item->model && item->model->Result.ID == 101) card = item;
  }
  ASSERT_NE(card, nullptr) << "the cleared stage's card";
  card->Btn->onClick.Invoke();

  const bool preBattle = Pump([] { return Shown<UIPreBattle>("UIPreBattle") != nullptr; });
  if (!preBattle)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(preBattle) << "its pre-battle screen";
  auto model = Shown<UIPreBattle>("UIPreBattle")->Model();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->EnterType, FightType::Daily);
  EXPECT_EQ(model->MaxCount, 2);
  EXPECT_EQ(model->RestCount, 2);
  ASSERT_EQ(model->MaxSweepCount(), 2);
  engine::Transform* many = Shown<UIPreBattle>("UIPreBattle")->transform()->Find("UIBottom/BtnMultiSweep");
  ASSERT_NE(many, nullptr);
  ASSERT_TRUE(many->gameObject()->activeInHierarchy()) << "three stars open the many-sweep";
  ASSERT_TRUE(many->gameObject()->GetComponent<engine::Button>()->Press());

  ASSERT_TRUE(Pump([] { return Shown<ui::SweepView>("SweepView") != nullptr; })) << "the sweep's runs";
  ASSERT_EQ(standIn->logic.Received().empty(), false);
  c2l_daily_fast sent;
  for (const auto& frame : standIn->logic.Received()) {
    if (frame.envelope.id == LOGIC_MSG_C2L_DAILY_FAST) {
      ASSERT_TRUE(sent.ParseFromString(frame.envelope.msg));
    }
  }
  EXPECT_EQ(sent.daily_id(), 101);
  EXPECT_EQ(sent.times(), 2);
  // The server's push of the attempts left (two runs of two) came ahead of the sweep's reply.
  EXPECT_EQ(DailyMissionService::gi()->GetRemainNum(static_cast<int>(DailyStageType::GOLD)), 0);
  EXPECT_EQ(raid->remainNum->text(), "0/2");
  EXPECT_EQ(model->RestCount, 0) << "the screen's own count lowered by the sweep";
}

}  // namespace
}  // namespace varel::game
