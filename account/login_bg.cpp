/*
 * Runs the login backdrop: a ring of cards, a day or night picture, the loading bar and the move
 * into the game. Loading steps report to UpdateLoadProgress, which maps them onto the bar through
 * BarValue. ToMain and ToStageMap load the main scene, open a screen through AccountJoins and call
 * Kill, whose routine enlarges one card, runs the callback and ends in Leave; ToFirstStory leaves
 * the removal to DestoryCheck. Init raises the active flag and leaving lowers it, so a load or
 * kill under way gives up when it finds the flag raised again.
 */
#include "account/login_bg.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "account/account_joins.h"
#include "account/login_view.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"

namespace varel::game {

namespace {

int LocalHour() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour;
}

bool NearlyOne(float v) { return std::fabs(v - 1.0f) < 1e-5f; }

}  // namespace

// Built before the ordinary static initialisers whatever the link order, so that none finds it unbuilt.
engine::TestSeam<void(LoadingStep, const std::string&, float)> LoginBG::progressObserver;

float LoginBG::NightAlpha(int hour) {
  if (hour <= 6) return 1;
  if (hour == 7) return 1.0f / 3;
  if (hour == 8) return 2.0f / 3;
  if (hour <= 17) return 0;
  if (hour == 18) return 2.0f / 3;
  if (hour == 19) return 1.0f / 3;
  return 1;
}

// Gives the four steps from CDN_unpack to Config_parse a quarter of the bar each, while CDN_load
// has the whole bar to itself and ToMain starts at a fifth. Live2D_load at 0.5 gives 0.5 + 0.125 =
// 0.625.
float LoginBG::BarValue(LoadingStep step, float progress) {
  switch (step) {
    case LoadingStep::CDN_load: return progress;
    case LoadingStep::CDN_unpack: return 0.25f * progress;
    case LoadingStep::Config_load: return 0.25f + 0.25f * progress;
    case LoadingStep::Live2D_load: return 0.5f + 0.25f * progress;
    case LoadingStep::Config_parse: return 0.75f + 0.25f * progress;
    case LoadingStep::ToMain: return 0.2f + 0.8f * progress;
  }
  return progress;
}

void LoginBG::OnCreated() {
  // The main scene is loaded in Single mode, which would otherwise remove this object before its
  // closing animation; Leave destroys it instead.
  engine::DontDestroyOnLoad(gameObject());
  if (decAnimated) decAnimated->SetActive(false);
  if (decStatic) decStatic->SetActive(true);
  if (loadingBar) {
    loadingBar->gameObject()->SetActive(false);
    loadingBar->interactable(false);
  }
  if (loadTips) loadTips->gameObject()->SetActive(false);
}

void LoginBG::OnFirstFrame() {
  UpdateBackgroundImage();
  StartRoutine(ClockRoutine());
  CheckAlpha();
  needCheckAlpha = false;
}

engine::Routine LoginBG::ClockRoutine() {
  co_await engine::WaitSeconds(1);
  for (;;) {
    UpdateBackgroundImage();
    // A change of hour shows within about ten seconds; OnAppFocus covers the return to the app
    // without that wait.
    co_await engine::WaitSeconds(10);
  }
}

void LoginBG::OnFrame() {
  if (needCheckAlpha) CheckAlpha();
}

void LoginBG::OnAppFocus(bool focus) {
  if (focus) UpdateBackgroundImage();
}

void LoginBG::CheckAlpha() {
  if (!cardsRoot) return;
  for (engine::Transform* card : cardsRoot->children()) {
    auto* renderer = card->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!renderer) continue;
    const float z = card->position().z;
    // Cards fade with depth: opaque up to z 18, half transparent at 27, invisible from 36 on.
    renderer->color(engine::Color(1, 1, 1, std::clamp(2 - z / 18, 0.0f, 1.0f)));
  }
}

// Brings the cards back to normal size, colour and order after a closing animation, and stops the
// running tweens so that they cannot overwrite these values.
void LoginBG::Init() {
  if (cardsRoot) {
    for (engine::Transform* card : cardsRoot->children()) {
      card->localScale({1, 1, 1});
      if (auto* renderer = card->gameObject()->GetComponent<engine::SpriteRenderer>()) {
        renderer->color(engine::Color(1, 1, 1, 1));
        renderer->sortingOrder(0);
      }
    }
  }
  for (engine::TweenRef* t : {&tweener, &tProgress, &tScale})
    if (*t) (*t)->Kill();
  active = true;
}

