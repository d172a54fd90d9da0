// The card effect scene from its template: the timelines' events by CG count, skip mode, Kill against late
// calls, events without a card, and the dial.
#include "game/gacha/gacha_effect_controller.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/input/input_driver.h"
#include "engine/object/transform.h"
#include "game/gacha/gacha_timeline.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Runs the real effect prefab and writes the scene's requests into one list of strings, so a test
// can compare their order as well as their number.
class GachaEffectTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/Gacha/GachaEffect");
    ASSERT_NE(prefab, nullptr);
    scene = engine::Instantiate(prefab);
    fx = scene->GetComponent<GachaEffectController>();
    ASSERT_NE(fx, nullptr);
  }
  // The step callbacks, again after each Kill.
  void Install() {
    // The scene passes in its own continuation and goes on when that is called. Calling it at once
    // lets the cards follow the dial without a wait, while the counter tells how often the dial
    // completed.
    fx->startCallBack = [this](CallBack<> start) {
      ++starts;
      start();
    };
    fx->setCardRequest = [this] { events.push_back("card"); };
    fx->setCGRequest = [this](int i) { events.push_back("cg" + std::to_string(i)); };
    fx->cardFinishCallBack = [this] { events.push_back("finish"); };
    fx->totalFinishCallBack = [this] { events.push_back("total"); };
  }
  // The callbacks and the queue are set before the scene is activated, so anything that runs on
  // enabling already finds them. After a Kill the scene is inactive, so calling this again enables
  // it afresh.
  void Show(std::vector<GachaCardEntry> cards) {
    Install();
    fx->cardQueue = std::move(cards);
    scene->SetActive(true);
    driver.Step();
  }
  bool CardShown() const { return fx->card->gameObject()->activeSelf(); }

  engine::GameObject* scene = nullptr;
  GachaEffectController* fx = nullptr;
  int starts = 0;
  std::vector<std::string> events;  // what the scene asked of the running step
};

TEST_F(GachaEffectTest, CardsEndByTheirCGCountAndTheLastHidesTheScene) {
  // One card without CG pictures ends at EndShowCard_A; one with two shows picture 0 unflipped, flips to
  // picture 1 and ends at the EndShowCard_B after it.
  Show({{0, false, 1}, {2, false, 2}});
  EXPECT_FALSE(CardShown()) << "the card waits for the dial";
  fx->Finish();
  EXPECT_EQ(starts, 1);
  // The wait has a limit, so a timeline that never reaches its last event fails the test instead
  // of hanging it.
  ASSERT_TRUE(driver.StepUntil([&] { return !scene->activeSelf(); }, 400));
  // The first card gives "card" and "finish". The second gives "card", its two pictures in order,
  // and then "total" ahead of its own "finish", because it is the last in the queue.
  const std::vector<std::string> want{"card", "finish", "card", "cg0", "cg1", "total", "finish"};
  EXPECT_EQ(events, want);
  EXPECT_TRUE(fx->cardQueue.empty());
  EXPECT_EQ(fx->cgIndex, 0);
}

TEST_F(GachaEffectTest, ACardEndWaitsHalfASecondOutOfSkipModeAndNoneInIt) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip mode" : "normal");
    events.clear();
    // The first field of an entry is its number of CG pictures, and true in the second marks a
    // card that is not new. Two cards are queued so that the end of the first leads to another
    // card and not to the end of the scene.
    Show({{0, true, 1}, {0, true, 2}});
    fx->isSkipMode = skip;
    fx->HandleEvent(GachaEvent::BeginShowCard);
    EXPECT_DOUBLE_EQ(fx->cardTimeline()->time(), 0) << "the first card always plays from the start";
    fx->HandleEvent(GachaEvent::EndShowCard_A);
    EXPECT_EQ(fx->cardTimeline()->state(), engine::TimelineState::Paused);
    // Counts the frames until the end is reported: five frames of 0.1 seconds make the half second
    // of normal mode. Skip mode still takes one frame, as the report does not come from within
    // HandleEvent. The cap of 20 ends the loop if no report comes.
    int frames = 0;
    while (events.empty() && frames < 20) {
      driver.Step();
      ++frames;
    }
    ASSERT_EQ(events, std::vector<std::string>{"finish"});
    EXPECT_EQ(frames, skip ? 1 : 5) << "frames of 0.1 seconds before the next card";
    // The next card is not new: in skip mode it starts late and its light cube goes.
    EXPECT_NEAR(fx->cardTimeline()->time(), skip ? GachaEffectController::kSkipStart : 0, 0.11);
    // Switched on by hand first, so that the check below depends on the event alone and not on
    // what the timeline did to the cube before.
    fx->ligntCube->SetActive(true);
    fx->HandleEvent(GachaEvent::UpdateDeactiveLightCube);
    EXPECT_EQ(fx->ligntCube->activeSelf(), !skip);
    // Ends the running card before the next mode is tried, so that no pending call of this round
    // lands in the next round's events.
    fx->Kill();
  }
}

