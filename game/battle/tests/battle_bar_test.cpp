// The action bar over frames: which actions show icons, where they move and fade, and when an action starts.
#include "game/battle/battle_bar.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform_decl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "engine/object/transform.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/move_target.h"
#include "game/guide/player_guide_manager.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using Queue = std::vector<WaitRole::Ptr>;

// Tests feed a BattleBar queues cut from one shared list of actions, step the frames and read the
// icons back. The events the bar sends are kept as action ids, so a test can check which action
// started and how often.
class BattleBarTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    bar = engine::GameObject::Create("Bar", true)->AddComponent<BattleBar>();
    // With these offsets slot i lies at x 10 and y -50 * i: slot 3 at -150, slot -1 at 50. A
    // scaleSize of 2 leaves waiting icons at 0.5 and the acting one at 1.
    bar->xOffset = 10;
    bar->yOffset = 0;
    bar->gap = -50;
    bar->scaleSize = 2;
    Messenger::AddEventListener(Notif::MOVE_COMPLETED, CallBack<WaitRole::Ptr>([this](WaitRole::Ptr a) {
                                  moved.push_back(a->id);
                                }));
    Messenger::AddEventListener(Notif::GUIDE_BATTLE_START, CallBack<WaitRole::Ptr>([this](WaitRole::Ptr a) {
                                  guided.push_back(a->id);
                                }));
    for (int i = 0; i < 16; ++i) {
      auto a = std::make_shared<WaitRole>();
      a->id = i + 1;
      all.push_back(a);
    }
    // 11 is the index of the last slot, not a count, so up to twelve queued actions show an icon,
    // 0 to 11.
    bar->Init(11);
  }
  // The queue from action `first` on, `count` long, with its indexes set as the action order does.
  Queue From(int first, int count) {
    // first + count may not pass 16, the size of all. The actions are shared, not copied, so a
    // second From renumbers them in place: after From(0, 15) and From(1, 14), action 2 has gone
    // from index 1 to 0, while action 1, left out, keeps its old 0.
    Queue q(all.begin() + first, all.begin() + first + count);
    for (size_t i = 0; i < q.size(); ++i) q[i]->index = static_cast<int>(i);
    return q;
  }
  // An action without an icon gives null here. Alpha and Y dereference the result, so ask them
  // only about actions known to hold an icon.
  static MoveTarget* Icon(const WaitRole::Ptr& a) { return dynamic_cast<MoveTarget*>(a->moveTarget.get()); }
  static float Alpha(const WaitRole::Ptr& a) { return Icon(a)->CGroup->alpha(); }
  static float Y(const WaitRole::Ptr& a) { return Icon(a)->gameObject()->rectTransform()->anchoredPosition().y; }

  BattleBar* bar = nullptr;
  Queue all;
  std::vector<int> moved;
  std::vector<int> guided;
};

TEST_F(BattleBarTest, ShowsTheSlotsUpToTheLastAndFadesIt) {
  Queue q = From(0, 15);
  bar->UpdateActionUI(q, 0.2f);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Icon(q[i]) != nullptr, i <= 11);
    if (i > 11) continue;
    EXPECT_EQ(Icon(q[i])->name(), std::to_string(q[i]->id));
    EXPECT_FLOAT_EQ(Alpha(q[i]), 1.0f) << "new icons start opaque";
    EXPECT_FLOAT_EQ(Y(q[i]), -50.0f * i) << "new icons are placed at once";
    EXPECT_FLOAT_EQ(Icon(q[i])->transform()->localScale().x, 0.5f);
  }
  bar->Move2Next(0.2f);
  // Half a second outlasts the 0.2 s tweens, so the values below are final ones. The fade of slot
  // 11 is such a tween: the same icon was still at 1 right after the update.
  driver.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(Alpha(q[11]), 0.3f);
  EXPECT_FLOAT_EQ(Alpha(q[10]), 1.0f);
  EXPECT_FLOAT_EQ(Icon(q[0])->transform()->localScale().x, 1.0f) << "the acting icon at full size";
  EXPECT_EQ(moved, (std::vector<int>{1})) << "already at the acting slot: it starts at once";
  EXPECT_TRUE(q[0]->started);
}

