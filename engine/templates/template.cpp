/*
 * Builds trees of GameObjects from JSON and writes live trees back in the same format. A FileBuild
 * works in two passes: it creates one file's objects and components while queuing pointers to
 * their field values, then reads the queue and applies overrides to nested templates. A nested
 * template gets a FileBuild of its own, run to its end within the outer first pass; a Builder
 * shared by both carries the asset loader and the stack that detects cycles. The public functions
 * wrap this in a BuildScope and awaken roots once it has closed. Dumping mirrors the reading
 * rules, leaving out what a build would restore by default.
 */
#include "engine/templates/template.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"

namespace engine::templates {

using nlohmann::json;

namespace {

// Process-wide configuration behind the public setters. It is a function-local static, built on
// first use, so a setter may be called during another file's static initialisation.
struct Settings {
  Resolver resolver;
  std::string assetsRoot;  // empty: the platform's content folder
  AssetLoaderHook loader;

  static Settings& Get() {
    static Settings s;
    return s;
  }
};

constexpr const char* kPrefabExt = ".prefab";
// Layer of an object with a 'rect' key when the file gives none; other objects get 0. BuildObject
// applies this rule and DumpObject leaves out a layer that matches it, so a change must reach both
// or dumps load back on another layer.
constexpr int kUILayer = 5;

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Lets a reference be written with or without the extension: "UI/Close.prefab" (15 characters)
// loses 7 and becomes "UI/Close". BuildNested compares the stripped form for cycles, so both
// spellings count as the same template.
std::string StripPrefabExt(std::string path) {
  if (EndsWith(path, kPrefabExt)) path.resize(path.size() - std::string(kPrefabExt).size());
  return path;
}

// `path` is what gets opened and `label` is how errors name the file, so a message stays short
// even when the path is absolute.
std::string ReadText(const std::string& path, const std::string& label) {
  std::string why;
  std::optional<std::string> text = platform_files::ReadAll(path, &why);
  if (!text) throw TemplateError(fmt::format("{}: can't read {}: {}", label, path, why));
  return std::move(*text);
}

json ParseText(const std::string& text, const std::string& label) {
  // The depth is measured on the raw text, before a document exists. The build and the dump
  // recurse once per level of children, so the limit also bounds their recursion for a document
  // read from text.
  if (!JsonWithinDepth(text)) throw TemplateError(fmt::format("{}: nested deeper than {} levels", label, kJsonDepthLimit));
  try {
    return json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
    throw TemplateError(fmt::format("{}: invalid JSON: {}", label, e.what()));
  }
}

json DefaultResolve(const std::string& resourcePath) {
  std::filesystem::path file = std::filesystem::path(AssetsRoot()) / "Resources" / (resourcePath + kPrefabExt);
  // A missing file is not an error here: the null JSON value tells BuildNested to report "template
  // not found" with the place that asked for it. A file that exists but can't be read or parsed
  // throws instead.
  if (!platform_files::Present(file.string())) return nullptr;
  std::string label = resourcePath + kPrefabExt;
  return ParseText(ReadText(file.string(), label), label);
}

// The empty path stands for a template's root, so it adds no leading slash: ("", "Canvas") gives
// "Canvas", and ("Canvas", "Close") gives "Canvas/Close".
std::string ChildPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

std::string Shown(const std::string& path) { return path.empty() ? "(root)" : path; }

// A component type by the name a template gives; the message says why not.
const TypeInfo* LookupType(const std::string& name, std::string& why) {
  // Find settles a name that leads to one type. When it returns null, FindAll tells an unknown
  // name from an ambiguous one, and the second message lists the full names to choose from. `why`
  // is written only when the result is null.
  if (const TypeInfo* t = registry::Find(name)) return t;
  auto all = registry::FindAll(name);
  if (all.empty()) {
    why = fmt::format("unknown component type '{}'", name);
  } else {
    std::string names;
    for (const TypeInfo* t : all) names += (names.empty() ? "" : ", ") + t->fullName();
    why = fmt::format("component type name '{}' is ambiguous ({}); use the full name", name, names);
  }
  return nullptr;
}

// ---- building

struct Builder;

// One file's build: its objects exist before any field is read, so references can point anywhere in it.
struct FileBuild final : ReadContext {
  Builder& builder;
  std::string label;
  bool scene = false;
  std::vector<GameObject*> roots;  // one for a template

