// A stage map node from its template: the looks by state, kind, stars, flag and cost, the taps, the
// drop-in on a manual clock and the next chapter's checks.
#include "game/stages/maps/stage_map_node_view.h"

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Puts one node from its template on a canvas, feeds it view models and checks what it displays
// and where a tap leads. Pre-battle entry and the unlock tip are replaced by lambdas that note
// stage ids, so a tap on a stage can be checked without opening another screen. Tables, services
// and the map manager are created before the node, and each test gets a fresh set of them.
class StageMapNodeViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    StageDataDB::Create();
    // The rows differ in what the looks depend on: 101 has star conditions, 102 a cost of 10 and a
    // sign, 103 a character. Stage 201 starts chapter 2 and its FrontId names 101 and 102, which
    // the next chapter's check needs.
    StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"Type", 0}, {"Title", 901}, {"StarCondition", "1|2|3"}},
         {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"Type", 1}, {"Title", 902}, {"Cost", 10}, {"StageSign", 1}},
         {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 3}, {"Type", 0}, {"StageRoleId", 2}},
         {{"Id", 201}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 1}, {"FrontId", "1_101&1_102"}}}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo", {{{"Id", 1}, {"MapType", 0}}, {{"Id", 2}, {"Level", 10}, {"MapType", 0}}}}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "MaxChapterNum"}, {"Value", 2}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 148}, {"Text", "last chapter"}}, {{"Id", 24}, {"Text", "level <p1>"}},
                                      {{"Id", 241}, {"Text", "pass <p1>"}}, {{"Id", 2334}, {"Text", "next"}},
                                      {{"Id", 901}, {"Text", "Cave"}}, {{"Id", 902}, {"Text", "Talk"}}}}});
    AccountDataService::Create();
    ChapterService::Create();
    ActivityStageMapService::Create();
    maps = StageMapManager::Create(true);
    auto& hooks = StagesJoins::Get();
    joins.Replace(hooks.openPreBattle,
                  [this](std::shared_ptr<StageData> s) { entered.push_back(s->StageID); });
    // No battle files to check: the tap goes straight on (the client's check needs the downloader).
    joins.Replace(StagesJoins::Get().battleResourceKey, nullptr);
    joins.Replace(hooks.showUnlockTips,
                  [this](std::shared_ptr<StageData> s) { unlockTips.push_back(s->StageID); });
    // The tip list is static, so it outlives a test: a tip left by an earlier one would be read
    // here as this test's own.
    PopupMessageManager::needShows.clear();
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/StageMap/StageNodeItem");
    ASSERT_NE(prefab, nullptr);
    node = engine::Instantiate(prefab, canvas->transform())->GetComponent<StageMapNodeView>();
    ASSERT_NE(node, nullptr);
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  // Builds the record from the message the server would send and also files it in ChapterService,
  // so the front-stage check sees the same state that the caller can show on the node. Stars are
  // given by number from 1: {1, 3} means the first and the third.
  std::shared_ptr<StageData> Record(int id, StageState state, std::vector<int> stars = {}, bool paid = false) {
    l2c_story_upd msg;
    msg.set_stage_id(id);
    msg.set_state(static_cast<::StageState>(state));
    msg.set_cost(paid);
    for (int s : stars) msg.mutable_combate_result()->add_stars(s);
    auto record = std::make_shared<StageData>(msg);
    ChapterService::gi()->AddStageDataToDict(record);
    return record;
  }
  void Show(std::shared_ptr<StageMapNodeViewModel> model) {
    // std::any gives back only the exact type put in, here a shared_ptr to StageMapNodeViewModel,
    // so the parameter's type must not drift to a derived or const one.
    node->SetData(std::any(model));
    driver.Step();
  }
  // activeSelf is the object's own switch: a node part under a hidden parent still counts as on.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  static std::string Tip() { return TakeLastTip(); }

  engine::Ref<StageMapManager> maps;
  engine::GameObject* canvas = nullptr;
  StageMapNodeView* node = nullptr;
  std::vector<int> entered, unlockTips;
  // The lambda below reads this at each call, so a test can change the level between two taps.
  int level = 20;
  varel::testing::ReplaceJoin<decltype(FrameJoins::characterLevel)> levels{
      FrameJoins::Get().characterLevel, [this](int) -> std::optional<int> { return level; }};
};