void LoginBG::UpdateBackgroundImage() { UpdateBackgroundImage(LocalHour()); }

void LoginBG::UpdateBackgroundImage(int hour) {
  if (bg_night) {
    engine::Color c = bg_night->color();
    // Only the alpha changes, so the picture keeps its tint.
    c.a = NightAlpha(hour);
    bg_night->color(c);
  }
  const bool day = DayEffect(hour);
  if (ef_day) ef_day->SetActive(day);
  if (ef_night) ef_night->SetActive(!day);
}

void LoginBG::SetBarVisible(bool visible) {
  if (loadingBar && loadingBar->gameObject()->activeSelf() != visible) loadingBar->gameObject()->SetActive(visible);
}

void LoginBG::SetBar(float value) {
  if (loadingBar) loadingBar->value(value);
}

void LoginBG::ShowPercent() {
  const float bar = loadingBar ? loadingBar->value() : 0;
  // The percentage is cut, not rounded: a bar at 0.999 shows 99%.
  if (loadInfo) loadInfo->text(infoText + std::to_string(static_cast<int>(bar * 100)) + "%");
}

// Moves the bar to a step's place and shows its text. `finish` runs only when the mapped value
// reaches 1, so Config_load at progress 1, which maps to 0.5, does not call it; ToMain returns
// before that check and never calls it.
void LoginBG::UpdateLoadProgress(LoadingStep step, const std::string& info, float progress, CallBack<> finish) {
  const float value = BarValue(step, progress);
  // Told the mapped value ahead of the early returns, so it hears of each report.
  if (progressObserver) progressObserver(step, info, value);
  float duration = 0.3f;
  switch (step) {
    case LoadingStep::CDN_load:
      duration = 0.1f;
      // Lowered so that the unpack or config step after this load may restart the bar once.
      CDN_LoadCompleted = false;
      if (loadTips) loadTips->gameObject()->SetActive(false);
      break;
    case LoadingStep::ToMain: {
      if (loadTips) loadTips->gameObject()->SetActive(true);
      // Set directly, without a tween, because the scene load reports its own progress.
      SetBar(value);
      if (loadInfo) loadInfo->text(std::to_string(static_cast<int>(value * 100)) + "%");
      return;
    }
    case LoadingStep::CDN_unpack:
    case LoadingStep::Config_load:
    case LoadingStep::Live2D_load:
    case LoadingStep::Config_parse:
      if (loadTips) loadTips->gameObject()->SetActive(true);
      break;
  }
  progressRate = duration;
  if (NearlyOne(value)) {
    // A tween still running would pull the bar back from its full value.
    if (tProgress) tProgress->Kill();
    SetBar(1);
    infoText = info;
    ShowPercent();
    if (finish) finish();
    if (decAnimated) decAnimated->SetActive(true);
    if (decStatic) decStatic->SetActive(false);
    return;
  }
  if (tProgress && tProgress->IsActive() && tProgress->IsPlaying()) {
    // The download used the whole bar and the following steps share it anew, so a bar still moving
    // drops to 0 first. The flag limits this to once per download; later reports go on from where
    // the bar is.
    if ((step == LoadingStep::CDN_unpack || step == LoadingStep::Config_load) && !CDN_LoadCompleted) {
      CDN_LoadCompleted = true;
      SetBar(0);
    }
    // Retargeted: from where the bar is now to the new value.
    tProgress->Kill();
  }
  engine::Slider* bar = loadingBar.get();
  if (bar) {
    engine::Ref<LoginBG> self(this);
    tProgress = engine::Tweens::To<float>(bar, [bar] { return bar->value(); }, [bar](float v) { bar->value(v); },
                                          value, duration);
    tProgress->SetEase(engine::Ease::InOutQuad).SetUpdate(true).OnUpdate([self] {
      if (self) self->ShowPercent();
    });
  }
  // Read by ShowPercent at each tween update, so the new text appears with the next one.
  infoText = info;
}

void LoginBG::UpdateVersionInfo(const std::string& info) {
  if (versionInfo) versionInfo->text(info + "\n" + ResourceManager::copyRightInfo);
}

void LoginBG::StartRotate() {
  if (!cardsRoot) return;
  if (tweener) tweener->Kill();
  engine::Transform* root = cardsRoot.get();
  const float start = root->localEulerAngles().y;
  // One full turn takes this long; zero or a negative setting falls back to one second.
  const float seconds = rotateSpeed > 0 ? rotateSpeed : 1;
  tweener = engine::Tweens::To<float>(root, [start] { return start; },
                                      [root](float y) { root->localEulerAngles({0, y, 0}); }, start + 360.0f, seconds);
  // Endless turns, each adding another 360 degrees to the last, so the ring does not jump back.
  tweener->SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Incremental);
  // The cards' depth now changes all the time, so OnFrame must refresh their alpha.
  needCheckAlpha = true;
}

