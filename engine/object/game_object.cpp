/*
 * Builds, searches and copies trees of game objects and the components attached to them. A new
 * object enters a scene as a root and gets its transform as its first component; changes of
 * activity or enabled state are handed to Lifecycle, which brings the affected components up to
 * date. While a BuildScope is open, attaching or enabling a component does not sync it, and Awaken
 * makes up for that once the tree is whole. Instantiate relies on this: it clones the tree, copies
 * the fields with links redirected to the copies, and only then wakes the result.
 */
#include "engine/object/game_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/object/lifecycle.h"
#include "engine/scene/scene_registry.h"

namespace engine {

// ---- Component

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

void Component::name(std::string value) {
  if (gameObject_) gameObject_->name(std::move(value));
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

void Component::enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // During a build only the flag changes; the Awaken of the finished tree picks it up.
  if (!destroyed_ && Lifecycle::buildDepth == 0) Lifecycle::SyncComponent(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

// ---- Build scopes

BuildScope::BuildScope(Scene* target) : previousTarget_(Lifecycle::buildTarget), previousActive_(Lifecycle::buildDepth > 0) {
  // A depth and not a flag, so closing an inner scope leaves the outer one active, with its target
  // put back from previousTarget_.
  ++Lifecycle::buildDepth;
  Lifecycle::buildTarget = target;
}

BuildScope::~BuildScope() {
  --Lifecycle::buildDepth;
  Lifecycle::buildTarget = previousTarget_;
}

bool BuildScope::Active() { return Lifecycle::buildDepth > 0; }
Scene* BuildScope::Target() { return Lifecycle::buildTarget; }

void Awaken(GameObject* root) { Lifecycle::Sync(root); }

// ---- GameObject

GameObject::GameObject(std::string name, bool /*rect*/) { Object::name(std::move(name)); }

// The object starts as a root, in the build target inside a BuildScope and in the active scene
// otherwise; a parent is set afterwards. transform_ is filled before Attach, which may walk it
// through activeInHierarchy.
GameObject* GameObject::Create(std::string name, bool rect) {
  auto* go = new GameObject(std::move(name), rect);
  Object::Adopt(go);
  Scene* scene = BuildScope::Active() ? BuildScope::Target() : scenes::GetActiveScene();
  SceneRegistry::AddRoot(scene, go);
  Transform* t = rect ? new RectTransform() : new Transform();
  go->transform_ = t;
  go->Attach(t);
  return go;
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

Scene* GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  // Only the root's scene_ counts, so moving a tree to another scene needs no update of the
  // objects below the root.
  return t->gameObject()->scene_;
}

bool GameObject::activeInHierarchy() const {
  const Transform* t = transform_;
  for (;;) {
    if (!t->gameObject()->activeSelf_) return false;
    if (!t->parent()) break;
    t = t->parent();
  }
  return t->gameObject()->scene_ != nullptr;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  ++Lifecycle::activityChanges;
  Transform::Notify(transform_, Transform::Change::Activation);
  if (!beingDestroyed()) Lifecycle::Sync(this);
}

void GameObject::Attach(Component* c) {
  Object::Adopt(c);
  c->gameObject_ = this;
  // The owner is set and the hooks are known before the component joins the list, so SyncComponent
  // finds it complete.
  c->hooks_ = Lifecycle::DetectHooks(c);
  components_.push_back(c);
  if (Lifecycle::buildDepth == 0 && !beingDestroyed() && activeInHierarchy()) {
    activeCache_ = true;
    Lifecycle::SyncComponent(c);
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  auto made = type.Create();
  // The type is checked while `made` still owns the new object, so a wrong one is freed when the
  // error is thrown. Only then is it released and handed to Attach.
  auto* c = dynamic_cast<Component*>(made.get());
  if (!c) throw ReflectError("not a component type: " + type.name());
  made.release();
  Attach(c);
  return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (Component* c : components_)
    if (const TypeInfo* t = c->GetType(); t && t->IsA(type)) return c;
  return nullptr;
}

void GameObject::DetachForDestroy() {
  ++Lifecycle::activityChanges;
  if (Transform* p = transform_->parent_) {
    p->children_.Remove(transform_);
    transform_->parent_ = nullptr;
    p->ChildrenChanged();
  } else {
    SceneRegistry::RemoveRoot(scene_, this);
  }
}

bool GameObject::SendMessage(std::string_view method, const std::any& arg, bool requireReceiver) {
  bool received = false;
  // A receiver may add or destroy components, so the loop goes over a copy of the list; a Ref
  // whose component is gone gives null and is skipped.
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c) continue;
    const TypeInfo* type = c->GetType();
    if (!type || !type->FindMethod(method)) continue;
    // Set before the call, so a method that throws still counts as a receiver and no second error
    // is logged for it.
    received = true;
    try {
      registry::Invoke(*c, method, arg);
    } catch (const std::exception& e) {
      console::Error(fmt::format("message {} to '{}' failed: {}", method, name(), e.what()));
    }
  }
  if (!received && requireReceiver)
    console::Error(fmt::format("message {} to '{}' has no receiver", method, name()));
  return received;
}

void GameObject::BroadcastMessage(std::string_view method, const std::any& arg) {
  // The subtree, inactive objects included, is collected first, because receivers may reparent or
  // destroy objects while the message goes round.
  std::vector<Ref<GameObject>> order;
  VisitSubtree(true, [&](GameObject* go) {
    order.emplace_back(go);
    return true;
  });
  for (auto& go : order)
    if (go) go->SendMessage(method, arg);
}

namespace {

// Roots of every scene to search: the kept objects' scene first, then scenes in load order.
// Finds run no hooks, so the root lists are read in place.
template <class F>
void ForEachSceneRoot(F&& fn) {
  auto scene = [&](Scene* s) {
    if (!s) return true;
    for (GameObject* r : s->GetRootGameObjects())
      if (!fn(r)) return false;
    return true;
  };
  if (!scene(scenes::KeptScene())) return;
  for (int i = 0; i < scenes::sceneCount(); ++i)
    if (!scene(scenes::GetSceneAt(i))) return;
}

GameObject* FindByPath(std::string_view path) {
  // "a/b/c": a root named a, then the path below it.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = path.substr(slash + 1);
  GameObject* found = nullptr;
  ForEachSceneRoot([&](GameObject* root) {
    // Several roots may share a name, so one that lacks the path, or whose object at the end of it
    // is inactive, does not stop the search.
    if (root->name() != first || !root->activeInHierarchy()) return true;
    Transform* t = root->transform()->Find(rest);
    if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
    return found == nullptr;
  });
  return found;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return FindByPath(name);
  GameObject* found = nullptr;
  ForEachSceneRoot([&](GameObject* root) {
    root->VisitSubtree(false, [&](GameObject* go) {
      if (go->name() == name) found = go;
      return found == nullptr;
    });
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachSceneRoot([&](GameObject* root) {
    root->VisitSubtree(false, [&](GameObject* go) {
      if (go->tag() == tag) out.push_back(go);
      return true;
    });
    return true;
  });
  return out;
}

Component* AddComponentByName(GameObject* go, std::string_view typeName) {
  const TypeInfo* type = registry::Find(typeName);
  // A null object and an unknown or abstract type give null, as does the ReflectError that
  // AddComponent throws for a type that is no component.
  if (!go || !type || type->IsAbstract()) return nullptr;
  try {
    return go->AddComponent(*type);
  } catch (const ReflectError&) {
    return nullptr;
  }
}

namespace {
template <class F>
void ForEachComponentInScenes(bool includeInactive, F&& fn) {
  ForEachSceneRoot([&](GameObject* root) {
    // A stop in VisitSubtree ends one tree only; go_on carries it out to the loop over the roots.
    // The assignment in the return statement yields false, which stops the visit as well.
    bool go_on = true;
    root->VisitSubtree(includeInactive, [&](GameObject* go) {
      for (Component* c : go->components())
        if (!fn(c)) return go_on = false;
      return true;
    });
    return go_on;
  });
}
}  // namespace

Component* FindComponentInScenes(bool includeInactive, const std::function<bool(const Component*)>& match) {
  Component* found = nullptr;
  ForEachComponentInScenes(includeInactive, [&](Component* c) {
    // The visit filters by object, so a disabled component on an active object has to be sorted
    // out here.
    if ((includeInactive || c->enabled()) && match(c)) found = c;
    return found == nullptr;
  });
  return found;
}

std::vector<Component*> FindComponentsInScenes(bool includeInactive,
                                               const std::function<bool(const Component*)>& match) {
  std::vector<Component*> out;
  ForEachComponentInScenes(includeInactive, [&](Component* c) {
    if ((includeInactive || c->enabled()) && match(c)) out.push_back(c);
    return true;
  });
  return out;
}

Component* FindObjectOfType(const TypeInfo& type, bool includeInactive) {
  return FindComponentInScenes(includeInactive, [&](const Component* c) {
    const TypeInfo* t = c->GetType();
    return t && t->IsA(type);
  });
}

void DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!IsAlive(go)) return;
  // Scenes list roots only, so the whole tree moves, ancestors and siblings included, even when a
  // child was passed.
  SceneRegistry::MoveToKept(go->transform()->root()->gameObject());
}

// ---- Instantiate

struct Cloner final : CopyContext {
  std::unordered_map<uint64_t, ObjectLink> map;
  std::vector<std::pair<const Component*, Component*>> pairs;

  // Slot 3 with generation 2 gives 3 * 2^32 + 2 = 12884901890, so the same slot under another
  // generation makes a different key.
  static uint64_t Key(ObjectLink l) { return (uint64_t(l.slot) << 32) | l.generation; }

  // A link to something inside the copied tree leads to its copy; a link to anything outside it
  // still leads to the original target.
  ObjectLink Remap(ObjectLink link) const override {
    auto it = map.find(Key(link));
    return it == map.end() ? link : it->second;
  }

  GameObject* CloneTree(const GameObject* src) {
    GameObject* copy = GameObject::Create(src->name(), src->rectTransform() != nullptr);
    CopyObject(src, copy);
    for (Transform* child : src->transform()->children()) {
      GameObject* c = CloneTree(child->gameObject());
      // CopyObject placed the child while it was still a root, so its placement is written again
      // under the real parent.
      c->transform()->SetParent(copy->transform(), false);
      CopyPlacement(child, c->transform());
    }
    return copy;
  }

  static void CopyPlacement(const Transform* from, Transform* to) {
    to->localPosition(from->localPosition());
    to->localRotation(from->localRotation());
    to->localScale(from->localScale());
    auto* rf = dynamic_cast<const RectTransform*>(from);
    auto* rt = dynamic_cast<RectTransform*>(to);
    // Written after the local position, so between two rects the anchor-based values have the last
    // word.
    if (rf && rt) {
      rt->anchorMin(rf->anchorMin());
      rt->anchorMax(rf->anchorMax());
      rt->pivot(rf->pivot());
      rt->anchoredPosition(rf->anchoredPosition());
      rt->sizeDelta(rf->sizeDelta());
    }
  }

  void CopyObject(const GameObject* src, GameObject* copy) {
    copy->tag(src->tag());
    copy->layer(src->layer());
    // Written directly, like enabled_ below, to pass by the notifications and syncs that SetActive
    // and enabled() carry out.
    copy->activeSelf_ = src->activeSelf();
    map[Key(src->link())] = copy->link();
    map[Key(src->transform()->link())] = copy->transform()->link();
    CopyPlacement(src->transform(), copy->transform());
    for (Component* c : src->components()) {
      if (c == src->transform()) continue;
      Component* nc = copy->AddComponent(*c->GetType());
      nc->enabled_ = c->enabled();
      map[Key(c->link())] = nc->link();
      pairs.emplace_back(c, nc);
    }
  }

  void CopyFields() {
    // Runs after the whole tree is cloned: a field may refer to an object copied later than its
    // holder, and Remap can redirect it only once the map is complete.
    for (auto& pair : pairs) {
      // Named apart: clang 14 lets no lambda capture a structured binding.
      const Component* src = pair.first;
      Component* dst = pair.second;
      const TypeInfo* type = src->GetType();
      type->ForEachField([&](const FieldInfo& f) {
        if (!f.copy) return;
        // A field may be declared in a base class, so both pointers are cast to the declaring
        // class before its copy function gets them.
        const TypeInfo* owner = f.owner ? f.owner : type;
        f.copy(owner->Cast(dst), owner->Cast(src), *this);
      });
    }
  }
};

GameObject* Instantiate(const GameObject* source, Transform* parent, bool worldPositionStays) {
  if (!IsAlive(source)) {
    console::Error("Instantiate: the source object is null or destroyed");
    return nullptr;
  }
  // Refuse before building anything, so that a failed copy leaves no half-made objects behind.
  source->VisitSubtree(true, [](GameObject* go) {
    for (Component* c : go->components()) {
      if (c == go->transform()) continue;
      const TypeInfo* type = c->GetType();
      // The typeid test catches a class that derives from a registered one without being
      // registered itself; its copy would be created as the base type.
      if (!type || typeid(*c) != type->cppType() || type->IsAbstract())
        throw ReflectError(fmt::format("can't copy '{}': its component {} is not registered", go->name(),
                                       typeid(*c).name()));
    }
    return true;
  });
  Scene* target = parent ? parent->gameObject()->scene() : scenes::GetActiveScene();
  Cloner cloner;
  GameObject* copy;
  {
    // Holds component syncs back until the fields, the name and the parent are set. The block
    // closes the scope before Awaken, and an exception on the way restores the build state too.
    BuildScope scope(target);
    copy = cloner.CloneTree(source);
    cloner.CopyFields();
    copy->name(source->name() + "(Clone)");
    if (parent) {
      copy->transform()->SetParent(parent, worldPositionStays);
      // The copy was placed as a root before SetParent, so the source's local values are written
      // again relative to the new parent.
      if (!worldPositionStays) Cloner::CopyPlacement(source->transform(), copy->transform());
    }
  }
  Awaken(copy);
  return copy;
}

}  // namespace engine
