// A mission cell's faces per entry state, its claim lock, its reward list and its jump.
#include "game/missions/mission_item_renderer.h"

#include <nlohmann/json.hpp>

#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/missions/missions_joins.h"
#include "game/missions/trophy_effect.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {
namespace {

class MissionCellTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // The popup queue is static and outlives a test, so it is emptied both before and after each
    // one; the reward list test counts its entries.
    PopupMessageManager::needShows.clear();
    DailyQuestDB::Create();
    DailyQuestDB::gi()->Init(nlohmann::json{{"DailyQuest", {{{"Id", 1}, {"Type", 1}, {"Reward", 100}}}}});
    RewardGroupDB::Create();
    // The group names four rewards, out of id order and of types 3, 1, 11 and 2. The reward list
    // test expects two of them to be left.
    RewardGroupDB::gi()->Init(nlohmann::json{{"RewardGroup", {{{"Id", 100}, {"RewardId", "1|3|2|4"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(nlohmann::json{
        {"Reward", {{{"Id", 1}, {"Type", 3}, {"Num", 50}}, {{"Id", 2}, {"Type", 11}, {"Num", 7}},
                    {{"Id", 3}, {"Type", 1}, {"Num", 1}}, {{"Id", 4}, {"Type", 2}, {"Num", 2}}}}});
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 2801}, {"Text", "Rewards"}}}}});
    MissionService::Create();
    MissionService::gi()->Init();
    AchievementService::Create();
    AchievementService::gi()->Init();

    // The cell is put together by hand, not loaded from a template. A part that the renderer newly
    // relies on needs a child and an assignment here as well.
    auto* go = engine::GameObject::Create("Cell", true);
    cell = go->AddComponent<MissionItemRenderer>();
    cell->canvas = go->AddComponent<engine::CanvasGroup>();
    auto part = [go](const char* name) {
      auto* child = engine::GameObject::Create(name, true);
      child->transform()->SetParent(go->transform(), false);
      return child;
    };
    cell->Title = part("Title")->AddComponent<engine::Text>();
    cell->Desc = part("Desc")->AddComponent<engine::Text>();
    cell->remainTime = part("remainTime")->AddComponent<engine::Text>();
    cell->rText_1 = part("rText_1")->AddComponent<engine::Text>();
    cell->rText_2 = part("rText_2")->AddComponent<engine::Text>();
    cell->activityNum = part("activityNum")->AddComponent<engine::Text>();
    cell->rayCast = part("rayCast")->AddComponent<engine::Image>();
    cell->collectFlag = part("collectFlag")->AddComponent<engine::Image>();
    cell->jumpBtn = part("jumpBtn");
    cell->rewardDetail = part("rewardDetail");
    for (auto* item : {&cell->reward, &cell->reward_2}) {
      auto* icon = part(item == &cell->reward ? "reward" : "reward_2");
      // The activity test finds this child by its name, so each reward icon needs one called
      // effect.
      auto* effect = engine::GameObject::Create("effect", true);
      effect->transform()->SetParent(icon->transform(), false);
      *item = icon->AddComponent<UIGameItem>();
    }
    auto* bar = part("progress");
    cell->progress = bar->AddComponent<TrophyProgressBar>();
    // The two sprites look the same but are separate objects, and the tests compare pointers to
    // tell which one the flag shows.
    activeSprite = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
    inactiveSprite = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
    cell->active = activeSprite;
    cell->inactive = inactiveSprite;
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  // Builds a task entry with a one-value reward. A status of 1 is open, 2 claimable and 3 claimed;
  // a type of 1 is daily, 2 weekly and 3 an activity task. An empty guide means there is no jump
  // target.
  static std::shared_ptr<MissionItemRendererModel> Task(int id, int status, int type, std::string guide = "") {
    auto m = std::make_shared<MissionItemRendererModel>(MissionStatus{id, 1, 3, status, 60}, type);
    m->guide = std::move(guide);
    m->activityValue = 10;
    m->reward_1 = 50;
    return m;
  }
  static bool On(engine::Component* c) { return c->gameObject()->activeSelf(); }
  static bool On(engine::GameObject* g) { return g->activeSelf(); }
  // Counts the packets of one kind since the test began; nothing resets the count between claims.
  int Sent(int proto) const {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == proto;
    return n;
  }