  // Field values waiting for the second pass. `fields` points into the JSON document, so the
  // document must outlive the FileBuild; callers hold it until BuildTemplate or BuildScene
  // returns.
  struct PendingFields {
    Component* comp;
    const TypeInfo* type;
    const json* fields;
    std::string path;
  };
  // The overrides one nested template was given, also a pointer into the including file's
  // document. `path` is the nested root's place in the including file and only serves messages.
  struct PendingOverrides {
    GameObject* nestedRoot;
    const json* overrides;
    std::string path;
  };
  std::vector<PendingFields> fields;
  std::vector<PendingOverrides> overrides;

  FileBuild(Builder& b, std::string l, bool isScene);

  // Composes "file: place: message". In a template the empty path is shown as "(root)"; in a scene
  // it is printed as it is, since there it names no object.
  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    throw TemplateError(fmt::format("{}: {}: {}", label, scene ? path : Shown(path), message));
  }

  // Resolves a reference met while fields are being read. Without a component name it gives the
  // GameObject, or its Transform when the field wants one. It throws ReflectError without file or
  // place, which ReadValue and ReadComponentFields catch and add through Fail.
  Object* FindRef(const std::string& path, const std::string& comp, bool wantTransform) override {
    GameObject* go = FindObject(path);
    if (!go) throw ReflectError(fmt::format("no object at '{}'", path));
    if (comp.empty()) return wantTransform ? static_cast<Object*>(go->transform()) : go;
    std::string why;
    const TypeInfo* type = LookupType(comp, why);
    if (!type) throw ReflectError(why);
    Component* c = go->GetComponent(*type);
    if (!c) throw ReflectError(fmt::format("no {} on '{}'", comp, Shown(path)));
    return c;
  }

  // Paths in a template start below its root, so "" is the root itself and "Canvas/Close" is
  // searched from it. A scene has several roots and no common parent, so its paths begin with a
  // root's name.
  GameObject* FindObject(const std::string& path) const {
    if (!scene) {
      if (roots.empty()) return nullptr;
      if (path.empty()) return roots.front();
      Transform* t = roots.front()->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
    // In a scene the first step names a root.
    std::string first = path.substr(0, path.find('/'));
    // "Canvas/Panel/Close" splits into "Canvas" and "Panel/Close"; a path without a slash leaves
    // this empty and means the root itself. The first root with a matching name decides the
    // result, even if nothing is found below it.
    std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
    for (GameObject* r : roots) {
      if (r->name() != first) continue;
      if (rest.empty()) return r;
      Transform* t = r->transform()->Find(rest);
      return t ? t->gameObject() : nullptr;
    }
    return nullptr;
  }

  // Refuses misspelt keys, which would otherwise be ignored without a word. `j` must already be
  // known to be an object, because asking an iterator for its key throws on other JSON values.
  void CheckKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& path,
                 const char* what) const {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
        Fail(path, fmt::format("unknown key '{}' in {}", it.key(), what));
  }

  // Reads one value that belongs to the object rather than to a component, such as "rect.pos". The
  // FileBuild passes itself as the context, and an error gets the key's name and the object's path
  // added.
  template <class V>
  void ReadValue(V& out, const json& j, const std::string& path, const std::string& what) {
    try {
      FieldTraits<V>::Read(out, j, *this);
    } catch (const std::exception& e) {
      Fail(path, detail::JoinError(what, e.what()));
    }
  }

  const json& Member(const json& j, const char* key, json::value_t type, const std::string& path) const {
    const json& v = j.at(key);
    // The parser stores 5 as an unsigned number and -5 as a signed one. is_number_integer accepts
    // both, where comparing the type alone would refuse an ordinary "layer": 5.
    bool ok = type == json::value_t::number_integer ? v.is_number_integer() : v.type() == type;
    if (!ok) Fail(path, fmt::format("'{}' must be {}", key, json(type).type_name()));
    return v;
  }

