/*
 * Builds a help screen of tabs with image pages and keeps tabs, page dots and arrows in step.
 * InitTipsView finds a Help row, and BuildTips turns its two encoded strings into page holders and
 * toggles, wires them and opens the first tab. OnTab then makes one holder current, SelectPage
 * sets the dots, and OnPage shows a single page and records its index; arrows and swipes come in
 * through SwitchPage. Listeners that call the view hold a Ref to it and test it first.
 */
#include "ui/popup/common_tips_view.h"

#include <algorithm>

#include "config/tables/function_tables.h"
#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "core/text_localization.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "frame/view/view_mgr.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_extension.h"

namespace varel::game::ui {

namespace {

constexpr const char* kImages = "Atlas/UI/CommonTips/Images/";
constexpr float kPulseAlpha = 0.2f;
constexpr float kPulseTime = 1;

void ShowPart(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

void PlayPageTurn() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::Cancle);
}

}  // namespace

void CommonTipsView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<CommonTipsViewModel>(this, value);
}

// The way out is wired once with the screen: help that has no row to build from must still close.
void CommonTipsView::OnCreated() {
  View::OnCreated();
  if (!btnBack) return;
  UIExtension::AddSound(btnBack.get(), UISoundName::Cancle);
  engine::Ref<CommonTipsView> self(this);
  btnBack->onClick.AddListener([self] {
    if (self) self->Close();
  });
}

void CommonTipsView::InitTipsView(int id) {
  auto table = HelpDB::gi();
  if (!table) {
    engine::console::Error("CommonTipsView: the Help table is not loaded");
    return;
  }
  auto row = table->GetDataById(id);  // a missing row is logged by the table
  if (row) BuildTips(row->Pic, row->TabText);
}

// In pic, | separates tabs and ; the pages within a tab, so a;b|c gives one tab of two pages and
// one of a single page. tabText lists the title ids in the same tab order.
void CommonTipsView::BuildTips(const std::string& pic, const std::string& tabText) {
  const std::vector<std::vector<std::string>> tabs = Utils::ParseEncodedStringArrayArray(pic, '|', ';');
  const std::vector<int32_t> titles = Utils::ParseEncodedIntArray(tabText, '|');
  contents.clear();
  contentTgls.clear();
  // Forgotten before the old holders are cleared, as it points at one of them.
  curContentTrans = nullptr;
  if (contentsloadTarget) UGUITools::ClearCurrentChildren(contentsloadTarget.get());
  if (contentsTglloadTarget) UGUITools::ClearCurrentChildren(contentsTglloadTarget.get());
  if (!contentPrefab || !contentTglPrefab || !imagePrefab || !contentsloadTarget || !contentsTglloadTarget) {
    engine::console::Error("CommonTipsView: the template lacks its tab or page parts");
    return;
  }
  auto* tabGroup = contentsTglloadTarget->gameObject()->GetComponent<engine::ToggleGroup>();
  for (size_t i = 0; i < tabs.size(); ++i) {
    engine::GameObject* holder = engine::Instantiate(contentPrefab.get(), contentsloadTarget.get());
    contents.push_back(holder);
    for (const std::string& name : tabs[i]) {
      engine::GameObject* page = engine::Instantiate(imagePrefab.get(), holder->transform());
      if (auto* image = page->GetComponent<engine::Image>()) image->sprite(LoadSprite(kImages + name));
    }
    engine::GameObject* tabGo = engine::Instantiate(contentTglPrefab.get(), contentsTglloadTarget.get());
    auto* toggle = tabGo->GetComponent<engine::Toggle>();
    if (!toggle) {
      engine::console::Error("CommonTipsView: the tab template has no toggle");
      continue;
    }
    engine::Ref<engine::GameObject> shownHolder(holder);
    toggle->onValueChanged.AddListener([shownHolder](bool on) {
      if (shownHolder) shownHolder->SetActive(on);
    });
    contentTgls.push_back(toggle);
    if (tabGroup) toggle->group(tabGroup);
    // A tab without its own title id keeps the template's text.
    if (i < titles.size())
      for (TextLocalization* label : tabGo->GetComponentsInChildren<TextLocalization>(true)) label->SetAndRefreshText(titles[i]);
  }
  if (slidePanel) {
    EventListener* swipe = EventListener::Get(slidePanel.get());
    engine::Ref<CommonTipsView> self(this);
    // slidePanel stays across rebuilds while the tabs are made anew, so the old handlers go first;
    // otherwise one swipe would turn two pages after a second build.
    swipe->onSlide2Left.RemoveAllListeners();
    swipe->onSlide2Right.RemoveAllListeners();
    swipe->onSlide2Left.AddListener([self](engine::PointerEventData*) {
      if (self) self->SwitchPage(true);
    });
    swipe->onSlide2Right.AddListener([self](engine::PointerEventData*) {
      if (self) self->SwitchPage(false);
    });
  }
  SetContentTgls();
  SetPageTgls();
  SetSwitchBtns();
  // Set quietly and selected by hand: a group that keeps one toggle on would swallow the change.
  for (auto& tab : contentTgls)
    if (tab) tab->SetIsOnWithoutNotify(false);
  // Without a first tab nothing is selected: curContentTrans stays null and SwitchPage does
  // nothing.
  if (!contentTgls.empty() && contentTgls[0]) {
    contentTgls[0]->SetIsOnWithoutNotify(true);
    OnTab(0, true);
  }
}

