// The home talker over fixed frames: the tap lines of the favour stage and progress drawn once per cycle,
// the hold and fade, the flagged lines, the voiced hold, and the shake.
#include "game/models/tip_talker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "config/config_joins.h"
#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/platform/host.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "net/net_joins.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Runs the talker on a bubble built by hand, with the favour level, the stage progress and the
// platform host replaced. A test sets level, progress or the voice language, calls Activate so the
// talker gathers its lines again, then taps with ShowATip and moves time with Seconds. What
// follows is read from the text, the group's alpha, the cool-down flag and the pool of lines not
// yet drawn.
class TipTalkerTest : public varel::testing::GameTest {
 protected:
  engine::GameObject* bubble = nullptr;
  TipTalker* talker = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Text* text = nullptr;
  int level = 3;     // favour level 3 is stage 1
  int progress = 0;  // the furthest normal stage
  std::shared_ptr<engine::TestHost> host;
  // The lambdas read the fields when called, so a test only has to assign level or progress before
  // Activate for the talker to see the new value.
  varel::testing::ReplaceJoin<decltype(ConfigJoins::favorLevel)> favour{ConfigJoins::Get().favorLevel,
                                                                     [this](int) { return level; }};
  varel::testing::ReplaceJoin<decltype(NetJoins::maxNormalStage)> furthest{NetJoins::Get().maxNormalStage,
                                                                          [this] { return progress; }};

  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/models/tests/fixtures/Resources");
    ResourceManager::Create(true);
    AudioManager::Create(true);
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    NativeDataManager::gi()->SetInt(NativeDataManager::RoleAtMain, 2);
    FavorabilityExpDB::Create();
    // Level 5 points to stage 9 and level 8 has no row at all; the test of stages outside the
    // table uses both.
    FavorabilityExpDB::gi()->Init(
        json{{"FavorabilityExp", json::array({{{"Id", 3}, {"Level", 3}, {"Stage", 1}},
                                              {{"Id", 4}, {"Level", 4}, {"Stage", 2}},
                                              {{"Id", 5}, {"Level", 5}, {"Stage", 9}},
                                              {{"Id", 6}, {"Level", 6}, {"Stage", 3}},
                                              {{"Id", 7}, {"Level", 7}, {"Stage", 4}}})}});
    host = engine::host::InstallTestHost();
    bubble = engine::GameObject::Create("Bubble");
    // Inactive while it is put together, so the talker is first enabled by Activate, after its
    // text has been assigned.
    bubble->SetActive(false);
    group = bubble->AddComponent<engine::CanvasGroup>();
    bubble->AddComponent<PanelController>();
    auto* label = engine::GameObject::Create("Text");
    label->transform()->SetParent(bubble->transform(), false);
    text = label->AddComponent<engine::Text>();
    talker = bubble->AddComponent<TipTalker>();
    talker->_TipsText = text;
  }
  void TearDown() override {
    DumpLogIfFailed();
    // Takes the test host out again so that the next test doesn't run against this one's recorded
    // calls.
    engine::host::Install(nullptr);
    GameTest::TearDown();
  }
  void Activate() {
    // Switching off first makes sure the talker is really enabled anew. On an active bubble,
    // SetActive(true) alone would change nothing and the old lines would stay.
    bubble->SetActive(false);
    bubble->SetActive(true);
  }
  void Seconds(float s) { driver.StepSeconds(s); }
};

TEST_F(TipTalkerTest, EachLineIsDrawnOncePerCycleAndHeldThenFaded) {
  Activate();
  // A multiset keeps repeats, so drawing A twice would fail the comparison instead of being merged
  // away.
  std::multiset<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    talker->ShowATip();
    shown.insert(text->text());
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    // 4.9 s is still within the 5 s hold; the 2.2 s below bring it to 7.1 s, just past the end of
    // the fade at 7 s.
    Seconds(4.9f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    Seconds(2.2f);  // the 5 s hold and the 2 s fade are over
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(group->blocksRaycasts());
  }
  EXPECT_EQ(shown, (std::multiset<std::string>{"A", "B", "C"}));
  talker->ShowATip();  // a new cycle
  // The three lines were used up, so the pool was filled again and one line drawn from it, which
  // leaves two.
  EXPECT_EQ(talker->m_pool.size(), 2u);
}

TEST_F(TipTalkerTest, ATapDuringTheHoldDoesNothingAndOneDuringTheFadeCutsIt) {
  Activate();
  talker->ShowATip();
  const std::string first = text->text();
  // Still in the 5 s hold: the tap changes neither the text nor the pool.
  Seconds(2);
  talker->ShowATip();
  EXPECT_EQ(text->text(), first);
  EXPECT_EQ(talker->m_pool.size(), 2u);
  // 6 s after the line appeared, about halfway through the fade, so alpha lies strictly between 0
  // and 1.
  Seconds(4);  // into the fade
  EXPECT_LT(group->alpha(), 1.f);
  EXPECT_GT(group->alpha(), 0.f);
  talker->ShowATip();
  // Lines don't repeat within a cycle, so the second draw is certain to differ from the first.
  EXPECT_NE(text->text(), first);
  EXPECT_FLOAT_EQ(group->alpha(), 1.f);
  EXPECT_FALSE(group->blocksRaycasts());  // the cut fade hid the panel; showing sets only the alpha
  Seconds(1);
  EXPECT_FLOAT_EQ(group->alpha(), 1.f);  // the old fade is gone, not resumed
}

