/*
 * Walks object subtrees by recursion and reads or changes what it finds there. One template hands
 * the root and its descendants to a callback, and the setters for layer, alpha, colour and tint
 * are built on it. A second also builds a path on the way down, for the two collectors that return
 * paths. Searching, hiding and destroying loop over the children directly, which leaves the root
 * out. No state is kept between calls, and except for the tint call the root must not be null.
 */
#include "core/extension_transform.h"

#include "core/core_joins.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {

template <class F>
void ForSubtree(engine::Transform* root, F&& fn) {
  fn(root);
  for (engine::Transform* child : root->children()) ForSubtree(child, fn);
}

// Each level extends its own copy of the path, so siblings don't see each other's names. With an
// empty rootPath, root A and child B give "A/" and "A/B/". No separator is put after rootPath:
// "ui" gives "uiA/".
template <class L, class F>
void WithPaths(engine::Transform* root, L& list, const std::string& rootPath, F&& add) {
  std::string path = rootPath + root->gameObject()->name() + "/";
  add(list, path, root);
  for (engine::Transform* child : root->children()) WithPaths(child, list, path, add);
}

}  // namespace

void ExtensionTransform::SetAllPersonModelOpacity(engine::Transform* root, const engine::Color& color) {
  const auto& tint = varel::game::CoreJoins::Get().personModelTint;
  if (!root || !tint) return;
  ForSubtree(root, [&](engine::Transform* t) { tint(*t->gameObject(), color); });
}

void ExtensionTransform::SetLayContainChlids(engine::Transform* root, int layer) {
  ForSubtree(root, [layer](engine::Transform* t) { t->gameObject()->layer(layer); });
}

engine::Transform* ExtensionTransform::FindChildWithName(engine::Transform* root, const std::string& name) {
  for (engine::Transform* child : root->children()) {
    if (child->gameObject()->name() == name) return child;
    // A deep match under an earlier child wins over a later direct child: with children A (holding
    // X) and X, the X inside A is returned.
    if (engine::Transform* found = FindChildWithName(child, name)) return found;
  }
  return nullptr;
}

void ExtensionTransform::FindAllChild(engine::Transform* root, std::vector<engine::Transform*>& list) {
  for (engine::Transform* child : root->children()) {
    list.push_back(child);
    FindAllChild(child, list);
  }
}

void ExtensionTransform::FindAllChild(engine::Transform* root, PathList& list, const std::string& rootPath) {
  WithPaths(root, list, rootPath,
            [](PathList& l, const std::string& path, engine::Transform* t) { l.emplace_back(path, t); });
}

void ExtensionTransform::FindAllChild(engine::Transform* root, TextList& list, const std::string& rootPath) {
  WithPaths(root, list, rootPath, [](TextList& l, const std::string& path, engine::Transform* t) {
    auto* text = t->gameObject()->GetComponent<engine::Text>();
    // An element without text adds no entry, yet its name still appears in the paths of its
    // descendants.
    if (text && !text->text().empty()) l.emplace_back(path, text->text());
  });
}

void ExtensionTransform::HideAllChild(engine::Transform* root) {
  for (engine::Transform* child : root->children()) {
    child->gameObject()->SetActive(false);
    // Descendants are switched off themselves, so reactivating a child later doesn't bring back
    // the objects beneath it.
    HideAllChild(child);
  }
}

void ExtensionTransform::HideChild(engine::Transform* root) {
  for (engine::Transform* child : root->children()) child->gameObject()->SetActive(false);
}

void ExtensionTransform::DestroyAllChild(engine::Transform* root) {
  // Destruction waits for the end of the frame, so the child list stays intact while this loop
  // walks it.
  for (engine::Transform* child : root->children()) engine::Object::Destroy(child->gameObject());
}

void ExtensionTransform::SetAllChildAlpha(engine::Transform* root, float alpha) {
  SetAllChildAlphaWithTextFast(root, alpha, 1.0f);
}

void ExtensionTransform::SetAllChildAlphaWithTextFast(engine::Transform* root, float alpha, float textRate) {
  ForSubtree(root, [alpha, textRate](engine::Transform* t) {
    auto* graphic = t->gameObject()->GetComponent<engine::Graphic>();
    if (!graphic) return;
    engine::Color c = graphic->color();
    // With alpha 0.8 and textRate 0.5, a text gets 0.4 and an image 0.8; the product is not
    // clamped here.
    c.a = t->gameObject()->GetComponent<engine::Text>() ? alpha * textRate : alpha;
    graphic->color(c);
  });
}

void ExtensionTransform::SetAllChildAlpha(engine::Transform* root, const engine::Color& color) {
  ForSubtree(root, [&color](engine::Transform* t) {
    if (auto* graphic = t->gameObject()->GetComponent<engine::Graphic>()) graphic->color(color);
  });
}

void ExtensionTransform::DebugAllChildAlpha(engine::Transform* root) {
  if (auto* graphic = root->gameObject()->GetComponent<engine::Graphic>())
    engine::console::Log(engine::FormatNumber(graphic->color().a) + ":" + root->gameObject()->name());
}
