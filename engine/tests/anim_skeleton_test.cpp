/*
 * Plays clips on a skeleton animation component frame by frame and checks the notifications, track
 * state and exceptions that result. The fixture gives an inactive object two short clips, "idle"
 * of 1 s and "wink" of 0.25 s, and its handlers append to one shared vector, so the order of
 * strings there is the order in which the component raised them. A plain driver step is a tenth of
 * a second, which is what the expected times are worked out from.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class SkeletonAnimationTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = GameObject::Create("Figure");
    // Inactive before the component is added, so the clips and handlers are in place before the
    // first enable, the moment a named starting animation begins.
    go->SetActive(false);
    anim = go->AddComponent<SkeletonAnimation>();
    anim->animations = {{"idle", 1.0f}, {"wink", 0.25f}};
    anim->started += [this](const SkeletonAnimation::TrackEntry& e) { events.push_back("start " + e.name); };
    anim->completed += [this](const SkeletonAnimation::TrackEntry& e) { events.push_back("end " + e.name); };
  }
  GameObject* go = nullptr;
  SkeletonAnimation* anim = nullptr;
  std::vector<std::string> events;
};

TEST_F(SkeletonAnimationTest, StartingAnimationPlaysFromTheFirstEnableAndLoopsEachPass) {
  anim->AnimationName("idle");
  anim->loop = true;
  EXPECT_EQ(anim->AnimationName(), "idle");
  // Naming a clip on an inactive object starts nothing yet.
  EXPECT_EQ(anim->GetCurrent(0), nullptr);
  go->SetActive(true);
  ASSERT_NE(anim->GetCurrent(0), nullptr);
  driver.Step(25);  // 2.5 s: two passes
  EXPECT_EQ(events, (std::vector<std::string>{"start idle", "end idle", "end idle"}));
  // 2.5 s less two passes of 1 s leaves 0.5; the tolerance takes up the rounding of 25 added float
  // steps.
  EXPECT_NEAR(anim->GetCurrent(0)->time, 0.5f, 1e-4f);
  // A later enable does not restart it.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(SkeletonAnimationTest, AOneShotCompletesOnceAndHoldsItsEndOnItsTrack) {
  go->SetActive(true);
  anim->SetAnimation(0, "idle", true);
  anim->SetAnimation(1, "wink", false);
  // 0.6 s: "wink" ends within the third frame, while "idle" is still in its first pass and so
  // gives no "end idle".
  driver.Step(6);
  EXPECT_EQ(events, (std::vector<std::string>{"start idle", "start wink", "end wink"}));
  EXPECT_TRUE(anim->GetCurrent(1)->complete);
  // The time is held at the clip's length, not at the 0.3 s of the frame that passed it.
  EXPECT_FLOAT_EQ(anim->GetCurrent(1)->time, 0.25f);
  EXPECT_FALSE(anim->GetCurrent(0)->complete);
  // Set again: from the start.
  anim->SetAnimation(1, "wink", false);
  EXPECT_FLOAT_EQ(anim->GetCurrent(1)->time, 0);
  EXPECT_FALSE(anim->GetCurrent(1)->complete);
  // Time scale 0 holds every track.
  Time::timeScale(0);
  driver.Step(10);
  EXPECT_FLOAT_EQ(anim->GetCurrent(1)->time, 0);
  Time::timeScale(1);
  anim->ClearTrack(1);
  EXPECT_EQ(anim->GetCurrent(1), nullptr);
}

TEST_F(SkeletonAnimationTest, NamedEventsFireOncePerPassWhenTheirSecondIsPassed) {
  anim->events = {{"idle", {{"step", 0.5f}}}, {"wink", {{"blink", 0.1f}, {"late", 0.3f}}}};
  anim->eventRaised += [this](const SkeletonAnimation::TrackEntry& e, const std::string& name) {
    events.push_back(e.name + ":" + name);
  };
  go->SetActive(true);
  anim->SetAnimation(0, "idle", true);
  anim->SetAnimation(1, "wink", false);
  // Drops the two "start" entries so that the lists below hold only what the steps raise.
  events.clear();
  // 0.2 s is past "blink" at 0.1 but short of "step" at 0.5.
  driver.Step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"wink:blink"}));
  // Now 1.7 s in all: "wink" ends at 0.25, then "idle" crosses 0.5, its end at 1.0, and 0.5 again
  // at 1.5.
  driver.Step(15);  // idle passes its half second twice; "late" lies past the one-shot's end
  EXPECT_EQ(events, (std::vector<std::string>{"wink:blink", "end wink", "idle:step", "end idle", "idle:step"}));
}

TEST_F(SkeletonAnimationTest, UnknownAnimationsAndNegativeTracksAreRefused) {
  go->SetActive(true);
  EXPECT_THROW(anim->SetAnimation(0, "dance", false), SkeletonAnimationError);
  EXPECT_THROW(anim->SetAnimation(-1, "idle", false), SkeletonAnimationError);
  // The refused calls leave the track empty rather than half set.
  EXPECT_EQ(anim->GetCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, ReadFromATemplate) {
  GameObject* made = templates::Build(nlohmann::json::parse(R"({"name": "Mascot", "components": [
      {"type": "SkeletonAnimation", "fields": {"animations": {"wink": 0.5}, "AnimationName": "wink"}}]})"),
                                      "mascot", scenes::GetActiveScene());
  auto* loaded = made->GetComponent<SkeletonAnimation>();
  ASSERT_NE(loaded, nullptr);
  // Building the template is enough to start the named clip on track 0; no call to SetAnimation is
  // needed.
  ASSERT_NE(loaded->GetCurrent(0), nullptr);
  EXPECT_EQ(loaded->AnimationName(), "wink");
  EXPECT_FLOAT_EQ(loaded->GetCurrent(0)->duration, 0.5f);
}

}  // namespace
