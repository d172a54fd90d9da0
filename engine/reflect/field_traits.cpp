// Serialized forms of the engine's value types.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/json_int.h"
#include "engine/base/math.h"
#include "engine/reflect/register.h"

namespace engine {

using nlohmann::json;

namespace detail {

namespace {
// Keeps the quoted value short: a primitive whose text is over 40 characters is cut to 37 plus
// "...", and a long array or object is named by its JSON type alone.
[[noreturn]] void Expected(const char* what, const json& j) {
  std::string text = j.dump();
  if (text.size() > 40) text = j.is_primitive() ? text.substr(0, 37) + "..." : j.type_name();
  throw ReflectError(fmt::format("expected {}, got {}", what, text));
}
}  // namespace

// JsonSigned gives the reason for a refusal in `why`, which becomes the exception's text; callers
// further out put the path in front of it.
int64_t ReadSigned(const json& j, int64_t min, int64_t max) {
  std::string why;
  if (auto v = JsonSigned(j, min, max, &why)) return *v;
  throw ReflectError(why);
}

uint64_t ReadUnsigned(const json& j, uint64_t max) {
  std::string why;
  if (auto v = JsonUnsigned(j, max, &why)) return *v;
  throw ReflectError(why);
}

// JSON has no literal for non-finite numbers, so these three exact texts, the ones NonFinite
// writes, stand for them. Any other text throws, even one that spells a number such as "12".
double ReadFloating(const json& j) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  Expected("a number", j);
}

namespace {
json NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "Infinity" : "-Infinity";
}
}  // namespace

json WriteFloat(float v) {
  if (!std::isfinite(v)) return NonFinite(v);
  // fmt prints the shortest text that reads back as this float; as a double that text stays short.
  std::string text = fmt::format("{}", v);
  // For 0.1f the text is "0.1" and the result is the double 0.1; a plain cast would put
  // 0.10000000149011612 into the dump. Narrowing 0.1 on reading gives the same float again.
  return std::strtod(text.c_str(), nullptr);
}

json WriteDouble(double v) {
  if (!std::isfinite(v)) return NonFinite(v);
  return v;
}

// Takes a registered name or a number. The number is not compared with the registered values, so
// one that WriteEnum wrote for lack of a name reads back; an enum that is not registered throws
// for both forms.
int64_t ReadEnum(const json& j, std::type_index type, const std::string& typeName) {
  const auto* values = registry::EnumValues(type);
  if (!values) throw ReflectError(fmt::format("enum {} is not registered", typeName));
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    for (const auto& [name, value] : *values)
      if (name == s) return value;
    std::string known;
    for (const auto& [name, value] : *values) known += (known.empty() ? "" : ", ") + name;
    throw ReflectError(fmt::format("unknown {} value '{}' (one of: {})", typeName, s, known));
  }
  if (j.is_number()) return ReadSigned(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  Expected("an enum value name", j);
}

// The first entry with this value gives the name, so of two names for one value the earlier is
// written. A value without a name, or of an unregistered enum, goes out as a number.
json WriteEnum(int64_t v, std::type_index type) {
  if (const auto* values = registry::EnumValues(type))
    for (const auto& [name, value] : *values)
      if (value == v) return name;
  return v;
}

// `obj` must not be null. An object whose class is not registered is named by its C++ type, so
// error messages have a name for it too.
std::string ObjectTypeName(const Object* obj) {
  if (const TypeInfo* t = obj->GetType()) return t->name();
  return SimpleName(PrettyTypeName(typeid(*obj)));
}