  engine::Sprite* activeSprite = nullptr;
  engine::Sprite* inactiveSprite = nullptr;
  MissionItemRenderer* cell = nullptr;
  std::vector<std::string> jumps;
  // The join is one object for the whole program, so the test puts its own recorder in it. The
  // member comes after jumps on purpose: members are destroyed in reverse order, so the list
  // outlives the function that writes to it.
  varel::testing::ReplaceJoin<decltype(MissionsJoins::openJumpTarget)> jumping{
      MissionsJoins::Get().openJumpTarget, [this](const std::string& target) { jumps.push_back(target); }};
};

TEST_F(MissionCellTest, TaskFacesFollowTheStatus) {
  struct Case {
    const char* what;
    int status, type;
    std::string guide;
    bool flag, claimable, timer, jump, activityNum;
    float alpha;
  };
  // Claimed entries fade to 0.3 and lose timer and jump. A claimable one keeps its timer but hides
  // the jump even though it has a target, and an open one shows the jump only with a target. The
  // activeness number appears on the daily rows and not on the weekly ones.
  const Case cases[] = {
      {"claimed weekly", 3, 2, "3", true, false, false, false, false, 0.3f},
      {"claimable daily with a target", 2, 1, "3", true, true, true, false, true, 1.f},
      {"open daily with a target", 1, 1, "3", false, false, true, true, true, 1.f},
      {"open weekly without a target", 1, 2, "", false, false, true, false, false, 1.f},
  };
  // One cell is bound to all the cases in turn, so a face left over from the previous entry would
  // be noticed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cell->BindModel(Task(7, c.status, c.type, c.guide), false);
    cell->Refresh();
    EXPECT_EQ(On(cell->collectFlag.get()), c.flag);
    if (c.flag) {
      // A claimed entry shows the inactive sprite and a claimable one the active sprite; for open
      // entries the flag is hidden and its sprite does not matter.
      EXPECT_EQ(cell->collectFlag->sprite(), c.status == 3 ? inactiveSprite : activeSprite);
    }
    EXPECT_EQ(cell->ShowsClaimable(), c.claimable);
    EXPECT_EQ(On(cell->rayCast.get()), c.claimable);
    EXPECT_EQ(On(cell->remainTime.get()), c.timer);
    EXPECT_EQ(On(cell->jumpBtn.get()), c.jump);
    EXPECT_EQ(On(cell->activityNum.get()), c.activityNum);
    EXPECT_FLOAT_EQ(cell->canvas->alpha(), c.alpha);
    // Refreshed cells carry their entry's id as the object name.
    EXPECT_EQ(cell->gameObject()->name(), "7");
  }
}

TEST_F(MissionCellTest, AnActivityTaskShowsItsSecondRewardOnlyWhenItHasOne) {
  auto task = Task(40, 2, 3);
  cell->BindModel(task, true);
  cell->Refresh();
  EXPECT_FALSE(On(cell->reward_2.get()));
  EXPECT_TRUE(On(cell->reward->transform()->Find("effect")->gameObject()));
  // The cell shares the entry with the test, so a reward added here appears at the next Refresh
  // without binding again.
  task->activityReward_2 = RewardDB::gi()->GetDataById(3);
  cell->Refresh();
  EXPECT_TRUE(On(cell->reward_2.get()));
  EXPECT_TRUE(On(cell->reward_2->transform()->Find("effect")->gameObject()));
  // The detail button depends on the entry's isNeedRewardDetail, which this task does not set; a
  // second reward alone does not bring it up.
  EXPECT_FALSE(On(cell->rewardDetail.get()));
}

TEST_F(MissionCellTest, OneClaimPerBoundEntryUntilAnotherIsBound) {
  cell->BindModel(Task(1, 2, 1), false);
  cell->TryGetReward();
  // The first call locks the cell, so this one sends nothing.
  cell->TryGetReward();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD), 1);
  // The refresh after a failed claim binds the same entry again: still locked.
  cell->BindModel(Task(1, 2, 1), false);
  cell->TryGetReward();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD), 1);
  // Another id releases the lock, and the total rises from 1 to 2.
  cell->BindModel(Task(2, 2, 1), false);
  cell->TryGetReward();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD), 2);
  // Activity tasks claim through a message of their own, which is why this count starts at 1.
  cell->BindModel(Task(3, 2, 3), true);
  cell->TryGetReward();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS), 1);
}