  GameObject* BuildObject(const json& j, Transform* parent, const std::string& parentPath);
  GameObject* BuildNested(const json& j, Transform* parent, const std::string& parentPath);
  void ApplyPlacement(GameObject* go, const json& j, const std::string& path);
  void AddComponents(GameObject* go, const json& list, const std::string& path);
  void ReadComponentFields(Component* c, const TypeInfo& type, const json& fields, const std::string& path);
  void ApplyOverrides(const PendingOverrides& o);
  void ReadAllFields();
  void DestroyBuilt();
};

// State shared by a top-level build and the nested ones it starts. Each FileBuild holds a
// reference to it, which is how a template several levels down sees the chain that led to it.
struct Builder {
  AssetLoaderHook loader;
  std::vector<std::string> stack;  // nested templates being built, to refuse cycles

  GameObject* BuildTemplate(const json& doc, const std::string& label) {
    FileBuild f(*this, label, false);
    try {
      if (!doc.is_object()) f.Fail("", "a template is one object");
      // With no parent, BuildObject puts the new object into `roots`, whether it is plain or
      // nested, so front() below is valid once this call has returned.
      f.BuildObject(doc, nullptr, "");
      f.ReadAllFields();
    } catch (...) {
      // Objects are created before their fields are read, so an error can leave a half-built tree.
      // It is destroyed here, and the same exception goes on to the caller.
      f.DestroyBuilt();
      throw;
    }
    return f.roots.front();
  }

  std::vector<GameObject*> BuildScene(const json& doc, const std::string& label) {
    FileBuild f(*this, label, true);
    try {
      if (!doc.is_object()) throw TemplateError(label + ": a scene file is an object {\"name\", \"roots\"}");
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "roots")
          throw TemplateError(fmt::format("{}: unknown key '{}' in the scene", label, it.key()));
      if (doc.contains("name") && !doc["name"].is_string())
        throw TemplateError(label + ": the scene's 'name' must be a text");
      // 'roots' may be missing, which gives a scene without objects. When present, the roots are
      // created in file order, and no field is read until the last one exists, so a reference may
      // point from one root to another.
      if (doc.contains("roots")) {
        const json& roots = doc["roots"];
        if (!roots.is_array()) throw TemplateError(label + ": 'roots' must be an array");
        for (const json& r : roots) f.BuildObject(r, nullptr, "");
      }
      f.ReadAllFields();
    } catch (...) {
      f.DestroyBuilt();
      throw;
    }
    return f.roots;
  }
};

FileBuild::FileBuild(Builder& b, std::string l, bool isScene) : builder(b), label(std::move(l)), scene(isScene) {
  assetLoader = b.loader;
}

// Creates one object and its descendants depth first, without reading component fields. For a root
// "Main" holding "Canvas" holding "Close", the paths in a template are "", "Canvas" and
// "Canvas/Close"; in a scene they begin with "Main".
GameObject* FileBuild::BuildObject(const json& j, Transform* parent, const std::string& parentPath) {
  if (!j.is_object()) Fail(parentPath, "an object must be a JSON object, got " + std::string(j.type_name()));
  if (j.contains("template")) return BuildNested(j, parent, parentPath);

  std::string name = "GameObject";
  if (j.contains("name")) {
    if (!j["name"].is_string()) Fail(parentPath, "'name' must be a text");
    name = j["name"].get<std::string>();
  }
  bool isRoot = parent == nullptr;
  std::string path = isRoot && !scene ? "" : ChildPath(parentPath, name);
  CheckKeys(j, {"name", "active", "layer", "tag", "rect", "transform", "components", "children"}, path,
            "an object");

  // The presence of 'rect' alone, even as an empty object, decides that the object gets a
  // RectTransform.
  bool rect = j.contains("rect");
  GameObject* go = GameObject::Create(name, rect);
  // The object is attached or listed before anything else can fail. DestroyBuilt starts from
  // `roots`, so an object in neither place would outlive a failed build.
  if (parent)
    go->transform()->SetParent(parent, false);
  else
    roots.push_back(go);

  go->layer(rect ? kUILayer : 0);
  if (j.contains("layer")) {
    const json& layer = Member(j, "layer", json::value_t::number_integer, path);
    auto v = JsonSigned(layer, 0, 31);
    if (!v) Fail(path, fmt::format("layer {} is outside 0..31", layer.dump()));
    go->layer(static_cast<int>(*v));
  }
  if (j.contains("tag")) go->tag(Member(j, "tag", json::value_t::string, path).get<std::string>());
  ApplyPlacement(go, j, path);
  if (j.contains("components")) AddComponents(go, j["components"], path);
  if (j.contains("children")) {
    const json& kids = j["children"];
    if (!kids.is_array()) Fail(path, "'children' must be an array");
    for (const json& k : kids) BuildObject(k, go->transform(), path);
  }
  if (j.contains("active")) go->SetActive(Member(j, "active", json::value_t::boolean, path).get<bool>());
  return go;
}

