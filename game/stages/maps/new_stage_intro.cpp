/*
 * Plays the chapter title sequence on a template that is instantiated at first need. SetStage
 * dresses the template for a chapter and should come before PlayAni, which starts the routine that
 * silences the music, blocks touches, speeds up time and runs the timeline. When playTime has
 * passed, the routine calls back and then undoes those changes. The playing_ flag keeps two runs
 * from overlapping.
 */
#include "game/stages/maps/new_stage_intro.h"

#include "core/audio_manager.h"
#include "core/timer_manager.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "resources/resource_manager.h"

ENGINE_REGISTER(varel::game::ui::NewStageIntro, varel::game::ViewComponent) {
  using T = varel::game::ui::NewStageIntro;
  t.Field("raycastBlocker", &T::raycastBlocker);
  t.Field("playTime", &T::playTime);
  t.Field("soundDelay", &T::soundDelay);
}

namespace varel::game::ui {
namespace {

constexpr const char* kNumber = "章节/持续/UI_数字（程序控制替换）";
constexpr const char* kNumberGlow = "章节/闪烁/UI_数字Glow（程序控制替换）";

// Particles and trails have separate materials, so both get the picture where they exist. The root
// must not be null.
void SetOn(engine::Transform* root, const char* path, const char* property, engine::Texture2D* picture) {
  engine::Transform* t = root->Find(path);
  auto* renderer = t ? t->gameObject()->GetComponent<engine::ParticleSystemRenderer>() : nullptr;
  if (!renderer) {
    engine::console::Error(std::string("NewStageIntro: no particle renderer at ") + path);
    return;
  }
  if (auto* material = renderer->material()) material->SetTexture(property, picture);
  if (auto* trail = renderer->trailMaterial()) trail->SetTexture(property, picture);
}

}  // namespace

engine::TimelinePlayer* NewStageIntro::Timeline() {
  if (timeline) return timeline.get();
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(kTemplate);
  if (!prefab) {
    engine::console::Error(std::string("NewStageIntro: no template ") + kTemplate);
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(prefab, transform());
  // Kept inactive so that SetStage can change its pictures unseen; Play switches it on.
  copy->SetActive(false);
  timeline = engine::Ref<engine::TimelinePlayer>(copy->GetComponent<engine::TimelinePlayer>());
  if (!timeline) engine::console::Error("NewStageIntro: the template has no timeline");
  return timeline.get();
}

void NewStageIntro::SetStage(int stage) {
  engine::TimelinePlayer* player = Timeline();
  if (!player) return;
  engine::Transform* root = player->transform();
  // Resources are named without their extension: the loader tries the picture kinds' own.
  auto* picture = ResourceManager::LoadByResources<engine::Texture2D>(IMAGEPATH + std::to_string(stage));
  if (!picture) engine::console::Error("NewStageIntro: no title picture for chapter " + std::to_string(stage));
  SetOn(root, kNumber, "_MainTex", picture);
  SetOn(root, kNumberGlow, "_Texture", picture);
  engine::Transform* content = root->Find("Content");
  if (!content) return;
  // The last child is every chapter's; child i belongs to chapter i + 2.
  for (int i = 0; i + 1 < content->childCount(); ++i) content->GetChild(i)->gameObject()->SetActive(i + 2 == stage);
}

void NewStageIntro::PlayAni(CallBack<> callback) {
  // A call during a run is dropped together with its callback, which is then never invoked.
  if (playing_) {
    engine::console::Warning("NewStageIntro: already playing");
    return;
  }
  engine::StartRoutine(this, Play(std::move(callback)));
}

void NewStageIntro::Reset() {
  if (timeline) timeline->gameObject()->SetActive(false);
}

engine::Routine NewStageIntro::Play(CallBack<> callback) {
  playing_ = true;
  auto audio = AudioManager::gi();
  // The name has to be read before the music stops, since it is needed to bring the same track
  // back at the end.
  const std::string music = audio ? audio->GetCurrentBGM() : std::string();
  if (audio) audio->StopBgm(true);
  if (raycastBlocker) raycastBlocker->SetActive(true);
  auto timers = TimerManager::gi();
  if (timers) timers->TimeScale(kTimeScale);
  engine::StartRoutine(this, Sound());
  if (engine::TimelinePlayer* player = Timeline()) {
    player->gameObject()->SetActive(true);
    player->Play();
  }
  // Counts game time, so the default 10 seconds at scale 1.3 last about 7.7 real seconds.
  for (float timer = 0; timer < playTime;) {
    co_await engine::NextFrame{};
    timer += engine::Time::deltaTime();
  }
  if (raycastBlocker) raycastBlocker->SetActive(false);
  // The callback runs while the time scale is still raised and playing_ is still true, so calling
  // PlayAni from inside it is refused.
  if (callback) callback();
  Reset();
  if (timers) timers->TimeScale(1.0f);
  if (audio && !music.empty()) audio->PlayFolderBgm(music + ".mp3", true);
  playing_ = false;
}

engine::Routine NewStageIntro::Sound() {
  // Runs as a routine of its own, so the delay does not hold up the timeline.
  co_await engine::WaitSeconds{soundDelay};
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kSound);
}

}  // namespace varel::game::ui