namespace {
// Exactly `n` numbers.
void ReadFloats(const json& j, float* out, size_t n, const char* shape) {
  // The exact size is checked first because the loop below indexes j without a check of its own.
  if (!j.is_array() || j.size() != n) Expected(shape, j);
  for (size_t i = 0; i < n; ++i) {
    try {
      out[i] = static_cast<float>(ReadFloating(j[i]));
    } catch (const std::exception& e) {
      // Names the failing slot, so a bad third number is reported under "[2]". The slots before it
      // are already written by then, which is why callers pass a local array and not the field
      // itself.
      RethrowWithPrefix("[" + std::to_string(i) + "]", e);
    }
  }
}
json WriteFloats(std::initializer_list<float> values) {
  json out = json::array();
  for (float v : values) out.push_back(WriteFloat(v));
  return out;
}

// Euler angles when they say the same rotation to within float noise (rounded so that a dump read back
// and dumped again gives the same text), else the four components.
json WriteRotation(const Quaternion& q) {
  Vector3 e = q.eulerAngles();
  auto tidy = [](float deg) {
    // Rounds to four decimals in double. An angle just under a full turn can round up to 360, as
    // 359.99997 does, and is then written as 0.
    float r = static_cast<float>(std::round(static_cast<double>(deg) * 1e4) / 1e4);
    return r >= 360.0f ? r - 360.0f : r;
  };
  Vector3 rounded{tidy(e.x), tidy(e.y), tidy(e.z)};
  Quaternion back = Quaternion::Euler(rounded);
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float same = std::fabs(Quaternion::Dot(back, q));
  // For unit quaternions the dot is 1 when the rotations match. If the rounded angles do not come
  // back closely enough, or a component is NaN and the comparison is false, the four raw
  // components are written so that nothing is lost.
  if (same > 1.0f - 1e-7f) return WriteFloats({rounded.x, rounded.y, rounded.z});
  return WriteFloats({q.x, q.y, q.z, q.w});
}

// Comparing json with a text is false for every other JSON type, so a number or null also ends in
// the error below.
WrapMode ReadWrap(const json& j) {
  if (j == "Clamp") return WrapMode::Clamp;
  if (j == "Loop") return WrapMode::Loop;
  if (j == "PingPong") return WrapMode::PingPong;
  Expected("\"Clamp\", \"Loop\" or \"PingPong\"", j);
}
const char* WrapName(WrapMode m) {
  switch (m) {
    case WrapMode::Loop: return "Loop";
    case WrapMode::PingPong: return "PingPong";
    default: return "Clamp";
  }
}

// Makes a misspelt key an error instead of a silently kept default. j must already be known to be
// an object, since it.key() throws on an array's iterator.
void OnlyKeys(const json& j, std::initializer_list<const char*> keys) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      throw ReflectError(fmt::format(".{}: unknown key", it.key()));
}
}  // namespace

void WriteBoolTo(bool v, json& out) { out = v; }
void WriteSignedTo(int64_t v, json& out) { out = v; }
void WriteUnsignedTo(uint64_t v, json& out) { out = v; }
void WriteFloatTo(float v, json& out) { out = WriteFloat(v); }
void WriteDoubleTo(double v, json& out) { out = WriteDouble(v); }
void WriteEnumTo(int64_t v, std::type_index type, json& out) { out = WriteEnum(v, type); }
void WriteStringTo(const std::string& v, json& out) { out = v; }
void WriteObjectRefTo(const Object* obj, json& out, WriteContext& ctx) {
  out = obj ? ctx.WriteRef(obj) : json(nullptr);
}
bool IsNull(const json& j) { return j.is_null(); }
void MakeNull(json& out) { out = nullptr; }
void MakeObject(json& out) { out = json::object(); }
// Templates such as FieldTraits<std::array> touch JSON only through small functions like this one
// and those below, so their header can do without the json class's definition.
void MakeArray(json& out) { out = json::array(); }

size_t ArraySize(const json& j) {
  if (!j.is_array()) throw ReflectError("expected an array, got " + std::string(j.type_name()));
  return j.size();
}

// There is no bounds check: i must be below what ArraySize returned for the same j.
const json& ArrayItem(const json& j, size_t i) { return j[i]; }

// Adds a null for the caller to fill in place. The reference holds only until the next append,
// which may move the items, so each item must be finished before the next is added.
json& AppendItem(json& array) {
  array.push_back(nullptr);
  return array.back();
}

// A missing key is added with a null value; a key that is there gives its present value.
json& MemberOf(json& object, const std::string& key) { return object[key]; }

// nlohmann::json keeps object keys sorted, so fn sees the members in key order and not in the
// order of the text.
void ForEachMember(const json& j, const std::function<void(const std::string&, const json&)>& fn) {
  if (!j.is_object()) throw ReflectError("expected an object, got " + std::string(j.type_name()));
  for (auto it = j.begin(); it != j.end(); ++it) fn(it.key(), it.value());
}

