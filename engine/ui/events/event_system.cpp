/*
 * Turns each frame's input into UI events for the first enabled event system. A static list holds
 * the enabled systems, and its order decides which is current; a handler in the Input phase ticks
 * that one. The tick refreshes the input modules, keeps or replaces the active one and lets it
 * process. The pointer module keeps data per finger or mouse button, raycasts it, and sends press,
 * hover, drag and scroll events before the keyboard events for the selected object. Handlers run
 * in the middle of all this and may destroy objects or deactivate the module, so liveness is
 * checked again after many calls.
 */
#include "engine/ui/events/event_system.h"

#include <algorithm>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/runtime/modules.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The order is the priority: the first enabled entry is the current system. As a function-local
// static, the list is built on first use.
std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> list;
  return list;
}

// Drops entries whose object is gone. The remaining ones keep their relative order, which the
// choice of the current system depends on.
void PruneSystems() {
  auto& l = Systems();
  l.erase(std::remove_if(l.begin(), l.end(), [](const Ref<EventSystem>& s) { return !s; }), l.end());
}

// The static initializer runs once, so the handlers are registered a single time however many
// systems are enabled.
void EnsureInstalled() {
  static const bool installed = [] {
    // After the input sample (order -100): events see this frame's input.
    loop::AddPhaseHandler(Phase::Input, [] { EventSystem::ProcessFrame(); }, 0);
    loop::AddResetHandler([] { Systems().clear(); });
    return true;
  }();
  (void)installed;
}

// Compares squared lengths, which avoids a square root. With a threshold of 10, a move of (6, 8)
// gives 100 >= 100 and starts the drag, while (6, 7) gives 85 and does not.
bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
  if (!useDragThreshold) return true;
  return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

}  // namespace

// ---- EventSystem

EventSystem* EventSystem::current() {
  PruneSystems();
  for (const auto& s : Systems())
    if (s->isActiveAndEnabled()) return s.get();
  return nullptr;
}

// Moves the entry to the front and leaves the others in order, so the previous current system
// becomes second. After pruning the list has no null entry, so a null argument matches nothing and
// returns without a warning.
void EventSystem::current(EventSystem* system) {
  PruneSystems();
  auto& l = Systems();
  auto it = std::find_if(l.begin(), l.end(), [system](const Ref<EventSystem>& s) { return s.get() == system; });
  if (it == l.end()) {
    if (system) console::Warning("EventSystem::current: '" + system->name() + "' is not enabled");
    return;
  }
  // Copied first, because erase destroys the element that the iterator points to.
  Ref<EventSystem> keep = *it;
  l.erase(it);
  l.insert(l.begin(), keep);
}

void EventSystem::OnEnabled() {
  EnsureInstalled();
  PruneSystems();
  auto& l = Systems();
  // Enabling again must not add a second entry. New systems go to the back, so one enabled earlier
  // stays current.
  if (std::find_if(l.begin(), l.end(), [this](const Ref<EventSystem>& s) { return s.get() == this; }) == l.end())
    l.emplace_back(this);
  UpdateModules();
}

