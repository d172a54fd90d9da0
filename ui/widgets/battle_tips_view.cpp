/*
 * Runs the help screen through its toggles: Init adds the listeners, and from then on switching a
 * toggle on is what changes the display. A topic toggle leads to OnContent, which selects the
 * content, goes back to page 0 and flips the first dot; a dot leads to OnPage, which shows the
 * page. Buttons and swipes go through SwitchPage, which moves curPageIdx and turns on the matching
 * dot. Init must have run before OnStart, or switching on the first topic would reach no handler.
 */
#include "ui/widgets/battle_tips_view.h"

#include <algorithm>
#include <string>

#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "ui/widgets/ui_extension.h"

namespace varel::game {

namespace {
constexpr const char* kTipsSound = "sound_effect_Cancel.ogg";
}

void BattleTipsView::Init() {
  View::Init();
  // The callbacks capture this reference and test it before use, so one that fires after the view
  // has gone does nothing.
  engine::Ref<BattleTipsView> self(this);
  if (engine::Button* back = btnBack.get()) {
    UIExtension::AddSound(back, kTipsSound);
    back->onClick.AddListener(CallBack<>([self] {
      if (self) self->Close();
    }));
  }
  if (engine::GameObject* panel = slidePanel.get()) {
    EventListener* listener = EventListener::Get(panel);
    // Swiping left goes forward and swiping right goes back, the same calls the next and previous
    // buttons make.
    listener->onSlide2Left.AddListener(CallBack<engine::PointerEventData*>([self](engine::PointerEventData*) {
      if (self) self->SwitchPage(true);
    }));
    listener->onSlide2Right.AddListener(CallBack<engine::PointerEventData*>([self](engine::PointerEventData*) {
      if (self) self->SwitchPage(false);
    }));
  }
  SetContentTgls();
  SetPageTgls();
  SetSwitchBtns();
}

// A toggle's position in contentTgls is the index of its content in contents, so both lists must
// keep the same order. An empty slot is skipped but still uses up its number.
void BattleTipsView::SetContentTgls() {
  engine::Ref<BattleTipsView> self(this);
  for (size_t k = 0; k < contentTgls.size(); ++k) {
    engine::Toggle* toggle = contentTgls[k].get();
    if (!toggle) continue;
    UIExtension::AddDownSound<engine::Toggle>(toggle, kTipsSound);
    toggle->onValueChanged.AddListener(CallBack<bool>([self, k](bool on) {
      if (self) self->OnContent(static_cast<int>(k), on);
    }));
  }
}

// Dot p stands for child p of the current content, whichever topic is selected, so one row of dots
// serves all topics.
void BattleTipsView::SetPageTgls() {
  engine::Ref<BattleTipsView> self(this);
  for (size_t p = 0; p < pageTgls.size(); ++p) {
    engine::Toggle* toggle = pageTgls[p].get();
    if (!toggle) continue;
    toggle->onValueChanged.AddListener(CallBack<bool>([self, p](bool on) {
      if (self) self->OnPage(static_cast<int>(p), on);
    }));
  }
}

void BattleTipsView::SetSwitchBtns() {
  engine::Ref<BattleTipsView> self(this);
  if (engine::Button* last = btnLast.get()) last->onClick.AddListener(CallBack<>([self] {
      if (self) self->SwitchPage(false);
    }));
  if (engine::Button* next = btnNext.get()) next->onClick.AddListener(CallBack<>([self] {
      if (self) self->SwitchPage(true);
    }));
}

// Zero means either that no content is selected or that the selected one has no children.
int BattleTipsView::PageCount() const {
  engine::Transform* content = curContentTrans.get();
  return content ? content->childCount() : 0;
}

void BattleTipsView::OnContent(int index, bool on) {
  // The toggle being switched off reports here as well; only the one switched on selects a
  // content.
  if (!on) return;
  for (size_t k = 0; k < contents.size(); ++k)
    if (engine::Transform* c = contents[k].get()) c->gameObject()->SetActive(static_cast<int>(k) == index);
  // A topic with no matching entry leaves the reference empty, so PageCount gives 0 and the old
  // topic's pages are not used by mistake.
  curContentTrans = index < static_cast<int>(contents.size()) ? contents[index] : engine::Ref<engine::Transform>();
  const int n = PageCount();
  const std::string which = "BattleTipsView: content " + std::to_string(index);
  if (!curContentTrans) engine::console::Error(which + " has no content object");
  else if (n == 0) engine::console::Error(which + " has no pages");
  else if (n > static_cast<int>(pageTgls.size()))
    engine::console::Error(which + " has " + std::to_string(n) + " pages but " + std::to_string(pageTgls.size()) +
                           " page dots; the pages past them cannot be shown");
  // With several pages both buttons are shown here, and OnPage then hides the previous button when
  // page 0 comes on. With one page or none both are hidden.
  if (engine::Button* b = btnLast.get()) b->gameObject()->SetActive(n > 1);
  if (engine::Button* b = btnNext.get()) b->gameObject()->SetActive(n > 1);
  // Three pages with five dots leave dots 0 to 2 visible.
  for (size_t i = 0; i < pageTgls.size(); ++i)
    if (engine::Toggle* t = pageTgls[i].get()) t->gameObject()->SetActive(static_cast<int>(i) < n);
  curPageIdx = 0;
  if (pageTgls.empty() || !pageTgls[0]) return;
  // Off and on again, so the page handler runs for page 0 even when its dot was on.
  if (engine::ToggleGroup* group = pageTgls[0]->group()) group->SetAllTogglesOff();
  pageTgls[0]->isOn(false);
  pageTgls[0]->isOn(true);
}

// Shows child `index` of the current content, hides its siblings and keeps only the buttons that
// lead somewhere: of three pages, page 0 has just next, page 1 both and page 2 just previous.
void BattleTipsView::OnPage(int index, bool on) {
  if (!on) return;
  engine::Transform* content = curContentTrans.get();
  const int n = PageCount();
  if (!content || n == 0) return;
  for (int i = 0; i < n; ++i) content->GetChild(i)->gameObject()->SetActive(i == index);
  if (engine::Button* b = btnLast.get()) b->gameObject()->SetActive(index > 0);
  if (engine::Button* b = btnNext.get()) b->gameObject()->SetActive(index < n - 1);
}

// Switches all dots off before turning on the wanted one, so that turning it on is a change and
// OnPage runs even if that dot was on already. An index without a dot is ignored.
void BattleTipsView::SetPageOn(int index) {
  if (index < 0 || index >= static_cast<int>(pageTgls.size()) || !pageTgls[index]) return;
  if (engine::ToggleGroup* group = pageTgls[index]->group()) group->SetAllTogglesOff();
  for (auto& t : pageTgls)
    if (t) t->isOn(false);
  pageTgls[index]->isOn(true);
}

void BattleTipsView::SwitchPage(bool toNext) {
  // A page is turned through its dot: pages past the dots are not reachable.
  const int n = std::min(PageCount(), static_cast<int>(pageTgls.size()));
  if (n == 0) return;
  // With three pages, next from index 2 stays at 2: the dot is set again, but no sound plays
  // because nothing moved.
  const int next = std::clamp(curPageIdx + (toNext ? 1 : -1), 0, n - 1);
  const bool moved = next != curPageIdx;
  curPageIdx = next;
  SetPageOn(next);
  if (moved)
    if (auto audio = AudioManager::gi()) audio->PlayUISound(kTipsSound);
}

void BattleTipsView::OnStart() {
  View::OnStart();
  // Clearing the topics first makes switching on topic 0 a change, so OnContent runs even if that
  // topic was on before.
  for (auto& t : contentTgls)
    if (t) t->isOn(false);
  if (!contentTgls.empty() && contentTgls[0]) contentTgls[0]->isOn(true);
}

void BattleTipsView::OnEnabled() {
  View::OnEnabled();
  // Called directly so that each enabling brings the screen back to its first topic and page.
  OnStart();
  for (engine::Button* button : {btnNext.get(), btnLast.get()}) {
    auto* image = button ? button->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!image) continue;
    auto tween = engine::DoFade(image, 0.2f, 1.0f);
    // The fade loops without end, so it is kept in fades_ for OnDisabled to kill; otherwise each
    // enabling would leave one more tween running on the same image.
    tween->SetLoops(-1, engine::LoopType::Yoyo);
    fades_.push_back(tween);
  }
}

void BattleTipsView::OnDisabled() {
  View::OnDisabled();
  for (auto& fade : fades_)
    if (fade) fade->Kill();
  fades_.clear();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::BattleTipsView, varel::game::View) {
  using V = varel::game::BattleTipsView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("btnBack", &V::btnBack);
  t.Field("slidePanel", &V::slidePanel);
  t.Field("btnLast", &V::btnLast);
  t.Field("btnNext", &V::btnNext);
  t.Field("contents", &V::contents);
  t.Field("contentTgls", &V::contentTgls);
  t.Field("pageTgls", &V::pageTgls);
}
ENGINE_REGISTER(varel::game::BattleTipsViewController, varel::game::IUIController) {}
