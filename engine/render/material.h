#pragma once
// Materials as data: a shader chosen by name and named properties (floats, ints, colours, vectors,
// textures). Nothing is compiled or drawn; the UI and renderers read and compare the values.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/object/object.h"

namespace engine {

class Texture2D;

// A material cannot be made as asked (no shader).
class MaterialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A shader is only its name ("UI/Default", "Base/Shaders/Outline") and the queue it draws in.
class Shader : public Object {
 public:
  // Render queues the usual passes draw in.
  static constexpr int kQueueGeometry = 2000;
  static constexpr int kQueueTransparent = 3000;

  // The shader of that name, made on first use and shared afterwards; null for an empty name.
  static Shader* Find(std::string_view name);

  int renderQueue() const { return renderQueue_; }
  void renderQueue(int queue) { renderQueue_ = queue; }

  explicit Shader(std::string name);

  // Global values: what every material reads for a name it holds no property of. They last until the
  // engine is reset.
  static void SetGlobalFloat(std::string_view name, float value);
  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static float GetGlobalFloat(std::string_view name);
  static Vector4 GetGlobalVector(std::string_view name);

 private:
  int renderQueue_ = kQueueTransparent;
};

enum class MaterialPropertyType : uint8_t { Float, Int, Color, Vector, Texture };

class Material : public Object {
 public:
  // Throws MaterialError for a null shader.
  explicit Material(Shader* shader);
  static Material* Create(Shader* shader);
  // Through Shader::Find; throws MaterialError for an empty name.
  static Material* Create(std::string_view shaderName);
  // A copy of every property, the shader and the queue, named "<source> (Instance)". Throws MaterialError for
  // a null source.
  static Material* CreateInstance(const Material* source);

  Shader* shader() const { return shader_.get(); }
  // Keeps the properties; throws MaterialError for null.
  void shader(Shader* value);
  // -1 (the default) reads the shader's queue.
  int renderQueue() const;
  void renderQueue(int queue);

  // Properties exist once set. A missing property reads the global value of that name (Shader::SetGlobal*),
  // else the type's zero (transparent black, null texture); ints and floats read each other's values, as
  // colours and vectors do.
  bool HasProperty(std::string_view name) const;
  std::vector<std::string> GetPropertyNames() const;
  bool GetPropertyType(std::string_view name, MaterialPropertyType& out) const;

  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  Texture2D* GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Texture2D* value);

  // "_Color" and "_MainTex".
  Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color::white(); }
  void color(const Color& c) { SetColor("_Color", c); }
  Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
  void mainTexture(Texture2D* t) { SetTexture("_MainTex", t); }

  // Every property of `other` copied over (this material's own ones that `other` lacks stay).
  void CopyPropertiesFrom(const Material& other);
  // Same shader, queue and property values.
  bool SameAs(const Material& other) const;

  // Bumped by every change, so that users can tell a material has changed.
  uint32_t version() const { return version_; }

 private:
  using Value = std::variant<float, int, Color, Vector4, Ref<Texture2D>>;
  struct Property {
    std::string name;
    Value value;
  };
  friend class Shader;
  const Property* FindProperty(std::string_view name) const;
  // The material's own value of that name, else the global one, else null.
  const Value* ValueOf(std::string_view name) const;
  static std::map<std::string, Value, std::less<>>& Globals();
  void Put(std::string_view name, Value value);

  Ref<Shader> shader_;
  int renderQueue_ = -1;
  std::vector<Property> properties_;  // set order
  uint32_t version_ = 0;
};

}  // namespace engine