TEST_F(GachaEffectTest, ANewCardPlaysInFullInSkipMode) {
  Show({{0, true, 1}, {0, false, 2}});
  fx->isSkipMode = true;
  fx->HandleEvent(GachaEvent::BeginShowCard);
  // Goes straight to the second card, without the end event and its wait. That card is new, so its
  // timeline must stand at 0 and not at kSkipStart even though skip mode is on.
  fx->GoNextCard();
  EXPECT_DOUBLE_EQ(fx->cardTimeline()->time(), 0);
}

TEST_F(GachaEffectTest, KillCancelsTheCardCallStillPending) {
  Show({{0, false, 1}, {0, false, 2}});
  fx->HandleEvent(GachaEvent::BeginShowCard);
  // Outside skip mode this leaves a call due in half a second. The full second stepped after Kill
  // would be long enough for it to show up in events.
  fx->HandleEvent(GachaEvent::EndShowCard_A);
  fx->Kill();
  driver.StepSeconds(1);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(scene->activeSelf());
  EXPECT_EQ(fx->cardTimeline()->state(), engine::TimelineState::Stopped);
  EXPECT_EQ(fx->sceneTimeline()->state(), engine::TimelineState::Stopped);
  EXPECT_TRUE(fx->cardQueue.empty());
}

TEST_F(GachaEffectTest, EventsWithoutACardDoNothing) {
  // With an empty queue there is no current card, so neither the events nor the direct calls may
  // report anything. The scene also has to stay active, since no last card has ended.
  Show({});
  for (auto e : {GachaEvent::BeginShowCard, GachaEvent::BeginSetCard, GachaEvent::BeginSetCG,
                 GachaEvent::UpdateDeactiveLightCube, GachaEvent::EndShowCard_A, GachaEvent::EndShowCard_B})
    fx->HandleEvent(e);
  fx->GoNextCard();
  fx->GoNextCG();
  driver.StepSeconds(1);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(CardShown());
  EXPECT_TRUE(scene->activeSelf());
}

TEST_F(GachaEffectTest, ShowingTheSceneAgainResetsTheDial) {
  Show({{0, false, 1}});
  // The fragments, the drag flag and the picture index are all moved away from their starting
  // values first, so the checks below can hold only if enabling the scene restores them.
  fx->HandleEvent(GachaEvent::BeginDeactiveFrags);
  fx->waitingForDrag = false;
  fx->cgIndex = 2;
  scene->SetActive(false);
  scene->SetActive(true);
  EXPECT_TRUE(fx->waitingForDrag);
  EXPECT_TRUE(fx->fragment->activeSelf());
  EXPECT_TRUE(fx->pointer->parent()->gameObject()->activeSelf());
  EXPECT_EQ(fx->cgIndex, 0);
}

// The dial: the needle rests at 36 degrees; angles run from the left direction.
class GachaDialTest : public GachaEffectTest {
 protected:
  void SetUp() override {
    GachaEffectTest::SetUp();
    Show({{0, false, 1}});
    // MaxDistance is a squared distance; its root is the dial's radius in the units that At works
    // with.
    radius = std::sqrt(fx->MaxDistance);
    ASSERT_GT(radius, 0);
  }
  // Angle 0 lies to the left of rootPos and 90 lies on the side of smaller y. The share is a
  // fraction of the radius: 0.8 keeps the finger on the dial, while 2 puts it well outside.
  engine::Vector2 At(float degrees, float share = 0.8f) const {
    const float a = degrees * static_cast<float>(M_PI) / 180.f;
    return {fx->rootPos.x - std::cos(a) * radius * share, fx->rootPos.y - std::sin(a) * radius * share};
  }
  // Grabs the needle and turns it through the angles given, a frame each.
  void Turn(std::vector<float> angles) {
    // The press has to be at 36 degrees, where the needle rests, because a touch elsewhere does
    // not grab it.
    input.Press(At(36), 0);
    driver.Step();
    for (float a : angles) {
      input.MoveTo(At(a));
      driver.Step();
    }
  }
  engine::InputDriver input{driver};
  float radius = 0;
};

