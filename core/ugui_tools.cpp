/*
 * Builds, fills, empties and searches the UI object tree, and converts points between its
 * rectangles. Children are either detached at once and destroyed later, or destroyed at once, and
 * callers that count children depend on which of the two they get. Broadcast and
 * ClearCurrentChildren first collect weak references and then act, because acting can change the
 * tree. The position conversions share one walk over the chain of parent rectangles, which leaves
 * out the top-most one.
 */
#include "core/ugui_tools.h"

#include "engine/object/layers.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "engine/platform/app.h"
#include "engine/scene/scene.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"

namespace varel::game {

namespace {

void SetIdentity(engine::Transform* t) {
  t->localPosition(engine::Vector3{0, 0, 0});
  t->localRotation(engine::Quaternion::identity());
  t->localScale(engine::Vector3{1, 1, 1});
}

void SetLayerDeep(engine::GameObject* go, int layer) {
  go->layer(layer);
  for (engine::Transform* t : go->transform()->children()) SetLayerDeep(t->gameObject(), layer);
}

// Every active object of the loaded scenes (the kept objects' scene first), pre-order.
std::vector<engine::Ref<engine::GameObject>> ActiveObjects() {
  std::vector<engine::Scene*> scenes{engine::scenes::KeptScene()};
  for (int i = 0; i < engine::scenes::sceneCount(); ++i) scenes.push_back(engine::scenes::GetSceneAt(i));
  std::vector<engine::Ref<engine::GameObject>> out;
  for (engine::Scene* s : scenes) {
    if (!s) continue;
    for (engine::GameObject* root : s->GetRootGameObjects())
      root->VisitSubtree(false, [&](engine::GameObject* go) {
        out.emplace_back(go);
        return true;
      });
  }
  return out;
}

}  // namespace

engine::GameObject* UGUITools::AddChild(engine::GameObject* parent) { return AddChild(parent, true); }

// A parentless object keeps the transform and layer it was created with. Under a parent, the local
// values are reset after the attachment, since they are relative to the new parent.
engine::GameObject* UGUITools::AddChild(engine::GameObject* parent, bool /*undo*/) {
  engine::GameObject* go = engine::GameObject::Create();
  if (parent) {
    go->transform()->SetParent(parent->transform(), false);
    SetIdentity(go->transform());
    go->layer(parent->layer());
  }
  return go;
}

engine::GameObject* UGUITools::AddChild(engine::GameObject* parent, const engine::GameObject* prefab) {
  engine::GameObject* go = engine::Instantiate(prefab, parent ? parent->transform() : nullptr, false);
  if (engine::IsAlive(go)) {
    SetIdentity(go->transform());
    // Only the copy's root takes the parent's layer; objects below it keep the template's layers.
    // ChangeLayer is the call that reaches a whole subtree.
    if (parent) go->layer(parent->layer());
  }
  return go;
}

void UGUITools::Destroy(engine::Object* obj) {
  if (!engine::IsAlive(obj)) return;
  if (!engine::app::IsPlayMode()) {
    engine::Object::DestroyImmediate(obj);
    return;
  }
  // The deferred destroy alone would leave the object in its parent's child list until the frame
  // ends, and EmptyByDestroy, which loops until the child count is zero, would never finish. A
  // component has no place of its own in the tree, so it skips this step.
  if (auto* go = dynamic_cast<engine::GameObject*>(obj)) go->transform()->SetParent(nullptr);
  engine::Object::Destroy(obj);
}

void UGUITools::DestroyImmediate(engine::Object* obj) {
  if (!engine::IsAlive(obj)) return;
  if (engine::app::IsPlayMode())
    engine::Object::Destroy(obj);
  else
    engine::Object::DestroyImmediate(obj);
}

void UGUITools::Broadcast(std::string_view funcName) { Broadcast(funcName, std::any()); }

// The receivers are gathered before the first message goes out, so objects created by a handler
// don't get this message, and those destroyed by an earlier handler are skipped.
void UGUITools::Broadcast(std::string_view funcName, const std::any& param) {
  for (auto& go : ActiveObjects())
    if (go) go->SendMessage(funcName, param);
}

void UGUITools::CallMethod(engine::Component& c, std::string_view funcName, const std::vector<std::any>& args) {
  const engine::TypeInfo* type = c.GetType();
  // Looked up before the arguments are counted: a component without the method is passed over
  // silently even when too many arguments were given.
  if (!type || !type->FindMethod(funcName)) return;
  if (args.size() > 1)
    throw UGUIToolsError(fmt::format("Execute: {} takes at most one argument, {} given", funcName, args.size()));
  engine::registry::Invoke(c, funcName, args.empty() ? std::any() : args[0]);
}

engine::Vector2 UGUITools::GetCanvasPos(const engine::Vector3& screenPos) {
  engine::GameObject* root = engine::GameObject::Find("UIRoot");
  engine::Canvas* canvas = root ? root->GetComponent<engine::Canvas>() : nullptr;
  if (!canvas) throw UGUIToolsError("GetCanvasPos: no \"UIRoot\" canvas");
  // Stays empty when the canvas's camera is not a CanvasCameraSource; the conversion below then
  // receives null for the camera.
  std::optional<engine::CanvasCamera> camera;
  if (auto* source = dynamic_cast<engine::CanvasCameraSource*>(canvas->worldCamera()))
    camera = source->GetCanvasCamera();
  engine::Vector2 local{0, 0};
  engine::RectTransformUtil::ScreenPointToLocalPointInRectangle(canvas->gameObject()->rectTransform(),
                                                               {screenPos.x, screenPos.y},
                                                               camera ? &*camera : nullptr, local);
  return local;
}

void UGUITools::EmptyByDestroy(engine::Transform* parent) {
  while (parent->childCount() > 0) Destroy(parent->GetChild(0)->gameObject());
}

engine::GameObject* UGUITools::CopyUnder(engine::Transform* parent, engine::GameObject* prefab, int i) {
  engine::GameObject* copy = engine::Instantiate(prefab);
  copy->transform()->SetParent(parent, true);
  // Attaching with the world position kept can alter the local scale to make up for the parent's,
  // so the scale is set afterwards. For a template named "Cell" and i = 2 the copy is called
  // "Cell_2".
  copy->transform()->localScale(engine::Vector3{1, 1, 1});
  copy->name(prefab->name() + "_" + std::to_string(i));
  return copy;
}

int UGUITools::NameToLayer(const std::string& layerName) { return engine::layers::NameToLayer(layerName); }

void UGUITools::ChangeLayer(engine::GameObject* root, const std::string& layerName) {
  int layer = NameToLayer(layerName);
  if (layer < 0) return;
  SetLayerDeep(root, layer);
}

engine::Vector2 UGUITools::Source2TargetVector(engine::RectTransform* source, engine::RectTransform* target) {
  // An anchored position is relative to the parent, so both conversions start at the element's
  // parent and leave the element's own offset and scale out.
  return World2Local(target, Local2World(source, source->anchoredPosition()));
}

engine::Vector2 UGUITools::Local2World(engine::Transform* element, engine::Vector2 point) {
  return LocalHolder2World(element->parent(), point);
}

engine::Vector2 UGUITools::World2Local(engine::Transform* element, engine::Vector2 point) {
  return World2LocalHolder(element->parent(), point);
}

// The walk ends at a rectangle without a parent or at a plain transform, and a null holder returns
// the point unchanged. Example: x = 10 in a holder directly under the canvas, anchored at x = 5
// with scale 2, gives (10 + 5) x 2 = 30.
engine::Vector2 UGUITools::LocalHolder2World(engine::Transform* holder, engine::Vector2 point) {
  engine::Vector2 v = point;
  for (auto* rect = dynamic_cast<engine::RectTransform*>(holder); rect && rect->parent();
       rect = dynamic_cast<engine::RectTransform*>(rect->parent())) {
    const engine::Vector2& at = rect->anchoredPosition();
    const engine::Vector3& scale = rect->localScale();
    v.x = (v.x + at.x) * scale.x;
    v.y = (v.y + at.y) * scale.y;
  }
  return v;
}

engine::Vector2 UGUITools::World2LocalHolder(engine::Transform* holder, engine::Vector2 point) {
  // Parents can only be followed upwards, while the steps here run from the outermost rectangle
  // inwards, so the chain is collected first and then read backwards.
  std::vector<engine::RectTransform*> chain;
  for (auto* rect = dynamic_cast<engine::RectTransform*>(holder); rect && rect->parent();
       rect = dynamic_cast<engine::RectTransform*>(rect->parent()))
    chain.push_back(rect);
  engine::Vector2 w = point;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const engine::Vector2& at = (*it)->anchoredPosition();
    const engine::Vector3& scale = (*it)->localScale();
    w.x = (w.x - at.x) / scale.x;
    w.y = (w.y - at.y) / scale.y;
  }
  return w;
}

void UGUITools::ClearCurrentChildren(engine::Transform* container) {
  // Copied first: each destroy changes the child list.
  std::vector<engine::Ref<engine::GameObject>> kids;
  // Calls the engine's immediate destroy rather than this class's method of that name, which would
  // wait for the end of the frame in play mode.
  for (engine::Transform* t : container->children()) kids.emplace_back(t->gameObject());
  for (auto& kid : kids)
    if (kid) engine::Object::DestroyImmediate(kid.get());
}

void UGUITools::BgFadeWindowPopUpEffect(engine::CanvasGroup* bg, engine::Transform* window, const CallBack<>& action) {
  // The start values are set before each tween is made, so the first visible state is transparent
  // and zero-sized. Both tweens read outtime1 here, so changing it affects later calls only. The
  // action hangs on the window's tween alone.
  bg->alpha(0);
  engine::Tweens::To<float>(bg, [bg] { return bg->alpha(); }, [bg](float a) { bg->alpha(a); }, 1.0f, outtime1);
  window->localScale(engine::Vector3{0, 0, 0});
  engine::TweenRef grow = engine::DoScale(window, 1.0f, outtime1);
  if (action) grow->OnComplete(action);
}

}  // namespace varel::game
