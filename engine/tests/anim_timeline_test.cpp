/*
 * Runs a timeline player against a one-second asset and checks its time, its state, the object its
 * activation track switches, and how often it raises stopped. The fixture's handler counts stops
 * in a shared counter and also checks that the player is already in the Stopped state when
 * handlers run. Frame steps are 0.125 s, which binary floating point holds exactly, so the sums
 * can be compared without a tolerance. The later tests cover building assets in code, loading them
 * from JSON, and players that come and go during a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class TimelineTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    asset = Object::New<TimelineAsset>();
    asset->duration(1);
    ActivationTrack track;
    track.name = "Arrow";
    // The path is taken from the player's own object downwards, so it leaves out "Tutorial", the
    // root that carries the player.
    track.binding = "Panel/Arrow";
    // Start and end in seconds, not start and length.
    track.clips = {{0.25, 0.5}};
    asset->AddActivationTrack(track);

    root = GameObject::Create("Tutorial");
    auto* panel = GameObject::Create("Panel");
    panel->transform()->SetParent(root->transform());
    arrow = GameObject::Create("Arrow");
    arrow->transform()->SetParent(panel->transform());
    // Starts inactive, so finding it active later shows that the track did it.
    arrow->SetActive(false);
    player = root->AddComponent<TimelinePlayer>();
    // Off, so that each test chooses when playback begins; the component sits on an active object.
    player->playOnAwake(false);
    player->asset(asset);
    player->stopped += [this](TimelinePlayer* p) {
      EXPECT_EQ(p, player);
      EXPECT_EQ(p->state(), TimelineState::Stopped);
      ++stops;
    };
  }

  TimelineAsset* asset = nullptr;
  GameObject* root = nullptr;
  GameObject* arrow = nullptr;
  TimelinePlayer* player = nullptr;
  int stops = 0;
};

TEST_F(TimelineTest, PlaysToItsEndThenStopsAndRaisesStoppedOnce) {
  player->Play();
  EXPECT_EQ(player->state(), TimelineState::Playing);
  driver.StepDelta(0.125f, 2);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
  EXPECT_TRUE(arrow->activeSelf());  // inside its clip [0.25, 0.5)
  // Time is 0.5 now, and the clip's end does not belong to the clip.
  driver.StepDelta(0.125f, 2);
  EXPECT_FALSE(arrow->activeSelf());
  // Seven frames make 0.875, still short of the end.
  driver.StepDelta(0.125f, 3);
  EXPECT_EQ(player->state(), TimelineState::Playing);
  EXPECT_EQ(stops, 0);
  driver.StepDelta(0.125f);  // reaches 1.0
  EXPECT_EQ(player->state(), TimelineState::Stopped);
  EXPECT_DOUBLE_EQ(player->time(), 0);
  // Frames after the end must not raise stopped again.
  driver.StepDelta(0.125f, 4);
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, WrapModesAtTheEnd) {
  struct Case {
    TimelineWrapMode mode;
    TimelineState state;
    double time;  // after 1.25 s
    int stops;
  };
  // The asset lasts 1 s and the cases run 1.25 s. None stops and rewinds to 0, Hold stays at 1
  // while still Playing, and Loop carries the excess over, 1.25 - 1 = 0.25. Only None raises
  // stopped.
  const Case cases[] = {
      {TimelineWrapMode::None, TimelineState::Stopped, 0, 1},
      {TimelineWrapMode::Hold, TimelineState::Playing, 1, 0},
      {TimelineWrapMode::Loop, TimelineState::Playing, 0.25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    stops = 0;
    // The Hold case leaves the player Playing, so this call raises stopped once before the Loop
    // case; the reset after it keeps that stop out of the next count.
    player->Stop();
    stops = 0;
    player->wrapMode(c.mode);
    player->Play();
    driver.StepDelta(0.125f, 10);
    EXPECT_EQ(player->state(), c.state);
    EXPECT_DOUBLE_EQ(player->time(), c.time);
    EXPECT_EQ(stops, c.stops);
  }
  // Looping reaches its clip again in the second pass.
  EXPECT_TRUE(arrow->activeSelf());
}

TEST_F(TimelineTest, StopRaisesStoppedOnlyWhenPlayingOrPaused) {
  // Nothing is playing, so the call must pass without a notification.
  player->Stop();
  EXPECT_EQ(stops, 0);
  player->Play();
  driver.StepDelta(0.125f, 3);
  player->Stop();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(player->state(), TimelineState::Stopped);
  EXPECT_DOUBLE_EQ(player->time(), 0);
  player->Play();
  // A paused player still counts as running: stopping it raises stopped just as from Playing.
  player->Pause();
  player->Stop();
  EXPECT_EQ(stops, 2);
}

TEST_F(TimelineTest, PauseHoldsTimeAndPlayOrResumeGoesOn) {
  player->Play();
  driver.StepDelta(0.125f, 2);
  player->Pause();
  // Half a second of frames passes without moving the time.
  driver.StepDelta(0.125f, 4);
  EXPECT_EQ(player->state(), TimelineState::Paused);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
  player->Resume();
  driver.StepDelta(0.125f);
  EXPECT_DOUBLE_EQ(player->time(), 0.375);
  player->Pause();
  // Play on a paused player goes on from 0.375 instead of starting over, so one more frame gives
  // 0.5.
  player->Play();
  driver.StepDelta(0.125f);
  EXPECT_DOUBLE_EQ(player->time(), 0.5);
}

TEST_F(TimelineTest, EvaluateAppliesTheTracksAtTheCurrentTimeWithoutAdvancing) {
  // The time can be set while stopped, and 0.3 lies inside the clip, so only the missing Evaluate
  // keeps the arrow inactive after the step.
  player->time(0.3);
  driver.StepDelta(0.125f);
  EXPECT_FALSE(arrow->activeSelf());  // stopped: nothing is applied by itself
  player->Evaluate();
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_DOUBLE_EQ(player->time(), 0.3);
  player->time(0.5);  // the clip's end is outside it
  player->Evaluate();
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(TimelineTest, PostPlaybackStateAppliesWhenPlaybackStops) {
  // One row per rule for the bound object once playback ends; startActive is its state before
  // Play.
  struct Case {
    ActivationPostPlayback post;
    bool startActive;
    bool afterStop;  // stopped while inside the clip
  };
  // Stopping happens inside the clip, with the arrow active. LeaveAsIs keeps that, Inactive and
  // Active force their state, and Revert returns to the state before Play, which is why it needs a
  // row for each starting state.
  const Case cases[] = {
      {ActivationPostPlayback::LeaveAsIs, false, true},
      {ActivationPostPlayback::Inactive, false, false},
      {ActivationPostPlayback::Active, false, true},
      {ActivationPostPlayback::Revert, false, false},
      {ActivationPostPlayback::Revert, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.post) << " from " << c.startActive);
    auto* a = Object::New<TimelineAsset>();
    a->duration(1);
    // The clip starts at 0, so a single frame to 0.125 lands inside it.
    a->AddActivationTrack({"Arrow", "Panel/Arrow", {{0, 0.5}}, c.post});
    player->asset(a);
    arrow->SetActive(c.startActive);
    player->Play();
    driver.StepDelta(0.125f);
    // Without the arrow active at this point, the check after Stop would say nothing about the
    // rule.
    ASSERT_TRUE(arrow->activeSelf());
    player->Stop();
    EXPECT_EQ(arrow->activeSelf(), c.afterStop);
  }
}

TEST_F(TimelineTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  auto* go = GameObject::Create("Intro");
  // Inactive until the asset and handler are set; playOnAwake is left alone here, so the test also
  // relies on it being on by default.
  go->SetActive(false);
  auto* p = go->AddComponent<TimelinePlayer>();
  p->asset(asset);
  int stopped = 0;
  p->stopped += [&](TimelinePlayer*) { ++stopped; };
  EXPECT_EQ(p->state(), TimelineState::Stopped);
  go->SetActive(true);
  EXPECT_EQ(p->state(), TimelineState::Playing);
  driver.StepDelta(0.125f, 2);
  // Disabling the object stops the player as Stop does, notification included.
  go->SetActive(false);
  EXPECT_EQ(p->state(), TimelineState::Stopped);
  EXPECT_EQ(stopped, 1);
}

TEST_F(TimelineTest, AStoppedHandlerMayHideThePlayersObject) {
  // An effect that hides itself when its timeline ends: the hide must not raise a second stop.
  player->stopped += [this](TimelinePlayer*) { root->SetActive(false); };
  // The state is Stopped before handlers run, so when the hide disables the player there is no
  // running playback left to stop, and the count stays at 1.
  player->Play();
  driver.StepDelta(0.125f, 10);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, UnscaledModeRunsWhileTimeIsFrozen) {
  Time::timeScale(0);
  player->Play();
  // With the time scale at 0 the default mode sees frames of no length, so the time stays at 0
  // although the player is playing.
  driver.StepDelta(0.125f, 2);
  EXPECT_DOUBLE_EQ(player->time(), 0);
  // The mode may change during playback; only the frames from here on count, 2 x 0.125 = 0.25.
  player->timeUpdateMode(TimelineUpdateMode::UnscaledGameTime);
  driver.StepDelta(0.125f, 2);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
}

// The rate scales the frame's time for clips, the end and the stop alike, and outlives a stop.
TEST_F(TimelineTest, SpeedScalesPlaybackUntilItsEnd) {
  player->speed(2);
  player->Play();
  // 0.125 x 2 = 0.25, the first moment of the clip; three more such frames reach 1.0.
  driver.StepDelta(0.125f);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
  EXPECT_TRUE(arrow->activeSelf());
  driver.StepDelta(0.125f, 3);  // 1.0: the end
  EXPECT_EQ(player->state(), TimelineState::Stopped);
  EXPECT_EQ(stops, 1);
  EXPECT_DOUBLE_EQ(player->speed(), 2);
  player->speed(0.5);
  player->Play();
  // Playback began again from 0, and 4 x 0.125 x 0.5 = 0.25.
  driver.StepDelta(0.125f, 4);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
  // Zero is a valid speed: it holds the time but leaves the player Playing, unlike Pause.
  player->speed(0);
  driver.StepDelta(0.125f, 4);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
  EXPECT_EQ(player->state(), TimelineState::Playing);
  // Negative, not-a-number and infinite speeds throw before anything is stored, so the speed set
  // above is still 0 afterwards.
  for (double bad : {-1.0, std::nan(""), double(INFINITY)}) EXPECT_THROW(player->speed(bad), TimelineError) << bad;
  EXPECT_DOUBLE_EQ(player->speed(), 0);
}

TEST_F(TimelineTest, PlayWithoutAnAssetIsLogged) {
  auto* p = GameObject::Create("Bare")->AddComponent<TimelinePlayer>();
  p->Play();
  EXPECT_EQ(p->state(), TimelineState::Stopped);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a timeline asset"));
  // Without an asset the length reads as 0 instead of failing.
  EXPECT_DOUBLE_EQ(p->duration(), 0);
}

TEST_F(TimelineTest, DurationCoversContentUnlessSet) {
  auto* a = Object::New<TimelineAsset>();
  // The clip ends at 2.5 and the last signal is at 3, so the later of the two gives the computed
  // duration.
  a->AddActivationTrack({"A", "x", {{0.5, 2.5}}, ActivationPostPlayback::LeaveAsIs});
  a->AddSignal({3, "OnEnd", {}});
  a->AddSignal({1, "OnMiddle", {}});
  EXPECT_DOUBLE_EQ(a->duration(), 3);
  ASSERT_EQ(a->signals().size(), 2u);
  // Signals are kept in time order: the one at 1 s comes first although it was added second.
  EXPECT_EQ(a->signals()[0].method, "OnMiddle");
  // A duration set by hand wins from now on, so the signal at 5 s does not stretch it.
  a->duration(2);
  a->AddSignal({5, "Late", {}});
  EXPECT_DOUBLE_EQ(a->duration(), 2);
}

TEST_F(TimelineTest, BadContentIsRefused) {
  auto* a = Object::New<TimelineAsset>();
  EXPECT_THROW(a->duration(-1), TimelineError);
  // Refused in turn: an empty binding, a clip that ends before it starts, a negative signal time
  // and an empty method name.
  EXPECT_THROW(a->AddActivationTrack({"A", "", {}, ActivationPostPlayback::LeaveAsIs}), TimelineError);
  EXPECT_THROW(a->AddActivationTrack({"A", "x", {{2, 1}}, ActivationPostPlayback::LeaveAsIs}), TimelineError);
  EXPECT_THROW(a->AddSignal({-1, "M", {}}), TimelineError);
  EXPECT_THROW(a->AddSignal({1, "", {}}), TimelineError);
}

TEST_F(TimelineTest, FileFormLoadsAndErrorsNameTheSource) {
  TimelineAsset* a = TimelineAsset::Load(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/anim/intro.timeline");
  // The asset takes its name from the file, without folder or extension.
  EXPECT_EQ(a->name(), "intro");
  EXPECT_DOUBLE_EQ(a->duration(), 2);
  ASSERT_EQ(a->activationTracks().size(), 1u);
  const ActivationTrack& t = a->activationTracks()[0];
  EXPECT_EQ(t.binding, "Panel/Arrow");
  EXPECT_EQ(t.postPlayback, ActivationPostPlayback::Inactive);
  ASSERT_EQ(t.clips.size(), 2u);
  EXPECT_DOUBLE_EQ(t.clips[1].start, 1.25);
  ASSERT_EQ(a->signals().size(), 2u);
  // any_cast needs the exact stored type and throws otherwise, so this fixes that a whole number
  // in the file arrives as int32_t.
  EXPECT_EQ(std::any_cast<int32_t>(a->signals()[0].arg), 1);
  EXPECT_EQ(std::any_cast<std::string>(a->signals()[1].arg), "done");

  // Broken syntax, text for a number, a clip with only a start, an unknown post-playback name, a
  // signal without a method, and an argument that is an array.
  const char* bad[] = {
      "{",
      R"({"duration": "long"})",
      R"({"activationTracks": [{"binding": "a", "clips": [{"start": 1}]}]})",
      R"({"activationTracks": [{"binding": "a", "postPlayback": "Sometimes"}]})",
      R"({"signals": [{"time": 1}]})",
      R"({"signals": [{"time": 1, "method": "M", "arg": [1]}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    try {
      // The second argument is only a label for messages; no such file is opened. The error must
      // carry it so that a bad file can be found.
      TimelineAsset::FromJson(text, "cut.timeline");
      ADD_FAILURE() << "accepted";
    } catch (const TimelineError& e) {
      EXPECT_NE(std::string(e.what()).find("cut.timeline"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(TimelineAsset::Load("/nonexistent/x.timeline"), TimelineError);
}

TEST_F(TimelineTest, PlayersDestroyedOrAddedDuringAFrameAreSkippedUntilTheNext) {
  auto* plain = Object::New<TimelineAsset>();
  plain->duration(5);
  // Each player is set up while inactive, because enabling it starts playback at once and the
  // asset has to be there by then.
  auto makePlayer = [&](const char* name) {
    auto* go = GameObject::Create(name);
    go->SetActive(false);
    auto* p = go->AddComponent<TimelinePlayer>();
    p->asset(plain);
    go->SetActive(true);  // plays on awake
    return p;
  };
  TimelinePlayer* later = makePlayer("Later");
  TimelinePlayer* added = nullptr;
  // Changes the set of players in the middle of a frame's update: one is destroyed and another is
  // created and starts playing.
  player->stopped += [&](TimelinePlayer*) {
    Object::DestroyImmediate(later->gameObject());
    added = makePlayer("Added");
  };
  player->Play();
  driver.StepDelta(0.125f, 8);  // the eighth frame ends the player's timeline
  ASSERT_NE(added, nullptr);
  // The new player is already playing, but the frame that created it does not advance it; its
  // first 0.125 comes with the next one.
  EXPECT_DOUBLE_EQ(added->time(), 0);
  driver.StepDelta(0.125f);
  EXPECT_DOUBLE_EQ(added->time(), 0.125);
}

}  // namespace
