#pragma once
// The data a view component carries is any object (`std::any`): usually a view model held as a
// std::shared_ptr of its class, but list cells get whatever their list holds. These helpers read it.
#include <any>
#include <memory>

#include "engine/reflect/reflect.h"

namespace varel::game {

// No value, a null pointer, or a null handle or shared pointer of a registered class.
bool IsNullData(const std::any& data);

// The registered object the data holds, shared when it is held through a std::shared_ptr; null when the
// data holds no object of a registered class (or holds it through a raw pointer or handle).
std::shared_ptr<engine::Reflected> SharedData(const std::any& data);

// The object the data holds as a T (a registered class or one of its bases), or null.
template <class T>
std::shared_ptr<T> DataAs(const std::any& data) {
  if (const auto* exact = std::any_cast<std::shared_ptr<T>>(&data)) return *exact;
  if constexpr (std::is_base_of_v<engine::Reflected, T>)
    return std::dynamic_pointer_cast<T>(SharedData(data));
  else
    return nullptr;
}

}  // namespace varel::game