// Accepts {"a": 1} as well as [["a", 1]]. The array form keeps its order and passes repeated keys
// on to fn. When a pair is malformed, the pairs before it have already reached fn.
void ForEachPair(const json& j, const std::function<void(const std::string&, const json&)>& fn) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) fn(it.key(), it.value());
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      const json& p = j[i];
      // The size test comes before p[0], which would be out of range on an empty pair.
      if (!p.is_array() || p.size() != 2 || !p[0].is_string())
        throw ReflectError("[" + std::to_string(i) + "]: expected [key, value]");
      fn(p[0].get<std::string>(), p[1]);
    }
  } else {
    throw ReflectError("expected [[key, value], ...] or an object, got " + std::string(j.type_name()));
  }
}

// Returns the value slot of the new pair: for key "a" the array gains ["a", null] and the caller
// fills the null. As with AppendItem, the reference holds only until the next append.
json& AppendPair(json& array, const std::string& key) {
  array.push_back(json::array({key, nullptr}));
  return array.back()[1];
}

// Returns whether "$type" is there at all. isText is set only on true, and out only when the tag
// is a text, so a caller must check them in that order. On a j that is not an object, find gives
// end() and the result is false.
bool TypeTag(const json& j, std::string& out, bool& isText) {
  auto it = j.find("$type");
  if (it == j.end()) return false;
  isText = it->is_string();
  if (isText) out = it->get<std::string>();
  return true;
}

// Null throws here like any other non-object, so a caller that accepts null must deal with it
// before this call.
void RequireObjectOrNull(const json& j) {
  if (!j.is_object()) throw ReflectError("expected an object or null, got " + std::string(j.type_name()));
}

// "$type" names the class and is not a field, so it is taken out before the fields are matched. j
// is const and removing the key needs a deep copy, which is made only when the tag is there.
void ReadFieldsUntagged(const TypeInfo& type, void* obj, const json& j, ReadContext& ctx) {
  if (!j.contains("$type")) {
    ReadFields(type, obj, j, ctx);
    return;
  }
  json fields = j;
  fields.erase("$type");
  ReadFields(type, obj, fields, ctx);
}

}  // namespace detail

void FieldTraits<bool>::Read(bool& out, const json& j, ReadContext&) {
  // No conversion: 0, 1 and "true" are refused, and `out` keeps its value.
  if (!j.is_boolean()) detail::Expected("true or false", j);
  out = j.get<bool>();
}

void FieldTraits<std::string>::Read(std::string& out, const json& j, ReadContext&) {
  if (!j.is_string()) detail::Expected("a text", j);
  out = j.get<std::string>();
}
void FieldTraits<std::string>::Write(const std::string& v, json& out, WriteContext&) { out = v; }

void FieldTraits<Vector2>::Read(Vector2& out, const json& j, ReadContext&) {
  // The numbers go into a local first, so a bad item leaves `out` as it was; the other vector
  // types do the same.
  float f[2];
  detail::ReadFloats(j, f, 2, "[x, y]");
  out = {f[0], f[1]};
}
void FieldTraits<Vector2>::Write(const Vector2& v, json& out, WriteContext&) { out = detail::WriteFloats({v.x, v.y}); }

void FieldTraits<Vector3>::Read(Vector3& out, const json& j, ReadContext&) {
  float f[3];
  detail::ReadFloats(j, f, 3, "[x, y, z]");
  out = {f[0], f[1], f[2]};
}
void FieldTraits<Vector3>::Write(const Vector3& v, json& out, WriteContext&) {
  out = detail::WriteFloats({v.x, v.y, v.z});
}

