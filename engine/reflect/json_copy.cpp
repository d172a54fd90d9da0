/*
 * Writes an object's registered fields to JSON and reads such JSON into an object.
 */
#include "engine/reflect/json_copy.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/serialize.h"

namespace engine {

nlohmann::json ToJson(const Reflected& obj) {
  const TypeInfo* type = obj.GetType();
  if (!type) throw ReflectError(std::string("ToJson: the object's class is not registered: ") + typeid(obj).name());
  WriteContext ctx;
  nlohmann::json out = nlohmann::json::object();
  // The field functions take an untyped pointer, so Cast must turn the Reflected base pointer into
  // one to the registered class.
  WriteFields(*type, type->Cast(&obj), out, ctx);
  return out;
}

void detail::ReadJsonInto(const TypeInfo& type, void* obj, const nlohmann::json& value) {
  ReadContext ctx;
  ctx.strict = false;
  ReadFields(type, obj, value, ctx);
}

}  // namespace engine