TEST_F(BattleBarTest, AnActionEnteringTheLastSlotGetsAnIconThereThatFades) {
  bar->UpdateActionUI(From(0, 15), 0.2f);
  Queue q = From(1, 14);  // action 1 ran; 13 moves from slot 12 to 11
  ASSERT_EQ(Icon(q[11]), nullptr);
  bar->UpdateActionUI(q, 0.2f);
  ASSERT_NE(Icon(q[11]), nullptr);
  EXPECT_FLOAT_EQ(Y(q[11]), -550.0f);
  driver.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(Alpha(q[11]), 0.3f);
  EXPECT_FLOAT_EQ(Y(q[0]), 0.0f) << "a shown icon moves up to its new slot";
}

TEST_F(BattleBarTest, TheFinishedActionWaitsAboveAndTheOneBeforeItIsReleased) {
  bar->UpdateActionUI(From(0, 13), 0.2f);
  bar->Move2Next(0.2f);
  ASSERT_TRUE(all[0]->started);
  MoveTarget* firstIcon = Icon(all[0]);
  // Action 1 has started and is no longer in the queue, so its icon goes to slot -1, dimmed and
  // back at waiting size, instead of vanishing.
  bar->UpdateActionUI(From(1, 13), 0.2f);
  driver.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(Y(all[0]), 50.0f) << "slot -1";
  EXPECT_FLOAT_EQ(Alpha(all[0]), 0.3f);
  EXPECT_FLOAT_EQ(firstIcon->transform()->localScale().x, 0.5f);

  bar->Move2Next(0.2f);
  driver.StepSeconds(0.5f);
  ASSERT_TRUE(all[1]->started);
  // all[13] enters at index 11 in the same update that frees action 1's icon. The release has to
  // come before icons are handed out, or the bar would build another and leave the freed one idle.
  bar->UpdateActionUI(From(2, 12), 0.2f);
  EXPECT_EQ(all[0]->moveTarget.get(), nullptr) << "released as the next finished action moves out";
  EXPECT_EQ(bar->lastOlderAction, all[1]);
  EXPECT_EQ(Icon(all[13]), firstIcon) << "the released icon serves the action entering the last slot";
  EXPECT_TRUE(bar->idleBarRoles.empty());
}

TEST_F(BattleBarTest, LeavingActionsFadeOutAndTheirIconsAreReused) {
  bar->UpdateActionUI(From(0, 5), 0.2f);
  MoveTarget* leaving = Icon(all[3]);
  // Action 4 drops out of the middle without having started, so it gets no place above the bar. A
  // queue written out by hand does not renumber index as From does.
  Queue q = {all[0], all[1], all[2], all[4]};
  bar->UpdateActionUI(q, 0.2f);
  driver.StepSeconds(0.5f);
  EXPECT_EQ(all[3]->moveTarget.get(), nullptr);
  EXPECT_FALSE(leaving->gameObject()->activeSelf());
  q.push_back(all[5]);
  bar->UpdateActionUI(q, 0.2f);
  EXPECT_EQ(Icon(all[5]), leaving) << "the pool is used before a new icon is made";
  EXPECT_EQ(bar->transform()->childCount(), 5);
}

TEST_F(BattleBarTest, AStaleArrivalDoesNothingAndTheNextMoveStartsTheNewFirst) {
  Queue q = From(0, 5);
  bar->UpdateActionUI(q, 0.2f);
  Icon(q[0])->gameObject()->rectTransform()->anchoredPosition({10, -50});  // not yet at the acting slot
  // Starts a 0.2 s move towards slot 0. The index changes below while the move is under way, so
  // the completion has to look at the index on arrival and not rely on the state at the start.
  bar->Move2Next(0.2f);
  q[0]->index = 1;  // the queue changed before it arrived
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(moved.empty());
  EXPECT_FALSE(q[0]->started);

  Queue changed = {all[1], all[0], all[2], all[3], all[4]};
  // The indexes must match the new order, since an arrival counts only for the action at index 0:
  // action 2 starts and action 1 settles in slot 1.
  for (size_t i = 0; i < changed.size(); ++i) changed[i]->index = static_cast<int>(i);
  bar->UpdateActionUI(changed, 0.2f);
  bar->Move2Next(0.2f);
  driver.StepSeconds(0.5f);
  EXPECT_EQ(moved, (std::vector<int>{2}));
  EXPECT_FLOAT_EQ(Y(all[0]), -50.0f);
}

