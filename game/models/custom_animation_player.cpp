/*
 * Plays timed animation sets on a character by writing animator parameters, and fades the
 * animator's layers in and out from state callbacks. The player starts one coroutine per entry;
 * each waits its offset, then sets a speed float and an integer flag named after the entry's
 * layer. The state behaviours answer from the animator's side: on entry they put the integer back
 * to -1, and some of them then move the layer weight frame by frame until it reaches its end. Both
 * sides meet in the texts of LayerNameText, which must match the parameter and layer names in the
 * animator. Assets come from CAT2SO::Load, which returns null on failure.
 */
#include "game/models/custom_animation_player.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Weights approach a target past their end so that the end is met after a bounded number of frames.
float Approach(engine::Animator& animator, int layer, float target) {
  // The step is capped at 1 so that a long frame lands on the target instead of overshooting it.
  // With frames of 0.02 s the share is 0.1, and a rise from 0 towards 1.1 goes 0.11, 0.209 and so
  // on, passing 1 at the 23rd frame. Aimed at exactly 1, the gap would only keep shrinking by a
  // tenth.
  const float t = std::min(engine::Time::deltaTime() * 5, 1.0f);
  const float from = animator.GetLayerWeight(layer);
  return from + (target - from) * t;
}

// Null covers both an absent asset and one of another type, so Load can go on to its second lookup
// in either case.
std::shared_ptr<CAT2SO> AsCat(engine::Object* asset) {
  auto* data = dynamic_cast<engine::DataAsset*>(asset);
  return data ? data->As<CAT2SO>() : nullptr;
}

}  // namespace

// The text serves as the integer parameter, as the stem of the speed parameter ("Body" gives
// "BodySpeed") and as the layer name.
const char* LayerNameText(LayerName layer) {
  switch (layer) {
    case LayerName::Animation: return "Animation";
    case LayerName::Body: return "Body";
    case LayerName::Head: return "Head";
    case LayerName::Emo: return "Emo";
    case LayerName::Face: return "Face";
  }
  return "";
}

std::shared_ptr<CAT2SO> CAT2SO::Load(const std::string& path) {
  try {
    // The path is tried as given first; the resource manager is asked second, with ".asset"
    // appended, so callers pass it without the extension.
    if (auto cat = AsCat(ResourceManager::LoadByResources<engine::DataAsset>(path))) return cat;
    if (auto resources = ResourceManager::gi())
      if (auto cat = AsCat(resources->LoadResources<engine::DataAsset>(path + ".asset"))) return cat;
  } catch (const std::exception& e) {
    // A refused path (one climbing out of the asset tree) counts as missing.
    engine::console::Error("CAT2SO: " + path + " " + e.what());
    return nullptr;
  }
  engine::console::Error("CAT2SO: no custom animation at " + path);
  return nullptr;
}

// The component is looked up on first use and kept. It can still be null, so callers check the
// result.
engine::Animator* CustomAnimationPlayer::Animator() {
  if (!animator) animator = GetComponent<engine::Animator>();
  return animator.get();
}

void CustomAnimationPlayer::PlayACustomAnimation(const CustomAnimation& customAnimation) {
  // Entries of the previous set that are still waiting are dropped here; otherwise their flags
  // would land in the middle of the new set.
  StopAllRoutines();
  roleID = customAnimation.roleID;
  for (const SingleAnime& entry : customAnimation.SingleAnimes) StartRoutine(PlayAnimeWithOffset(entry));
}

// The entry is taken by value because the coroutine outlives the loop that started it, and the
// caller's animation may be gone when the wait ends.
engine::Routine CustomAnimationPlayer::PlayAnimeWithOffset(SingleAnime singleAnime) {
  co_await engine::WaitSeconds{singleAnime.PlayOffset};
  engine::Animator* anim = Animator();
  if (!anim) co_return;
  const std::string layer = LayerNameText(singleAnime.LayerName);
  if (singleAnime.LayerName != LayerName::Animation) {
    // The speed goes in before the flag, so the motion that the flag triggers starts at the right
    // speed.
    anim->SetFloat(layer + "Speed", singleAnime.PlaySpeed);
    anim->SetInteger(layer, singleAnime.Flag);
    co_return;
  }
  // A role outside the table has no normal motion to correct with.
  if ((IsNeedNormalClip(advance) || IsNeedNormalClip(singleAnime.Flag)) && roleID >= 0 &&
      roleID < static_cast<int>(normalFlags.size())) {
    engine::console::Log("进入修正");
    // Leaving or entering a clip that needs it goes through the role's normal motion at speed 1
    // for `delay` seconds. The table is indexed by roleID directly, so role 2 uses normalFlags[2].
    anim->SetFloat("AnimationSpeed", 1);
    anim->SetInteger("Animation", normalFlags[roleID]);
    co_await engine::WaitSeconds{delay};
    // The animator is fetched again because it may have gone during the wait.
    anim = Animator();
    if (!anim) co_return;
  }
  anim->SetFloat("AnimationSpeed", singleAnime.PlaySpeed);
  anim->SetInteger("Animation", singleAnime.Flag);
  // Remembered for the next entry's check on this layer. It is written after the wait, so a set
  // stopped during the correction leaves the earlier flag in place.
  advance = singleAnime.Flag;
}