TEST_F(GachaDialTest, AFullTurnIntoTheEndRangeCompletesAtOnce) {
  std::vector<float> turn;
  // Gives 60, 85 and so on up to 335. The steps stay small, so each frame reads as a move forward,
  // and the last one stops just short of the full turn.
  for (float a = 60; a < 360; a += 25) turn.push_back(a);
  Turn(turn);
  EXPECT_EQ(starts, 0);
  EXPECT_NEAR(fx->NeedleAngle(), turn.back(), 0.1) << "the needle follows the finger";
  // From 335 to 10 the finger passes zero and enters the end range. The turn completes in that
  // same frame with the finger still down, so the release afterwards must not count a second
  // start.
  input.MoveTo(At(10));
  driver.Step();
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(fx->NeedleAngle(), 36, 0.1);
  EXPECT_FALSE(fx->waitingForDrag);
  input.Release();
  driver.StepSeconds(1);
  EXPECT_EQ(starts, 1);
}

TEST_F(GachaDialTest, ReleasesPastAHundredAndTwentyDegreesFinishTheTurnOthersGoBack) {
  struct Case {
    float to;
    bool outside;  // the finger leaves the dial instead of lifting
    bool finishes;
  };
  // 200 degrees is past the limit of 120 and finishes, whether the finger lifts or slides off; 90
  // is short of it and goes back.
  for (Case c : {Case{200, false, true}, Case{200, true, true}, Case{90, false, false}}) {
    SCOPED_TRACE(c.to);
    fx->sceneTimeline()->Stop();  // the last case's turn started it
    scene->SetActive(false);
    scene->SetActive(true);
    // Puts the needle back at rest, since the case before may have left it elsewhere and Turn
    // presses at 36.
    fx->pointer->localEulerAngles({0, 0, 36});
    starts = 0;
    Turn({60, c.to});
    if (c.outside) {
      input.MoveTo(At(c.to, 2));
    } else {
      input.Release();
    }
    driver.Step();
    EXPECT_EQ(starts, 0) << "the needle turns on by itself first";
    // Gives the needle time to finish its own movement, after which the start is either counted or
    // ruled out.
    driver.StepSeconds(0.6f);
    EXPECT_EQ(starts, c.finishes ? 1 : 0);
    if (!c.finishes) {
      EXPECT_NEAR(fx->NeedleAngle(), 36, 0.5) << "back at rest";
    }
    // In this case the finger is still down outside the dial; it has to lift before the next case
    // can press again.
    if (c.outside) input.Release();
    driver.Step();
  }
}

TEST_F(GachaDialTest, ATouchAwayFromTheNeedleDoesNotGrabIt) {
  input.Press(At(180), 0);
  driver.Step();
  input.MoveTo(At(200));
  driver.Step();
  EXPECT_FALSE(fx->draging);
  EXPECT_NEAR(fx->NeedleAngle(), 36, 0.1);
  input.Release();
  driver.Step();
  EXPECT_EQ(starts, 0);
}

class GachaTimelineFile : public testing::GameTest {};

TEST_F(GachaTimelineFile, ClipsThatNameNoEventOrTypeAreLeftOut) {
  // Of the five clips only the first is kept. The others have an unknown event, an unknown type,
  // an end before the start, and a start that is text instead of a number.
  std::vector<GachaTLAsset> clips;
  auto* timeline = GachaTimeline::Parse(R"({"duration": 2, "gachaClips": [
      {"start": 0, "end": 1, "event": "BeginSetCard", "type": "OnBegin"},
      {"start": 0, "end": 1, "event": "Nope", "type": "OnBegin"},
      {"start": 0, "end": 1, "event": "BeginSetCG", "type": "Sometimes"},
      {"start": 1, "end": 0.5, "event": "BeginSetCG", "type": "OnEnd"},
      {"start": "x", "end": 1, "event": "BeginSetCG", "type": "OnEnd"}]})",
                                        "test", clips);
  ASSERT_NE(timeline, nullptr);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].gachaEvent, GachaEvent::BeginSetCard);
  EXPECT_EQ(timeline->signals().size(), 2u) << "its start and its end";
  engine::Object::Destroy(timeline);
}

TEST_F(GachaTimelineFile, AnEndClipSendsOnlyAfterItPlayedAndOnce) {
  GachaTLBehaviour b;
  b.eventType = GachaEventType::OnEnd;
  // A pause can arrive before the clip has played and must leave isPlaying false. Play sets the
  // flag and the next pause clears it, so a further pause finds nothing left to end.
  b.OnBehaviourPause();
  EXPECT_FALSE(b.isPlaying);
  b.OnBehaviourPlay();
  EXPECT_TRUE(b.isPlaying);
  b.OnBehaviourPause();
  EXPECT_FALSE(b.isPlaying);
}

}  // namespace
}  // namespace varel::game