TEST_F(BattleBarTest, TheTutorialHoldsTheArrival) {
  auto guide = PlayerGuideManager::Create(false);
  guide->isBattleStartGuideFinished = false;
  bar->UpdateActionUI(From(0, 3), 0.2f);
  // Action 1's icon already stands at slot 0, so the arrival is handled inside this call and the
  // lists can be checked without stepping. With the start guide unfinished, the guide event goes
  // out in place of MOVE_COMPLETED.
  bar->Move2Next(0.2f);
  EXPECT_EQ(guided, (std::vector<int>{1}));
  EXPECT_TRUE(moved.empty());
  EXPECT_FALSE(all[0]->started);

  guide->isBattleStartGuideFinished = true;
  guide->isBattleATSystemGuideFinished = false;
  bar->Move2Next(0.2f);
  EXPECT_TRUE(moved.empty()) << "only the action-time guide left: nothing is sent";
}

TEST_F(BattleBarTest, InitRecyclesEveryIcon) {
  bar->UpdateActionUI(From(0, 4), 0.2f);
  // This second Init comes while four actions still hold icons. It has to cut the link from each
  // action as well as fill the pool, or a reused icon would be reachable from an old action too.
  bar->Init(11);
  EXPECT_EQ(bar->idleBarRoles.size(), 4u);
  EXPECT_FALSE(bar->curActions);
  EXPECT_EQ(all[0]->moveTarget.get(), nullptr) << "an icon never stays with two actions";
  for (int i = 0; i < bar->transform()->childCount(); ++i)
    EXPECT_FALSE(bar->transform()->GetChild(i)->gameObject()->activeSelf());
}

// A head's marks: an inserted action shows its insert effect, an active one its glow too, fading back and
// forth; a hidden head shows neither.
class MoveTargetTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    head = engine::GameObject::Create("Head", true)->AddComponent<MoveTarget>();
    auto part = [this](const char* name) {
      auto* go = engine::GameObject::Create(name, true);
      go->transform()->SetParent(head->transform(), false);
      return go;
    };
    head->InsertEff = part("Insert");
    head->HikariImg = part("Glow")->AddComponent<engine::Image>();
    head->SkillMarkFriend = part("Friend");
    head->SkillMarkEnemy = part("Enemy");
    head->HeadImg = part("Picture")->AddComponent<engine::Image>();
    head->CGroup = head->gameObject()->AddComponent<engine::CanvasGroup>();
  }
  Role* Fighter(int id, RoleCamp camp) {
    auto* r = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
    r->Id = id;
    r->Camp = camp;
    return r;
  }
  MoveTarget* head = nullptr;
};

TEST_F(MoveTargetTest, InsertedAndActiveActionsShowTheirMarksUntilTheHeadHides) {
  engine::GameObject* insert = head->InsertEff.get();
  engine::GameObject* glow = head->HikariImg->gameObject();
  struct Case {
    int type;
    bool insert, glow;
  } cases[] = {{ActionType::Normal, false, false},
               {ActionType::Continue, true, false},
               {ActionType::Active, true, true},
               {ActionType::Active | ActionType::Stable, false, true}};
  // One head goes through all the rows, so each Init must also undo the row before: Active shows
  // both marks, then Active | Stable has to switch the insert effect off again and leave the glow
  // on.
  for (const auto& c : cases) {
    WaitRole action;
    action.Type = c.type;
    head->Init(action);
    EXPECT_EQ(insert->activeSelf(), c.insert) << c.type;
    EXPECT_EQ(glow->activeSelf(), c.glow) << c.type;
  }
  driver.StepDelta(0.1f, 5);
  EXPECT_LT(head->HikariImg->color().a, 0.9f) << "the glow fades";
  driver.StepDelta(0.1f, 10);
  EXPECT_GT(head->HikariImg->color().a, 0.1f) << "and comes back";
  head->gameObject()->SetActive(false);
  EXPECT_FALSE(insert->activeSelf());
  EXPECT_FALSE(glow->activeSelf());
}