// Ends the spin by turning the ring to a chosen card, remembered in `target` for KillRoutine. The
// callback runs when the turn completes, or at once when there is no ring or no suitable card.
void LoginBG::StopRotate(CallBack<> callback) {
  if (tweener) tweener->Kill();
  engine::Transform* root = cardsRoot.get();
  if (!root) {
    if (callback) callback();
    return;
  }
  engine::Transform* chosen = nullptr;
  int index = 0, chosenIndex = 0;
  for (engine::Transform* card : root->children()) {
    const auto p = card->position();
    // Picks the card with the smallest z among those at x 0 or more.
    if (p.x >= 0 && (!chosen || p.z < chosen->position().z)) {
      chosen = card;
      chosenIndex = index;
    }
    ++index;
  }
  target = engine::Ref<engine::Transform>(chosen);
  if (!chosen) {
    if (callback) callback();
    return;
  }
  const float from = root->localEulerAngles().y;
  // Cards are taken to lie 51 degrees apart in child order, so card 2 belongs to angle 102.
  float to = 51.0f * chosenIndex;
  // Takes the shorter way round: from 350 to 0 the difference is -350, which becomes 10, so the
  // ring turns on to 360 instead of back through the whole circle.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  to = from + delta;
  // The time grows with the card's distance from the middle: x 4 takes two seconds.
  const float seconds = std::max(0.0f, 0.5f * chosen->position().x);
  tweener = engine::Tweens::To<float>(root, [from] { return from; },
                                      [root](float y) { root->localEulerAngles({0, y, 0}); }, to, seconds);
  tweener->SetEase(engine::Ease::OutExpo).OnComplete([callback] {
    if (callback) callback();
  });
}

void LoginBG::LoadMainStage(CallBack<> loaded) {
  active = false;
  SetBarVisible(true);
  SetBar(0);
  infoText.clear();
  // Shows a first sign of progress, 0.2 + 0.8 * 0.05 = 0.24, before the load reports anything.
  UpdateLoadProgress(LoadingStep::ToMain, "", 0.05f);
  auto resources = ResourceManager::gi();
  engine::Ref<LoginBG> self(this);
  if (!resources) {
    loaded();
    return;
  }
  resources->LoadSceneAsync(
      "MainStage", engine::LoadSceneMode::Single, {}, CallBack<float>([self](float p) {
        if (self) self->UpdateLoadProgress(LoadingStep::ToMain, "", p);
      }),
      CallBack<engine::Scene*, std::any>([self, loaded](engine::Scene*, std::any) {
        // If Init ran during the load, the login screen is in use again and must not open the
        // game.
        if (self && !self->active) loaded();
      }));
}

void LoginBG::ToMain() {
  engine::Ref<LoginBG> self(this);
  LoadMainStage(CallBack<>([self] {
    auto& hooks = AccountJoins::Get();
    // The home screen opens locked while the card animation still covers it, and is unlocked by
    // the callback of Kill.
    if (hooks.openHome) hooks.openHome(true);
    if (self) self->Kill(10, CallBack<>([] {
      if (auto& unlock = AccountJoins::Get().unlockHome) unlock();
    }));
  }));
}

void LoginBG::ToStageMap() {
  engine::Ref<LoginBG> self(this);
  LoadMainStage(CallBack<>([self] {
    // Entered without its own loading overlay, as this backdrop is still in front; the music waits
    // until the backdrop is done.
    if (auto& enter = AccountJoins::Get().enterStageMap) enter(false);
    if (self) self->Kill(10, CallBack<>([] {
      if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
    }));
  }));
}

void LoginBG::ToFirstStory() {
  active = false;
  // No Kill follows here, so the backdrop stays until DestoryCheck finds this flag.
  isToStory = true;
  if (auto& story = AccountJoins::Get().enterFirstStory) story();
}

void LoginBG::Kill(int delayFrame, CallBack<> callback) { StartRoutine(KillRoutine(delayFrame, callback)); }

