#pragma once
// Scene objects, components and their lifecycle.
//
// Hook order, fixed once for the whole engine:
// - creation: once, at once inside AddComponent / Instantiate, but only once the object is first active
//   in the hierarchy (an inactive template's copy is created when first activated);
// - enable: after creation and at every activation while the component is enabled;
// - first frame: once, in the starts phase of the next frame, before the first per-frame hook;
// - per frame, fixed step (0..10 a frame from scaled time), late: each frame while enabled and active;
// - disable: at each deactivation and before destroy; destroy: once, only where creation ran.
// An exception escaping a hook is caught, logged as an error, and the frame goes on.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class GameObject;
class Transform;
class RectTransform;
class Scene;
class Routine;
class RoutineHandle;

// Where a root object keeps its place among its scene's roots.
struct RootSlot {
  static int32_t& Of(GameObject* go);
};

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void name(std::string value) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void enabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Frame-stepped routines run on this component (engine/loop/routine.h); they end when its object is
  // deactivated or destroyed, not when the component is disabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // How often the component's object left the active state (routines started before end then).
  uint32_t deactivationCount() const { return deactivations_; }
  bool created() const { return created_; }
  bool started() const { return started_; }

  // Hooks. Overriding a frame hook is what puts a component into that frame pass.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppQuit() {}

 private:
  friend struct Lifecycle;
  friend class GameObject;
  friend struct Cloner;
  GameObject* gameObject_ = nullptr;
  uint32_t deactivations_ = 0;
  int32_t listIndex_[4] = {-1, -1, -1, -1};  // start, frame, fixed, late pass positions
  uint32_t lastPass_ = 0;                      // number of the last frame pass it ran in
  uint8_t hooks_ = 0;                          // which frame hooks the class overrides
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enable hook ran and disable has not
  bool started_ = false;
  bool destroyed_ = false;
};

class GameObject final : public Object {
 public:
  // A new root object in the active scene, or in the build scope's target (with a rect transform when
  // `rect`).
  static GameObject* Create(std::string name = "GameObject", bool rect = false);

  const std::string& name() const override { return Object::name(); }
  void name(std::string value) override { Object::name(std::move(value)); }

  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const;
  Scene* scene() const;

  const std::string& tag() const { return tag_; }
  void tag(std::string value) { tag_ = std::move(value); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void layer(int value) { layer_ = value; }

  bool activeSelf() const { return activeSelf_; }
  // Its own flag and every ancestor's, and its root in a scene (templates held as assets never are).
  bool activeInHierarchy() const;
  void SetActive(bool on);

  template <class T>
  T* AddComponent() {
    T* c = new T();
    Attach(c);
    return c;
  }
  // By registered type (creation of a type by its name).
  Component* AddComponent(const TypeInfo& type);

  const std::vector<Component*>& components() const { return components_; }

  // First component that is a T (exact or derived) on this object.
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  Component* GetComponent(const TypeInfo& type) const;
  // Pre-order over the subtree, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](GameObject* go) {
      found = go->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](GameObject* go) {
      for (auto* t : go->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Calls the method of that name on every component that has one (registered methods, any
  // visibility); false when none had it. With `requireReceiver`, none having it is logged as an error.
  bool SendMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = false);
  // The same on this object and its descendants.
  void BroadcastMessage(std::string_view method, const std::any& arg = {});

  // First active object of that name in the loaded scenes (kept objects included).
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Walks the subtree pre-order; `fn` returns false to stop.
  template <class F>
  void VisitSubtree(bool includeInactive, F&& fn) const;

 private:
  friend struct Lifecycle;
  friend class Transform;
  friend class Scene;
  friend struct SceneRegistry;
  friend struct Cloner;
  friend struct RootSlot;
  GameObject(std::string name, bool rect);
  void Attach(Component* c);
  // Leaves its parent or its scene's root list.
  void DetachForDestroy();

  Transform* transform_ = nullptr;
  std::vector<Component*> components_;
  std::string tag_ = "Untagged";
  Scene* scene_ = nullptr;  // for roots; children answer with their root's scene
  int32_t rootSlot_ = -1;  // place among its scene's roots
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeCache_ = false;  // activity at the last sync, to count deactivations
  // While destroyed: which hooks have run over its components (0 none, 1 disable, 2 destroy too), and whether
  // it can still be moved out of the dying subtree (not once it is the one destroyed or its destroy began).
  uint8_t teardownStep_ = 0;
  bool sealed_ = false;
};

inline int32_t& RootSlot::Of(GameObject* go) { return go->rootSlot_; }

// Creation of a component type by name; null when unknown or not a component.
Component* AddComponentByName(GameObject* go, std::string_view typeName);

// Deep copy of a subtree: components and their registered fields; references into the copied subtree
// point at the copies, outside ones are kept. The copy is named after the source plus "(Clone)".
GameObject* Instantiate(const GameObject* source, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* sourceComponent, Transform* parent = nullptr, bool worldPositionStays = false) {
  GameObject* copy = Instantiate(sourceComponent->gameObject(), parent, worldPositionStays);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

// First enabled component on an active object of the loaded scenes that satisfies `match`: the kept
// objects' scene first, then scenes in load order, each pre-order, components in order.
Component* FindComponentInScenes(bool includeInactive, const std::function<bool(const Component*)>& match);
std::vector<Component*> FindComponentsInScenes(bool includeInactive,
                                               const std::function<bool(const Component*)>& match);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return static_cast<T*>(FindComponentInScenes(
      includeInactive, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }));
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : FindComponentsInScenes(
           includeInactive, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }))
    out.push_back(static_cast<T*>(c));
  return out;
}
// By registered type (exact or derived).
Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false);

// While a BuildScope lives, components added to objects are neither created nor enabled, and new root
// objects go to the scope's target: a scene, or no scene at all (null: a template held as an asset,
// which is never active in the hierarchy and never runs hooks). The builder (template loader,
// instantiate, scene load) calls Awaken on each finished root that lives in a scene.
class BuildScope {
 public:
  explicit BuildScope(Scene* target);
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
  static bool Active();
  static Scene* Target();

 private:
  Scene* previousTarget_;
  bool previousActive_;
};
// Runs creation and enable hooks over the active part of a subtree, pre-order, components in order.
void Awaken(GameObject* root);

// Marks a root object (or the root of the given object) to live apart from scene loads.
void DontDestroyOnLoad(Object* obj);

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine

#include "engine/object/transform_decl.h"

namespace engine {

template <class F>
void GameObject::VisitSubtree(bool includeInactive, F&& fn) const {
  if (!includeInactive && !activeInHierarchy()) return;
  // Explicit stack: deep hierarchies must not recurse without bound.
  std::vector<const Transform*> stack{transform_};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    // Below an object active in the hierarchy, its own flag decides: no walk back up to the root.
    if (!includeInactive && !go->activeSelf_) continue;
    if (!fn(go)) return;
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine
