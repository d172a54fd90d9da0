/*
 * Stores material properties as a small list of typed values and shares shaders and global values
 * between materials. Property setters end in Put, which replaces or appends by name; the typed
 * getters start from ValueOf, which tries the material's own list and then the global map. Shaders
 * come from a cache keyed by name, so materials made from the same name hold the same object and
 * can be compared by pointer. The cache and the global map each register a reset handler on first
 * use that empties them.
 */
#include "engine/render/material.h"

#include <map>

#include "engine/loop/loop.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
struct ShaderCache {
  std::map<std::string, Ref<Shader>, std::less<>> byName;
  ShaderCache() {
    // The handler keeps `this`, so the cache must stay at one address; the function-local static
    // in Shaders() sees to that.
    loop::AddResetHandler([this] { byName.clear(); });
  }
};
ShaderCache& Shaders() {
  static ShaderCache cache;
  return cache;
}
}  // namespace

// The parameter hides the inherited name(), hence `this->`.
Shader::Shader(std::string name) { this->name(std::move(name)); }

// The map is allocated once and not freed, so it outlasts static destruction and the reset
// handler's pointer stays valid.
std::map<std::string, Material::Value, std::less<>>& Material::Globals() {
  static auto* globals = [] {
    auto* made = new std::map<std::string, Value, std::less<>>();
    loop::AddResetHandler([made] { made->clear(); });
    return made;
  }();
  return *globals;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
  // Replaces a value of either type: a name set as a float and then as a vector holds only the
  // vector. No material's version() moves when a global changes.
  Material::Globals().insert_or_assign(std::string(name), value);
}

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  Material::Globals().insert_or_assign(std::string(name), value);
}

float Shader::GetGlobalFloat(std::string_view name) {
  auto& globals = Material::Globals();
  auto it = globals.find(name);
  if (it == globals.end()) return 0.0f;
  // No conversion here: a name last set as a vector reads 0.
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return 0.0f;
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
  auto& globals = Material::Globals();
  auto it = globals.find(name);
  if (it == globals.end()) return Vector4::zero();
  if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
  return Vector4::zero();
}

Shader* Shader::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  auto& cache = Shaders().byName;
  auto it = cache.find(name);
  // An entry whose shader has been destroyed reads null; it then falls through and is overwritten
  // with a new shader.
  if (it != cache.end() && it->second) return it->second.get();
  Shader* made = Object::New<Shader>(std::string(name));
  cache[std::string(name)] = Ref<Shader>(made);
  return made;
}

Material::Material(Shader* shader) {
  if (!shader) throw MaterialError("a material needs a shader");
  shader_ = shader;
  name(shader->name());
}

Material* Material::Create(Shader* shader) {
  // Checked before New, so a refused call creates no object.
  if (!shader) throw MaterialError("a material needs a shader");
  return Object::New<Material>(shader);
}

Material* Material::Create(std::string_view shaderName) {
  Shader* s = Shader::Find(shaderName);
  if (!s) throw MaterialError("a material needs a shader name");
  return Object::New<Material>(s);
}

Material* Material::CreateInstance(const Material* source) {
  if (!source) throw MaterialError("no material to copy");
  Shader* s = source->shader();
  if (!s) s = Shader::Find("Hidden/Missing");
  Material* copy = Object::New<Material>(s);
  // The raw field is copied, not renderQueue(), so a source at -1 gives a copy that still follows
  // its shader's queue.
  copy->renderQueue_ = source->renderQueue_;
  copy->properties_ = source->properties_;
  copy->name(source->name() + " (Instance)");
  return copy;
}

void Material::shader(Shader* value) {
  if (!value) throw MaterialError("a material needs a shader");
  shader_ = value;
  ++version_;
}

int Material::renderQueue() const {
  // 0 counts as an explicit queue; only negatives defer to the shader, or to the transparent queue
  // (3000) once the shader is gone.
  if (renderQueue_ >= 0) return renderQueue_;
  Shader* s = shader_.get();
  return s ? s->renderQueue() : Shader::kQueueTransparent;
}

void Material::renderQueue(int queue) {
  renderQueue_ = queue < 0 ? -1 : queue;
  ++version_;
}

