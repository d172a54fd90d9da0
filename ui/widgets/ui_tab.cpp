/*
 * Opening a pair closes its siblings through the same method that opens it, then updates button,
 * state and content and announces the change, so closings are announced before the opening. Init
 * has to run first, because a pair without its group pointer ignores every request.
 */
#include "ui/widgets/ui_tab.h"

#include "core/messenger.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"

namespace varel::game::ui {

void UITab::TabContentPair::SetTab(bool open, TabType tabType, bool isInit) {
  if (!isInit && tabType == TabType::Once && state == open) return;
  UITab* group = uiTab;
  if (!group) return;
  // The group's own handle on this pair: what the event carries.
  Pair self;
  for (const auto& p : group->tabContentPairs)
    if (p.get() == this) self = p;
  if (open) {
    // Asked before any sibling is closed here, so a button press on a refused tab leaves the open
    // one as it was.
    if (!group->CheckCondition(self)) {
      group->ConditionFailedHandler(self);
      return;
    }
    for (const auto& other : group->tabContentPairs)
      if (other && other.get() != this) other->SetTab(false, tabType, isInit);
    if (tabType == TabType::Once) group->ChangeTab(tabBtn.get(), true);
    state = true;
    if (content) content->SetActive(true);
  } else {
    if (tabType == TabType::Once) group->ChangeTab(tabBtn.get(), false);
    state = false;
    if (content) content->SetActive(false);
  }
  Messenger::DispatchEvent(group->ON_TAB_TOGGLE, self);
}

void UITab::Init() {
  if (tabContentPairs.empty()) return;
  // Every pair needs its group before the first one opens: with autoTab 0, opening pair 0 already
  // calls SetTab on pairs 1 and 2.
  for (const auto& pair : tabContentPairs)
    if (pair) pair->uiTab = this;
  for (size_t i = 0; i < tabContentPairs.size(); ++i) {
    const Pair& pair = tabContentPairs[i];
    if (!pair) continue;
    // The init flag skips the unchanged-state check, so siblings whose state is already false
    // still get their content hidden.
    if (static_cast<int>(i) == autoTab) pair->SetTab(true, type, true);
    if (pair->tabBtn) {
      // The listener holds the pair weakly, so the button does not keep it alive.
      std::weak_ptr<TabContentPair> weak = pair;
      pair->tabBtn->onClick.AddListener(engine::Delegate<>([this, weak] {
        if (auto p = weak.lock()) p->SetTab(true, type, false);
      }));
    }
  }
}

void UITab::ChangeTab(engine::Button* tab, bool state) {
  if (tab) tab->interactable(!state);
}

UITab::Pair UITab::GetTabByName(const std::string& tabName) const {
  for (const auto& pair : tabContentPairs)
    if (pair && pair->name == tabName) return pair;
  return nullptr;
}

UITab::Pair UITab::GetTabByIndex(int tabIndex) const {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(tabContentPairs.size())) return nullptr;
  return tabContentPairs[tabIndex];
}

void UITab::SetTab(const std::string& tabName) { SetTabContents(GetTabByName(tabName), false); }

void UITab::SetTab(int index) {
  if (Pair pair = GetTabByIndex(index)) SetTabContents(pair, false);
}

void UITab::SetTabContents(const Pair& tab, bool isInit) {
  // In a Once group the opening below finds these pairs already closed, so outside init its own
  // pass over them ends at the early return.
  for (const auto& pair : tabContentPairs)
    if (pair && pair != tab) pair->SetTab(false, type, isInit);
  if (tab) tab->SetTab(true, type, isInit);
}

}  // namespace varel::game::ui

ENGINE_REGISTER_ENUM(varel::game::ui::UITab::TabType, {{"Once", 0}, {"Always", 1}});
ENGINE_REGISTER(varel::game::ui::UITab::TabContentPair, void) {
  using Pair = varel::game::ui::UITab::TabContentPair;
  t.Field("name", &Pair::name);
  t.Field("tabBtn", &Pair::tabBtn);
  t.Field("content", &Pair::content);
}
ENGINE_REGISTER(varel::game::ui::UITab, engine::Component) {
  using varel::game::ui::UITab;
  t.Field("type", &UITab::type);
  t.Field("tabContentPairs", &UITab::tabContentPairs);
  t.Field("autoTab", &UITab::autoTab);
}
