/*
 * Finds out which UI roles a component's class plays and where each role's interface sits in the
 * object, then answers from caches. InfoOf tries a small table, then a map, and runs Compute, with
 * its dynamic_cast per role, only for a class not met before.
 */
#include "engine/ui/ui_kinds.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine::ui_detail {

namespace {
template <class T>
void Role(Component* m, uint32_t kind, KindInfo& info) {
  T* as = dynamic_cast<T*>(m);
  if (!as) return;
  info.kinds |= kind;
  // The flag must have a single bit, whose position is the index: kGraphic, 1 << 4, uses
  // offsets[4].
  info.offsets[std::countr_zero(kind)] = reinterpret_cast<char*>(as) - reinterpret_cast<char*>(m);
}

KindInfo Compute(const Component* c) {
  KindInfo k;
  auto* m = const_cast<Component*>(c);
  Role<RectTransform>(m, kRect, k);
  Role<Canvas>(m, kCanvas, k);
  Role<CanvasGroup>(m, kCanvasGroup, k);
  Role<RectMask2D>(m, kRectMask, k);
  Role<Graphic>(m, kGraphic, k);
  Role<LayoutInput>(m, kLayoutInput, k);
  Role<LayoutController>(m, kLayoutController, k);
  Role<LayoutSelfController>(m, kLayoutSelfController, k);
  Role<LayoutGroupController>(m, kLayoutGroupController, k);
  Role<LayoutIgnorer>(m, kLayoutIgnorer, k);
  Role<MeshModifier>(m, kMeshModifier, k);
  Role<MaterialModifier>(m, kMaterialModifier, k);
  Role<RaycastFilter>(m, kRaycastFilter, k);
  Role<Mask>(m, kMask, k);
  return k;
}
}  // namespace

const KindInfo& InfoOf(const Component* c) {
  // Keyed by the class's type_info object: one per class in the program. A small direct-mapped cache
  // in front of the map, since the passes ask for every component they meet.
  static std::unordered_map<const std::type_info*, KindInfo> cache;
  struct Slot {
    const std::type_info* type = nullptr;
    const KindInfo* info = nullptr;
  };
  static Slot recent[64];
  const std::type_info* type = &typeid(*c);
  // Classes that share a slot replace each other, so the stored type is compared before use.
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
  if (slot.type == type) return *slot.info;
  auto it = cache.find(type);
  if (it == cache.end()) it = cache.emplace(type, Compute(c)).first;
  // Pointers to unordered_map elements survive rehashing, so the slot's pointer stays valid as
  // classes are added.
  slot = Slot{type, &it->second};
  return it->second;
}

}  // namespace engine::ui_detail
