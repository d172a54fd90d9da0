#pragma once
// Internal to the UI toolkit: which UI roles a component's class plays, looked up once per class. The
// per-frame walks ask this for every component they meet, where a dynamic_cast per role would dominate.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/object/game_object.h"

namespace engine::ui_detail {

enum Kind : uint32_t {
  kRect = 1u << 0,
  kCanvas = 1u << 1,
  kCanvasGroup = 1u << 2,
  kRectMask = 1u << 3,
  kGraphic = 1u << 4,
  kLayoutInput = 1u << 5,
  kLayoutController = 1u << 6,
  kLayoutSelfController = 1u << 7,
  kLayoutGroupController = 1u << 8,
  kLayoutIgnorer = 1u << 9,
  kMeshModifier = 1u << 10,
  kMaterialModifier = 1u << 11,
  kRaycastFilter = 1u << 12,
  kMask = 1u << 13,
};

// A class's roles, and for each role an interface plays, where that interface sits from the Component
// (fixed per most-derived class, so a cross-cast needs no dynamic_cast after the first).
struct KindInfo {
  uint32_t kinds = 0;
  std::ptrdiff_t offsets[14] = {};
};
const KindInfo& InfoOf(const Component* c);
inline uint32_t KindsOf(const Component* c) { return InfoOf(c).kinds; }
inline bool Is(const Component* c, uint32_t kinds) { return c && (KindsOf(c) & kinds) != 0; }

// The rectangle transform of a transform, or null (no dynamic_cast).
inline RectTransform* AsRect(Transform* t) {
  return t && (KindsOf(t) & kRect) ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRect(const Transform* t) {
  return t && (KindsOf(t) & kRect) ? static_cast<const RectTransform*>(t) : nullptr;
}

// The component as T when its class plays that role (a static cast for components, a cross-cast for the
// interfaces), else null.
template <class T>
T* Cast(Component* c, uint32_t kind) {
  if (!c) return nullptr;
  const KindInfo& info = InfoOf(c);
  if (!(info.kinds & kind)) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + info.offsets[std::countr_zero(kind)]);
}
template <class T>
const T* Cast(const Component* c, uint32_t kind) {
  return Cast<T>(const_cast<Component*>(c), kind);
}

}  // namespace engine::ui_detail