void EventSystem::OnFirstFrame() {
  if (!selected_ && firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::OnDisabled() {
  // The module is deactivated while it is still the current one, and only then forgotten, so its
  // closing events go out with the system's state intact.
  if (BaseInputModule* m = currentModule_.get()) {
    m->DeactivateModule();
    currentModule_.reset();
  }
  auto& l = Systems();
  l.erase(std::remove_if(l.begin(), l.end(), [this](const Ref<EventSystem>& s) { return !s || s.get() == this; }),
          l.end());
}

// Rebuilds the list from nothing in the order GetComponents returns. That order matters: Tick
// picks the first suitable module from it.
void EventSystem::UpdateModules() {
  modules_.clear();
  if (!gameObject()) return;
  for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>())
    if (m->isActiveAndEnabled()) modules_.emplace_back(m);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  BaseEventData data(this);
  SetSelectedGameObject(go, &data);
}

// Sends deselect, swaps the selection, then sends select. Selecting the object that is already
// selected sends nothing, and null just clears the selection.
void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* data) {
  if (selecting_) {
    console::Error("Attempting to select " + (go ? go->name() : std::string("null")) + " while already selecting an object.");
    return;
  }
  BaseEventData fallback(this);
  if (!data) data = &fallback;
  selecting_ = true;
  GameObject* previous = selected_.get();
  if (go == previous) {
    selecting_ = false;
    return;
  }
  // During deselect selected_ is still the old object, and during select it is already the new
  // one. The flag has to be cleared on a throw too, or every later selection would be refused.
  try {
    ExecuteEvents::Execute(previous, *data, ExecuteEvents::deselectHandler);
    selected_ = go;
    ExecuteEvents::Execute(go, *data, ExecuteEvents::selectHandler);
  } catch (...) {
    selecting_ = false;
    throw;
  }
  selecting_ = false;
}

void EventSystem::RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) {
  RaycasterManager::RaycastAll(data, results);
}

bool EventSystem::IsPointerOverGameObject() const {
  BaseInputModule* m = currentModule_.get();
  return m && m->IsPointerOverAnyGameObject();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  BaseInputModule* m = currentModule_.get();
  return m && m->IsPointerOverGameObject(pointerId);
}

// Only the current system is ticked; the other enabled ones stay idle until they come first in the
// list.
void EventSystem::ProcessFrame() {
  EventSystem* system = current();
  if (!system) return;
  // A failing module must not stop the frame.
  try {
    system->Tick();
  } catch (const std::exception& e) {
    console::Error(std::string("event system: ") + e.what());
  }
}

// The old module finishes its deactivation before the new one is stored and activated, so the two
// are not active together. Null leaves the system without a module.
void EventSystem::ChangeEventModule(BaseInputModule* module) {
  if (currentModule_.get() == module) return;
  if (BaseInputModule* old = currentModule_.get()) old->DeactivateModule();
  currentModule_ = module;
  if (module) module->ActivateModule();
}

void EventSystem::Tick() {
  // Modules added since the last frame.
  UpdateModules();
  for (const auto& m : modules_)
    if (m) m->UpdateModule();

  // The active module stays as long as it is enabled, supported and willing, even if a module
  // earlier in the list has become willing too. Only when it fails one of these tests is the list
  // searched from the front, and when no module qualifies there is none this frame.
  BaseInputModule* active = currentModule_.get();
  if (!active || !active->isActiveAndEnabled() || !active->IsModuleSupported() || !active->ShouldActivateModule()) {
    BaseInputModule* next = nullptr;
    for (const auto& m : modules_)
      if (m && m->IsModuleSupported() && m->ShouldActivateModule()) {
        next = m.get();
        break;
      }
    ChangeEventModule(next);
  }
  // Read again, since the change above may have replaced or cleared it.
  if (BaseInputModule* m = currentModule_.get()) m->Process();
}

std::string EventSystem::ToString() const {
  std::string out = "Selected:" + (selected_ ? selected_->name() : std::string("null"));
  if (auto* m = currentModule_.get()) out += "\nModule: " + m->name();
  return out;
}

// ---- BaseInputModule

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnabled() {
  if (EventSystem* s = eventSystem()) s->UpdateModules();
}
void BaseInputModule::OnDisabled() {
  if (EventSystem* s = eventSystem()) s->UpdateModules();
}

// Relies on the candidates being sorted front-most first. Hits whose object is gone are passed
// over; with none left the result is empty and its gameObject null.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
  for (const auto& r : candidates)
    if (r.gameObject) return r;
  return {};
}

