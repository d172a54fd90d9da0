#pragma once
// A toggle: on or off, shown by its graphic (a check mark), flipped by a click or submit, optionally one
// of a group where at most one is on.
#include <vector>

#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

class ToggleGroup;

using ToggleEvent = UiEvent<bool>;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition : uint8_t { None, Fade };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  ToggleEvent onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes. In a group that does not allow switching off, the last
  // toggle on stays on.
  void isOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  // Shown while on (faded in and out, or at once with ToggleTransition::None).
  Graphic* graphic() const;
  void graphic(Graphic* g);

  ToggleGroup* group() const;
  void group(ToggleGroup* g);

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;

  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnDisabled() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool sendCallback);
  void SetToggleGroup(ToggleGroup* g, bool setMember);
  void PlayEffect(bool instant);
  void InternalToggle();

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  // Whether every toggle of the group may be off.
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void allowSwitchOff(bool on) { allowSwitchOff_ = on; }

  // Turns the others off (with their events when `sendCallback`). Throws std::invalid_argument for a
  // toggle that is not in the group.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  // Even when switching off is not allowed.
  void SetAllTogglesOff(bool sendCallback = true);
  // With switching off not allowed: turns the first toggle on when none is, and keeps only one on.
  void EnsureValidState();
  std::vector<Toggle*> toggles() const;

  void OnEnabled() override;
  void OnFirstFrame() override;

 private:
  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
