// The seam the skill system fills in: its casts, buff hooks, buffs and cut-ins, and what the battle gets
// while nothing is installed.
#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/battle/battle_joins.h"
#include "game/battle/buff_handler.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/skill_anime_helper.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "engine/ui/image.h"
#include "game/battle/wait_role.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Starts each test with the skill system's seams emptied. The two member seams are set while the
// fixture is constructed and given back when it is destroyed, so a test may install its own on top
// without affecting the next.
class SkillPortTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Switched on for the test that looks for a logged error, and off again in TearDown so that
    // the setting does not leak into other fixtures.
    Logger::Enable = true;
    // The battle's own, not the skills' that the client wires.
    joins.Replace(BattleJoins::Get().buffManager, []() -> BuffManager* { return nullptr; });
  }
  void TearDown() override {
    Logger::Enable = false;
    GameTest::TearDown();
  }
  // The seam as the battle has it without the skill system; each test's own makers go with the fixture.
  testing::ReplaceJoin<decltype(BattleJoins::skillFactory)> factory_{BattleJoins::Get().skillFactory,
                                                                     nullptr};
  // With no player, SkillAnimeHelper uses its own cut-in objects if it has some, and otherwise
  // ends the cut-in at once.
  engine::ScopedSeam<decltype(SkillAnimeHelper::Player)> player_{SkillAnimeHelper::Player, nullptr};
};

// Completes on its third Execute, so a test can tell whether the role stops stepping a finished
// cast.
struct CountedSkill : Skill {
  int inits = 0, steps = 0;
  void Init() override { ++inits; }
  void Execute() override { isCompleted = ++steps == 3; }
};

TEST_F(SkillPortTest, CastsComeFromTheInstalledFactory) {
  varel::testing::JoinReplacements replaced;
  SkillDB::Create();
  // Just the fields this cast needs are given: skill 500 and a unit that names it as its normal
  // attack.
  SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"TemplateId", 1}}}}});
  NpcDB::Create();
  NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Attribute", "1_100"}, {"NormalAttackId", 500}}}}});
  auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
  role->InitRole(10001, 0, 1);

  // typeid on the dereferenced pointer gives the dynamic type, so a subclass from a factory would
  // not pass for the plain Skill.
  EXPECT_EQ(typeid(*Skill::Create()), typeid(Skill)) << "nothing installed: a cast without nodes";
  replaced.Replace(BattleJoins::Get().skillFactory, [] { return std::shared_ptr<Skill>(); });
  EXPECT_EQ(typeid(*Skill::Create()), typeid(Skill)) << "a maker that gives nothing falls back";

  replaced.Replace(BattleJoins::Get().skillFactory, [] { return std::make_shared<CountedSkill>(); });
  // SendSkill takes its cast from the installed factory, sets its model and calls Init once,
  // before any frame has passed.
  role->SendSkill(std::make_shared<WaitRole>(), 500, 1);
  ASSERT_EQ(role->doingSkills.size(), 1u);
  auto cast = std::dynamic_pointer_cast<CountedSkill>(role->doingSkills[0]);
  ASSERT_TRUE(cast);
  EXPECT_EQ(cast->inits, 1);
  EXPECT_EQ(cast->model->Id, 500);
  // Five frames are more than the three the cast needs. A count that stays at 3 shows that it left
  // the list and was not stepped again.
  driver.Step(5);
  EXPECT_EQ(cast->steps, 3) << "stepped each frame until it completed, then left";
  EXPECT_TRUE(role->doingSkills.empty());
}

// Yields once after counting, so its task stays open for a frame, unlike the default hooks, which
// finish at once.
struct CountingBuffs : BuffManager {
  int roundStarts = 0;
  engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole>) override {
    ++roundStarts;
    co_await engine::Yield{};
  }
};

TEST_F(SkillPortTest, BuffHooksCompleteAtOnceUntilAManagerIsInstalled) {
  auto action = std::make_shared<WaitRole>();
  // Taken while no manager is installed. The address is compared at the end to show that the same
  // default object is handed out again.
  auto& base = BuffManager::gi();
  EXPECT_TRUE(base.SetBuff(action, action, nullptr, nullptr, true, {}).IsCompleted());
  EXPECT_TRUE(base.OnRoundStartTogether(action).IsCompleted());
  EXPECT_TRUE(base.OnRoundEnd(action, nullptr).IsCompleted());
  EXPECT_TRUE(base.BuffTryDoEndEffect(action, nullptr).IsCompleted());
  EXPECT_TRUE(base.OnBeforeRoleDead(nullptr, nullptr).IsCompleted());
  EXPECT_TRUE(base.OnAfterRoleDead(nullptr, nullptr).IsCompleted());
  // The value goes in by reference, so 7 coming back shows that the default hook leaves it alone.
  int st = 7;
  base.OnAfterCalST(action, action, st);
  EXPECT_EQ(st, 7);

  // Declared outside the block so that it outlives the join, which hands out a pointer to it.
  CountingBuffs counting;
  {
    // Leaving this block takes the replacement away, and gi() looks the join up on each call, so
    // the next call gets the default manager.
    varel::testing::JoinReplacements handedOver;
    handedOver.Replace(BattleJoins::Get().buffManager, [&counting]() -> BuffManager* { return &counting; });
    auto task = BuffManager::gi().OnRoundStart(action);
    EXPECT_FALSE(task.IsCompleted());
    driver.Step();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(counting.roundStarts, 1);
  }
  EXPECT_EQ(&BuffManager::gi(), &base) << "the fixture's empty manager again";
}

