/*
 * Drives the header and page moves with routines that wait and then start tweens. Init must come
 * first: it works out a start and a target position for each slot, which the entry and the switch
 * read later. Slots follow the child order under pageRoot, while page ids follow the order of the
 * list given to Init, and a switch changes only the first of these. The end of the page entry and
 * of a completed switch is signalled to the player guide.
 */
#include "game/missions/mission_animator.h"

#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "game/guide/player_guide_manager.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

namespace {

// Gives null for a null or non-rect transform, which Place and Move then ignore.
engine::RectTransform* Rect(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }

void Place(engine::RectTransform* rect, const engine::Vector2& at) {
  if (rect) rect->anchoredPosition(at);
}
void Move(engine::RectTransform* rect, const engine::Vector2& to, float duration) {
  if (rect) engine::DoAnchorPos(rect, to, duration);
}

void Fade(engine::Image* image, float alpha, float duration) { engine::DoFade(image, alpha, duration); }

void ShowChild(engine::Transform* page, const char* name, bool on) { parts::Show(parts::ChildAt(page, name), on); }

}  // namespace

void MissionAnimator::Init(const std::vector<engine::RectTransform*>& pages) {
  pageTransList.assign(pages.begin(), pages.end());
  pageUIDataList.assign(pages.size(), pageUIData{});
  // Just off the screen's left edge, in the canvas's units: the screen's own pixels are fewer at low quality.
  const auto* screen = dynamic_cast<const engine::RectTransform*>(transform());
  const float width = screen ? engine::RectTransformUtil::GetRect(screen).width : 0;
  stopPoint = {-(width > 0 ? width : static_cast<float>(engine::device::ScreenWidth())), pageTop};
  // The share i / k never reaches 1, so the last slot stops short of pageTop and pageRight. With 4
  // pages, pageBtm 0 and pageTop 400, the heights are 0, 100, 200 and 300. An empty list skips the
  // loop, so nothing is divided by zero.
  const float k = static_cast<float>(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    const float share = static_cast<float>(i) / k;
    const float y = pageBtm + (pageTop - pageBtm) * share;
    pageUIDataList[i].initPos = {stopPoint.x, y};
    pageUIDataList[i].targetPos = {pageLeft + (pageRight - pageLeft) * share, y};
  }
  ResetPos();
}

// Puts everything back at its starting place, which Enter needs to have something to slide in
// from.
void MissionAnimator::ResetPos() {
  Place(bg.get(), oBgPos);
  Place(top_Text.get(), oIextPos);
  Place(top_image.get(), oImagePos);
  if (!pageRoot) return;
  // Slots go by child position: the page drawn first takes slot 0.
  for (int i = 0; i < pageRoot->childCount() && i < static_cast<int>(pageUIDataList.size()); ++i)
    Place(Rect(pageRoot->GetChild(i)), pageUIDataList[static_cast<size_t>(i)].initPos);
}

// The four routines run side by side, and the header parts each wait for their own start delay.
void MissionAnimator::Enter() {
  engine::StartRoutine(this, BgMove());
  engine::StartRoutine(this, TextMove());
  engine::StartRoutine(this, ImageMove());
  engine::StartRoutine(this, PagesMove());
}

engine::Routine MissionAnimator::BgMove() {
  co_await engine::WaitSeconds(bgStart);
  Move(bg.get(), bgPos, bgTime);
}
engine::Routine MissionAnimator::TextMove() {
  co_await engine::WaitSeconds(textStart);
  Move(top_Text.get(), textPos, textTime);
}
engine::Routine MissionAnimator::ImageMove() {
  co_await engine::WaitSeconds(imageStart);
  Move(top_image.get(), imagePos, imageTime);
}

engine::Routine MissionAnimator::PagesMove() {
  engine::Ref<MissionAnimator> self = this;
  const int count = pageRoot ? pageRoot->childCount() : 0;
  for (int i = 0; i < count; ++i) {
    // The component, the root or a child may have gone during the wait, so they are tested again
    // before each step.
    if (!self || !self->pageRoot || i >= self->pageRoot->childCount()) co_return;
    if (i < static_cast<int>(self->pageUIDataList.size()))
      Move(Rect(self->pageRoot->GetChild(i)), self->pageUIDataList[static_cast<size_t>(i)].targetPos, 0.2f);
    // Pages start 0.1 s apart and move for 0.2 s, so neighbours overlap. With 4 pages the last one
    // starts at 0.3 s and the signal follows at 0.4 s.
    co_await engine::WaitSeconds(0.1f);
  }
  PlayerGuideManager::AnimationFinishSignal(1);
}

