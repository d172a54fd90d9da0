#pragma once
// The base of interactive controls: interactable state (its own flag and the canvas groups above), the
// pointer and selection state it shows, how it shows it (tint or sprite swap on its target graphic), and
// navigation between controls with move events.
#include <vector>

#include "engine/base/color.h"
#include "engine/ui/events/handlers.h"

namespace engine {

class Graphic;
class Image;
class Sprite;

enum class SelectableTransition : uint8_t { None, ColorTint, SpriteSwap };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  static ColorBlock defaultColorBlock() { return {}; }
};

struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> selectedSprite;
  Ref<Sprite> disabledSprite;
};

class Selectable;

struct Navigation {
  enum class Mode : uint8_t { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  // Explicit mode.
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };
const char* ToString(SelectionState state);

class Selectable : public Component,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // Enabled selectables on active objects, in the order they were enabled.
  static std::vector<Selectable*> allSelectables();

  bool interactable() const { return interactable_; }
  void interactable(bool on);
  // Its own flag, and every canvas group above lets it interact.
  bool IsInteractable() const;
  // Enabled and on an active object.
  bool IsActive() const { return isActiveAndEnabled(); }

  SelectableTransition transition() const { return transition_; }
  void transition(SelectableTransition t);
  const ColorBlock& colors() const { return colors_; }
  void colors(const ColorBlock& c);
  const SpriteState& spriteState() const { return spriteState_; }
  void spriteState(const SpriteState& s);
  Graphic* targetGraphic() const;
  void targetGraphic(Graphic* g);
  // The target graphic when it is an image.
  Image* image() const;
  const Navigation& navigation() const { return navigation_; }
  void navigation(const Navigation& n) { navigation_ = n; }

  SelectionState currentSelectionState() const;
  bool IsPressed() const { return IsActive() && IsInteractable() && isPointerDown_; }
  bool IsHighlighted() const { return IsActive() && IsInteractable() && isPointerInside_; }
  bool hasSelection() const { return hasSelection_; }

  // Makes it the event system's selection.
  virtual void Select();

  // The nearest interactable selectable in a direction (screen space), for move events; null when none.
  Selectable* FindSelectable(Vector2 direction) const;
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;

  void OnMove(AxisEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // Follows changes of the canvas groups above (they send no notice).
  void OnLateFrame() override;

 protected:
  // Shows the state; `instant` skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition();
  void InstantClearState();

  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;

 private:
  void StartColorTween(const Color& target, bool instant);
  void DoSpriteSwap(Sprite* sprite);

  bool interactable_ = true;
  SelectableTransition transition_ = SelectableTransition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  Ref<Graphic> targetGraphic_;
  Navigation navigation_;
  bool lastInteractable_ = true;
};

}  // namespace engine
