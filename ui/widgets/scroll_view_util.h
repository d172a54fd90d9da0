/*
 * Brings the number of active children under a container to the requested count and returns their
 * T components. The three typed entry points convert their layout group to a plain component and
 * share CreatePrefab, which walks the existing children first and then instantiates what is
 * lacking. No state is kept between calls: a child's index alone decides whether it is reused, so
 * after a refill the same child may stand for different data.
 */
#pragma once
// Fills a layout container with exactly N entries made from a template, reusing its children: surplus
// children are hidden, never destroyed, so refills with the same or a smaller count create nothing.
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine {
class ScrollRect;
class GridLayoutGroup;
class HorizontalLayoutGroup;
class VerticalLayoutGroup;
}  // namespace engine

namespace varel::game {

class ScrollViewUtil {
 public:
  ScrollViewUtil() = delete;

  // One T per active entry: the reused children first, in child order, then the new copies.
  template <class T>
  static std::vector<T*> CreatePrefab(engine::ScrollRect* /*scrollRect*/, engine::Component* container,
                                      engine::GameObject* prefab, int needCount) {
    std::vector<T*> result;
    engine::Transform* parent = container->transform();
    // Counted before copies are added. With 5 children and needCount 3 the last two are hidden;
    // with 2 children and needCount 4 two copies follow; zero or less hides every child and
    // returns an empty list.
    const int existing = parent->childCount();
    for (int i = 0; i < existing; ++i) {
      engine::GameObject* child = parent->GetChild(i)->gameObject();
      if (i >= needCount) {
        child->SetActive(false);
        continue;
      }
      // T is attached before the child is activated.
      result.push_back(TakeOrAdd<T>(child));
      child->SetActive(true);
    }
    for (int i = existing; i < needCount; ++i) {
      engine::GameObject* copy = engine::Instantiate(prefab);
      T* entry = TakeOrAdd<T>(copy);
      copy->transform()->SetParent(parent, false);
      copy->SetActive(true);
      result.push_back(entry);
    }
    // The pointers are borrowed: the entries stay children of the container.
    return result;
  }
  template <class T>
  static std::vector<T*> CreatePrefabInGridLayoutGroup(engine::ScrollRect* scrollRect, engine::GridLayoutGroup* container,
                                                       engine::GameObject* prefab, int needCount) {
    return CreatePrefab<T>(scrollRect, AsComponent(container), prefab, needCount);
  }
  template <class T>
  static std::vector<T*> CreatePrefabInHorizontalLayoutGroup(engine::ScrollRect* scrollRect,
                                                             engine::HorizontalLayoutGroup* container,
                                                             engine::GameObject* prefab, int needCount) {
    return CreatePrefab<T>(scrollRect, AsComponent(container), prefab, needCount);
  }
  template <class T>
  static std::vector<T*> CreatePrefabInVerticalLayoutGroup(engine::ScrollRect* scrollRect,
                                                           engine::VerticalLayoutGroup* container,
                                                           engine::GameObject* prefab, int needCount) {
    return CreatePrefab<T>(scrollRect, AsComponent(container), prefab, needCount);
  }

  static void SetLayoutGroupHeidth(float height, engine::VerticalLayoutGroup* container);
  static void SetLayoutGroupHeidth(float height, engine::GridLayoutGroup* container);
  static void SetLayoutGroupWidth(float width, engine::GridLayoutGroup* container);

 private:
  template <class T>
  static T* TakeOrAdd(engine::GameObject* go) {
    // A reused child keeps the T from an earlier fill, so components don't pile up, but its fields
    // hold the old values until the caller sets them.
    if (T* found = go->GetComponent<T>()) return found;
    return go->AddComponent<T>();
  }
  // Defined in the source file so that the templates above work with forward-declared layout
  // groups.
  static engine::Component* AsComponent(engine::GridLayoutGroup* c);
  static engine::Component* AsComponent(engine::HorizontalLayoutGroup* c);
  static engine::Component* AsComponent(engine::VerticalLayoutGroup* c);
};

}  // namespace varel::game