// Sets the look at once, without tweens: the chosen page's images are opaque and the others' are
// at 0.2. "banner" and "Button" are switched separately because a child with an Image is only
// tinted in the loop.
void MissionAnimator::SetPagesStatue(int firstPage) {
  for (size_t i = 0; i < pageTransList.size(); ++i) {
    engine::Transform* page = pageTransList[i].get();
    if (!page) continue;
    const bool chosen = static_cast<int>(i) == firstPage;
    for (engine::Transform* child : page->children()) {
      if (auto* image = child->gameObject()->GetComponent<engine::Image>()) {
        auto c = image->color();
        c = {1, 1, 1, chosen ? 1.0f : 0.2f};
        image->color(c);
      } else {
        child->gameObject()->SetActive(chosen);
      }
    }
    ShowChild(page, "banner", chosen);
    ShowChild(page, "Button", chosen);
  }
}

// id indexes the list given to Init, not the child order. A request that cannot run still calls
// back, so a caller waiting for the end is not left hanging.
void MissionAnimator::SwitchPage(int id, CallBack<> finishCallBack, bool needAnimation) {
  if (id < 0 || id >= static_cast<int>(pageTransList.size()) || !pageRoot || pageRoot->childCount() == 0) {
    if (finishCallBack) finishCallBack();
    return;
  }
  engine::StartRoutine(this, Switch(this, id, std::move(finishCallBack), needAnimation));
}

// Static, with the component held as a Ref, so that it can be tested after a wait. If it is gone
// by then, the routine ends without the callback or the signal.
engine::Routine MissionAnimator::Switch(engine::Ref<MissionAnimator> self, int id, CallBack<> finishCallBack,
                                         bool needAnimation) {
  engine::RectTransform* back = self->pageTransList[static_cast<size_t>(id)].get();
  engine::RectTransform* front = Rect(self->pageRoot->GetChild(self->pageRoot->childCount() - 1));
  if (!back || !front) {
    // No page to move: the switch is over all the same, or the tabs would stay locked for the opening.
    if (finishCallBack) finishCallBack();
    co_return;
  }
  // The chosen page's place and sibling index are kept before anything moves, because the former
  // top page takes over both.
  const engine::Vector2 p = back->anchoredPosition();
  const int j = back->GetSiblingIndex();
  for (engine::Transform* child : back->children()) {
    if (auto* image = child->gameObject()->GetComponent<engine::Image>()) Fade(image, 1.0f, self->switch_Step1);
    else child->gameObject()->SetActive(true);
  }
  for (engine::Transform* child : front->children()) {
    if (auto* image = child->gameObject()->GetComponent<engine::Image>())
      Fade(image, 0.2f, self->switch_Step1 + self->switch_Step2);
    else child->gameObject()->SetActive(false);
  }
  // The top page's single move lasts as long as the chosen page's two together, 0.4 s by default,
  // so both arrive at the same time.
  engine::DoAnchorPos(front, p, self->switch_Step1 + self->switch_Step2);
  engine::DoAnchorPos(back, self->stopPoint, self->switch_Step1);
  if (needAnimation) co_await engine::WaitSeconds(self->switch_Step1);
  if (!self) co_return;
  // The last slot is the top of the fan, whichever page is chosen.
  engine::DoAnchorPos(back, self->pageUIDataList.back().targetPos, self->switch_Step2);
  ShowChild(front, "banner", false);
  ShowChild(front, "Button", false);
  ShowChild(back, "banner", true);
  ShowChild(back, "Button", true);
  if (needAnimation) co_await engine::WaitSeconds(self->switch_Step2);
  if (!self) co_return;
  // With children A, B, C, D and B chosen, j is 1: B goes last, giving A, C, D, B, and D then
  // moves to 1, giving A, D, C, B.
  back->SetAsLastSibling();
  if (front != back) front->SetSiblingIndex(j);
  if (needAnimation) co_await engine::WaitEndOfFrame{};
  if (finishCallBack) finishCallBack();
  PlayerGuideManager::AnimationFinishSignal(2);
}

}  // namespace varel::game::ui

// stopPoint and the two page lists are left out, since Init fills them.
ENGINE_REGISTER(varel::game::ui::MissionAnimator, engine::Component) {
  using A = varel::game::ui::MissionAnimator;
  t.Field("bg", &A::bg);
  t.Field("top_Text", &A::top_Text);
  t.Field("top_image", &A::top_image);
  t.Field("oBgPos", &A::oBgPos);
  t.Field("oIextPos", &A::oIextPos);
  t.Field("oImagePos", &A::oImagePos);
  t.Field("bgPos", &A::bgPos);
  t.Field("textPos", &A::textPos);
  t.Field("imagePos", &A::imagePos);
  t.Field("bgStart", &A::bgStart);
  t.Field("textStart", &A::textStart);
  t.Field("imageStart", &A::imageStart);
  t.Field("bgTime", &A::bgTime);
  t.Field("textTime", &A::textTime);
  t.Field("imageTime", &A::imageTime);
  t.Field("pageRoot", &A::pageRoot);
  t.Field("switch_Step1", &A::switch_Step1);
  t.Field("switch_Step2", &A::switch_Step2);
  t.Field("pageTop", &A::pageTop);
  t.Field("pageBtm", &A::pageBtm);
  t.Field("pageLeft", &A::pageLeft);
  t.Field("pageRight", &A::pageRight);
}