// Reduces a vector to one of four directions. With a dead zone of 0.6, (0.3, 0.4) has squared
// length 0.25, below 0.36, and gives None; (1, 0) gives Right. On a tie such as (1, 1) the
// vertical axis wins, giving Up.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
  if (Vector2(x, y).sqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
  if (mathf::Abs(x) > mathf::Abs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// For each ancestor of a, starting with a itself, walks the whole parent chain of b. As a's chain
// is climbed from the bottom, the first match is the deepest shared object.
GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
  if (!IsAlive(a) || !IsAlive(b)) return nullptr;
  for (Transform* ta = a->transform(); ta; ta = ta->parent())
    for (Transform* tb = b->transform(); tb; tb = tb->parent())
      if (ta == tb) return ta->gameObject();
  return nullptr;
}

// Keeps pointerEnter (the deepest object under the pointer) and hovered (it and the parents that
// were sent enter) in step with the events. A null or destroyed target means the pointer is over
// nothing and leaves everything.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
  if (!IsAlive(newEnterTarget) || !data.pointerEnter) {
    // Deepest first: the entered object, then up its parents, then whatever else was still hovered.
    std::vector<Ref<GameObject>> order;
    if (GameObject* old = data.pointerEnter.get())
      for (Transform* t = old->transform(); t; t = t->parent())
        for (const auto& h : data.hovered)
          if (h.get() == t->gameObject()) order.push_back(h);
    for (const auto& h : data.hovered)
      if (h && std::find(order.begin(), order.end(), h) == order.end()) order.push_back(h);
    // Emptied before the handlers run, and the loop goes over the local copy, so a handler that
    // causes another hover change neither disturbs the loop nor finds these objects still listed.
    data.hovered.clear();
    for (const auto& h : order) ExecuteEvents::Execute(h.get(), data, ExecuteEvents::pointerExitHandler);
    // Checked again because an exit handler may have destroyed the new target.
    if (!IsAlive(newEnterTarget)) {
      data.pointerEnter.reset();
      return;
    }
  }
  // The usual case of a pointer staying on the same object: no events.
  if (data.pointerEnter.get() == newEnterTarget) return;

  // Objects above both targets are neither left nor entered. Moving from child A to child B of one
  // panel sends exit to A and enter to B, and nothing to the panel.
  GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnterTarget);
  if (GameObject* old = data.pointerEnter.get()) {
    for (Transform* t = old->transform(); t; t = t->parent()) {
      if (commonRoot && commonRoot->transform() == t) break;
      GameObject* go = t->gameObject();
      ExecuteEvents::Execute(go, data, ExecuteEvents::pointerExitHandler);
      auto& h = data.hovered;
      h.erase(std::remove_if(h.begin(), h.end(), [go](const Ref<GameObject>& e) { return !e || e.get() == go; }),
              h.end());
      // An exit handler may have destroyed the object left, and then its parent chain must not be
      // followed further.
      if (!IsAlive(old)) break;
    }
  }
  data.pointerEnter = newEnterTarget;
  if (IsAlive(newEnterTarget)) {
    // Goes from the target upwards and stops below the common root. Without a common root it
    // climbs to the top of the hierarchy.
    for (Transform* t = newEnterTarget->transform(); t && t->gameObject() != commonRoot; t = t->parent()) {
      GameObject* go = t->gameObject();
      ExecuteEvents::Execute(go, data, ExecuteEvents::pointerEnterHandler);
      data.hovered.emplace_back(go);
      if (!IsAlive(newEnterTarget)) break;
    }
  }
}

// One object is reused for all events of this kind, so a later call resets what an earlier caller
// still refers to. Read the result before asking for it again.
BaseEventData& BaseInputModule::GetBaseEventData() {
  if (!baseEventData_) baseEventData_ = std::make_unique<BaseEventData>(eventSystem());
  baseEventData_->Reset();
  return *baseEventData_;
}

// Reused between calls like the base data. moveVector keeps the raw input, while moveDir is the
// single direction derived from it.
AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float deadZone) {
  if (!axisEventData_) axisEventData_ = std::make_unique<AxisEventData>(eventSystem());
  axisEventData_->Reset();
  axisEventData_->moveVector = Vector2(x, y);
  axisEventData_->moveDir = DetermineMoveDirection(x, y, deadZone);
  return *axisEventData_;
}