// Builds another template as a child, or as a root, of this file. The nested file is complete,
// with its fields read and its own overrides applied, before it is attached; the changes asked for
// here follow in ReadAllFields.
GameObject* FileBuild::BuildNested(const json& j, Transform* parent, const std::string& parentPath) {
  const json& ref = j["template"];
  if (!ref.is_string()) Fail(parentPath, "'template' must be a resource path");
  std::string resource = StripPrefabExt(ref.get<std::string>());
  std::string name;
  if (j.contains("name")) {
    if (!j["name"].is_string()) Fail(parentPath, "'name' must be a text");
    name = j["name"].get<std::string>();
  }
  // Until it is built, the nested object goes by its rename or its resource's file name.
  std::string shownName = name.empty() ? resource.substr(resource.rfind('/') + 1) : name;
  bool isRoot = parent == nullptr;
  std::string path = isRoot && !scene ? "" : ChildPath(parentPath, shownName);
  CheckKeys(j, {"template", "name", "active", "rect", "transform", "overrides"}, path, "a nested template");

  auto& stack = builder.stack;
  // The stack holds nested resources, not the top-level file. If A is loaded directly and includes
  // itself, the first inclusion puts A on the stack and the second is refused with "template
  // cycle: A -> A".
  if (std::find(stack.begin(), stack.end(), resource) != stack.end()) {
    std::string chain;
    for (const auto& s : stack) chain += s + " -> ";
    Fail(path, "template cycle: " + chain + resource);
  }
  // The resolver is copied, so one that calls SetResolver while running does not destroy the
  // function it is running in.
  Resolver resolver = Settings::Get().resolver ? Settings::Get().resolver : DefaultResolve;
  json doc;
  try {
    doc = resolver(resource);
  } catch (const TemplateError&) {
    // ParseText and ReadText have already named the nested file in a TemplateError, so it passes
    // unchanged. Other exceptions lack a place and get this object's path below.
    throw;
  } catch (const std::exception& e) {
    Fail(path, fmt::format("can't read template '{}': {}", resource, e.what()));
  }
  if (doc.is_null()) Fail(path, fmt::format("template not found '{}'", resource));

  // The entry must come off on every way out, including both handlers. One left behind would make
  // a later sibling that uses the same template look like a cycle.
  stack.push_back(resource);
  GameObject* go;
  try {
    go = builder.BuildTemplate(doc, resource + kPrefabExt);
  } catch (const TemplateError& e) {
    stack.pop_back();
    // Each level of nesting adds its own "(included by ...)", so an error two levels down shows
    // the whole route back to the outer file.
    throw TemplateError(fmt::format("{} (included by {}: {})", e.what(), label, Shown(path)));
  } catch (...) {
    stack.pop_back();
    throw;
  }
  stack.pop_back();

  if (parent)
    go->transform()->SetParent(parent, false);
  else
    roots.push_back(go);
  if (!name.empty()) go->name(name);
  // Until now the path used a guess from the file name. The root inside the template may have
  // another name, so the path is made again from the real one for later messages.
  path = isRoot && !scene ? "" : ChildPath(parentPath, go->name());
  // The nested file has already decided which kind of transform its root has. This check also
  // keeps the pointer in ApplyPlacement from being null.
  if (j.contains("rect") && !go->rectTransform())
    Fail(path, fmt::format("'rect' given, but the root of {} has no RectTransform", resource));
  ApplyPlacement(go, j, path);
  if (j.contains("active")) go->SetActive(Member(j, "active", json::value_t::boolean, path).get<bool>());
  if (j.contains("overrides")) {
    if (!j["overrides"].is_object()) Fail(path, "'overrides' must be an object {path: changes}");
    overrides.push_back({go, &j["overrides"], path});
  }
  return go;
}

