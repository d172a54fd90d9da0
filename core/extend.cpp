#include "core/extend.h"

namespace varel::game {

std::any ExtendManager::SetProperty(const std::string& obj, const std::string& property, std::any value) {
  map[obj][property] = value;
  return value;
}

std::any ExtendManager::GetProperty(const std::string& obj, const std::string& property) const {
  const Bag* bag = map.Find(obj);
  if (!bag) return {};
  const std::any* value = bag->Find(property);
  return value ? *value : std::any();
}

void ExtendManager::Clear(const std::string& obj) { map.Erase(obj); }

void ExtendManager::ClearAll() { map.Clear(); }

namespace ExtendMethod {

void AddTriggerEventListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                             const EventListener::TriggerAction& action) {
  EventListener::AddListener(obj, eventType, action);
}
void AddTriggerEventListener(engine::Transform* obj, engine::EventTriggerType eventType,
                             const EventListener::TriggerAction& action) {
  EventListener::AddListener(obj->gameObject(), eventType, action);
}
void RemoveTriggerEventListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                                const EventListener::TriggerAction& action) {
  EventListener::RemoveListener(obj, eventType, action);
}
void RemoveTriggerEventListener(engine::Transform* obj, engine::EventTriggerType eventType,
                                const EventListener::TriggerAction& action) {
  EventListener::RemoveListener(obj->gameObject(), eventType, action);
}
void RemoveAllTriggerEventListener(engine::GameObject* obj, engine::EventTriggerType eventType) {
  EventListener::RemoveAllListener(obj, eventType);
}
void RemoveAllTriggerEventListener(engine::Transform* obj, engine::EventTriggerType eventType) {
  EventListener::RemoveAllListener(obj->gameObject(), eventType);
}

namespace detail {
engine::Transform* ChildAt(engine::Transform* child, const std::string& path) {
  engine::Transform* node = path.empty() ? child : child->Find(path);
  if (!node)
    throw ChildPathError("GetChildsComponent: '" + child->gameObject()->name() + "' has no child at '" + path +
                         "'");
  return node;
}
}  // namespace detail

namespace {
// The rectangle's size from its anchors and size delta inside its parent's rectangle; a rectangle without
// a rectangle parent is its size delta alone.
engine::Vector2 RectSize(const engine::RectTransform* rect) {
  std::vector<const engine::RectTransform*> chain;
  for (const engine::Transform* t = rect; t; t = t->parent()) {
    auto* r = dynamic_cast<const engine::RectTransform*>(t);
    if (!r) break;
    chain.push_back(r);
  }
  engine::Vector2 size{0, 0};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const engine::RectTransform* r = *it;
    size = engine::Vector2{size.x * (r->anchorMax().x - r->anchorMin().x) + r->sizeDelta().x,
                           size.y * (r->anchorMax().y - r->anchorMin().y) + r->sizeDelta().y};
  }
  return size;
}
}  // namespace

void SetPivot(engine::RectTransform* rect, const engine::Vector2& pivot) {
  if (!engine::IsAlive(rect)) return;
  engine::Vector2 size = RectSize(rect);
  engine::Vector2 old = rect->pivot();
  engine::Vector3 delta{(old.x - pivot.x) * size.x, (old.y - pivot.y) * size.y, 0};
  rect->pivot(pivot);
  engine::Vector3 at = rect->localPosition();
  rect->localPosition(engine::Vector3{at.x - delta.x, at.y - delta.y, at.z - delta.z});
}

}  // namespace ExtendMethod

}  // namespace varel::game