// ---- PointerInputModule

PointerEventData* PointerInputModule::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

// Returns a shared pointer rather than a reference, so the caller's copy keeps the data alive if a
// handler causes the map to be emptied. The created flag lets the caller set a starting position,
// so that a new pointer does not begin with a jump.
std::shared_ptr<PointerEventData> PointerInputModule::GetOrCreate(int pointerId, bool& created) {
  auto it = pointers_.find(pointerId);
  created = it == pointers_.end();
  if (created) {
    auto data = std::make_shared<PointerEventData>(eventSystem());
    data->pointerId = pointerId;
    it = pointers_.emplace(pointerId, std::move(data)).first;
  }
  return it->second;
}

// Both maps are keyed by pointer id and must lose the entry together, or a finger that reuses the
// id would meet the old raycast record.
void PointerInputModule::RemovePointerData(int pointerId) {
  pointers_.erase(pointerId);
  raycastSeen_.erase(pointerId);
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  PointerEventData* d = GetPointerData(pointerId);
  return d && d->pointerEnter;
}

bool PointerInputModule::IsPointerOverAnyGameObject() const {
  for (const auto& [id, d] : pointers_)
    if (d->pointerEnter) return true;
  return false;
}

// Without an event system the pointer hits nothing. The cache is emptied afterwards so that it
// holds no references to objects between frames, while the vector keeps its capacity.
void PointerInputModule::Raycast(PointerEventData& data) {
  EventSystem* system = eventSystem();
  if (system) system->RaycastAll(data, raycastResultCache_);
  else raycastResultCache_.clear();
  data.pointerCurrentRaycast = FindFirstRaycast(raycastResultCache_);
  raycastResultCache_.clear();
}

namespace {
// The registered raycasters and the settings of theirs that change what they hit; 0 when any of them is
// of a kind whose answer can change unannounced (raycasters other than the graphics').
uint64_t RaycastersKey() {
  uint64_t h = 1469598103934665603ull;
  for (BaseRaycaster* r : RaycasterManager::GetRaycasters()) {
    // Compares the exact type, so a class derived from GraphicRaycaster also gives 0.
    if (typeid(*r) != typeid(GraphicRaycaster)) return 0;
    // Each step mixes into the result of the one before, so adding, removing or reordering
    // raycasters changes the key as well.
    h = (h ^ reinterpret_cast<uintptr_t>(r)) * 1099511628211ull;
    h = (h ^ static_cast<GraphicRaycaster*>(r)->ignoreReversedGraphics) * 1099511628211ull;
  }
  return h;
}
}  // namespace

void PointerInputModule::RaycastIfChanged(PointerEventData& data, bool created, bool press) {
  // A key of 0 fails the test below, so with a raycaster of another kind the pointer is raycast
  // every frame. When the raycast is skipped, pointerCurrentRaycast is left as it stands.
  const uint64_t key = RaycastersKey();
  auto seen = raycastSeen_.find(data.pointerId);
  // A still pointer over an unchanged screen keeps what it hit.
  if (!created && !press && data.delta.x == 0 && data.delta.y == 0 && seen != raycastSeen_.end() && key != 0 &&
      seen->second.raycasters == key && seen->second.transforms == Transform::changeCount() &&
      seen->second.uiState == UiSystem::raycastState())
    return;
  // Taken before the raycast: whatever changes from here on is seen next frame.
  raycastSeen_[data.pointerId] = RaycastSeen{Transform::changeCount(), UiSystem::raycastState(), key};
  Raycast(data);
}

// The selected object sees its update event first. If it uses that event, move and submit are
// withheld this frame; submit is also withheld when the move was used. Any touch takes precedence
// over the mouse.
void PointerInputModule::Process() {
  bool usedEvent = SendUpdateEventToSelectedObject();
  if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
  EventSystem* system = eventSystem();
  if (system && system->sendNavigationEvents) {
    if (!usedEvent) usedEvent |= SendMoveEventToSelectedObject();
    if (!usedEvent) SendSubmitEventToSelectedObject();
  }
}