// Sets only the values that are present, so a nested template keeps the rest of its own placement.
// With both keys given, 'transform' is written after 'rect'.
void FileBuild::ApplyPlacement(GameObject* go, const json& j, const std::string& path) {
  if (auto it = j.find("rect"); it != j.end()) {
    if (!it->is_object()) Fail(path, "'rect' must be an object");
    CheckKeys(*it, {"anchorMin", "anchorMax", "pivot", "pos", "size"}, path, "'rect'");
    // Not null here: BuildObject creates a RectTransform whenever 'rect' is given, and BuildNested
    // refuses the key without one.
    RectTransform* rt = go->rectTransform();
    auto vec = [&](const char* key, void (RectTransform::*set)(const Vector2&)) {
      if (!it->contains(key)) return;
      Vector2 v;
      ReadValue(v, (*it)[key], path, std::string("rect.") + key);
      (rt->*set)(v);
    };
    vec("anchorMin", &RectTransform::anchorMin);
    vec("anchorMax", &RectTransform::anchorMax);
    vec("pivot", &RectTransform::pivot);
    vec("pos", &RectTransform::anchoredPosition);
    vec("size", &RectTransform::sizeDelta);
  }
  if (auto it = j.find("transform"); it != j.end()) {
    if (!it->is_object()) Fail(path, "'transform' must be an object");
    CheckKeys(*it, {"pos", "rot", "scale"}, path, "'transform'");
    Transform* t = go->transform();
    if (it->contains("pos")) {
      Vector3 v;
      ReadValue(v, (*it)["pos"], path, "transform.pos");
      t->localPosition(v);
    }
    if (it->contains("rot")) {
      Quaternion q;
      ReadValue(q, (*it)["rot"], path, "transform.rot");
      t->localRotation(q);
    }
    if (it->contains("scale")) {
      Vector3 v;
      ReadValue(v, (*it)["scale"], path, "transform.scale");
      t->localScale(v);
    }
  }
}

// Adds the components in file order and queues their fields. The type is checked in full before
// AddComponent, so a wrong name never creates anything on the object.
void FileBuild::AddComponents(GameObject* go, const json& list, const std::string& path) {
  if (!list.is_array()) Fail(path, "'components' must be an array");
  for (const json& cj : list) {
    if (!cj.is_object()) Fail(path, "a component must be an object {\"type\", \"fields\"}");
    if (!cj.contains("type") || !cj["type"].is_string()) Fail(path, "a component needs a 'type' name");
    std::string typeName = cj["type"].get<std::string>();
    for (auto it = cj.begin(); it != cj.end(); ++it)
      if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
        Fail(path, fmt::format("unknown key '{}' in component {}", it.key(), typeName));
    std::string why;
    const TypeInfo* type = LookupType(typeName, why);
    if (!type) Fail(path, why);
    if (!type->IsA(registry::Of<Component>())) Fail(path, fmt::format("'{}' is not a component type", typeName));
    // Transforms are made along with the object by GameObject::Create, so listing one as a
    // component is refused.
    if (type->IsA(registry::Of<Transform>()))
      Fail(path, fmt::format("{} comes from the object's 'rect' or 'transform' key, not from 'components'", typeName));
    if (type->IsAbstract())
      Fail(path, fmt::format("{} can't be created by name (abstract or no default constructor)", typeName));
    if (cj.contains("id") && !cj["id"].is_string()) Fail(path, fmt::format("{}: 'id' must be a text", typeName));
    Component* c = go->AddComponent(*type);
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean()) Fail(path, fmt::format("{}: 'enabled' must be true or false", typeName));
      c->enabled(cj["enabled"].get<bool>());
    }
    // Reading waits for ReadAllFields, since a field may refer to an object further down the file
    // that does not exist yet.
    if (cj.contains("fields")) fields.push_back({c, type, &cj["fields"], path});
  }
}

void FileBuild::ReadComponentFields(Component* c, const TypeInfo& type, const json& values, const std::string& path) {
  try {
    // Cast turns the Component pointer into one to the registered type, which is what ReadFields
    // works on.
    ReadFields(type, type.Cast(c), values, *this);
  } catch (const std::exception& e) {
    Fail(path, detail::JoinError(type.name(), e.what()));
  }
}