// Removes no listeners, unlike the two methods below: these toggles are fresh from BuildTips and
// already carry the listener that shows their holder.
void CommonTipsView::SetContentTgls() {
  engine::Ref<CommonTipsView> self(this);
  for (size_t i = 0; i < contentTgls.size(); ++i) {
    engine::Toggle* tab = contentTgls[i].get();
    if (!tab) continue;
    UIExtension::AddDownSound<engine::Toggle>(tab, UISoundName::Cancle);
    const int index = static_cast<int>(i);
    tab->onValueChanged.AddListener([self, index](bool on) {
      if (self) self->OnTab(index, on);
    });
  }
}

// The dots are not rebuilt with the tabs, so each build must clear the earlier listeners before
// adding its own; SetSwitchBtns does the same for the arrows.
void CommonTipsView::SetPageTgls() {
  engine::Ref<CommonTipsView> self(this);
  for (size_t k = 0; k < pageTgls.size(); ++k) {
    engine::Toggle* dot = pageTgls[k].get();
    if (!dot) continue;
    dot->onValueChanged.RemoveAllListeners();
    const int index = static_cast<int>(k);
    dot->onValueChanged.AddListener([self, index](bool on) {
      if (self) self->OnPage(index, on);
    });
  }
}

void CommonTipsView::SetSwitchBtns() {
  engine::Ref<CommonTipsView> self(this);
  if (btnLast) {
    btnLast->onClick.RemoveAllListeners();
    btnLast->onClick.AddListener([self] {
      if (self) self->SwitchPage(false);
    });
  }
  if (btnNext) {
    btnNext->onClick.RemoveAllListeners();
    btnNext->onClick.AddListener([self] {
      if (self) self->SwitchPage(true);
    });
  }
}

// Pages are the direct children of the current holder, so anything else placed directly under it
// would count as a page.
int CommonTipsView::PageCount() const { return curContentTrans ? curContentTrans->childCount() : 0; }

// The event of a toggle going off is ignored, since the one going on switches all holders. A tab
// opens at its first page, whichever page was shown before.
void CommonTipsView::OnTab(int tab, bool on) {
  if (!on || tab < 0 || tab >= static_cast<int>(contents.size())) return;
  curContentTrans = contents[tab] ? contents[tab]->transform() : nullptr;
  for (int i = 0; i < static_cast<int>(contents.size()); ++i)
    if (contents[i]) contents[i]->SetActive(i == tab);
  const int pages = PageCount();
  // This setting lasts only when the tab has no holder, for OnPage then returns early; otherwise
  // OnPage sets both arrows by position.
  ShowPart(btnLast.get(), pages > 1);
  ShowPart(btnNext.get(), pages > 1);
  if (pages > static_cast<int>(pageTgls.size()))
    engine::console::Warning("CommonTipsView: tab " + std::to_string(tab) + " has more pages than page dots");
  // With 3 pages and 5 dots, dots 0 to 2 are shown and the other two hidden.
  for (int k = 0; k < static_cast<int>(pageTgls.size()); ++k) ShowPart(pageTgls[k].get(), k < pages);
  curPageIdx = 0;
  SelectPage(0);
}