// The picture's scale: NPCs and NPC assistants are drawn larger than characters; the side's background and
// the side's skill mark, only for a skill other than the normal attack of an uncontrolled action.
TEST_F(MoveTargetTest, InitScalesThePictureByKindAndMarksTheSideOfASkill) {
  RoleDB::Create();
  // Both rows have Type 3 and differ in RoleId: 0 gives the NPC size 0.32, a non-zero one the
  // character size 0.28. Ids 2, 10001 and 10002 have no row here and are still sized.
  RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 7}, {"Type", 3}, {"RoleId", 0}}, {{"Id", 8}, {"Type", 3}, {"RoleId", 2}}}}});
  struct Case {
    int id;
    RoleCamp camp;
    int skillType;
    int control;
    float scale;
    bool friendMark, enemyMark;
  } cases[] = {{2, RoleCamp::FRIENDLY, SkillType::NORMAL, ControlInfo::None, 0.28f, false, false},
               {10001, RoleCamp::ENEMY, SkillType::NORMAL, ControlInfo::None, 0.32f, false, false},
               {7, RoleCamp::FRIENDLY, SkillType::COMBINED, ControlInfo::None, 0.32f, true, false},
               {8, RoleCamp::FRIENDLY, SkillType::COMBINED, ControlInfo::None, 0.28f, true, false},
               {10002, RoleCamp::ENEMY, SkillType::COMBINED, ControlInfo::None, 0.32f, false, true},
               {10002, RoleCamp::ENEMY, SkillType::COMBINED, ControlInfo::Stun, 0.32f, false, false}};
  for (const auto& c : cases) {
    // Dimmed first, so that the check for 1 shows Init restoring the opacity; a faded head taken
    // for another action must not stay dim.
    head->CGroup->alpha(0.3f);
    WaitRole action;
    action.role(Fighter(c.id, c.camp));
    action.skillType = c.skillType;
    action.ControlInfo = c.control;
    head->Init(action);
    const auto scale = head->HeadImg->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, c.scale) << c.id;
    EXPECT_FLOAT_EQ(scale.z, c.scale) << c.id;
    EXPECT_FLOAT_EQ(head->CGroup->alpha(), 1.0f);
    EXPECT_EQ(head->SkillMarkFriend->activeSelf(), c.friendMark) << c.id << " " << c.control;
    EXPECT_EQ(head->SkillMarkEnemy->activeSelf(), c.enemyMark) << c.id << " " << c.control;
  }
}

// Already there, already at that opacity or scale: no tween, and a completion runs at once.
TEST_F(MoveTargetTest, AHeadAlreadyThereGivesNoTweenAndCallsBackAtOnce) {
  auto* rect = head->gameObject()->rectTransform();
  rect->anchoredPosition({10, -50});
  int called = 0;
  // The z of 3 must not count as a distance, or a tween would run for a head that is already in
  // place in x and y.
  EXPECT_EQ(head->Move2Pos({10, -50, 3}, 0.5f, [&] { ++called; }), nullptr);
  EXPECT_EQ(called, 1);
  head->TweenAlpha(head->CGroup->alpha(), 0.5f, [&] { ++called; });
  EXPECT_EQ(called, 2);

  // Three tweens start, but only the move and the fade carry a callback, so called goes from 2 to
  // 4, and not before they end.
  auto tween = head->Move2Pos({10, -100, 0}, 0.5f, [&] { ++called; });
  ASSERT_NE(tween, nullptr);
  head->TweenScale(2.0f, 0.5f);
  head->TweenAlpha(0.0f, 0.5f, [&] { ++called; });
  EXPECT_EQ(called, 2);
  driver.StepDelta(0.1f, 3);
  EXPECT_GT(rect->anchoredPosition().y, -100.0f);
  EXPECT_LT(rect->anchoredPosition().y, -50.0f) << "linear, under way";
  driver.StepDelta(0.1f, 5);
  EXPECT_EQ(called, 4);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -100.0f);
  EXPECT_FLOAT_EQ(head->transform()->localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(head->CGroup->alpha(), 0.0f);
}

}  // namespace
}  // namespace varel::game
