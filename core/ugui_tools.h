#pragma once
// Operations on the UI object tree that most screens use: children from templates, destroying objects so
// that child counts stay right, filling a list container from data, named messages to objects, layers,
// position conversions between UI rectangles, emptying a container, and the standard pop-up entrance.
#include <any>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/scroll_rect.h"

namespace engine {
class CanvasGroup;
}

namespace varel::game {

// A call that cannot be made as asked: no "UIRoot" canvas for GetCanvasPos, more arguments than a message
// method can take.
class UGUIToolsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Marks a field of the story-graph data with the kind of asset its path or id names. Nothing reads it.
struct EngineObjectType {
  explicit EngineObjectType(std::type_index type) : engineObjectType(type) {}
  std::type_index engineObjectType;
};

class UGUITools {
 public:
  UGUITools() = delete;

  // Length of both tweens of BgFadeWindowPopUpEffect, in seconds.
  static inline float outtime1 = 0.25f;

  // A new empty object: at the top level without a parent; else under it at local position zero, no
  // rotation, scale one, on the parent's layer. `undo` has no effect.
  static engine::GameObject* AddChild(engine::GameObject* parent);
  static engine::GameObject* AddChild(engine::GameObject* parent, bool undo);
  // A copy of `prefab` under the parent (top level without one) at local position zero, no rotation, scale
  // one, on the parent's layer (the template's own without a parent).
  static engine::GameObject* AddChild(engine::GameObject* parent, const engine::GameObject* prefab);

  // Nothing for null. In play mode a scene object leaves its parent at once (the child count drops now)
  // and is destroyed at the end of the frame; outside play mode (tooling) it goes at once.
  static void Destroy(engine::Object* obj);
  // Nothing for null. In play mode destroyed at the end of the frame, without leaving its parent; outside
  // play mode at once.
  static void DestroyImmediate(engine::Object* obj);

  // The message to every component of every active object of the loaded scenes; objects without a
  // receiver are skipped.
  static void Broadcast(std::string_view funcName);
  static void Broadcast(std::string_view funcName, const std::any& param);

  // Calls the method of that name (any visibility, looked up on the component's own class and its bases)
  // on every T of the object that has one. Methods take no or one argument: more throw UGUIToolsError.
  template <class T>
  static void Execute(engine::GameObject* go, std::string_view funcName, const std::vector<std::any>& args = {}) {
    std::vector<engine::Ref<engine::Component>> found;
    for (T* c : go->GetComponents<T>()) found.emplace_back(dynamic_cast<engine::Component*>(c));
    for (auto& ref : found)
      if (engine::Component* c = ref.get()) CallMethod(*c, funcName, args);
  }
  // Execute on the root, then on each child's subtree in order (parents first).
  template <class T>
  static void ExecuteAll(engine::GameObject* root, std::string_view funcName, const std::vector<std::any>& args = {}) {
    Execute<T>(root, funcName, args);
    std::vector<engine::Ref<engine::GameObject>> kids;
    for (engine::Transform* t : root->transform()->children()) kids.emplace_back(t->gameObject());
    for (auto& kid : kids)
      if (kid) ExecuteAll<T>(kid.get(), funcName, args);
  }

  // The screen point (z ignored) in the local space of the "UIRoot" canvas's rectangle, through the
  // canvas's camera. Throws UGUIToolsError without such a canvas.
  static engine::Vector2 GetCanvasPos(const engine::Vector3& screenPos);

  // Empties the scroll view's content, then makes one cell per item: a copy of `prefab` moved under the
  // content (keeping its world position), scale one, `index` = i, named prefab name + "_" + i, then
  // SetData(item). T is a list cell type (an index field and a SetData hook).
  template <class T, class D>
  static void SetScroll(engine::ScrollRect* scroll, engine::GameObject* prefab, const std::vector<D>& data) {
    engine::Transform* content = scroll->content();
    EmptyByDestroy(content);
    for (size_t i = 0; i < data.size(); ++i) {
      T* cell = MakeCell<T>(content, prefab, static_cast<int>(i));
      cell->index = static_cast<int>(i);
      cell->SetData(data[i]);
    }
  }
  // The same under `holder` without an index, and `action` (when given) called with the cell and the item
  // as a K. An item of a std::any list that is not a K (and not empty) throws std::bad_any_cast there and
  // stops the filling at that item.
  template <class T, class K, class D>
  static void SetScroll(engine::GameObject* holder, engine::GameObject* prefab, const std::vector<D>& data,
                        const CallBack<T*, K>& action = {}) {
    engine::Transform* parent = holder->transform();
    EmptyByDestroy(parent);
    for (size_t i = 0; i < data.size(); ++i) {
      T* cell = MakeCell<T>(parent, prefab, static_cast<int>(i));
      if (action) action(cell, ItemAs<K>(data[i]));
    }
  }

  // Sets the layer of the root and every descendant; nothing for a layer name the engine does not know.
  static void ChangeLayer(engine::GameObject* root, const std::string& layerName);
  // The layer number of a name, or -1 when there is none.
  static int NameToLayer(const std::string& layerName);

  // The source's anchored position taken up to the canvas space and down into the target's local space.
  static engine::Vector2 Source2TargetVector(engine::RectTransform* source, engine::RectTransform* target);
  static engine::Vector2 Local2World(engine::Transform* element, engine::Vector2 point);
  static engine::Vector2 World2Local(engine::Transform* element, engine::Vector2 point);
  // Up the chain of rectangles while the holder has a parent: (v + anchored position) x local scale per
  // axis. The top-most rectangle (the canvas) is not applied. Pivots, anchors and rotation are ignored.
  static engine::Vector2 LocalHolder2World(engine::Transform* holder, engine::Vector2 point);
  // The reverse walk, from below the top-most rectangle down to the holder: (w - anchored position) / scale.
  static engine::Vector2 World2LocalHolder(engine::Transform* holder, engine::Vector2 point);

  // Destroys every direct child's object at once.
  static void ClearCurrentChildren(engine::Transform* container);

  // The background fades in from 0 and the window grows from zero to scale one, both over outtime1; the
  // action runs when the window has grown.
  static void BgFadeWindowPopUpEffect(engine::CanvasGroup* bg, engine::Transform* window,
                                      const CallBack<>& action = {});

 private:
  static void CallMethod(engine::Component& c, std::string_view funcName, const std::vector<std::any>& args);
  // Destroy on child 0 while there is one: each destroy detaches at once, so the loop ends.
  static void EmptyByDestroy(engine::Transform* parent);
  static engine::GameObject* CopyUnder(engine::Transform* parent, engine::GameObject* prefab, int i);

  template <class T>
  static T* MakeCell(engine::Transform* parent, engine::GameObject* prefab, int i) {
    engine::GameObject* copy = CopyUnder(parent, prefab, i);
    T* cell = copy->GetComponent<T>();
    if (!cell) throw UGUIToolsError("SetScroll: '" + prefab->name() + "' has no cell component");
    return cell;
  }
  template <class K, class D>
  static K ItemAs(const D& item) {
    if constexpr (std::is_same_v<D, std::any>) {
      if (!item.has_value()) return K{};
      return std::any_cast<K>(item);
    } else {
      return static_cast<K>(item);
    }
  }
};

}  // namespace varel::game
