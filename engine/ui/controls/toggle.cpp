/*
 * Flips an on/off state and lets a group settle which of its toggles stays on. Clicks, submits and
 * the setters go through Toggle::Set, which stores the state and then calls the group's
 * NotifyToggleOn, which in turn calls Set on the others to turn them off. group_ remembers the
 * chosen group while the group's own list holds the registered toggles, so disabling a toggle
 * leaves the list and enabling it joins again.
 */
#include "engine/ui/controls/toggle.h"

#include <algorithm>
#include <stdexcept>

#include "engine/ui/graphic.h"

namespace engine {

// ---- Toggle

Graphic* Toggle::graphic() const { return graphic_.get(); }
void Toggle::graphic(Graphic* g) {
  graphic_ = g;
  PlayEffect(true);
}

ToggleGroup* Toggle::group() const { return group_.get(); }
void Toggle::group(ToggleGroup* g) {
  SetToggleGroup(g, true);
  PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* g, bool setMember) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  // Enable and disable pass false, so group_ survives while the toggle is off the list. Leaving
  // and rejoining puts it last, which matters to GetFirstActiveToggle.
  if (setMember) group_ = g;
  if (g && IsActive()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool on, bool sendCallback) {
  if (isOn_ == on) return;
  // Stored before the group is told: each toggle being turned off checks AnyTogglesOn and must
  // find this one on, or it would switch itself back.
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // Active, it belongs to its group even before its own enable hook has run: a parent's hook (a screen
    // choosing its tab) runs first when the parent is shown again.
    g->RegisterToggle(this);
    // Turning off the only toggle that is on is undone here unless the group allows it: isOn_ went
    // false, none is on, so it becomes true again.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      isOn_ = true;
      g->NotifyToggleOn(this, sendCallback);
    }
  }
  Ref<Toggle> self(this);
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (sendCallback && self) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnabled() {
  Selectable::OnEnabled();
  SetToggleGroup(group_.get(), false);
  PlayEffect(true);
}

void Toggle::OnFirstFrame() { PlayEffect(true); }

void Toggle::OnDisabled() {
  SetToggleGroup(nullptr, false);
  Selectable::OnDisabled();
}

// ---- ToggleGroup

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_)
    if (t) out.push_back(t.get());
  return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (!toggle) return;
  for (const auto& t : toggles_)
    if (t.get() == toggle) return;
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Drops dead references along with the toggle itself.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  bool member = std::any_of(toggles_.begin(), toggles_.end(), [toggle](const Ref<Toggle>& t) { return t.get() == toggle; });
  if (!member)
    throw std::invalid_argument("toggle '" + (toggle ? toggle->name() : std::string("null")) +
                                "' is not part of toggle group '" + name() + "'");
  // toggles() returns a new list, so listeners that register or unregister toggles do not upset
  // this loop.
  for (Toggle* t : toggles()) {
    if (t == toggle) continue;
    if (sendCallback) t->isOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff_;
  // Without this, the last toggle turned off would find none on in Set and switch itself back.
  allowSwitchOff_ = true;
  for (Toggle* t : toggles()) {
    if (sendCallback) t->isOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
    // The filtered list can be empty although toggles_ is not, when only dead references are left.
    Toggle* first = toggles().empty() ? nullptr : toggles().front();
    if (first) first->isOn(true);
  }
  // Runs whether or not switching off is allowed. The earliest registered toggle that is on is
  // kept: with the second and third on, the third goes off.
  auto on = ActiveToggles();
  if (on.size() > 1) {
    Toggle* keep = GetFirstActiveToggle();
    for (Toggle* t : on)
      if (t != keep) t->isOn(false);
  }
}

void ToggleGroup::OnEnabled() { EnsureValidState(); }
void ToggleGroup::OnFirstFrame() { EnsureValidState(); }

}  // namespace engine