void PointerInputModule::DeactivateModule() {
  // Pointers still down lose their press and hover without a click.
  auto pointers = std::move(pointers_);
  // The map was moved to a local, so handlers that call back into the module find no pointers and
  // cannot upset the loop below. A moved-from map is only guaranteed to be valid, not empty, hence
  // the clear.
  pointers_.clear();
  raycastSeen_.clear();
  for (auto& [id, d] : pointers) {
    PointerEventData& data = *d;
    ExecuteEvents::Execute(data.pointerPress.get(), data, ExecuteEvents::pointerUpHandler);
    if (data.pointerDrag && data.dragging)
      ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::endDragHandler);
    HandlePointerExitAndEnter(data, nullptr);
  }
  ClearSelection();
}

void PointerInputModule::ClearSelection() {
  if (EventSystem* system = eventSystem()) system->SetSelectedGameObject(nullptr, &GetBaseEventData());
}

// Returns true while there is any touch, even one that ends this frame, which keeps Process from
// handling the mouse too.
bool PointerInputModule::ProcessTouchEvents() {
  int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    Touch touch = Input::GetTouch(i);
    bool created = false;
    std::shared_ptr<PointerEventData> keep = GetOrCreate(touch.fingerId, created);
    PointerEventData& data = *keep;
    data.Reset();
    bool pressed = touch.phase == TouchPhase::Began;
    bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (created || pressed) data.position = touch.position;
    // data.position still holds last frame's place here, so the delta must be taken before it is
    // overwritten: from (100, 50) to (104, 47) gives (4, -3).
    data.delta = pressed ? Vector2::zero() : touch.position - data.position;
    data.position = touch.position;
    data.button = InputButton::Left;
    data.scrollDelta = Vector2::zero();
    // A canceled touch counts as released, but with its hit cleared ProcessPress works with a null
    // object under the pointer.
    if (touch.phase == TouchPhase::Canceled) data.pointerCurrentRaycast.Clear();
    else RaycastIfChanged(data, created, pressed || released);

    ProcessPress(data, pressed, released, true);
    // On release ProcessPress has already ended the drag and the hover, so only the data is left
    // to drop.
    if (!released) {
      ProcessMove(data);
      ProcessDrag(data);
    } else {
      RemovePointerData(touch.fingerId);
    }
  }
  return count > 0;
}

void PointerInputModule::ProcessMouseEvent() {
  bool created = false;
  std::shared_ptr<PointerEventData> leftKeep = GetOrCreate(kMouseLeftId, created);
  PointerEventData& left = *leftKeep;
  left.Reset();
  Vector2 pos(Input::mousePosition());
  // A pointer seen for the first time starts where the mouse is, so its first delta is zero.
  if (created) left.position = pos;
  left.delta = pos - left.position;
  left.position = pos;
  left.scrollDelta = Input::mouseScrollDelta();
  left.button = InputButton::Left;
  bool buttons = false;
  for (int b = 0; b < 3; ++b) buttons = buttons || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
  RaycastIfChanged(left, created, buttons);

  // One raycast serves all three buttons: position, hit and hover are copied from the left one,
  // while press, click and drag state stay separate for each button.
  auto copyTo = [&](int id, InputButton button) {
    bool c = false;
    std::shared_ptr<PointerEventData> keep = GetOrCreate(id, c);
    PointerEventData& d = *keep;
    d.Reset();
    d.position = left.position;
    d.delta = left.delta;
    d.scrollDelta = left.scrollDelta;
    d.pointerCurrentRaycast = left.pointerCurrentRaycast;
    d.pointerEnter = left.pointerEnter;
    d.button = button;
    return keep;
  };
  std::shared_ptr<PointerEventData> rightKeep = copyTo(kMouseRightId, InputButton::Right);
  std::shared_ptr<PointerEventData> middleKeep = copyTo(kMouseMiddleId, InputButton::Middle);
  PointerEventData& right = *rightKeep;
  PointerEventData& middle = *middleKeep;

  ProcessPress(left, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  // Only the left pointer follows the hover here; calling this for the other buttons as well would
  // repeat enter and exit events.
  ProcessMove(left);
  ProcessDrag(left);
  ProcessPress(right, Input::GetMouseButtonDown(1), Input::GetMouseButtonUp(1), false);
  ProcessDrag(right);
  ProcessPress(middle, Input::GetMouseButtonDown(2), Input::GetMouseButtonUp(2), false);
  ProcessDrag(middle);

  if (left.IsScrolling()) {
    GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get());
    ExecuteEvents::ExecuteHierarchy(handler, left, ExecuteEvents::scrollHandler);
  }
}

