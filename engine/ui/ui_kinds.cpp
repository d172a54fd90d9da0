#include "engine/ui/ui_kinds.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine::ui_detail {

namespace {
uint32_t Compute(const Component* c) {
  uint32_t k = 0;
  auto* m = const_cast<Component*>(c);
  if (dynamic_cast<RectTransform*>(m)) k |= kRect;
  if (dynamic_cast<Canvas*>(m)) k |= kCanvas;
  if (dynamic_cast<CanvasGroup*>(m)) k |= kCanvasGroup;
  if (dynamic_cast<RectMask2D*>(m)) k |= kRectMask;
  if (dynamic_cast<Graphic*>(m)) k |= kGraphic;
  if (dynamic_cast<LayoutInput*>(m)) k |= kLayoutInput;
  if (dynamic_cast<LayoutController*>(m)) k |= kLayoutController;
  if (dynamic_cast<LayoutSelfController*>(m)) k |= kLayoutSelfController;
  if (dynamic_cast<LayoutGroupController*>(m)) k |= kLayoutGroupController;
  if (dynamic_cast<LayoutIgnorer*>(m)) k |= kLayoutIgnorer;
  if (dynamic_cast<MeshModifier*>(m)) k |= kMeshModifier;
  if (dynamic_cast<MaterialModifier*>(m)) k |= kMaterialModifier;
  if (dynamic_cast<RaycastFilter*>(m)) k |= kRaycastFilter;
  if (dynamic_cast<Mask*>(m)) k |= kMask;
  return k;
}
}  // namespace

uint32_t KindsOf(const Component* c) {
  // Keyed by the class's type_info object: one per class in the program, and cheap to hash.
  static std::unordered_map<const std::type_info*, uint32_t> cache;
  const std::type_info* type = &typeid(*c);
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  uint32_t k = Compute(c);
  cache.emplace(type, k);
  return k;
}

}  // namespace engine::ui_detail
