/*
 * Drives the curve-based UI effects frame by frame and checks where each one stands and which
 * callbacks have run. A test sets a curve, starts the effect between two values and steps the
 * driver, whose frames last 0.1 s, so a frame count gives the time on the curve directly. The
 * effects differ in how they end, in what a restart keeps and in when their events fire, and the
 * tests pin down those differences. Checks made on a given frame therefore depend on the frame
 * length.
 */
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_angel_effect.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/ui_rotate_effect.h"
#include "ui/widgets/ui_scale_effect.h"
#include "ui/widgets/ui_shader_effect.h"

using varel::game::CallBack;

namespace {

class CurveEffectsTest : public varel::testing::GameTest {
 protected:
  engine::GameObject* Ui(const char* name) {
    return engine::GameObject::Create(name, true);
  }
};

TEST_F(CurveEffectsTest, PositionFollowsTheCurveAndFiresItsEventsOncePerReset) {
  auto* go = Ui("Pos");
  auto* fx = go->AddComponent<UIPositionEffect>();
  fx->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // The delay ends between frames: 0.2 s is still inside it, 0.3 s is past it.
  fx->delayTime = 0.25f;
  std::vector<std::string> seen;
  fx->StartEvent.AddListener(CallBack<>([&] { seen.push_back("start"); }));
  fx->DelayOverEvent.AddListener(CallBack<>([&] { seen.push_back("delay"); }));
  fx->EndEvent.AddListener(CallBack<>([&] { seen.push_back("endEvent"); }));
  int ends = 0, indexed = -1;
  // The last argument is handed to the int callback at the end, so 7 must come back in indexed.
  fx->StartEffect({0, 0, 0}, {100, 0, 0}, CallBack<>([&] { ++ends; }), CallBack<int>([&](int i) { indexed = i; }), 7);
  driver.Step(2);  // the start event fires while the delay runs
  EXPECT_EQ(seen, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(go->rectTransform()->anchoredPosition().x, 0);
  driver.Step(1);  // delay over at 0.3: first animating frame
  // The frame that ends the delay already moves the element by one full frame, 0.1 of the way to
  // 100.
  EXPECT_NEAR(go->rectTransform()->anchoredPosition().x, 10, 1e-3);
  // Twenty frames run well past the one-second curve, which shows that the end callbacks do not
  // repeat.
  driver.Step(20);
  EXPECT_FLOAT_EQ(go->rectTransform()->anchoredPosition().x, 100);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(indexed, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "delay", "endEvent"}));

  // A restart without reset fires no event again and the int callback must be given again.
  indexed = -1;
  fx->StartEffect({0, 0, 0}, {100, 0, 0}, CallBack<>{}, 0);
  driver.Step(30);
  // Still the three events of the first run: they stay spent until a reset.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(indexed, -1);