// Handles the button's change this frame. Both flags may be set at once, and a quick tap then runs
// through down, up and click in one call, which is why the press block comes first.
void PointerInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
  GameObject* currentOver = data.pointerCurrentRaycast.gameObject.get();
  EventSystem* system = eventSystem();

  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    // Pressing elsewhere than the selection deselects it.
    if (system && ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver) != system->currentSelectedGameObject())
      system->SetSelectedGameObject(nullptr, &data);

    // A finger has no hover before it lands, so enter is sent ahead of down. For the mouse,
    // ProcessMove brings the hover up to date after the press.
    if (touch && data.pointerEnter.get() != currentOver) HandlePointerExitAndEnter(data, currentOver);

    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy(currentOver, data, ExecuteEvents::pointerDownHandler);
    GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver);
    // When no object handled the down event, the one that would take the click counts as pressed,
    // so it still gets the up event.
    if (!newPressed) newPressed = newClick;

    float time = Time::unscaledTime();
    // Must run before lastPress is overwritten below. With multiClickSeconds at 0.3, presses on
    // one object at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, each measured from the press before
    // it.
    if (newPressed && data.lastPress.get() == newPressed) {
      if (time - data.clickTime < multiClickSeconds) ++data.clickCount;
      else data.clickCount = 1;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = time;

    if (data.pointerPress.get() != newPressed) data.lastPress = data.pointerPress;
    data.pointerPress = newPressed;
    data.rawPointerPress = currentOver;
    data.pointerClick = newClick;

    // Looked up apart from the press, so a button inside a scrolling list can take the press while
    // the list takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOver);
    if (data.pointerDrag)
      ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::initializePotentialDrag);
  }

  if (released) {
    ExecuteEvents::Execute(data.pointerPress.get(), data, ExecuteEvents::pointerUpHandler);

    GameObject* upClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver);
    // A click needs the same click handler under the pointer at press and at release, and no drag
    // begun in between.
    if (data.pointerClick && data.pointerClick.get() == upClick && data.eligibleForClick)
      ExecuteEvents::Execute(data.pointerClick.get(), data, ExecuteEvents::pointerClickHandler);
    // Drop goes to what is under the pointer and comes before the end of the drag, so its handler
    // still finds pointerDrag and dragging set.
    if (data.pointerDrag && data.dragging) ExecuteEvents::ExecuteHierarchy(currentOver, data, ExecuteEvents::dropHandler);

    data.eligibleForClick = false;
    if (data.pointerPress) data.lastPress = data.pointerPress;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    data.pointerClick.reset();

    if (data.pointerDrag && data.dragging)
      ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::endDragHandler);
    data.dragging = false;
    data.pointerDrag.reset();

    if (touch) {
      // A finger that lifts is no longer over anything.
      HandlePointerExitAndEnter(data, nullptr);
    } else if (data.pointerEnter.get() != currentOver) {
      // The hover may have been held back during the drag: bring it up to date.
      HandlePointerExitAndEnter(data, nullptr);
      HandlePointerExitAndEnter(data, currentOver);
    }
  }
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
  // Drag events are sent only in frames in which the pointer moves.
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  EventSystem* system = eventSystem();
  float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
  // Measured from the press position, not from the last frame, so slow movement adds up: at 4
  // pixels a frame and a threshold of 10, the drag begins in the third frame, at 12.
  if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::beginDragHandler);
    data.dragging = true;
    // A drag is not a click.
    data.eligibleForClick = false;
  }
  if (data.dragging) {
    // When another object takes over the drag, the pressed one gets its up event now and is
    // forgotten, so release does not send it a second one.
    if (data.pointerPress != data.pointerDrag) {
      ExecuteEvents::Execute(data.pointerPress.get(), data, ExecuteEvents::pointerUpHandler);
      if (data.pointerPress) data.lastPress = data.pointerPress;
      data.pointerPress.reset();
      data.rawPointerPress.reset();
    }
    // Tested again, as the handlers above may have destroyed the dragged object. The first drag
    // event follows its begin event in the same frame.
    if (data.pointerDrag) ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::dragHandler);
  }
}