// The pointer is into the vector, so it holds only until a Put appends a property.
const Material::Property* Material::FindProperty(std::string_view name) const {
  for (const Property& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

void Material::Put(std::string_view name, Value value) {
  // Bumped even when the new value equals the old one.
  ++version_;
  for (Property& p : properties_)
    if (p.name == name) {
      // The property keeps its place in the set order but may change type.
      p.value = std::move(value);
      return;
    }
  properties_.push_back(Property{std::string(name), std::move(value)});
}

const Material::Value* Material::ValueOf(std::string_view name) const {
  // An own property hides the global even when its type does not fit: with a texture stored under
  // a name, GetFloat gives 0 whatever the global holds.
  if (const Property* p = FindProperty(name)) return &p->value;
  auto& globals = Globals();
  auto it = globals.find(name);
  return it == globals.end() ? nullptr : &it->second;
}

bool Material::HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }

std::vector<std::string> Material::GetPropertyNames() const {
  std::vector<std::string> out;
  out.reserve(properties_.size());
  for (const Property& p : properties_) out.push_back(p.name);
  return out;
}

bool Material::GetPropertyType(std::string_view name, MaterialPropertyType& out) const {
  const Property* p = FindProperty(name);
  if (!p) return false;
  // Relies on MaterialPropertyType listing its members in the order of Value's alternatives, from
  // float at 0 to texture at 4; change both together. `out` is left untouched when the property is
  // missing.
  out = static_cast<MaterialPropertyType>(p->value.index());
  return true;
}

float Material::GetFloat(std::string_view name) const {
  const Value* v = ValueOf(name);
  if (!v) return 0.0f;
  if (auto* f = std::get_if<float>(v)) return *f;
  if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  return 0.0f;
}

void Material::SetFloat(std::string_view name, float value) { Put(name, value); }

int Material::GetInt(std::string_view name) const {
  const Value* v = ValueOf(name);
  if (!v) return 0;
  if (auto* i = std::get_if<int>(v)) return *i;
  if (auto* f = std::get_if<float>(v)) return mathf::TruncToInt(*f);
  return 0;
}

void Material::SetInt(std::string_view name, int value) { Put(name, value); }

Color Material::GetColor(std::string_view name) const {
  const Value* v = ValueOf(name);
  if (!v) return Color::clear();
  if (auto* c = std::get_if<Color>(v)) return *c;
  // Components map by position (x to r, w to a) with no clamping.
  if (auto* vec = std::get_if<Vector4>(v)) return Color{vec->x, vec->y, vec->z, vec->w};
  return Color::clear();
}

void Material::SetColor(std::string_view name, const Color& value) { Put(name, value); }

Vector4 Material::GetVector(std::string_view name) const {
  const Value* v = ValueOf(name);
  if (!v) return Vector4::zero();
  if (auto* vec = std::get_if<Vector4>(v)) return *vec;
  if (auto* c = std::get_if<Color>(v)) return Vector4{c->r, c->g, c->b, c->a};
  return Vector4::zero();
}

void Material::SetVector(std::string_view name, const Vector4& value) { Put(name, value); }

Texture2D* Material::GetTexture(std::string_view name) const {
  const Value* v = ValueOf(name);
  if (!v) return nullptr;
  if (auto* t = std::get_if<Ref<Texture2D>>(v)) return t->get();
  return nullptr;
}

// Setting null still stores a property, so HasProperty is then true and GetTexture gives null.
void Material::SetTexture(std::string_view name, Texture2D* value) { Put(name, Ref<Texture2D>(value)); }

void Material::CopyPropertiesFrom(const Material& other) {
  // Shader and queue are not copied. The version rises once per property, so three properties add
  // 3.
  for (const Property& p : other.properties_) Put(p.name, p.value);
}

bool Material::SameAs(const Material& other) const {
  // Compares effective queues: -1 on a shader with queue 3000 matches an explicit 3000.
  if (shader() != other.shader() || renderQueue() != other.renderQueue()) return false;
  // Names are unique within a material, so equal counts plus every name found in `other` means the
  // same set, in whatever order they were set.
  if (properties_.size() != other.properties_.size()) return false;
  for (const Property& p : properties_) {
    const Property* q = other.FindProperty(p.name);
    // The types must match before std::get below, which would throw otherwise; an int 1 and a
    // float 1 therefore differ.
    if (!q || q->value.index() != p.value.index()) return false;
    bool same = std::visit(
        [&](const auto& a) {
          using V = std::decay_t<decltype(a)>;
          const V& b = std::get<V>(q->value);
          if constexpr (std::is_same_v<V, Ref<Texture2D>>)
            return a.get() == b.get();
          else
            return a == b;
        },
        p.value);
    if (!same) return false;
  }
  return true;
}

}  // namespace engine
