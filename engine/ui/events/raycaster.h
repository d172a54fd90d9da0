#pragma once
// Raycasters: components that report what lies under a screen point. Each registers itself while
// enabled; the event system asks every registered one and sorts the hits front-most first.
#include <climits>
#include <vector>

#include "engine/ui/events/event_data.h"

namespace engine {

class BaseRaycaster : public Component {
 public:
  // Appends what lies under data.position; need not sort.
  virtual void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) = 0;

  // Raycasters compare by these first (higher in front): a screen overlay canvas answers its sorting order
  // and its place in the overlay draw order; INT_MIN means "no opinion".
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }
  // The top-most raycaster at or above this one.
  BaseRaycaster* rootRaycaster() const;
  // What its hits' depths count in: hits of raycasters with the same depth root compare by depth. The root
  // raycaster unless a kind says otherwise.
  virtual const Component* depthRoot() const { return rootRaycaster(); }

  // Enabled and on an active object.
  bool IsActive() const { return isActiveAndEnabled(); }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
};

namespace RaycasterManager {
// The raycasters enabled now, in the order they were enabled.
std::vector<BaseRaycaster*> GetRaycasters();
void AddRaycaster(BaseRaycaster* r);
void RemoveRaycaster(BaseRaycaster* r);
// Every active raycaster's hits under data.position, sorted (SortRaycastResults), each with its index.
void RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results);
}  // namespace RaycasterManager

// Front-most first: raycaster priorities, then sorting layer and order, then depth between hits of
// raycasters with the same depth root, then distance, then the order they were found. A stable insertion sort, so the
// order is defined even where these rules are not transitive.
void SortRaycastResults(std::vector<RaycastResult>& results);

}  // namespace engine
