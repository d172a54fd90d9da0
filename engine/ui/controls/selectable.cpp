/*
 * Derives one visual state from interactability, pointer and selection flags, shows it as a colour
 * fade or sprite swap, and finds the neighbour that a directional move goes to. Event handlers and
 * setters change their field first and then call EvaluateAndTransition, which does nothing while
 * inactive; OnEnabled applies the state afresh. A shared registry, joined on enable and left on
 * disable, is what the neighbour search walks. OnLateFrame catches interactability changes that
 * arrive without a setter call, such as those from a canvas group.
 */
#include "engine/ui/controls/selectable.h"

#include <algorithm>

#include "engine/loop/loop.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"

namespace engine {

namespace {

// The static initialiser registers the reset handler once, on first use, and that handler empties
// the shared list. Entries are refs that can turn null, so readers test them.
std::vector<Ref<Selectable>>& All() {
  static std::vector<Ref<Selectable>> list;
  static const bool installed = [] {
    loop::AddResetHandler([] { All().clear(); });
    return true;
  }();
  (void)installed;
  return list;
}

// Where a ray from the centre in `dir` (local space) leaves the rectangle.
Vector2 PointOnRectEdge(RectTransform* rt, Vector2 dir) {
  if (!rt) return Vector2::zero();
  Rect r = RectTransformUtil::GetRect(rt);
  // Dividing by the larger component puts the direction on the edge of a square. In a 100 by 40
  // rectangle, (0.6, 0.8) becomes (0.75, 1), which lands 37.5 right of the centre and 20 above it.
  // A zero direction skips the division and gives the centre.
  float m = mathf::Max(mathf::Abs(dir.x), mathf::Abs(dir.y));
  if (m > 0) dir = dir / m;
  return r.center() + Vector2::Scale(r.size(), dir * 0.5f);
}

Vector3 WorldPoint(Transform* t, Vector2 local) {
  if (auto* rt = dynamic_cast<RectTransform*>(t))
    return RectTransformUtil::LocalToWorld(rt).MultiplyPoint3x4(Vector3(local));
  return t->TransformPoint(Vector3(local));
}

}  // namespace

const char* ToString(SelectionState state) {
  switch (state) {
    case SelectionState::Normal: return "Normal";
    case SelectionState::Highlighted: return "Highlighted";
    case SelectionState::Pressed: return "Pressed";
    case SelectionState::Selected: return "Selected";
    case SelectionState::Disabled: return "Disabled";
  }
  return "?";
}

std::vector<Selectable*> Selectable::allSelectables() {
  std::vector<Selectable*> out;
  for (const auto& s : All())
    if (s) out.push_back(s.get());
  return out;
}

void Selectable::interactable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) {
    EventSystem* es = EventSystem::current();
    // Turned off while the selection is moving off it (a field's end of editing) it is being deselected
    // already.
    if (es && !es->alreadySelecting() && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
  }
  // Recorded here so that OnLateFrame does not handle the same change again.
  lastInteractable_ = IsInteractable();
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && (!gameObject() || CanvasGroup::EffectiveInteractable(gameObject()));
}

void Selectable::transition(SelectableTransition t) {
  transition_ = t;
  EvaluateAndTransition();
}
void Selectable::colors(const ColorBlock& c) {
  colors_ = c;
  EvaluateAndTransition();
}
void Selectable::spriteState(const SpriteState& s) {
  spriteState_ = s;
  EvaluateAndTransition();
}
Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }
void Selectable::targetGraphic(Graphic* g) {
  targetGraphic_ = g;
  EvaluateAndTransition();
}
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

// The order of the tests is the priority. A held control that is also selected shows Pressed, and
// on release falls back to Selected even with the pointer still inside.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

Selectable* Selectable::FindSelectable(Vector2 direction) const {
  Vector2 dir = direction.normalized();
  Transform* t = transform();
  Quaternion rot = t->rotation();
  // The rectangle is in local space, so the world direction is turned back by the object's
  // rotation before the edge point is found. Distances then start at the edge facing the move, not
  // at the centre.
  Vector2 localDir(Quaternion::Inverse(rot) * Vector3(dir));
  Vector3 from = WorldPoint(t, PointOnRectEdge(dynamic_cast<RectTransform*>(t), localDir));
  float best = -mathf::Infinity;
  Selectable* found = nullptr;
  for (Selectable* s : allSelectables()) {
    if (s == this || !s->IsActive() || !s->IsInteractable() || s->navigation().mode == Navigation::Mode::None)
      continue;
    Transform* st = s->transform();
    auto* srt = dynamic_cast<RectTransform*>(st);
    Vector2 centre = srt ? RectTransformUtil::GetRect(srt).center() : Vector2::zero();
    Vector3 to = WorldPoint(st, centre) - from;
    float dot = Vector3::Dot(Vector3(dir), to);
    // Drops candidates behind or exactly sideways, and also a zero distance, which would divide by
    // zero below.
    if (dot <= 0) continue;
    // Favours what lies straight ahead and near.
    float score = dot / to.sqrMagnitude();
    // With a unit direction the score is the cosine over the distance. Moving along x, a candidate
    // offset by (100, 0) scores 0.01 and one offset by (60, 80), equally far, scores 0.006. On a
    // tie the one registered earlier wins.
    if (score > best) {
      best = score;
      found = s;
    }
  }
  return found;
}