TEST_F(MissionCellTest, TheRewardListLeavesOutCoinsAndProtagonistExperience) {
  // Id 1 and type 1 match the daily quest row set up above, whose reward group 100 holds the four
  // rewards.
  auto task = Task(1, 1, 1);
  task->isNeedRewardDetail = true;
  cell->BindModel(task, false);
  cell->Refresh();
  EXPECT_TRUE(On(cell->rewardDetail.get()));
  cell->ShowRewardDetail();
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  const auto& request = *PopupMessageManager::needShows.front();
  EXPECT_EQ(request.type, PanelType::RewardPanel);
  // The popup request carries its values by position: the list at 0 and the title at 1.
  const auto* list = request.Get<std::vector<std::shared_ptr<Resource>>>(0);
  ASSERT_NE(list, nullptr);
  // Of the four rewards in the group, two are filtered out.
  EXPECT_EQ(list->size(), 2u);
  const auto* title = request.Get<std::string>(1);
  ASSERT_NE(title, nullptr);
  // The title is text 2801 from the table filled in SetUp.
  EXPECT_EQ(*title, "Rewards");
}

TEST_F(MissionCellTest, AJumpClosesTheScreensBeforeOpeningItsTargetAndAnEmptyOneDoesNothing) {
  cell->BindModel(Task(1, 1, 1, "3"), false);
  // The recorder takes the target, so nothing is really opened.
  cell->Jump();
  cell->BindModel(Task(2, 1, 1, ""), false);
  cell->Jump();
  // Only the first target arrives; the empty one stops before the join is called.
  EXPECT_EQ(jumps, std::vector<std::string>{"3"});
}

TEST_F(MissionCellTest, AnAchievementCellClaimsThroughTheAchievementService) {
  AchievementDB::Create();
  AchievementDB::gi()->Init(nlohmann::json{{"Achievement", {{{"Id", 10}, {"Type", 3}, {"Reward", 100}, {"Guide", "1"}}}}});
  // The entry keeps this same record, so changing its status further down changes what the cell
  // shows at the next Refresh.
  auto record = std::make_shared<AchievementStatus>();
  record->id = 10;
  record->status = AchievementStatus::kClaimed;
  record->progress = record->total = 2;
  auto entry = std::make_shared<AchievementItemRenderModel>();
  // SetData reports whether the entry could be filled, which needs the achievement row with id 10
  // to be loaded first.
  ASSERT_TRUE(entry->SetData(record));
  cell->BindModel(entry);
  cell->Refresh();
  EXPECT_EQ(cell->collectFlag->sprite(), inactiveSprite);
  // The row does have a guide, but a claimed entry hides its jump; once the record is back in
  // progress the button returns.
  EXPECT_FALSE(On(cell->jumpBtn.get()));
  EXPECT_FALSE(On(cell->remainTime.get()));
  EXPECT_FLOAT_EQ(cell->canvas->alpha(), 0.3f);
  record->status = AchievementStatus::kInProgress;
  cell->Refresh();
  EXPECT_TRUE(On(cell->jumpBtn.get()));
  EXPECT_FLOAT_EQ(cell->canvas->alpha(), 1.f);
  cell->TryGetReward();
  cell->TryGetReward();
  // The claim lock works for achievements as it does for tasks: two calls, one request, sent with
  // the achievement message.
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD), 1);
}

TEST_F(MissionCellTest, AFadeIsAppliedWhileAboveZeroAndTheNextRefreshRestoresTheCell) {
  cell->BindModel(Task(1, 1, 1), false);
  cell->Refresh();
  cell->FadeOut(0.5f);
  // Forty frames let the half-second fade run out.
  for (int i = 0; i < 40; ++i) driver.Step();
  // Values are applied only while above zero, so the last one written may be slightly more than 0.
  // The test therefore checks a range and not an exact 0.
  EXPECT_LT(cell->canvas->alpha(), 0.1f);
  EXPECT_GE(cell->canvas->alpha(), 0.f);
  // Refresh sets the alpha again from the entry's status, so a cell that was faded out can be
  // reused for an open entry.
  cell->Refresh();
  EXPECT_FLOAT_EQ(cell->canvas->alpha(), 1.f);
}

}  // namespace
}  // namespace varel::game::ui