// Changes objects inside a nested template by path from its root, with "" for the root itself.
// References in the new values are resolved by the including file's FileBuild, so they may point
// to objects outside the nested template. JSON object keys are visited in sorted order, not file
// order.
void FileBuild::ApplyOverrides(const PendingOverrides& o) {
  for (auto it = o.overrides->begin(); it != o.overrides->end(); ++it) {
    const std::string& rel = it.key();
    std::string path = rel.empty() ? o.path : ChildPath(o.path, rel);
    GameObject* go = o.nestedRoot;
    if (!rel.empty()) {
      Transform* t = o.nestedRoot->transform()->Find(rel);
      if (!t) Fail(path, "override: no such object in the nested template");
      go = t->gameObject();
    }
    const json& change = it.value();
    if (!change.is_object()) Fail(path, "an override is an object {\"active\", \"components\"}");
    CheckKeys(change, {"active", "components"}, path, "an override");
    if (change.contains("active")) go->SetActive(Member(change, "active", json::value_t::boolean, path).get<bool>());
    if (!change.contains("components")) continue;
    const json& comps = change["components"];
    if (!comps.is_object()) Fail(path, "override 'components' must be an object {TypeName: {field: value}}");
    for (auto ct = comps.begin(); ct != comps.end(); ++ct) {
      std::string why;
      const TypeInfo* type = LookupType(ct.key(), why);
      if (!type) Fail(path, why);
      Component* c = go->GetComponent(*type);
      if (!c) Fail(path, fmt::format("override: no {} on this object", ct.key()));
      ReadComponentFields(c, *type, ct.value(), path);
    }
  }
}

// Overrides come second, and the nested files read their own fields earlier still, so the
// outermost file has the last word. If C sets a value, B nests C and overrides it, and A nests B
// and overrides it again, A's value stays.
void FileBuild::ReadAllFields() {
  for (const PendingFields& p : fields) ReadComponentFields(p.comp, *p.type, *p.fields, p.path);
  for (const PendingOverrides& o : overrides) ApplyOverrides(o);
}

// Roots are enough, as every other object built hangs below one of them. The IsAlive test skips a
// root that was already destroyed during the build.
void FileBuild::DestroyBuilt() {
  for (GameObject* r : roots)
    if (IsAlive(r)) Object::DestroyImmediate(r);
  roots.clear();
}

AssetLoaderHook Loader(const AssetLoaderHook& given) { return given ? given : Settings::Get().loader; }

// A file named by its path under `base` when it lies there ("Prefabs/UI/x.prefab"), else as given.
std::string LabelFor(const std::string& path, const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(base, ec);
  if (ec) return path;
  fs::path file = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return path;
  fs::path rel = file.lexically_relative(dir);
  // With base "assets/Resources", a file in its "Prefabs" folder is labelled "Prefabs/x.prefab". A
  // file elsewhere yields a relative path that starts with ".." and keeps the path it was given,
  // as does one for which no relative path can be formed.
  if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  return path;
}

// ---- dumping

struct Dumper final : WriteContext {
  const GameObject* root;
  // Serialised fields of a new component, worked out once per type and kept for this dump. A null
  // entry marks a type that can't be created.
  std::map<const TypeInfo*, json> defaults;

  explicit Dumper(const GameObject* r) : root(r) {}