// Counts how often the buff's attribute changes are taken back; doing it twice for one buff would
// distort the role's values.
struct RestoringBuff : BuffHandler {
  int restores = 0;
  void RestoreAttributes() override { ++restores; }
};

TEST_F(SkillPortTest, ABuffEndsOnceAndLeavesAtTheFrameEnd) {
  auto* buff = engine::GameObject::Create("Unit", true)->AddComponent<RestoringBuff>();
  buff->buffModel = std::make_shared<BuffModel>();
  buff->buffModel->BuffIcon = "icon";
  buff->buffModel->LastNum = 2;
  EXPECT_TRUE(buff->IsShown());
  // The reference turns false once the component is really gone, which the raw pointer could not
  // tell.
  engine::Ref<RestoringBuff> ref(buff);
  // The first call restores the attributes and marks the buff at once; the second finds the mark
  // and does nothing. The component itself lives until the frame ends, so it can still be read
  // below.
  buff->Destroy();
  buff->Destroy();
  EXPECT_EQ(buff->restores, 1);
  EXPECT_TRUE(buff->isDestroy);
  EXPECT_FALSE(buff->IsShown());
  driver.Step();
  EXPECT_FALSE(ref);
}

// A buff shows if it has an icon, its round is below LastNum, and MaxLastNum is 0 or above
// publicRound. Both limits are exclusive: with 3 and 5, round 1 at public round 4 shows, and
// public round 5 does not.
TEST_F(SkillPortTest, ABuffIsShownWithinBothLifetimes) {
  struct Case {
    std::string icon;
    int lastNum, maxLastNum, round, publicRound;
    bool shown;
  } cases[] = {
      {"i", 3, 0, 2, 99, true},   // no public limit
      {"i", 3, 0, 3, 0, false},   // counted rounds used up
      {"i", 3, 5, 1, 4, true},
      {"i", 3, 5, 1, 5, false},   // public rounds used up
      {"", 3, 0, 0, 0, false},    // no icon
  };
  // The cases share one object, so each handler must answer from its own fields and not from its
  // neighbours.
  auto* go = engine::GameObject::Create("Unit", true);
  for (const auto& c : cases) {
    auto* buff = go->AddComponent<BuffHandler>();
    buff->buffModel = std::make_shared<BuffModel>();
    buff->buffModel->BuffIcon = c.icon;
    buff->buffModel->LastNum = c.lastNum;
    buff->buffModel->MaxLastNum = c.maxLastNum;
    buff->round = c.round;
    buff->publicRound = c.publicRound;
    EXPECT_EQ(buff->IsShown(), c.shown) << c.lastNum << "/" << c.maxLastNum << " at " << c.round << "/"
                                        << c.publicRound;
  }
}