TEST_F(StageMapNodeViewTest, StageLooksFollowStateKindStarsFlagAndCost) {
  Show(StageMapNodeViewModel::Make(Record(101, StageState::Finish, {1, 3}), {100, 250, 0}));
  EXPECT_EQ(node->gameObject()->name(), "101");
  EXPECT_TRUE(On(node->passTrans));
  EXPECT_FALSE(On(node->curTrans));
  EXPECT_TRUE(On(node->pBattleIcon));
  EXPECT_TRUE(On(node->dots[0]));
  // Stars 1 and 3 were won, so toggles 0 and 2 are on and the middle one stays off.
  EXPECT_EQ((std::vector<bool>{node->pStars[0]->isOn(), node->pStars[1]->isOn(), node->pStars[2]->isOn()}),
            (std::vector<bool>{true, false, true}));
  EXPECT_EQ(dynamic_cast<engine::RectTransform*>(node->transform())->anchoredPosition().y, 250);
  node->btnEnter->onClick.Invoke();
  EXPECT_EQ(entered, std::vector<int>{101});

  // The same node takes a second model, as a reused node would: everything the finished look
  // switched on has to be switched off again.
  Show(StageMapNodeViewModel::Make(Record(102, StageState::Open), {0, 0, 0}));
  EXPECT_TRUE(On(node->curTrans));
  EXPECT_FALSE(On(node->passTrans)) << "the earlier look is reset";
  EXPECT_TRUE(On(node->cStoryIcon));
  EXPECT_TRUE(On(node->cContentFlags[0])) << "StageSign 1: the guide mark";
  EXPECT_TRUE(On(node->dots[1]));
  EXPECT_TRUE(On(node->bottomEff));
  ASSERT_TRUE(node->costNum->gameObject()->activeSelf());
  EXPECT_EQ(node->costNum->text(), "-10");
  // Only the paid flag differs from the model before, so the cost's disappearance can come from
  // nothing else.
  Show(StageMapNodeViewModel::Make(Record(102, StageState::Open, {}, true), {0, 0, 0}));
  EXPECT_FALSE(node->costNum->gameObject()->activeSelf()) << "paid";

  Show(StageMapNodeViewModel::Make(Record(103, StageState::Lock), {0, 0, 0}));
  EXPECT_TRUE(On(node->unknownUI));
  EXPECT_FALSE(On(node->dots[0])) << "a character branch's node has no dots";
  // A tap on a locked stage goes to the unlock tip alone; the list of entered stages still holds
  // just 101 from the first tap.
  node->btnEnter->onClick.Invoke();
  EXPECT_EQ(unlockTips, std::vector<int>{103});
  EXPECT_EQ(entered, std::vector<int>{101});
}

TEST_F(StageMapNodeViewTest, ANodeDropsInAfterItsDelayThenDrawsItsLines) {
  auto model = StageMapNodeViewModel::Make(Record(102, StageState::Open), {0, 0, 0});
  int lines = 0;
  // Set before the node gets the model, so the callback is in place when the drop-in starts.
  model->onStartAnimOver = CallBack<>([&] { ++lines; });
  Show(model);  // Sorting 2: 0.3 s
  EXPECT_FLOAT_EQ(node->group->alpha(), 0.0f);
  // 0.4 s passes the 0.3 s delay, so the node is now visible; the callback is checked only after a
  // further second, when the drop itself is over.
  driver.StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(node->group->alpha(), 1.0f);
  driver.StepSeconds(1.0f);
  EXPECT_EQ(lines, 1);
  // Switching the object off puts the alpha back to 0, so a node shown again starts hidden and
  // does not flash before its delay.
  node->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(node->group->alpha(), 0.0f);
}

TEST_F(StageMapNodeViewTest, TheEndNodeChecksTheNextChapterBeforeGoingOn) {
  auto chapters = ChapterService::gi();
  chapters->initedChapterDict = {1, 2, 3};
  chapters->GetChapterData(1, 1);
  auto end = std::make_shared<StageMapNodeViewModel>();
  // An end node carries no stage record: its state alone selects the caption and the chapter check
  // on a tap.
  end->state = StageMapNodeState::End;
  Show(end);
  EXPECT_EQ(node->startEnd->text(), "next");
  // The current chapter comes from the manager, not from the node: with 1 here a tap aims at
  // chapter 2.
  maps->SetCurData(StageMapType::Main, 1, false, 0);

  // Chapter 2 asks for level 10. No front stage is passed yet either, so this tip also shows that
  // the level is checked first.
  level = 5;
  node->btnEnter->onClick.Invoke();
  EXPECT_EQ(Tip(), "level 10");
  level = 20;
  // With 101 passed, 102 is the one left of 201's front stages, and its title, text 902, fills the
  // tip.
  Record(101, StageState::Finish);
  node->btnEnter->onClick.Invoke();
  EXPECT_EQ(Tip(), "pass Talk") << "the front stages not passed";
  Record(102, StageState::Finish);
  // Needed only from here on: the taps before end in a tip, while this one opens a view and must
  // have a holder to put it in.
  varel::testing::MakeViewHolders();
  node->btnEnter->onClick.Invoke();
  auto shown = ShownMap("StageMapView");
  ASSERT_NE(shown, nullptr) << "chapter 2's map";
  EXPECT_EQ(shown->ChapterIndex, 2);

  // MaxChapterNum is 2, so from chapter 2 there is nowhere to go and the tap ends in a tip.
  maps->SetCurData(StageMapType::Main, 2, false, 0);
  node->btnEnter->onClick.Invoke();
  EXPECT_EQ(Tip(), "last chapter");
}

}  // namespace
}  // namespace varel::game::ui