void FieldTraits<Vector4>::Read(Vector4& out, const json& j, ReadContext&) {
  float f[4];
  detail::ReadFloats(j, f, 4, "[x, y, z, w]");
  out = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Vector4>::Write(const Vector4& v, json& out, WriteContext&) {
  out = detail::WriteFloats({v.x, v.y, v.z, v.w});
}

void FieldTraits<Quaternion>::Read(Quaternion& out, const json& j, ReadContext&) {
  float f[4];
  // The count chooses the meaning: [0, 90, 0] is Euler angles in degrees, four numbers are the raw
  // components, taken without normalising. Any other shape goes to the second branch, whose error
  // names both forms.
  if (j.is_array() && j.size() == 3) {
    detail::ReadFloats(j, f, 3, "[x, y, z] degrees");
    out = Quaternion::Euler(f[0], f[1], f[2]);
  } else {
    detail::ReadFloats(j, f, 4, "[x, y, z] degrees or [x, y, z, w]");
    out = {f[0], f[1], f[2], f[3]};
  }
}
void FieldTraits<Quaternion>::Write(const Quaternion& v, json& out, WriteContext&) { out = detail::WriteRotation(v); }

void FieldTraits<Color>::Read(Color& out, const json& j, ReadContext&) {
  if (j.is_string()) {
    if (!ParseHtmlColor(j.get<std::string>(), out)) detail::Expected("a colour (\"#RRGGBBAA\")", j);
    return;
  }
  // Alpha starts at 1, so [r, g, b] gives an opaque colour. Numbers are not clamped here: [2, 0,
  // 0] keeps its red of 2.
  float f[4] = {0, 0, 0, 1};
  if (j.is_array() && j.size() == 3)
    detail::ReadFloats(j, f, 3, "[r, g, b]");
  else
    detail::ReadFloats(j, f, 4, "a colour (\"#RRGGBBAA\" or [r, g, b, a])");
  out = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Color>::Write(const Color& v, json& out, WriteContext&) {
  // Hex when that loses nothing.
  Color back{Color32(v)};
  // The comparison is exact on purpose. 1.0 survives eight bits per channel, but 0.5 lies between
  // 127/255 and 128/255, so such a colour goes out as four numbers. A NaN is unequal to itself and
  // takes that path too.
  if (back.r == v.r && back.g == v.g && back.b == v.b && back.a == v.a)
    out = "#" + ToHtmlRGBA(v);
  else
    out = detail::WriteFloats({v.r, v.g, v.b, v.a});
}

void FieldTraits<Rect>::Read(Rect& out, const json& j, ReadContext&) {
  float f[4];
  detail::ReadFloats(j, f, 4, "[x, y, width, height]");
  out = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Rect>::Write(const Rect& v, json& out, WriteContext&) {
  out = detail::WriteFloats({v.x, v.y, v.width, v.height});
}

// Builds a whole new curve and assigns it last, so an error leaves `out` unchanged. Nothing is
// merged from the old curve: without "keys" the result has no keys.
void FieldTraits<AnimationCurve>::Read(AnimationCurve& out, const json& j, ReadContext&) {
  if (!j.is_object()) detail::Expected("a curve {\"keys\": [[time, value, in, out], ...]}", j);
  detail::OnlyKeys(j, {"keys", "pre", "post"});
  std::vector<Keyframe> keys;
  if (auto it = j.find("keys"); it != j.end()) {
    if (!it->is_array()) throw ReflectError(".keys: expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& k = (*it)[i];
      // A key of two numbers keeps these zeros as its tangents: [1, 5] is time 1, value 5, flat on
      // both sides.
      float f[4] = {0, 0, 0, 0};
      try {
        if (k.is_array() && k.size() == 2)
          detail::ReadFloats(k, f, 2, "[time, value]");
        else
          detail::ReadFloats(k, f, 4, "[time, value] or [time, value, inTangent, outTangent]");
      } catch (const std::exception& e) {
        detail::RethrowWithPrefix(".keys[" + std::to_string(i) + "]", e);
      }
      keys.emplace_back(f[0], f[1], f[2], f[3]);
    }
  }
  AnimationCurve curve(std::move(keys));
  try {
    if (auto it = j.find("pre"); it != j.end()) curve.preWrapMode(detail::ReadWrap(*it));
  } catch (const std::exception& e) {
    detail::RethrowWithPrefix(".pre", e);
  }
  try {
    if (auto it = j.find("post"); it != j.end()) curve.postWrapMode(detail::ReadWrap(*it));
  } catch (const std::exception& e) {
    detail::RethrowWithPrefix(".post", e);
  }
  out = std::move(curve);
}
void FieldTraits<AnimationCurve>::Write(const AnimationCurve& v, json& out, WriteContext&) {
  json keys = json::array();
  for (const Keyframe& k : v.keys()) {
    // The short form is used only when both tangents are zero, which is what Read fills in for it.
    if (k.inTangent == 0 && k.outTangent == 0)
      keys.push_back(detail::WriteFloats({k.time, k.value}));
    else
      keys.push_back(detail::WriteFloats({k.time, k.value, k.inTangent, k.outTangent}));
  }
  out = {{"keys", std::move(keys)}};
  // Clamp is left out. Read then leaves the mode a new AnimationCurve starts with, so the round
  // trip depends on that being Clamp.
  if (v.preWrapMode() != WrapMode::Clamp) out["pre"] = detail::WrapName(v.preWrapMode());
  if (v.postWrapMode() != WrapMode::Clamp) out["post"] = detail::WrapName(v.postWrapMode());
}

// Unlike a curve, a gradient is merged: a part that j does not name keeps its value from `out`.
// The result is put together in locals and assigned at the end, so an error changes nothing.
void FieldTraits<Gradient>::Read(Gradient& out, const json& j, ReadContext& ctx) {
  if (!j.is_object()) detail::Expected("a gradient {\"colors\": [[time, colour]], \"alphas\": [[time, alpha]]}", j);
  detail::OnlyKeys(j, {"colors", "alphas", "mode"});
  std::vector<GradientColorKey> colors = out.colorKeys();
  std::vector<GradientAlphaKey> alphas = out.alphaKeys();
  // Returns false when the key is missing, so the old list stays, and true for an empty array,
  // which replaces the list with an empty one. An error in the second pair of "colors" is reported
  // under ".colors[1]".
  auto pairs = [&](const char* key, auto&& each) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_array()) throw ReflectError(fmt::format(".{}: expected an array", key));
    for (size_t i = 0; i < it->size(); ++i) {
      const json& p = (*it)[i];
      try {
        if (!p.is_array() || p.size() != 2) detail::Expected("[time, value]", p);
        each(static_cast<float>(detail::ReadFloating(p[0])), p[1]);
      } catch (const std::exception& e) {
        detail::RethrowWithPrefix(fmt::format(".{}[{}]", key, i), e);
      }
    }
    return true;
  };
  std::vector<GradientColorKey> newColors;
  if (pairs("colors", [&](float t, const json& c) {
        GradientColorKey k;
        k.time = t;
        // Uses the colour reader, so a key may give its colour as a hex text or as an array of
        // numbers.
        FieldTraits<Color>::Read(k.color, c, ctx);
        newColors.push_back(k);
      }))
    colors = std::move(newColors);
  std::vector<GradientAlphaKey> newAlphas;
  if (pairs("alphas", [&](float t, const json& a) {
        GradientAlphaKey k;
        k.time = t;
        k.alpha = static_cast<float>(detail::ReadFloating(a));
        newAlphas.push_back(k);
      }))
    alphas = std::move(newAlphas);
  GradientMode mode = out.mode();
  if (auto it = j.find("mode"); it != j.end()) {
    if (*it == "Blend")
      mode = GradientMode::Blend;
    else if (*it == "Fixed")
      mode = GradientMode::Fixed;
    else
      throw ReflectError(".mode: expected \"Blend\" or \"Fixed\", got " + it->dump());
  }
  Gradient g(std::move(colors), std::move(alphas), mode);
  out = std::move(g);
}
void FieldTraits<Gradient>::Write(const Gradient& v, json& out, WriteContext& ctx) {
  json colors = json::array(), alphas = json::array();
  for (const auto& k : v.colorKeys()) {
    json c;
    FieldTraits<Color>::Write(k.color, c, ctx);
    colors.push_back(json::array({detail::WriteFloat(k.time), std::move(c)}));
  }
  for (const auto& k : v.alphaKeys()) alphas.push_back(json::array({detail::WriteFloat(k.time), detail::WriteFloat(k.alpha)}));
  out = {{"colors", std::move(colors)}, {"alphas", std::move(alphas)}};
  // Written even for Blend: Read keeps the target's own mode when the key is missing, so leaving
  // it out could bring back a different gradient.
  out["mode"] = v.mode() == GradientMode::Fixed ? "Fixed" : "Blend";
}

}  // namespace engine