  // Climbs from the object to the dump's root and joins the names in reverse, leaving the root's
  // own name out, so the root gives "". The object must lie in the root's subtree.
  std::string PathOf(const GameObject* go) const {
    std::vector<std::string> names;
    for (const Transform* t = go->transform(); t && t != root->transform(); t = t->parent())
      names.push_back(t->gameObject()->name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out = ChildPath(out, *it);
    return out;
  }

  static std::string TypeName(const TypeInfo* type) {
    // The short name is written only if looking it up leads back to this same type, because
    // LookupType refuses an ambiguous one when the dump is read.
    return registry::Find(type->name()) == type ? type->name() : type->fullName();
  }

  // Writes the form FindRef reads: {"ref": path}, with "comp" for a component. Objects outside the
  // subtree are kept only if they are assets with a known origin; others become null with a
  // warning.
  json WriteRef(const Object* obj) override {
    if (!obj) return nullptr;
    const auto* go = dynamic_cast<const GameObject*>(obj);
    const auto* comp = dynamic_cast<const Component*>(obj);
    if (comp) go = comp->gameObject();
    if (go && go->transform()->IsChildOf(root->transform())) {
      std::string path = PathOf(go);
      json out = {{"ref", path}};
      if (comp) {
        const TypeInfo* type = comp->GetType();
        if (!type) throw ReflectError("refers to a component of an unregistered class");
        out["comp"] = TypeName(type);
        if (go->GetComponent(*type) != comp)
          console::Warning(fmt::format("dump: '{}' has several {}; a reference to a later one reads back as the first",
                                       Shown(path), type->name()));
      }
      // Follows the path as a reader would. With two siblings named "Item", both get the path
      // "Item" but it finds just one, so a reference to the other is reported.
      const Transform* found = path.empty() ? root->transform() : root->transform()->Find(path);
      if (!found || found->gameObject() != go)
        console::Warning(fmt::format("dump: the path '{}' does not lead back to its object (names repeat)", path));
      return out;
    }
    if (FindAssetOrigin(obj)) return WriteContext::WriteRef(obj);
    console::Warning(fmt::format("dump: a reference to '{}' outside the subtree is written as null", obj->name()));
    return nullptr;
  }

  // The fields of a new component of the type; null when it can't be made.
  const json* DefaultsOf(const TypeInfo* type) {
    // The null placed by try_emplace doubles as "tried, can't be made", so an abstract type isn't
    // tried again. The returned pointer stays valid as more types are added, since std::map
    // doesn't move its entries.
    auto [it, inserted] = defaults.try_emplace(type);
    if (inserted && !type->IsAbstract()) {
      std::unique_ptr<Reflected> fresh = type->Create();
      WriteContext plain;
      it->second = json::object();
      WriteFields(*type, type->Cast(fresh.get()), it->second, plain);
    }
    return it->second.is_null() ? nullptr : &it->second;
  }

  json DumpObject(const GameObject* go) {
    std::string path = PathOf(go);
    json o = json::object();
    o["name"] = go->name();
    if (!go->activeSelf()) o["active"] = false;
    const RectTransform* rt = go->rectTransform();
    if (go->layer() != (rt ? kUILayer : 0)) o["layer"] = go->layer();
    if (go->tag() != "Untagged") o["tag"] = go->tag();
    if (rt) {
      RectTransform defaults;
      json r = json::object();
      auto vec = [&](const char* key, const Vector2& v, const Vector2& d) {
        // r[key] creates the key as soon as it is evaluated, so it may only be reached for a value
        // that differs from the default. The transform values below depend on the same order.
        if (v.x != d.x || v.y != d.y) FieldTraits<Vector2>::Write(v, r[key], *this);
      };
      vec("anchorMin", rt->anchorMin(), defaults.anchorMin());
      vec("anchorMax", rt->anchorMax(), defaults.anchorMax());
      vec("pivot", rt->pivot(), defaults.pivot());
      vec("pos", rt->anchoredPosition(), defaults.anchoredPosition());
      vec("size", rt->sizeDelta(), defaults.sizeDelta());
      // Written even when empty: {"rect": {}} is what tells BuildObject to create a RectTransform.
      o["rect"] = std::move(r);
    }
    const Transform* t = go->transform();
    json tj = json::object();
    const Vector3& p = t->localPosition();
    if (p.x != 0 || p.y != 0 || p.z != 0) FieldTraits<Vector3>::Write(p, tj["pos"], *this);
    const Quaternion& q = t->localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1) FieldTraits<Quaternion>::Write(q, tj["rot"], *this);
    const Vector3& s = t->localScale();
    if (s.x != 1 || s.y != 1 || s.z != 1) FieldTraits<Vector3>::Write(s, tj["scale"], *this);
    if (!tj.empty()) o["transform"] = std::move(tj);

    json comps = json::array();
    for (const Component* c : go->components()) {
      if (c == t) continue;
      const TypeInfo* type = c->GetType();
      // A class that isn't registered but inherits GetType from a registered base would be written
      // as that base and lose its own fields. Comparing the reported type with the real one
      // catches this.
      if (!type || type->cppType() != std::type_index(typeid(*c)))
        throw TemplateError(fmt::format("dump: {}: the component {} is not registered", Shown(path),
                                        detail::PrettyTypeName(typeid(*c))));
      json cj = {{"type", TypeName(type)}};
      if (!c->enabled()) cj["enabled"] = false;
      json fields = json::object();
      try {
        WriteFields(*type, type->Cast(c), fields, *this);
      } catch (const std::exception& e) {
        throw TemplateError(fmt::format("dump: {}: {}", Shown(path), detail::JoinError(type->name(), e.what())));
      }
      // Drops fields equal to a new component's: with defaults {a: 1, b: 2} and values {a: 1, b:
      // 3}, only b is written. The loop walks the defaults, so erasing from `fields` doesn't
      // disturb it.
      if (const json* d = DefaultsOf(type))
        for (auto it = d->begin(); it != d->end(); ++it)
          if (auto f = fields.find(it.key()); f != fields.end() && *f == it.value()) fields.erase(f);
      if (!fields.empty()) cj["fields"] = std::move(fields);
      comps.push_back(std::move(cj));
    }
    if (!comps.empty()) o["components"] = std::move(comps);

    json kids = json::array();
    for (const Transform* child : t->children()) kids.push_back(DumpObject(child->gameObject()));
    if (!kids.empty()) o["children"] = std::move(kids);
    return o;
  }
};

}  // namespace