  // With AutoReset the parameterless start resets first: back at the start, the events fire again.
  fx->AutoReset = true;
  fx->StartEffect();
  EXPECT_FLOAT_EQ(go->rectTransform()->anchoredPosition().x, 0);
  driver.Step(30);
  // Three events from the first run and three after the reset.
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(CurveEffectsTest, PositionEndsAtOnceWhenStartIsEndAndHoldsOnOvershootingCurves) {
  auto* go = Ui("Pos");
  auto* fx = go->AddComponent<UIPositionEffect>();
  // The curve peaks at twice the distance halfway through, to drive the position beyond its end.
  fx->curve = engine::AnimationCurve({{0, 0}, {0.5f, 2}, {1, 1}});
  int ends = 0;
  fx->StartEffect({5, 5, 0}, {5, 5, 0}, CallBack<>([&] { ++ends; }), 0);
  // There is no way to go, so one frame ends the effect and the curve's second is not waited out.
  driver.Step(1);
  EXPECT_EQ(ends, 1);
  fx->StartEffect({0, 0, 0}, {10, 0, 0}, CallBack<>{}, 0);
  // The effect now follows the scaled clock, so a time scale of 0 must stop it.
  fx->unscaleDeltaTime = false;
  engine::Time::timeScale(0);  // scaled progress: frozen
  driver.Step(5);
  EXPECT_FLOAT_EQ(go->rectTransform()->anchoredPosition().x, 0);
  engine::Time::timeScale(1);
  driver.Step(5);  // curve time 0.5 is value 2: held at the end, and that ends it
  EXPECT_FLOAT_EQ(go->rectTransform()->anchoredPosition().x, 10);
  // Only half of the curve has been played, so it was passing the end value, not running out of
  // time, that stopped the effect.
  EXPECT_FALSE(fx->isStartEffect);
}

TEST_F(CurveEffectsTest, AlphaAndCanvasGroupFadeToTheirEndAndKeepOrReplaceCallbacks) {
  auto* a = Ui("A");
  auto* image = a->AddComponent<engine::Image>();
  auto* alpha = a->AddComponent<UIAlphaEffect>();
  alpha->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // At rate 2 a frame covers 0.2 of the curve: two frames bring alpha from 1 to 0.6, three more
  // bring it to 0.
  alpha->rate = 2;
  int alphaEnds = 0;
  alpha->StartEffect(1, 0, CallBack<>([&] { ++alphaEnds; }));
  EXPECT_FLOAT_EQ(image->color().a, 1);
  driver.Step(2);
  EXPECT_NEAR(image->color().a, 0.6f, 1e-4);
  driver.Step(3);
  EXPECT_NEAR(image->color().a, 0, 1e-4);
  EXPECT_EQ(alphaEnds, 1);
  alpha->StartEffect();  // replaces the callback with none
  driver.Step(10);
  EXPECT_EQ(alphaEnds, 1);

  auto* g = Ui("G");
  auto* group = g->AddComponent<engine::CanvasGroup>();
  auto* fade = g->AddComponent<UICanveGroupEffect>();
  fade->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  int groupEnds = 0;
  fade->StartEffect(0, 1, CallBack<>([&] { ++groupEnds; }));
  // Ten frames make up the curve's second; the eleventh allows for rounding in the summed frame
  // times.
  driver.Step(11);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_EQ(groupEnds, 1);
  // The opposite of the alpha effect above, whose start without arguments drops the callback.
  fade->StartEffect();  // keeps the callback: it runs again
  driver.Step(11);
  EXPECT_EQ(groupEnds, 2);
}

TEST_F(CurveEffectsTest, ScaleShiftsItsElementOnceAndEndsOnTheLastKey) {
  auto* go = Ui("S");
  auto* rt = go->rectTransform();
  rt->sizeDelta({200, 100});
  auto* fx = go->AddComponent<UIScaleEffect>();
  fx->type = ScaleEffectType::LeftToRight;
  // The last key is at 0.5 s, so the effect must end after five frames and not after a full
  // second.
  fx->curve = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
  int ends = 0, updates = 0;
  fx->StartEffect({0, 0, 0}, {1, 1, 1}, CallBack<>([&] { ++ends; }));
  fx->update = CallBack<>([&] { ++updates; });
  // Starting has already moved the pivot to the top left corner and shifted the element. This
  // position is kept as the reference for the restarts below.
  const engine::Vector3 shifted = rt->localPosition();
  EXPECT_EQ(rt->pivot(), (engine::Vector2{0, 1}));
  driver.Step(5);
  EXPECT_EQ(ends, 1);
  // One update for each frame, the ending frame included.
  EXPECT_EQ(updates, 5);
  EXPECT_FLOAT_EQ(rt->localScale().x, 1);
  // Restarts and re-enables leave the element where the first start put it.
  fx->StartEffect(CallBack<>{});
  go->SetActive(false);
  go->SetActive(true);
  // A shift made on each start or enable would add up and carry the element further away each
  // time.
  EXPECT_EQ(rt->localPosition(), shifted);
}

TEST_F(CurveEffectsTest, AngleSwingsForEverAndRotationEndsAtItsLastKey) {
  auto* go = Ui("R");
  auto* angle = go->AddComponent<UIAngelEffect>();
  angle->direction = UIAngelEffect::Direction::Forward;
  angle->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // The curve runs back and forth without a last moment. After 0.5 s it stands at 0.5, or 45
  // degrees; after 1.5 s it has turned at 1 and is back at 0.5.
  angle->curve.postWrapMode(engine::WrapMode::PingPong);
  int ends = 0;
  angle->StartEffect(0, 90, CallBack<>([&] { ++ends; }));
  driver.Step(5);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 45, 1e-2);
  driver.Step(10);  // back down: a ping-pong swing, no end
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 45, 1e-2);
  EXPECT_EQ(ends, 0);
  // Both effects turn the same transform, so the endless swing must be gone before the next one
  // starts.
  engine::Object::DestroyImmediate(angle);

  auto* spin = go->AddComponent<UIRotateEffect>();
  spin->Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  spin->EndRotation = {0, 0, 60};
  spin->DelayTime = 0.2f;
  std::vector<std::string> seen;
  spin->StartEffect(CallBack<>([&] { seen.push_back("start"); }), CallBack<>([&] { seen.push_back("end"); }));
  driver.Step(1);
  // The start callback comes on the first frame, while the 0.2 s delay is still running.
  EXPECT_EQ(seen, std::vector<std::string>{"start"});
  // Thirteen frames in all, 1.3 s, cover the 0.2 s delay and the one-second curve.
  driver.Step(12);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "end"}));
  EXPECT_NEAR(go->transform()->rotation().eulerAngles().z, 60, 1e-2);
}

// The clip approaches its end by the curve's value at the frame length each frame (0.5 at 0.1 s frames):
// the callback comes once within 0.1, the effect stops within 0.01.
TEST_F(CurveEffectsTest, ShaderClipHalvesTheRestEachFrameCallsBackWithinATenthAndStops) {
  auto* go = Ui("Clip");
  auto* image = go->AddComponent<engine::RawImage>();
  image->material(engine::Material::Create("UI/Clip"));
  auto* fx = go->AddComponent<UIShaderEffect>();
  fx->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 5);  // 0.5 at t = 0.1
  fx->rawImage = image;
  int ends = 0;
  fx->StartEffect(0, 1, CallBack<>([&] { ++ends; }));
  // The start value is written to the material at once, before the first frame.
  EXPECT_FLOAT_EQ(image->material()->GetFloat("_Clip"), 0);
  // The rest to go is 0.5, 0.25, 0.125, then 0.0625 on frame 4, the first below 0.1, where the
  // callback comes. On frame 7 it is about 0.0078, below 0.01, so the effect stops there and frame
  // 8 repeats the value without ever reaching 1.
  const std::vector<float> clips = {0.5f, 0.75f, 0.875f, 0.9375f, 0.96875f, 0.984375f, 0.9921875f, 0.9921875f};
  const std::vector<int> endsSeen = {0, 0, 0, 1, 1, 1, 1, 1};
  for (size_t f = 0; f < clips.size(); ++f) {
    driver.Step(1);
    EXPECT_NEAR(image->material()->GetFloat("_Clip"), clips[f], 1e-4) << "frame " << f + 1;
    EXPECT_EQ(ends, endsSeen[f]) << "frame " << f + 1;
  }
  EXPECT_FALSE(fx->isStart);
}

}  // namespace