// The dots change without raising events, so OnPage runs once, from the call at the end, and not
// once more for each dot.
void CommonTipsView::SelectPage(int page) {
  for (auto& dot : pageTgls)
    if (dot) dot->SetIsOnWithoutNotify(false);
  // A page past the last dot is still opened, only with no dot lit.
  if (page < static_cast<int>(pageTgls.size()) && pageTgls[page]) pageTgls[page]->SetIsOnWithoutNotify(true);
  OnPage(page, true);
}

void CommonTipsView::OnPage(int page, bool on) {
  if (!on || !curContentTrans) return;
  // A tapped dot moves the arrows' starting point too, or the next arrow would page from the old one.
  curPageIdx = page;
  const int pages = PageCount();
  for (int i = 0; i < pages; ++i) curContentTrans->GetChild(i)->gameObject()->SetActive(i == page);
  // With 3 pages, page 0 shows only btnNext, page 1 both arrows and page 2 only btnLast.
  ShowPart(btnLast.get(), page > 0);
  ShowPart(btnNext.get(), page < pages - 1);
}

void CommonTipsView::SwitchPage(bool toNext) {
  const int pages = PageCount();
  // Also keeps the clamp valid: with no pages its upper bound would be -1, below the lower one.
  if (pages == 0) return;
  // Stops at either end instead of wrapping: at index 2 of 3 pages a step forward gives 3, held to
  // 2. The page is then selected again, but without the page-turn sound.
  const int next = std::clamp(curPageIdx + (toNext ? 1 : -1), 0, pages - 1);
  const bool changed = next != curPageIdx;
  curPageIdx = next;
  SelectPage(curPageIdx);
  if (changed) PlayPageTurn();
}

// Starts an endless back-and-forth fade on each arrow that has an image. The tweens are kept in
// pulses_ because they do not finish by themselves and OnDisabled has to kill them.
void CommonTipsView::OnEnabled() {
  View::OnEnabled();
  for (auto* button : {btnNext.get(), btnLast.get()}) {
    auto* image = button ? button->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!image) continue;
    engine::TweenRef pulse = engine::DoFade(image, kPulseAlpha, kPulseTime);
    pulse->SetLoops(-1, engine::LoopType::Yoyo);
    pulses_.push_back(pulse);
  }
}

void CommonTipsView::OnDisabled() {
  // Without this, the next OnEnabled would add a second pulse beside the one still running on each
  // arrow.
  for (auto& pulse : pulses_)
    if (pulse) pulse->Kill();
  pulses_.clear();
  View::OnDisabled();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::CommonTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::CommonTipsView, varel::game::View) {
  using V = varel::game::ui::CommonTipsView;
  // The view model is registered as private, unlike the template parts that follow.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("btnBack", &V::btnBack);
  t.Field("slidePanel", &V::slidePanel);
  t.Field("btnLast", &V::btnLast);
  t.Field("btnNext", &V::btnNext);
  t.Field("pageTgls", &V::pageTgls);
  t.Field("contentPrefab", &V::contentPrefab);
  t.Field("contentTglPrefab", &V::contentTglPrefab);
  t.Field("imagePrefab", &V::imagePrefab);
  t.Field("contentsloadTarget", &V::contentsloadTarget);
  t.Field("contentsTglloadTarget", &V::contentsTglloadTarget);
}
ENGINE_REGISTER(varel::game::ui::CommonTipsViewController, varel::game::IUIController) {}
