/*
 * Loads animator controllers, timelines and a prefab by name and checks that loads of one asset
 * share one object. The fixture points the resource root at its own directory after the base
 * setup, so short names such as "hero" resolve there. The last test copies the prefab and steps
 * frames until both its timeline and its animator have run 2 s.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/templates/template.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class AnimAssetsTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/anim");
  }
};

TEST_F(AnimAssetsTest, ControllersAndTimelinesLoadAsResources) {
  auto* c = resources::Load<AnimatorController>("hero");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name(), "hero");
  EXPECT_EQ(c->FindLayer("Face"), 1);
  EXPECT_EQ(resources::Load<AnimatorController>("hero"), c);
  auto* t = resources::Load<TimelineAsset>("intro");
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->duration(), 2);
  // The typed load and the load by file name and type name must meet in the same object, so
  // pointers are compared.
  EXPECT_EQ(resources::LoadByTypeName("intro.timeline", "TimelineAsset"), t);
  EXPECT_EQ(resources::Load<AnimatorController>("nothing"), nullptr);
}

TEST_F(AnimAssetsTest, ABadControllerFileIsLoggedAndLoadsNull) {
  EXPECT_EQ(resources::Load<AnimatorController>("broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "length must be a positive")) << log.Entries().size();
}

TEST_F(AnimAssetsTest, APrefabNamesItsAnimationAssetsAndCopiesPlayThem) {
  auto* prefab = resources::Load<GameObject>("effect");
  ASSERT_NE(prefab, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().text);
  GameObject* go = Instantiate(prefab);
  auto* a = go->GetComponent<Animator>();
  // Pointer equality shows that the copy refers to the shared controller and does not carry a
  // clone of it.
  ASSERT_EQ(a->controller(), resources::Load<AnimatorController>("hero"));
  auto* p = go->GetComponent<TimelinePlayer>();
  ASSERT_EQ(p->asset(), resources::Load<TimelineAsset>("intro"));

  GameObject* arrow = go->transform()->Find("Panel/Arrow")->gameObject();
  p->Play();
  EXPECT_TRUE(arrow->activeSelf());  // its first clip starts at 0
  driver.StepDelta(0.25f, 8);        // to the end at 2 s
  EXPECT_EQ(p->state(), TimelineState::Stopped);
  EXPECT_FALSE(arrow->activeSelf());  // post-playback Inactive
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
  // Finished passes stay in normalizedTime: at the end of the first pass it reads 1, not 0.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);  // 2 s of a 2 s loop
}

}  // namespace
