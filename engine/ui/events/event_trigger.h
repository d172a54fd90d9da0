/*
 * Maps each UI event interface to one value of an enum and passes the event on to a single
 * dispatcher. The overrides hold no logic of their own: each names its kind and calls Run, which
 * searches the public entry list. Adding an event kind therefore means a new enum value, its name
 * in ToString, the interface and its override.
 */
#pragma once
// A component that receives every kind of UI event and calls the callbacks listed for that kind: run-time
// delegates and stored bindings. Entries are kept in the order they were added; several entries of one
// kind all run.
#include <string>
#include <vector>

#include "engine/ui/events/handlers.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

// Stored in a single byte, with values counted up from 0 in the order listed. Inserting a kind in
// the middle renumbers those after it, which matters wherever the number itself is kept.
enum class EventTriggerType : uint8_t {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  Drag,
  Drop,
  Scroll,
  UpdateSelected,
  Select,
  Deselect,
  Move,
  InitializePotentialDrag,
  BeginDrag,
  EndDrag,
  Submit,
  Cancel,
};
// Gives the enumerator's own name, or "?" for a value outside the list.
const char* ToString(EventTriggerType type);

using TriggerEvent = UiEvent<BaseEventData&>;

// Implements every interface whatever its entries are, so it is a handler for drags, scrolls and
// the rest even while triggers is empty.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  // One event kind with its callbacks. A default-made entry listens for clicks.
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };
  // Open to direct editing, so one kind may appear several times; Get returns only the first of
  // them.
  std::vector<Entry> triggers;

  // The first entry of that kind, made when there is none.
  TriggerEvent& Get(EventTriggerType type);
  // A run-time callback for that kind.
  void AddListener(EventTriggerType type, Delegate<BaseEventData&> callback);

  void OnPointerEnter(PointerEventData& data) override { Run(EventTriggerType::PointerEnter, data); }
  void OnPointerExit(PointerEventData& data) override { Run(EventTriggerType::PointerExit, data); }
  void OnPointerDown(PointerEventData& data) override { Run(EventTriggerType::PointerDown, data); }
  void OnPointerUp(PointerEventData& data) override { Run(EventTriggerType::PointerUp, data); }
  void OnPointerClick(PointerEventData& data) override { Run(EventTriggerType::PointerClick, data); }
  void OnInitializePotentialDrag(PointerEventData& data) override {
    Run(EventTriggerType::InitializePotentialDrag, data);
  }
  void OnBeginDrag(PointerEventData& data) override { Run(EventTriggerType::BeginDrag, data); }
  void OnDrag(PointerEventData& data) override { Run(EventTriggerType::Drag, data); }
  void OnEndDrag(PointerEventData& data) override { Run(EventTriggerType::EndDrag, data); }
  void OnDrop(PointerEventData& data) override { Run(EventTriggerType::Drop, data); }
  void OnScroll(PointerEventData& data) override { Run(EventTriggerType::Scroll, data); }
  void OnUpdateSelected(BaseEventData& data) override { Run(EventTriggerType::UpdateSelected, data); }
  void OnSelect(BaseEventData& data) override { Run(EventTriggerType::Select, data); }
  void OnDeselect(BaseEventData& data) override { Run(EventTriggerType::Deselect, data); }
  // Callbacks receive the data as BaseEventData. One that needs the direction must cast to
  // AxisEventData, just as pointer callbacks cast to PointerEventData.
  void OnMove(AxisEventData& data) override { Run(EventTriggerType::Move, data); }
  void OnSubmit(BaseEventData& data) override { Run(EventTriggerType::Submit, data); }
  void OnCancel(BaseEventData& data) override { Run(EventTriggerType::Cancel, data); }

 private:
  // Calls the entries of this kind in list order and stops early if a callback destroys the
  // component.
  void Run(EventTriggerType type, BaseEventData& data);
};

}  // namespace engine
