#pragma once
// Sending an event to an object's handlers, or to the nearest object at or above it that has one.
//
//   ExecuteEvents::Execute(button, data, ExecuteEvents::pointerClickHandler);
//   ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, data);
//
// Only handlers on components that are enabled and active in the hierarchy receive. An exception from a
// handler is logged as an error and the remaining handlers still run.
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "engine/ui/events/handlers.h"

namespace engine {

// An event function was given data of the wrong kind (pointer data expected, say).
class EventDataError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

template <class H>
using EventFunction = void (*)(H* handler, BaseEventData& data);

namespace ExecuteEvents {

namespace detail {
void LogHandlerError(const std::type_info& handlerKind, const Component* handler, const char* what);
[[noreturn]] void ThrowWrongData(const std::type_info& wanted, const BaseEventData& data);
}  // namespace detail

template <class T>
T& ValidateEventData(BaseEventData& data) {
  if (auto* d = dynamic_cast<T*>(&data)) return *d;
  detail::ThrowWrongData(typeid(T), data);
}

// One function per handler kind.
inline void ExecPointerEnter(IPointerEnterHandler* h, BaseEventData& d) {
  h->OnPointerEnter(ValidateEventData<PointerEventData>(d));
}
inline void ExecPointerExit(IPointerExitHandler* h, BaseEventData& d) {
  h->OnPointerExit(ValidateEventData<PointerEventData>(d));
}
inline void ExecPointerDown(IPointerDownHandler* h, BaseEventData& d) {
  h->OnPointerDown(ValidateEventData<PointerEventData>(d));
}
inline void ExecPointerUp(IPointerUpHandler* h, BaseEventData& d) {
  h->OnPointerUp(ValidateEventData<PointerEventData>(d));
}
inline void ExecPointerClick(IPointerClickHandler* h, BaseEventData& d) {
  h->OnPointerClick(ValidateEventData<PointerEventData>(d));
}
inline void ExecInitializePotentialDrag(IInitializePotentialDragHandler* h, BaseEventData& d) {
  h->OnInitializePotentialDrag(ValidateEventData<PointerEventData>(d));
}
inline void ExecBeginDrag(IBeginDragHandler* h, BaseEventData& d) {
  h->OnBeginDrag(ValidateEventData<PointerEventData>(d));
}
inline void ExecDrag(IDragHandler* h, BaseEventData& d) { h->OnDrag(ValidateEventData<PointerEventData>(d)); }
inline void ExecEndDrag(IEndDragHandler* h, BaseEventData& d) {
  h->OnEndDrag(ValidateEventData<PointerEventData>(d));
}
inline void ExecDrop(IDropHandler* h, BaseEventData& d) { h->OnDrop(ValidateEventData<PointerEventData>(d)); }
inline void ExecScroll(IScrollHandler* h, BaseEventData& d) { h->OnScroll(ValidateEventData<PointerEventData>(d)); }
inline void ExecUpdateSelected(IUpdateSelectedHandler* h, BaseEventData& d) { h->OnUpdateSelected(d); }
inline void ExecSelect(ISelectHandler* h, BaseEventData& d) { h->OnSelect(d); }
inline void ExecDeselect(IDeselectHandler* h, BaseEventData& d) { h->OnDeselect(d); }
inline void ExecMove(IMoveHandler* h, BaseEventData& d) { h->OnMove(ValidateEventData<AxisEventData>(d)); }
inline void ExecSubmit(ISubmitHandler* h, BaseEventData& d) { h->OnSubmit(d); }
inline void ExecCancel(ICancelHandler* h, BaseEventData& d) { h->OnCancel(d); }

inline constexpr EventFunction<IPointerEnterHandler> pointerEnterHandler = &ExecPointerEnter;
inline constexpr EventFunction<IPointerExitHandler> pointerExitHandler = &ExecPointerExit;
inline constexpr EventFunction<IPointerDownHandler> pointerDownHandler = &ExecPointerDown;
inline constexpr EventFunction<IPointerUpHandler> pointerUpHandler = &ExecPointerUp;
inline constexpr EventFunction<IPointerClickHandler> pointerClickHandler = &ExecPointerClick;
inline constexpr EventFunction<IInitializePotentialDragHandler> initializePotentialDrag = &ExecInitializePotentialDrag;
inline constexpr EventFunction<IBeginDragHandler> beginDragHandler = &ExecBeginDrag;
inline constexpr EventFunction<IDragHandler> dragHandler = &ExecDrag;
inline constexpr EventFunction<IEndDragHandler> endDragHandler = &ExecEndDrag;
inline constexpr EventFunction<IDropHandler> dropHandler = &ExecDrop;
inline constexpr EventFunction<IScrollHandler> scrollHandler = &ExecScroll;
inline constexpr EventFunction<IUpdateSelectedHandler> updateSelectedHandler = &ExecUpdateSelected;
inline constexpr EventFunction<ISelectHandler> selectHandler = &ExecSelect;
inline constexpr EventFunction<IDeselectHandler> deselectHandler = &ExecDeselect;
inline constexpr EventFunction<IMoveHandler> moveHandler = &ExecMove;
inline constexpr EventFunction<ISubmitHandler> submitHandler = &ExecSubmit;
inline constexpr EventFunction<ICancelHandler> cancelHandler = &ExecCancel;

// The default function for a handler kind, so that Execute<IPointerClickHandler>(go, data) needs none.
template <class H>
struct Default;
#define ENGINE_EVENT_DEFAULT(H, fn) \
  template <>                       \
  struct Default<H> {               \
    static constexpr EventFunction<H> value = fn; \
  };
ENGINE_EVENT_DEFAULT(IPointerEnterHandler, pointerEnterHandler)
ENGINE_EVENT_DEFAULT(IPointerExitHandler, pointerExitHandler)
ENGINE_EVENT_DEFAULT(IPointerDownHandler, pointerDownHandler)
ENGINE_EVENT_DEFAULT(IPointerUpHandler, pointerUpHandler)
ENGINE_EVENT_DEFAULT(IPointerClickHandler, pointerClickHandler)
ENGINE_EVENT_DEFAULT(IInitializePotentialDragHandler, initializePotentialDrag)
ENGINE_EVENT_DEFAULT(IBeginDragHandler, beginDragHandler)
ENGINE_EVENT_DEFAULT(IDragHandler, dragHandler)
ENGINE_EVENT_DEFAULT(IEndDragHandler, endDragHandler)
ENGINE_EVENT_DEFAULT(IDropHandler, dropHandler)
ENGINE_EVENT_DEFAULT(IScrollHandler, scrollHandler)
ENGINE_EVENT_DEFAULT(IUpdateSelectedHandler, updateSelectedHandler)
ENGINE_EVENT_DEFAULT(ISelectHandler, selectHandler)
ENGINE_EVENT_DEFAULT(IDeselectHandler, deselectHandler)
ENGINE_EVENT_DEFAULT(IMoveHandler, moveHandler)
ENGINE_EVENT_DEFAULT(ISubmitHandler, submitHandler)
ENGINE_EVENT_DEFAULT(ICancelHandler, cancelHandler)
#undef ENGINE_EVENT_DEFAULT

// The receiving components of a kind on one object, in component order.
template <class H>
void GetEventList(GameObject* go, std::vector<Component*>& out) {
  out.clear();
  if (!IsAlive(go)) return;
  for (Component* c : go->components())
    if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) out.push_back(c);
}

template <class H>
bool CanHandleEvent(GameObject* go) {
  if (!IsAlive(go)) return false;
  for (Component* c : go->components())
    if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return true;
  return false;
}

// True when the object had a receiving handler (even if a handler threw).
template <class H>
bool Execute(GameObject* target, BaseEventData& data, EventFunction<H> fn) {
  std::vector<Component*> found;
  GetEventList<H>(target, found);
  // Handles, not pointers: a handler may destroy its neighbours.
  std::vector<Ref<Component>> list(found.begin(), found.end());
  for (const Ref<Component>& ref : list) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      fn(dynamic_cast<H*>(c), data);
    } catch (const EventDataError&) {
      throw;
    } catch (const std::exception& e) {
      detail::LogHandlerError(typeid(H), c, e.what());
    }
  }
  return !list.empty();
}
template <class H>
bool Execute(GameObject* target, BaseEventData& data) {
  return Execute<H>(target, data, Default<H>::value);
}

// The nearest object at or above `root` with a receiving handler of the kind; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
  if (!IsAlive(root)) return nullptr;
  for (Transform* t = root->transform(); t; t = t->parent())
    if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Sends to the nearest handler at or above `root`; returns the object that handled it, or null.
template <class H>
GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventFunction<H> fn) {
  GameObject* target = GetEventHandler<H>(root);
  if (!target) return nullptr;
  Execute<H>(target, data, fn);
  return target;
}
template <class H>
GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data) {
  return ExecuteHierarchy<H>(root, data, Default<H>::value);
}

}  // namespace ExecuteEvents

}  // namespace engine