// Returns whether the selected object used the event, which Process takes as the sign to hold back
// navigation.
bool PointerInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* system = eventSystem();
  GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  ExecuteEvents::Execute(selected, data, ExecuteEvents::updateSelectedHandler);
  return data.used;
}

// Opposite arrows cancel out, and a zero sum ends the series of repeats just as releasing the keys
// does.
bool PointerInputModule::SendMoveEventToSelectedObject() {
  float x = 0, y = 0;
  if (Input::GetKey(KeyCode::RightArrow)) x += 1;
  if (Input::GetKey(KeyCode::LeftArrow)) x -= 1;
  if (Input::GetKey(KeyCode::UpArrow)) y += 1;
  if (Input::GetKey(KeyCode::DownArrow)) y -= 1;
  bool pressedNow = Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::LeftArrow) ||
                    Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow);
  Vector2 move(x, y);
  if (move.sqrMagnitude() == 0) {
    consecutiveMoves_ = 0;
    return false;
  }
  float now = Time::unscaledTime();
  // Going from right (1, 0) to right and up (1, 1) gives 1 and continues the series. Turning to up
  // alone gives 0 and to left -1, so both are sent at once as a new direction.
  bool similarDir = Vector2::Dot(move, lastMoveVector_) > 0;
  // Held keys repeat: the first repeat after repeatDelay, then at inputActionsPerSecond.
  if (!pressedNow && similarDir && now < nextMoveTime_) return false;
  EventSystem* system = eventSystem();
  AxisEventData& data = GetAxisEventData(x, y, 0.6f);
  if (data.moveDir != MoveDirection::None && system && system->currentSelectedGameObject()) {
    ExecuteEvents::Execute(system->currentSelectedGameObject(), data, ExecuteEvents::moveHandler);
    if (!similarDir || pressedNow) consecutiveMoves_ = 0;
    ++consecutiveMoves_;
    // With the defaults, a key pressed at 0 seconds moves at once, then from 0.5 and then every
    // 0.1, as far as the frame rate allows.
    nextMoveTime_ = now + (consecutiveMoves_ == 1 ? repeatDelay : 1.0f / inputActionsPerSecond);
    lastMoveVector_ = move;
  } else {
    consecutiveMoves_ = 0;
  }
  return data.used;
}

// Submit and cancel share one event object and are tested separately, so both are sent when their
// keys go down in the same frame.
bool PointerInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* system = eventSystem();
  GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))
    ExecuteEvents::Execute(selected, data, ExecuteEvents::submitHandler);
  if (Input::GetKeyDown(KeyCode::Escape)) ExecuteEvents::Execute(selected, data, ExecuteEvents::cancelHandler);
  return data.used;
}

// Lets the handlers be registered before any event system is enabled; a later OnEnabled then adds
// nothing.
void modules::InstallEventSystem() { EnsureInstalled(); }

}  // namespace engine
