// Render types in the registry, so that templates set cameras, sprite renderers and post-processing
// values by field name and Instantiate copies them; and render textures as a resource kind:
// "<name>.rendertexture", a JSON object {"width": 512, "height": 512, "depth": 24, "format": "ARGB32"}
// (depth and format optional), so that a camera's targetTexture can name one as an asset; and shaders:
// "<name>.shader", a JSON object {"name": "Base/Shaders/Glow", "renderQueue": 3000} (both optional; the
// name defaults to the resource path), so that downloaded content can hand materials its own shaders.
#include <functional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/modules.h"

// Each text is spelled exactly like its enumerator, and a new enumerator needs a pair here before
// it has a text form.
ENGINE_REGISTER_ENUM(engine::CameraClearFlags, {{"Skybox", engine::CameraClearFlags::Skybox},
                                                {"SolidColor", engine::CameraClearFlags::SolidColor},
                                                {"Depth", engine::CameraClearFlags::Depth},
                                                {"Nothing", engine::CameraClearFlags::Nothing}});
// FormatField below matches the same three texts by hand for .rendertexture files, so a new format
// has to be added in both places.
ENGINE_REGISTER_ENUM(engine::RenderTextureFormat, {{"ARGB32", engine::RenderTextureFormat::ARGB32},
                                                   {"RGB24", engine::RenderTextureFormat::RGB24},
                                                   {"Default", engine::RenderTextureFormat::Default}});
ENGINE_REGISTER_ENUM(engine::SpriteDrawMode, {{"Simple", engine::SpriteDrawMode::Simple},
                                              {"Sliced", engine::SpriteDrawMode::Sliced},
                                              {"Tiled", engine::SpriteDrawMode::Tiled}});
ENGINE_REGISTER_ENUM(engine::PostProcessQuality, {{"BestQuality", engine::PostProcessQuality::BestQuality},
                                                  {"BestPerformance", engine::PostProcessQuality::BestPerformance},
                                                  {"Basic", engine::PostProcessQuality::Basic}});

// The constructor has no default width or height, so a render texture cannot be made from its type
// alone. The ones named as assets come from LoadRenderTexture instead.
ENGINE_REGISTER(engine::RenderTexture, engine::Object) { t.NotCreatable(); }

// Values go through the camera's accessors instead of its fields, so a value set by name runs the
// same setter code as a call from C++.
ENGINE_REGISTER(engine::Camera, engine::Component) {
  using engine::Camera;
  using engine::Ref;
  using engine::RenderTexture;
  // Getter and setter are overloads of one name; the property's type argument decides which
  // overload each of the two pointers means.
  t.Property<float>("depth", &Camera::depth, &Camera::depth);
  t.Property<engine::CameraClearFlags>("clearFlags", &Camera::clearFlags, &Camera::clearFlags);
  t.Property<engine::Color>("backgroundColor", &Camera::backgroundColor, &Camera::backgroundColor);
  t.Property<int32_t>("cullingMask", &Camera::cullingMask, &Camera::cullingMask);
  t.Property<bool>("orthographic", &Camera::orthographic, &Camera::orthographic);
  t.Property<float>("orthographicSize", &Camera::orthographicSize, &Camera::orthographicSize);
  t.Property<float>("fieldOfView", &Camera::fieldOfView, &Camera::fieldOfView);
  t.Property<float>("nearClipPlane", &Camera::nearClipPlane, &Camera::nearClipPlane);
  t.Property<float>("farClipPlane", &Camera::farClipPlane, &Camera::farClipPlane);
  t.Property<engine::Rect>("rect", &Camera::rect, &Camera::rect);
  // The accessors take and return raw pointers while the property holds a Ref, so two lambdas
  // convert between them. A Ref whose target has been destroyed reaches the setter as null.
  t.Property<Ref<RenderTexture>>(
      "targetTexture",
      std::function<Ref<RenderTexture>(const Camera&)>(
          [](const Camera& c) { return Ref<RenderTexture>(c.targetTexture()); }),
      std::function<void(Camera&, const Ref<RenderTexture>&)>(
          [](Camera& c, const Ref<RenderTexture>& rt) { c.targetTexture(rt.get()); }));
  t.Method("Render", &Camera::Render);
}

ENGINE_REGISTER(engine::SpriteRenderer, engine::Component) {
  using engine::Ref;
  using engine::SpriteRenderer;
  // Converted between Ref and raw pointer in the same way as the camera's targetTexture.
  t.Property<Ref<engine::Sprite>>(
      "sprite",
      std::function<Ref<engine::Sprite>(const SpriteRenderer&)>(
          [](const SpriteRenderer& r) { return Ref<engine::Sprite>(r.sprite()); }),
      std::function<void(SpriteRenderer&, const Ref<engine::Sprite>&)>(
          [](SpriteRenderer& r, const Ref<engine::Sprite>& s) { r.sprite(s.get()); }));
  t.Property<engine::Color>("color", &SpriteRenderer::color, &SpriteRenderer::color);
  t.Property<bool>("flipX", &SpriteRenderer::flipX, &SpriteRenderer::flipX);
  t.Property<bool>("flipY", &SpriteRenderer::flipY, &SpriteRenderer::flipY);
  t.Property<int>("sortingOrder", &SpriteRenderer::sortingOrder, &SpriteRenderer::sortingOrder);
  t.Property<std::string>("sortingLayerName", &SpriteRenderer::sortingLayerName, &SpriteRenderer::sortingLayerName);
  // The material as assigned: the default one is not written out, nor copied as an assignment.
  t.Field("material", &SpriteRenderer::material_);
  t.Property<engine::SpriteDrawMode>("drawMode", &SpriteRenderer::drawMode, &SpriteRenderer::drawMode);
  // Bound to the stored member, as the material is, so reading or writing it by name runs no
  // accessor.
  t.Field("size", &SpriteRenderer::size_);
}