namespace {
bool Allows(Navigation::Mode mode, bool horizontal) {
  if (mode == Navigation::Mode::Automatic) return true;
  return horizontal ? mode == Navigation::Mode::Horizontal : mode == Navigation::Mode::Vertical;
}
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit link is returned even when empty, with no search as a fallback. Otherwise left
  // follows the object's own rotation: turned 90 degrees about z, it searches down the world's y
  // axis.
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft.get();
  return Allows(navigation_.mode, true) ? FindSelectable(Vector2(transform()->rotation() * Vector3::left())) : nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight.get();
  return Allows(navigation_.mode, true) ? FindSelectable(Vector2(transform()->rotation() * Vector3::right())) : nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp.get();
  return Allows(navigation_.mode, false) ? FindSelectable(Vector2(transform()->rotation() * Vector3::up())) : nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown.get();
  return Allows(navigation_.mode, false) ? FindSelectable(Vector2(transform()->rotation() * Vector3::down())) : nullptr;
}

void Selectable::OnMove(AxisEventData& data) {
  Selectable* next = nullptr;
  switch (data.moveDir) {
    case MoveDirection::Left: next = FindSelectableOnLeft(); break;
    case MoveDirection::Right: next = FindSelectableOnRight(); break;
    case MoveDirection::Up: next = FindSelectableOnUp(); break;
    case MoveDirection::Down: next = FindSelectableOnDown(); break;
    case MoveDirection::None: break;
  }
  // An explicit link may point to an inactive object, so that is checked here. With no target the
  // selection stays where it is.
  if (next && next->IsActive()) data.selectedObject(next->gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  EventSystem* es = EventSystem::current();
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None && es)
    es->SetSelectedGameObject(gameObject(), &data);
  // Set even when not interactable. Disabled outranks Pressed, so the press then shows only if the
  // control becomes interactable while held.
  isPointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

void Selectable::OnCreated() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnabled() {
  auto& all = All();
  // Removing any earlier entry first keeps the object in the list once, and the same pass purges
  // dead refs.
  all.erase(std::remove_if(all.begin(), all.end(), [this](const Ref<Selectable>& s) { return !s || s.get() == this; }),
            all.end());
  all.emplace_back(this);
  EventSystem* es = EventSystem::current();
  // Read from the event system because OnDisabled cleared the flag, while this object may be the
  // selected one by now.
  hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
  isPointerDown_ = false;
  lastInteractable_ = IsInteractable();
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisabled() {
  auto& all = All();
  all.erase(std::remove_if(all.begin(), all.end(), [this](const Ref<Selectable>& s) { return !s || s.get() == this; }),
            all.end());
  InstantClearState();
}

void Selectable::OnLateFrame() {
  // Polled because the group's part of interactability can change without a call to this object.
  // Losing it also gives up the selection, as in the setter.
  bool now = IsInteractable();
  if (now == lastInteractable_) return;
  lastInteractable_ = now;
  EventSystem* es = EventSystem::current();
  if (!now && es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
  EvaluateAndTransition();
}

void Selectable::EvaluateAndTransition() {
  if (!IsActive()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::InstantClearState() {
  isPointerInside_ = false;
  isPointerDown_ = false;
  hasSelection_ = false;
  // Resets the graphic directly, because DoStateTransition returns early once the object is
  // inactive in the hierarchy.
  switch (transition_) {
    case SelectableTransition::ColorTint: StartColorTween(Color::white(), true); break;
    case SelectableTransition::SpriteSwap: DoSpriteSwap(nullptr); break;
    case SelectableTransition::None: break;
  }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  Color tint;
  // Stays null for Normal, so a swap to that state passes no override sprite.
  Sprite* sprite = nullptr;
  switch (state) {
    case SelectionState::Normal: tint = colors_.normalColor; break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      sprite = spriteState_.highlightedSprite.get();
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      sprite = spriteState_.pressedSprite.get();
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      sprite = spriteState_.selectedSprite.get();
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      sprite = spriteState_.disabledSprite.get();
      break;
  }
  switch (transition_) {
    case SelectableTransition::ColorTint: StartColorTween(tint * colors_.colorMultiplier, instant); break;
    case SelectableTransition::SpriteSwap: DoSpriteSwap(sprite); break;
    case SelectableTransition::None: break;
  }
}

void Selectable::StartColorTween(const Color& target, bool instant) {
  // Instant changes pass a zero duration, so enabling and disabling do not use the fade time.
  if (Graphic* g = targetGraphic_.get()) g->CrossFadeColor(target, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::DoSpriteSwap(Sprite* sprite) {
  // A target graphic that is not an Image makes image() null and is left alone.
  if (Image* img = image()) img->overrideSprite(sprite);
}

}  // namespace engine