engine::Routine LoginBG::KillRoutine(int delayFrame, CallBack<> callback) {
  active = false;
  needCheckAlpha = false;
  for (int i = 0; i < delayFrame; ++i) co_await engine::NextFrame();
  // Init may have run during the wait; then the backdrop stays.
  if (active) co_return;
  engine::Transform* card = target.get();
  // Without a card chosen by StopRotate the first one is used.
  if (!card && cardsRoot && cardsRoot->childCount() > 0) card = cardsRoot->GetChild(0);
  if (card) {
    auto* renderer = card->gameObject()->GetComponent<engine::SpriteRenderer>();
    // Draws the growing card over the others, whose order Init sets to 0.
    if (renderer) renderer->sortingOrder(10);
    bool faded = false;
    engine::Ref<LoginBG> self(this);
    tScale = engine::Tweens::To<float>(card, [card] { return card->localScale().x; },
                                       [card](float s) { card->localScale({s, s, s}); }, 2.0f, fadeOutTime);
    tScale->SetEase(engine::Ease::OutQuart).OnUpdate([self, card, renderer, faded]() mutable {
      // The step below happens once, near the end of the growth. From scale 1 to 2, the OutQuart
      // curve passes 1.8 after about a third of the time.
      if (faded || !self || card->localScale().x < 1.8f) return;
      faded = true;
      if (self->cardsRoot)
        for (engine::Transform* other : self->cardsRoot->children())
          if (other != card) other->gameObject()->SetActive(false);
      if (auto* canvas = self->transform()->Find("Canvas")) canvas->gameObject()->SetActive(false);
      if (renderer)
        engine::Tweens::To<float>(renderer, [renderer] { return renderer->color().a; },
                                  [renderer](float a) {
                                    // Reads the colour afresh and changes only alpha, while the
                                    // darkening tween keeps alpha and changes the rest; thus the
                                    // two can run on one renderer together.
                                    engine::Color c = renderer->color();
                                    c.a = a;
                                    renderer->color(c);
                                  },
                                  0.0f, self->fadeOutTime);
    });
    // Lowered before the tween starts, or a mark left by an earlier run would end the wait at
    // once.
    killColourDone = false;
    if (renderer) {
      tweener = engine::Tweens::To<float>(renderer, [] { return 1.0f; },
                                          [renderer](float v) {
                                            engine::Color c = renderer->color();
                                            renderer->color(engine::Color(v, v, v, c.a));
                                          },
                                          0.0f, fadeOutTime);
      tweener->SetEase(engine::Ease::OutQuart).OnComplete([self] {
        if (self) self->killColourDone = true;
      });
      // Only `this` in the awaited closure: g++ 12 destroys an owning capture of a co_await statement twice.
      co_await engine::WaitUntil([this] { return killColourDone || !tweener || !tweener->IsActive(); });
    } else {
      co_await engine::WaitSeconds(fadeOutTime);
    }
  }
  if (active) co_return;
  // Must come before Leave, which destroys this object.
  if (callback) callback();
  Leave();
}

void LoginBG::Leave() {
  // Cleared only when it points here, so that a newer backdrop keeps its place.
  if (LoginView::login.get() == this) LoginView::login = {};
  if (auto resources = ResourceManager::gi()) resources->ClearResource();
  // No member may be used after this line.
  engine::Object::DestroyImmediate(gameObject());
  engine::resources::UnloadUnusedAssets();
}

void LoginBG::DestoryCheck() {
  // The other ways into the game remove the backdrop through Kill, so this does nothing for them.
  if (!isToStory) return;
  Leave();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::LoginBG, engine::Component) {
  using varel::game::LoginBG;
  t.Field("bg_day", &LoginBG::bg_day);
  t.Field("bg_night", &LoginBG::bg_night);
  t.Field("ef_day", &LoginBG::ef_day);
  t.Field("ef_night", &LoginBG::ef_night);
  t.Field("loadingBar", &LoginBG::loadingBar);
  t.Field("loadInfo", &LoginBG::loadInfo);
  t.Field("loadTips", &LoginBG::loadTips);
  t.Field("versionInfo", &LoginBG::versionInfo);
  t.Field("decStatic", &LoginBG::decStatic);
  t.Field("decAnimated", &LoginBG::decAnimated);
  t.Field("cardsRoot", &LoginBG::cardsRoot);
  // The seconds of a full turn in StartRotate: a larger value turns the ring more slowly.
  t.Field("rotateSpeed", &LoginBG::rotateSpeed);
  // Times the card's growth, its darkening and its alpha fade alike, and the plain wait for a card
  // without a renderer.
  t.Field("fadeOutTime", &LoginBG::fadeOutTime);
}
