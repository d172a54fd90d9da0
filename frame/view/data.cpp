/*
 * Reads the object in a `std::any` through engine::detail::AnyToObject: a failed conversion makes
 * IsNullData answer false for data with a value, and SharedData give null.
 */
#include "frame/view/data.h"

#include "engine/reflect/register.h"

namespace varel::game {

bool IsNullData(const std::any& data) {
  if (!data.has_value()) return true;
  engine::Reflected* raw = nullptr;
  std::shared_ptr<engine::Reflected> shared;
  return engine::detail::AnyToObject(data, raw, shared) && raw == nullptr;
}

std::shared_ptr<engine::Reflected> SharedData(const std::any& data) {
  engine::Reflected* raw = nullptr;
  std::shared_ptr<engine::Reflected> shared;
  if (!engine::detail::AnyToObject(data, raw, shared)) return nullptr;
  return shared;
}

}  // namespace varel::game