void SetResolver(Resolver resolver) { Settings::Get().resolver = std::move(resolver); }
void SetAssetsRoot(std::string dir) { Settings::Get().assetsRoot = std::move(dir); }
std::string AssetsRoot() {
  const std::string& set = Settings::Get().assetsRoot;
  return set.empty() ? app::AssetsPath() : set;
}
void SetDefaultAssetLoader(AssetLoaderHook loader) { Settings::Get().loader = std::move(loader); }

GameObject* Build(const json& doc, const std::string& fileLabel, Scene* target, const AssetLoaderHook& loader) {
  Builder b{Loader(loader), {}};
  GameObject* root;
  {
    // The scope closes before Awaken runs, so hooks start only after the whole tree has been built
    // and its fields read. If the build throws, Awaken is never reached.
    BuildScope scope(target);
    root = b.BuildTemplate(doc, fileLabel);
  }
  if (target) Awaken(root);
  return root;
}

GameObject* LoadFile(const std::string& path, Scene* target, const AssetLoaderHook& loader) {
  std::string label = LabelFor(path, std::filesystem::path(AssetsRoot()) / "Resources");
  return Build(ParseText(ReadText(path, label), label), label, target, loader);
}

std::vector<GameObject*> BuildScene(const json& doc, const std::string& fileLabel, Scene& into,
                                    const AssetLoaderHook& loader) {
  Builder b{Loader(loader), {}};
  std::vector<GameObject*> roots;
  {
    BuildScope scope(&into);
    roots = b.BuildScene(doc, fileLabel);
  }
  // Awakening one root can run code that destroys another, so each is checked just before its
  // turn.
  for (GameObject* r : roots)
    if (IsAlive(r)) Awaken(r);
  return roots;
}

std::vector<GameObject*> LoadSceneFile(const std::string& path, Scene& into, const AssetLoaderHook& loader) {
  // Named from the content folder: "Scenes/Home.scene".
  std::string label = LabelFor(path, AssetsRoot());
  return BuildScene(ParseText(ReadText(path, label), label), label, into, loader);
}

std::string SceneFilePath(std::string_view name) {
  return (std::filesystem::path(AssetsRoot()) / "Scenes" / (std::string(name) + ".scene")).string();
}

TestSeam<void(std::string_view scene, const std::string& error)> SceneFailureHandler;

void InstallSceneFiles() {
  // Both functions work out the path when called, so a later SetAssetsRoot takes effect without
  // installing again. A failure goes to the handler first and is then rethrown for the scene
  // module.
  InstallSceneSource({[](std::string_view name) { return platform_files::Present(SceneFilePath(name)); },
                      [](std::string_view name, Scene& into) {
                        try {
                          LoadSceneFile(SceneFilePath(name), into);
                        } catch (const std::exception& e) {
                          // A copy: the handler may empty the join while it runs.
                          if (auto handler = SceneFailureHandler.callable()) handler(name, e.what());
                          throw;
                        }
                      }});
}

json Dump(const GameObject* root) {
  if (!IsAlive(root)) throw TemplateError("dump: the object is null or destroyed");
  // References and paths are relative to this object, so a dumped subtree doesn't depend on where
  // it hung.
  Dumper d(root);
  return d.DumpObject(root);
}

}  // namespace engine::templates