// Every value here goes through an accessor pair, so whatever a setter does to its input also
// holds for values set by name.
ENGINE_REGISTER(engine::PostProcessVolume, engine::Component) {
  using engine::PostProcessVolume;
  t.Property<engine::PostProcessQuality>("quality", &PostProcessVolume::quality, &PostProcessVolume::quality);
  t.Property<float>("bloomIntensity", &PostProcessVolume::bloomIntensity, &PostProcessVolume::bloomIntensity);
  t.Property<float>("bloomThreshold", &PostProcessVolume::bloomThreshold, &PostProcessVolume::bloomThreshold);
  t.Property<float>("sharpen", &PostProcessVolume::sharpen, &PostProcessVolume::sharpen);
  t.Property<float>("contrast", &PostProcessVolume::contrast, &PostProcessVolume::contrast);
  t.Property<float>("brightness", &PostProcessVolume::brightness, &PostProcessVolume::brightness);
  t.Property<float>("saturation", &PostProcessVolume::saturation, &PostProcessVolume::saturation);
  t.Property<float>("vignette", &PostProcessVolume::vignette, &PostProcessVolume::vignette);
}

namespace engine {
namespace {

// The template argument makes a bad number fail with RenderError, the type the rest of these
// loaders throw. The fallback stands in for a missing key.
int IntField(const nlohmann::json& doc, const char* key, int fallback) {
  return JsonMemberIntOrThrow<RenderError>(doc, key, fallback);
}

// A missing key means Default. A value that is not a string and an unknown name both end at the
// same throw; the comparison is case-sensitive, so "argb32" is refused.
RenderTextureFormat FormatField(const nlohmann::json& doc) {
  if (!doc.contains("format")) return RenderTextureFormat::Default;
  // On a const document, operator[] requires the key to exist, so the contains test above has to
  // come first.
  const auto& v = doc["format"];
  if (v.is_string()) {
    std::string name = v.get<std::string>();
    if (name == "ARGB32") return RenderTextureFormat::ARGB32;
    if (name == "RGB24") return RenderTextureFormat::RGB24;
    if (name == "Default") return RenderTextureFormat::Default;
  }
  throw RenderError("\"format\" must be \"ARGB32\", \"RGB24\" or \"Default\"");
}

// Builds a Shader from its JSON description. Faults in the text surface as RenderError, with the
// parser's own exceptions translated on the way.
resources::LoadResult LoadShader(const resources::LoadedFile& file) {
  const std::string text = file.Read();
  // Checked on the raw text before parsing, so a document nested too deeply is refused without its
  // tree ever being built.
  if (!JsonWithinDepth(text)) throw RenderError(fmt::format("nested deeper than {} levels", kJsonDepthLimit));
  // Declared outside the try so that it outlives it. Only the parse is inside, so the field errors
  // thrown further down keep their own messages.
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw RenderError(fmt::format("not valid JSON: {}", e.what()));
  }
  // Needed because contains returns false for anything but an object: without this test, a file
  // holding just [] would load as a shader with every default.
  if (!doc.is_object()) throw RenderError("a shader is a JSON object");
  std::string name = file.path;
  if (doc.contains("name")) {
    // The type is tested before get, which would throw the JSON library's own exception for a
    // number, outside the try above. An empty name is an error and does not fall back to the path.
    if (!doc["name"].is_string() || doc["name"].get<std::string>().empty())
      throw RenderError("\"name\" must be a text that is not empty");
    name = doc["name"].get<std::string>();
  }
  auto* shader = Object::New<Shader>(std::move(name));
  // With no renderQueue in the file, the shader lands in the transparent queue.
  shader->renderQueue(IntField(doc, "renderQueue", Shader::kQueueTransparent));
  return {{shader}, {}};
}

// Goes through the same steps as LoadShader, but width and height are required. The texture comes
// back without pixels, so loading one costs no pixel memory until its first use as a target.
resources::LoadResult LoadRenderTexture(const resources::LoadedFile& file) {
  const std::string text = file.Read();
  if (!JsonWithinDepth(text)) throw RenderError(fmt::format("nested deeper than {} levels", kJsonDepthLimit));
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw RenderError(fmt::format("not valid JSON: {}", e.what()));
  }
  // The object test stands first, and the two key tests run only when it holds. A missing side is
  // reported here, so the fallback of 0 below is not reached for an absent key.
  if (!doc.is_object() || !doc.contains("width") || !doc.contains("height"))
    throw RenderError("a render texture is a JSON object with \"width\" and \"height\"");
  // Ranges are left to the constructor: a width of 0 or a depth of 8 throws RenderError there. The
  // depth fallback of 24 equals the constructor's default, whereas GetTemporary defaults to 0.
  auto* rt = Object::New<RenderTexture>(IntField(doc, "width", 0), IntField(doc, "height", 0),
                                        IntField(doc, "depth", 24), FormatField(doc));
  // Keeps only the last part of the path: "ui/minimap" becomes "minimap", and a path without a
  // slash is used whole. A shader, by contrast, defaults to its full path.
  size_t slash = file.path.rfind('/');
  rt->name(slash == std::string::npos ? file.path : file.path.substr(slash + 1));
  return {{rt}, {}};
}

}  // namespace

// The two loaders are local to this source and are reached only through these registrations, so
// this has to run before a resource of either kind is loaded.
void modules::InstallRenderKinds() {
  resources::RegisterLoader<RenderTexture>("RenderTexture", {".rendertexture"}, LoadRenderTexture);
  resources::RegisterLoader<Shader>("Shader", {".shader"}, LoadShader);
}

}  // namespace engine
