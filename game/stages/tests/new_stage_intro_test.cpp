// The new-chapter introduction on a manual clock: the chapter's picture part, the blocked touches, the
// time scale while it plays and the callback after its game seconds.
#include "game/stages/maps/new_stage_intro.h"

#include "core/timer_manager.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/anim/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/login_services_support.h"

namespace varel::game::ui {
namespace {

// Builds only what the introduction needs: a plain object for the map, a blocker under it and the
// component itself, with no map view around them. A test picks a chapter with SetStage, which must
// leave a timeline behind, and then either inspects the chosen parts or starts PlayAni and moves
// the clock through the driver. The time scale lives in the TimerManager singleton, so it is read
// there and not from the component.
class NewStageIntroTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    TimerManager::Create(true);
    auto* map = engine::GameObject::Create("StageMapView");
    blocker = engine::GameObject::Create("Blocker");
    blocker->transform()->SetParent(map->transform());
    // Starts inactive, so finding it active after PlayAni can only be the introduction's doing.
    blocker->SetActive(false);
    intro = map->AddComponent<NewStageIntro>();
    intro->raycastBlocker = engine::Ref<engine::GameObject>(blocker);
  }
  engine::GameObject* blocker = nullptr;
  NewStageIntro* intro = nullptr;
};

TEST_F(NewStageIntroTest, OnlyTheChaptersOwnPartShows) {
  intro->SetStage(5);
  ASSERT_TRUE(intro->timeline);
  engine::Transform* content = intro->timeline->transform()->Find("Content");
  ASSERT_NE(content, nullptr);
  for (int i = 0; i < content->childCount(); ++i) {
    const bool last = i + 1 == content->childCount();
    // For chapter 5 the visible children are number 3, which is 5 - 2, and the last one, which
    // stays on beside it.
    EXPECT_EQ(content->GetChild(i)->gameObject()->activeSelf(), last || i == 3) << i;
  }
  EXPECT_FALSE(intro->timeline->gameObject()->activeSelf()) << "hidden until it plays";
}

TEST_F(NewStageIntroTest, ItPlaysItsGameSecondsAtOnePointThreeThenCallsBackAndRestores) {
  intro->SetStage(2);
  // The first callback adds 1 and the refused one would add 10, so a final 1 proves one call of
  // the first; 10 or 11 would show that the second got through.
  int done = 0;
  intro->PlayAni(CallBack<>([&] { ++done; }));
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_FLOAT_EQ(TimerManager::gi()->TimeScale(), 1.3f);
  EXPECT_TRUE(intro->timeline->gameObject()->activeSelf());
  intro->PlayAni(CallBack<>([&] { done += 10; }));  // a second start while it plays is refused
  // The two steps bracket the end: at 1.3, 7.5 s are 9.75 game seconds, just short of 10, and 8 s
  // are 10.4.
  driver.StepSeconds(7.5f);
  EXPECT_EQ(done, 0) << "10 game seconds last about 7.7";
  driver.StepSeconds(0.5f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_FLOAT_EQ(TimerManager::gi()->TimeScale(), 1.0f);
  EXPECT_FALSE(intro->timeline->gameObject()->activeSelf());
  EXPECT_FALSE(intro->playing());
}

TEST_F(NewStageIntroTest, EveryShippedChapterEnteredAsANewOneShowsItsNumberPicture) {
  const auto table = varel::testing::SampleConfigTable("ChapterInfo");
  // The chapters come from the config table, so a row added without its picture fails here.
  for (const auto& row : table.at("ChapterInfo")) {
    const int chapter = row.at("Id").get<int>();
    if (chapter == 1) continue;  // where the story starts, never a next chapter
    intro->SetStage(chapter);
    ASSERT_TRUE(intro->timeline);
    // The number and its glow keep their texture under different property names, so setting one
    // does not set the other.
    for (const auto& [path, property] : {std::pair{"章节/持续/UI_数字（程序控制替换）", "_MainTex"},
                                         std::pair{"章节/闪烁/UI_数字Glow（程序控制替换）", "_Texture"}}) {
      engine::Transform* part = intro->timeline->transform()->Find(path);
      ASSERT_NE(part, nullptr) << path;
      engine::Material* material = part->gameObject()->GetComponent<engine::ParticleSystemRenderer>()->material();
      ASSERT_NE(material, nullptr) << path;
      engine::Texture2D* picture = material->GetTexture(property);
      ASSERT_NE(picture, nullptr) << "chapter " << chapter << " at " << path;
      // One component serves all the chapters in turn, so a picture left from the previous
      // SetStage fails this name check.
      EXPECT_EQ(picture->name(), std::to_string(chapter));
    }
  }
}

}  // namespace
}  // namespace varel::game::ui