void CustomAnimationPlayer::Rebind() {
  if (engine::Animator* anim = Animator()) anim->Rebind();
}

void LayerRiseToDefault::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  IsEnter = true;
  // Resetting the integer uses up the request, so asking for the same flag again is a change of
  // value once more.
  animator.SetInteger(LayerNameText(Layer()), -1);
}

void LayerRiseToDefault::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int layer) {
  if (!IsEnter) return;
  weight = Approach(animator, layer, 1.1f);
  animator.SetLayerWeight(layer, weight);
  // After the weight has reached 1 the layer is left alone until the state is entered again.
  if (weight >= 1) IsEnter = false;
}

void AnimationToDefault::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetInteger("Animation", -1);
}

void AnimationNullToDefault::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int layer) {
  IsEnter = true;
  const std::string name = animator.GetLayerName(layer);
  // The layer is recognised by its name at run time, so one behaviour can sit on different layers.
  // A layer with an unknown name resets no parameter but still fades out.
  for (LayerName known : {LayerName::Animation, LayerName::Body, LayerName::Head, LayerName::Emo, LayerName::Face})
    if (name == LayerNameText(known)) animator.SetInteger(name, -1);
}

void AnimationNullToDefault::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int layer) {
  if (!IsEnter) return;
  // The mirror of the rise: aiming at -0.1 lets the weight cross 0 after a bounded number of
  // frames.
  weight = Approach(animator, layer, -0.1f);
  animator.SetLayerWeight(layer, weight);
  if (weight <= 0) IsEnter = false;
}

}  // namespace varel::game

// The names equal those of LayerNameText. A new layer needs an entry here, there and in the list
// in AnimationNullToDefault::OnStateEnter.
ENGINE_REGISTER_ENUM(varel::game::LayerName, {{"Animation", varel::game::LayerName::Animation},
                                              {"Body", varel::game::LayerName::Body},
                                              {"Head", varel::game::LayerName::Head},
                                              {"Emo", varel::game::LayerName::Emo},
                                              {"Face", varel::game::LayerName::Face}});
ENGINE_REGISTER(varel::game::SingleAnime, void) {
  using R = varel::game::SingleAnime;
  t.Field("LayerName", &R::LayerName);
  t.Field("Flag", &R::Flag);
  t.Field("PlaySpeed", &R::PlaySpeed);
  t.Field("PlayOffset", &R::PlayOffset);
}
ENGINE_REGISTER(varel::game::CustomAnimation, void) {
  using R = varel::game::CustomAnimation;
  t.Field("name", &R::name);
  t.Field("roleID", &R::roleID);
  t.Field("SingleAnimes", &R::SingleAnimes);
}
ENGINE_REGISTER(varel::game::CAT2SO, void) { t.Field("customAnimation", &varel::game::CAT2SO::customAnimation); }
ENGINE_REGISTER(varel::game::AnimeTimelineSO, void) {
  t.Field("CustomAnimations", &varel::game::AnimeTimelineSO::CustomAnimations);
}
ENGINE_REGISTER(varel::game::CustomAnimationPlayer, engine::Component) {
  using P = varel::game::CustomAnimationPlayer;
  t.Field("animator", &P::animator);
  t.Field("roleID", &P::roleID);
  t.Field("delay", &P::delay);
  t.Field("conditionFlags", &P::conditionFlags);
  t.Method("testCustomA", &P::testCustomA);
  t.Method("Rebind", &P::Rebind);
}
ENGINE_REGISTER(varel::game::HeadToDefault, engine::StateMachineBehaviour) {
  t.Field("IsEnter", &varel::game::HeadToDefault::IsEnter);
  t.Field("weight", &varel::game::HeadToDefault::weight);
}
ENGINE_REGISTER(varel::game::FaceToDefault, engine::StateMachineBehaviour) {
  t.Field("IsEnter", &varel::game::FaceToDefault::IsEnter);
  t.Field("weight", &varel::game::FaceToDefault::weight);
}
ENGINE_REGISTER(varel::game::EmoToDefault, engine::StateMachineBehaviour) {
  t.Field("IsEnter", &varel::game::EmoToDefault::IsEnter);
  t.Field("weight", &varel::game::EmoToDefault::weight);
}
ENGINE_REGISTER(varel::game::BodyToDefault, engine::StateMachineBehaviour) {
  t.Field("IsEnter", &varel::game::BodyToDefault::IsEnter);
  t.Field("weight", &varel::game::BodyToDefault::weight);
}
ENGINE_REGISTER(varel::game::AnimationToDefault, engine::StateMachineBehaviour) {}
ENGINE_REGISTER(varel::game::AnimationNullToDefault, engine::StateMachineBehaviour) {
  t.Field("IsEnter", &varel::game::AnimationNullToDefault::IsEnter);
  t.Field("weight", &varel::game::AnimationNullToDefault::weight);
}