TEST_F(SkillPortTest, ACutInStopsTheClockWhilePlayingAndRefusesASecondStart) {
  // Collects the clock switches in order: false as a cut-in stops the clock, true as it runs on.
  std::vector<bool> clock;
  Messenger::AddEventListener(Notif::BATTLE_TIME_SWITCH, CallBack<bool>([&](bool on) { clock.push_back(on); }));
  auto* helper = engine::GameObject::Create("Battle", true)->AddComponent<SkillAnimeHelper>();
  auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
  int ends = 0;

  // With no casters set, the callback runs within the call and the clock is never touched.
  helper->StartCutIn(CallBack<>([&] { ++ends; }));
  EXPECT_EQ(ends, 1) << "no fighters: over at once";
  EXPECT_TRUE(clock.empty());

  {
    // The player stores the end callback instead of calling it, which holds the cut-in open until
    // the test calls `finish`.
    std::function<void()> finish;
    size_t shown = 0;
    engine::ScopedSeam player(SkillAnimeHelper::Player,
                              [&](const std::vector<engine::Ref<Role>>& roles, std::function<void()> onEnd) {
                                shown = roles.size();
                                finish = std::move(onEnd);
                              });
    // The same role given twice reaches the player as two entries: the list is not stripped of
    // duplicates.
    helper->SetCutInRoles({role, role});
    helper->StartCutIn(CallBack<>([&] { ++ends; }));
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(clock, std::vector<bool>{false});
    helper->SetCutInRoles({role});
    // The refused start drops its callback, too. Had it run, `ends` would have jumped by 100
    // instead of reaching 2.
    helper->StartCutIn(CallBack<>([&] { ends += 100; }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Start CutIn Twice!!"));
    // Ending is also single: the second call adds neither an end nor another clock switch.
    finish();
    finish();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(clock, (std::vector<bool>{false, true}));
  }

  // The seam is empty again after the block. The clock still gets its false and true pair, and the
  // helper accepts a new start after the earlier one has ended.
  helper->SetCutInRoles({role});
  helper->StartCutIn(CallBack<>([&] { ++ends; }));
  EXPECT_EQ(ends, 3) << "without a player the cut-in ends at once";
  EXPECT_EQ(clock, (std::vector<bool>{false, true, false, true}));
}

// A cut-in object's own steps: the side's pictures, a single caster's line (none here: hidden, its end
// trigger at once) and the start trigger; several casters show no line.
TEST_F(SkillPortTest, ACutInTintsForTheSideAndTriggersByCasterCount) {
  auto* helper = engine::GameObject::Create("Battle", true)->AddComponent<SkillAnimeHelper>();
  auto* cut = engine::GameObject::Create("CutIn", true)->AddComponent<CutIn>();
  auto* picture = engine::GameObject::Create("Picture", true)->AddComponent<engine::RawImage>();
  auto* blue = engine::Object::New<engine::Texture2D>(2, 2);
  auto* red = engine::Object::New<engine::Texture2D>(2, 2);
  // The first texture is for the friendly side and the second for the enemy.
  cut->cutInIMGAssets = {CutInIMGAsset{picture, blue, red}};
  auto* dialog = engine::GameObject::Create("Dialog", true);
  cut->cutInDialog = dialog;
  auto* text = engine::GameObject::Create("Text", true)->AddComponent<engine::Text>();
  // Starts with a text so that the empty string expected later proves it was cleared.
  text->text("old");
  cut->dialogTextList = {DialogTexts{{text}}};
  // One object serves both sides and the list, so its triggers and its end count gather the
  // results of all three cut-ins.
  helper->selfActiveSkillCutIn = cut;
  helper->enemyActiveSkillCutIn = cut;
  helper->cutinList = {cut};
  auto unit = [](int id, RoleCamp camp) {
    auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
    role->Id = id;
    role->Camp = camp;
    return role;
  };
  Role* friend1 = unit(3, RoleCamp::FRIENDLY);
  Role* friend2 = unit(2, RoleCamp::FRIENDLY);
  Role* enemy = unit(10001, RoleCamp::ENEMY);

  helper->SetCutInRoles({friend1});
  helper->StartCutIn(CallBack<>());
  // The end trigger comes first because, with no line to show, the dialog is closed before the
  // start trigger is set. The second number is the side: 1 for friendly, and 0 in the enemy case
  // below.
  EXPECT_EQ(cut->triggers, (std::vector<std::string>{"skill1_1_End", "skill1_1"})) << "no line: its end at once";
  EXPECT_EQ(picture->texture(), blue);
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(text->text(), "");
  // The cut-in must run out before the next start, which would otherwise be refused as a second
  // one.
  driver.StepSeconds(2);
  EXPECT_FALSE(helper->IsPlaying());

  // The object only adds to this list, so it is emptied to see the next cut-in's triggers alone.
  cut->triggers.clear();
  helper->SetCutInRoles({enemy});
  helper->StartCutIn(CallBack<>());
  EXPECT_EQ(cut->triggers, (std::vector<std::string>{"skill1_0_End", "skill1_0"}));
  EXPECT_EQ(picture->texture(), red);
  driver.StepSeconds(2);

  cut->triggers.clear();
  // The single-caster cut-ins hid the dialog. It is shown again here so that its staying active
  // proves the path for several casters leaves it alone.
  dialog->SetActive(true);
  // Ids 3 and 2 go in that order, so finding 2 first shows the sorting.
  helper->SetCutInRoles({friend1, friend2});
  helper->StartCutIn(CallBack<>());
  EXPECT_EQ(cut->triggers, std::vector<std::string>{"skill2"});
  EXPECT_TRUE(dialog->activeSelf()) << "no line for several casters";
  ASSERT_EQ(cut->roles.size(), 2u);
  EXPECT_EQ(cut->roles[0]->Id, 2) << "sorted by id";
  driver.StepSeconds(2);
  // One end for each of the three cut-ins, none missed or counted twice.
  EXPECT_EQ(cut->overCount, 3);
}

}  // namespace
}  // namespace varel::game
