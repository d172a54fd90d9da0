#pragma once
// Registry traits for UI events: their stored bindings read, write and copy as a PersistentEvent; run-time
// listeners are never copied. Heavy (register.h): include from registration .cpp files only.
#include <functional>

#include "engine/reflect/register.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

template <class... A>
struct FieldTraits<UiEvent<A...>> {
  static constexpr bool kRemaps = true;
  static std::string Name() { return "PersistentEvent"; }
  static void Read(UiEvent<A...>& out, const nlohmann::json& j, ReadContext& ctx) {
    FieldTraits<PersistentEvent>::Read(out.persistent, j, ctx);
  }
  static void Write(const UiEvent<A...>& v, nlohmann::json& out, WriteContext& ctx) {
    FieldTraits<PersistentEvent>::Write(v.persistent, out, ctx);
  }
  static void Copy(UiEvent<A...>& dst, const UiEvent<A...>& src, const CopyContext& ctx) {
    FieldTraits<PersistentEvent>::Copy(dst.persistent, src.persistent, ctx);
  }
};

}  // namespace engine

// A Ref<Type> property of T over the accessors `name()` / `name(Type*)`.
#define ENGINE_UI_REF_PROPERTY(T, Type, name)                                                      \
  t.Property<::engine::Ref<Type>>(                                                                 \
      #name, std::function<::engine::Ref<Type>(const T&)>([](const T& o) { return ::engine::Ref<Type>(o.name()); }), \
      std::function<void(T&, const ::engine::Ref<Type>&)>([](T& o, const ::engine::Ref<Type>& v) { o.name(v.get()); }))
