/*
 * Keeps the global list of enabled raycasters and merges their hits into one front-to-back order.
 * The enable, disable and destroy hooks maintain the list; RaycastAll walks a copy of it, gathers
 * hits, numbers them and sorts them with Compare. The list holds handles, so entries whose
 * raycaster has gone can be recognised and dropped.
 */
#include "engine/ui/events/raycaster.h"

#include <algorithm>

#include "engine/loop/loop.h"

namespace engine {

namespace {

std::vector<Ref<BaseRaycaster>>& List() {
  static std::vector<Ref<BaseRaycaster>> list;
  // Runs once, on the first use of the list, so the reset handler is added a single time.
  static const bool installed = [] {
    // ResetEngine destroys objects without hooks: drop what they left here.
    loop::AddResetHandler([] { List().clear(); });
    return true;
  }();
  (void)installed;
  return list;
}

void Prune() {
  auto& l = List();
  l.erase(std::remove_if(l.begin(), l.end(), [](const Ref<BaseRaycaster>& r) { return !r; }), l.end());
}

// Negative when a is in front of b, positive when b is, 0 when the rules cannot tell.
int Compare(const RaycastResult& a, const RaycastResult& b) {
  BaseRaycaster* ma = a.module.get();
  BaseRaycaster* mb = b.module.get();
  // Priorities count only between two different, living raycasters; one left at INT_MIN sorts
  // behind any that answers a real order.
  if (ma != mb && ma && mb) {
    if (ma->sortOrderPriority() != mb->sortOrderPriority()) return ma->sortOrderPriority() > mb->sortOrderPriority() ? -1 : 1;
    if (ma->renderOrderPriority() != mb->renderOrderPriority())
      return ma->renderOrderPriority() > mb->renderOrderPriority() ? -1 : 1;
  }
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer ? -1 : 1;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder ? -1 : 1;
  // Depths under different roots are unrelated, so those pairs fall through to distance. That can
  // form a cycle: with A (depth 5, distance 10) and B (depth 3, distance 8) sharing a root and C
  // (distance 9) under another, A precedes B, B precedes C and C precedes A.
  if (a.depth != b.depth && ma && mb && ma->depthRoot() == mb->depthRoot()) return a.depth > b.depth ? -1 : 1;
  if (a.distance != b.distance) return a.distance < b.distance ? -1 : 1;
  if (a.index != b.index) return a.index < b.index ? -1 : 1;
  return 0;
}

}  // namespace

// The last raycaster met on the way up wins, enabled or not; with none above, the result is this
// one.
BaseRaycaster* BaseRaycaster::rootRaycaster() const {
  const BaseRaycaster* root = this;
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    if (auto* r = t->gameObject()->GetComponent<BaseRaycaster>()) root = r;
  return const_cast<BaseRaycaster*>(root);
}

void BaseRaycaster::OnEnabled() { RaycasterManager::AddRaycaster(this); }
void BaseRaycaster::OnDisabled() { RaycasterManager::RemoveRaycaster(this); }
void BaseRaycaster::OnDestroyed() { RaycasterManager::RemoveRaycaster(this); }

namespace RaycasterManager {

std::vector<BaseRaycaster*> GetRaycasters() {
  Prune();
  std::vector<BaseRaycaster*> out;
  for (const auto& r : List()) out.push_back(r.get());
  return out;
}

void AddRaycaster(BaseRaycaster* r) {
  if (!r) return;
  Prune();
  auto& l = List();
  // A second entry would make RaycastAll report the same hits twice.
  for (const auto& e : l)
    if (e.get() == r) return;
  l.emplace_back(r);
}

void RemoveRaycaster(BaseRaycaster* r) {
  auto& l = List();
  l.erase(std::remove_if(l.begin(), l.end(), [r](const Ref<BaseRaycaster>& e) { return !e || e.get() == r; }),
          l.end());
}

void RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  for (BaseRaycaster* r : GetRaycasters()) {
    if (!IsAlive(r) || !r->IsActive()) continue;
    r->Raycast(data, results);
  }
  // Renumbers across all raycasters before sorting, because Compare uses index as its last
  // tie-break.
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<float>(i);
  SortRaycastResults(results);
}

}  // namespace RaycasterManager

void SortRaycastResults(std::vector<RaycastResult>& results) {
  for (size_t i = 1; i < results.size(); ++i) {
    RaycastResult item = std::move(results[i]);
    size_t j = i;
    // Strictly less than zero, so equal hits keep their order.
    while (j > 0 && Compare(item, results[j - 1]) < 0) {
      results[j] = std::move(results[j - 1]);
      --j;
    }
    results[j] = std::move(item);
  }
}

}  // namespace engine
