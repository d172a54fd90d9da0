// The home view's introduction of newly opened functions: each icon grows in the middle of a dark
// backdrop, then flies into its entrance; the backdrop blocks touches until the last one has landed.
#include <algorithm>

#include "app/home/main_view.h"
#include "app/home/widgets/chain_list_control.h"
#include "engine/anim/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "frame/function/function_service.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game::ui {

namespace {

using FT = FunctionService::FunctionType;

// Member pointers, not objects, let one shared table serve every instance of the view;
// FunctionOpenStep resolves them against its own `this`.
struct Introduction {
  engine::Ref<engine::Sprite> MainView::*icon;
  engine::Ref<engine::GameObject> MainView::*entrance;
  // The size the icon grows to before it flies, as a multiple of its native size.
  float scale;
};

// The functions whose entrances stand on the home screen; every other id stays in the recent list.
const Introduction* IntroductionOf(int functionId) {
  // Static storage keeps the returned pointer valid after the call.
  static const std::pair<int, Introduction> table[] = {
      {FT::Mall, {&MainView::shopSP, &MainView::ShopEntrance, 2}},
      {FT::Encyclopedia, {&MainView::wikiSP, &MainView::wikiEntrance, 3}},
      {FT::Friends, {&MainView::friendSP, &MainView::friendEntrance, 3}},
      {FT::Mails, {&MainView::mailSP, &MainView::mailEntrance, 3}},
      {FT::Milestones, {&MainView::achievementSP, &MainView::achievementEntrance, 3}},
      {FT::Mission, {&MainView::missionSP, &MainView::missionEntrance, 3}},
      {FT::Collection, {&MainView::collectionSP, &MainView::collectionEntrance, 3}},
  };
  for (const auto& [id, intro] : table)
    if (id == functionId) return &intro;
  // Null marks an id without an entrance here. checkNewFunctionOpen filters on it, which is why
  // FunctionOpenStep can use the result without a test.
  return nullptr;
}

// Visibility and touch blocking change together, since a transparent group that still blocked
// raycasts would swallow taps on the home screen.
void SetBackdrop(engine::CanvasGroup* backdrop, bool raised) {
  if (!backdrop) return;
  backdrop->alpha(raised ? 1.0f : 0.0f);
  backdrop->blocksRaycasts(raised);
  backdrop->interactable(raised);
}

}  // namespace

// Hides the overlay's parts but leaves animeList and any running tween as they are.
void MainView::ResetFunctionOpenOverlay() {
  SetBackdrop(FunctionOpenBlackBG.get(), false);
  if (FunctionOpenImage) FunctionOpenImage->gameObject()->SetActive(false);
  if (FunctionOpenParticle) FunctionOpenParticle->gameObject()->SetActive(false);
}

void MainView::checkNewFunctionOpen() {
  // Leaving before the recent list is read keeps its ids there, so a call after the guide can
  // still introduce them.
  if (auto guide = PlayerGuideManager::gi(); guide && guide->isInGuideProgressing()) {
    if (m_chainListControl) m_chainListControl->SpecialStatChainStopAnimation();
    return;
  }
  animeList.clear();
  if (auto functions = FunctionService::gi()) {
    std::vector<int>& recent = functions->FunctionsOpenedRecently;
    // The loop walks a copy because the erase below would invalidate iterators into the live list.
    const std::vector<int> copy = recent;
    for (int id : copy) {
      if (!IntroductionOf(id)) continue;
      animeList.push_back(id);
      // Erases one occurrence per pass, so an id listed twice is queued twice and both entries go.
      recent.erase(std::find(recent.begin(), recent.end(), id));
    }
  }
  if (!animeList.empty()) {
    if (m_chainListControl) m_chainListControl->SpecialStatChainStopAnimation();
    StartFunctionOpenAnimeList();
  } else if (m_chainListControl) {
    m_chainListControl->ChainAnime();
  }
}

void MainView::StartFunctionOpenAnimeList() {
  SetBackdrop(FunctionOpenBlackBG.get(), true);
  FunctionOpenStep();
}

// Each step hands itself on as the end action of its animation. With two ids queued it runs three
// times: two introductions, then the empty queue that lowers the backdrop.
void MainView::FunctionOpenStep() {
  if (animeList.empty()) {
    SetBackdrop(FunctionOpenBlackBG.get(), false);
    return;
  }
  int id = animeList.front();
  // The id leaves the queue before the animation starts, because without an image
  // FunctionOpenAnime calls back at once; an id still in front would then recurse without end.
  animeList.erase(animeList.begin());
  const Introduction* intro = IntroductionOf(id);
  FunctionOpenAnime((this->*intro->icon).get(), (this->*intro->entrance).get(), intro->scale, 1,
                    ENGINE_BIND(this, MainView::FunctionOpenStep));
}

// Two stages: grow from nothing to `scale` over timer1, then fly to the target over timer2 while
// scaling to timer3, which is therefore a size and not a duration.
void MainView::FunctionOpenAnime(engine::Sprite* sp2, engine::GameObject* targetTrans, float scale,
                                 int particleColorType, CallBack<> EndAction) {
  if (!FunctionOpenImage) {
    // Nothing to animate with: the queue still moves on so the backdrop comes down.
    if (EndAction) EndAction();
    return;
  }
  engine::Image* image = FunctionOpenImage.get();
  image->gameObject()->SetActive(true);
  // The sprite must be set before SetNativeSize, which takes its measurements from it.
  image->sprite(sp2);
  image->SetNativeSize();
  image->transform()->localPosition({0, 100, 0});
  image->transform()->localScale({0, 0, 0});

  if (FunctionOpenParticle) {
    FunctionOpenParticle->gameObject()->SetActive(true);
    if (particleColorType == 1)
      FunctionOpenParticle->startColor(engine::Color(16 / 255.0f, 28 / 255.0f, 159 / 255.0f, 1));
    else if (particleColorType == 2)
      FunctionOpenParticle->startColor(engine::Color(77 / 255.0f, 61 / 255.0f, 172 / 255.0f, 1));
  }

  // The tweens finish in later frames, when the view or the entrance may be gone, so the callbacks
  // hold references they can test.
  engine::Ref<MainView> self(this);
  engine::Ref<engine::GameObject> target(targetTrans);
  engine::DoScale(image->transform(), scale, timer1)->OnComplete([self, target, EndAction] {
    if (!self || !self->FunctionOpenImage) return;
    if (self->FunctionOpenParticle) self->FunctionOpenParticle->gameObject()->SetActive(false);
    engine::Transform* icon = self->FunctionOpenImage->transform();
    if (target) engine::DoMove(icon, target->transform()->position(), self->timer2);
    // The end action hangs on the scaling, not the move, because the move is skipped when the
    // target is gone; both last timer2.
    engine::DoScale(icon, self->timer3, self->timer2)->OnComplete([self, EndAction] {
      if (self && self->FunctionOpenImage) self->FunctionOpenImage->gameObject()->SetActive(false);
      if (EndAction) EndAction();
    });
  });
}

}  // namespace varel::game::ui