TEST_F(TipTalkerTest, AVoicedLineIsHeldForItsClipAndTwoSeconds) {
  // Level 6 maps to stage 3, whose line is the voiced one.
  level = 6;
  Activate();
  talker->ShowATip();
  EXPECT_EQ(text->text(), "Voiced");
  EXPECT_TRUE(talker->inCoolDown);
  // The hold is 3 + 2 = 5 s. The checks fall at 4.7 s and 5.3 s, on either side of its end.
  Seconds(4.7f);
  EXPECT_TRUE(talker->inCoolDown);
  Seconds(0.6f);  // the 3 s clip and 2 s have passed
  EXPECT_FALSE(talker->inCoolDown);
  // 6.9 s in all, just before the fade ends at 7 s; the next step goes to 7.5 s.
  Seconds(1.6f);
  EXPECT_GT(group->alpha(), 0.f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.f);
}

TEST_F(TipTalkerTest, ProgressAddsLinesWithinItsBoundsBothIncluded) {
  // Three lines are there at any of these values, and a fourth counts from 10 up to 20. 9 and 21
  // are the nearest values outside.
  for (auto [p, count] : std::vector<std::pair<int, size_t>>{{9, 3}, {10, 4}, {20, 4}, {21, 3}}) {
    progress = p;
    Activate();
    EXPECT_EQ(talker->sayAndActions.size(), count) << p;
  }
}

TEST_F(TipTalkerTest, FlaggedLinesNeverShowAndAStageOfFlaggedLinesOnlyShowsNothing) {
  level = 4;  // stage 2: a flagged line and "Only"
  Activate();
  // The flagged line is still counted among the gathered lines; it is left out when a line is
  // drawn, which the taps below show.
  EXPECT_EQ(talker->sayAndActions.size(), 2u);
  for (int i = 0; i < 3; ++i) {
    talker->ShowATip();
    EXPECT_EQ(text->text(), "Only");
    // Longer than hold and fade together, so the next tap isn't ignored as one during the hold.
    Seconds(7.5f);
  }
  // The gathered lines depend on the voice language: the same stage gives two lines before the
  // change and one after it, once the talker is enabled again.
  AudioManager::gi()->CurLanguage = AudioLanguage::ZH;
  Activate();
  EXPECT_EQ(talker->sayAndActions.size(), 1u);

  AudioManager::gi()->CurLanguage = AudioLanguage::JP;
  level = 7;  // stage 4: flagged lines only
  Activate();
  text->text("");
  talker->ShowATip();
  EXPECT_EQ(text->text(), "");
  // A tap that finds nothing to show must not start the cool-down, or it would block later taps
  // for no visible line.
  EXPECT_FALSE(talker->inCoolDown);
}

TEST_F(TipTalkerTest, AStageOutsideTheTableGivesNoTapLines) {
  struct Case {
    int level;
    size_t lines;
    bool logged;
  };
  // Level 5 leads to stage 9 and level 8 to no row, so both log the error and give no lines. Level
  // 0 is accepted without an error and gives one line.
  for (const Case& c : std::vector<Case>{{5, 0, true}, {8, 0, true}, {0, 1, false}}) {
    // Without this the error from an earlier case would still be found when level 0 is checked.
    log.Clear();
    level = c.level;
    Activate();
    EXPECT_EQ(talker->sayAndActions.size(), c.lines) << c.level;
    EXPECT_EQ(log.Contains("角色好感度阶级配置错误"), c.logged) << c.level;
  }
  level = 5;
  Activate();
  // Tapping with no lines at all must simply do nothing.
  talker->ShowATip();
  EXPECT_FALSE(talker->inCoolDown);
}

TEST_F(TipTalkerTest, JoltsMakeOneShakeAndItsLineFollowsTheLastByPointEightSeconds) {
  Activate();
  auto jolt = [] {
    engine::Input::acceleration({0, 1.5f, 0});
  };
  auto rest = [] { engine::Input::acceleration({0, 0, 0}); };
  jolt();
  Seconds(0.1f);
  rest();
  EXPECT_TRUE(talker->shaking);
  // The second jolt comes at 0.5 s, while the first shake is still waiting, so it must not vibrate
  // a second time.
  Seconds(0.4f);
  jolt();
  Seconds(0.1f);
  rest();
  EXPECT_EQ(host->CallsNamed("Vibrate").size(), 1u);
  // At 1.2 s the line must still be missing. Counted from the first jolt it would have come by
  // about 0.9 s, so this shows that the second jolt restarted the wait. At 1.5 s the 0.8 s have
  // passed.
  Seconds(0.6f);
  EXPECT_NE(text->text(), "Shaken");
  Seconds(0.3f);
  EXPECT_EQ(text->text(), "Shaken");
  EXPECT_FALSE(talker->shaking);
  EXPECT_TRUE(talker->inCoolDown);
  // A jolt while the line is held starts nothing.
  jolt();
  Seconds(0.1f);
  rest();
  EXPECT_FALSE(talker->shaking);
}

TEST_F(TipTalkerTest, TheShippedTipsOfTheHeroineLoad) {
  // Leaves the fixtures for the real assets, so this test guards the shipped data and has to
  // follow when those tips change. The root and the role are set before Activate, which makes the
  // talker gather its lines.
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  NativeDataManager::gi()->SetInt(NativeDataManager::RoleAtMain, 1);
  level = 0;
  Activate();
  ASSERT_NE(talker->tips, nullptr);
  EXPECT_EQ(talker->sayAndActions.size(), 2u);
  EXPECT_FALSE(talker->tips->ShakeActionTips.empty());
}

}  // namespace
}  // namespace varel::game
