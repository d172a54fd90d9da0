/*
 * Queues both notices on a single tween sequence when the first frame comes, and leaves the scene
 * from that sequence's completion callback, so the login scene waits until the whole timeline has
 * played.
 */
#include "app/splash/splash.h"

#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/tween/fade.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "frame/scene/scene_transition.h"

namespace varel::game {
namespace {

engine::TweenRef FadeText(engine::Text* text, float to, float duration) {
  return engine::DoFade(text, to, duration);
}

void AppendNotice(engine::Sequence& sequence, engine::Text* text) {
  if (!text) {
    sequence.AppendInterval(2.0f);  // keeps the timing when a notice is missing
    return;
  }
  // The middle fade goes from 1 to 1, which holds the text; 0.4 + 1.2 + 0.4 adds up to the 2.0 of
  // the branch above.
  sequence.Append(FadeText(text, 1, 0.4f)).Append(FadeText(text, 1, 1.2f)).Append(FadeText(text, 0, 0.4f));
}

}  // namespace

void Splash::OnFirstFrame() {
  engine::SequenceRef sequence = engine::Tweens::NewSequence();
  AppendNotice(*sequence, trueWords.get());
  AppendNotice(*sequence, sixteenWords.get());
  sequence->OnComplete(engine::TweenCallback([] { engine::scenes::LoadScene(SceneMgr::LOGIN, engine::LoadSceneMode::Single); }));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Splash, engine::Component) {
  using varel::game::Splash;
  t.Field("trueWords", &Splash::trueWords);
  t.Field("sixteenWords", &Splash::sixteenWords);
}
