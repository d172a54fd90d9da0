/*
 * Tints a whole UI subtree through a list of its members gathered beforehand, UIGray's on creation
 * and UIToBlack's on enabling. Nothing changes until SetGray or SetToBlack is called, and entries
 * whose object is gone are skipped.
 */
#include "ui/widgets/ui_gray.h"

#include <algorithm>

#include "core/extension_transform.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// The subtree below `root`, parents first, then `root` itself.
std::vector<engine::Transform*> Subtree(engine::Transform* root, bool rootFirst) {
  std::vector<engine::Transform*> list;
  if (rootFirst) list.push_back(root);
  ExtensionTransform::FindAllChild(root, list);
  if (!rootFirst) list.push_back(root);
  return list;
}

}  // namespace

void UIGray::OnCreated() {
  for (engine::Transform* t : Subtree(transform(), false))
    if (auto* g = t->gameObject()->GetComponent<engine::Graphic>()) graphics.emplace_back(g);
  if (auto resources = ResourceManager::gi()) grayMat = resources->LoadResources<engine::Material>(kGrayMaterial);
}

// Applies the current isGray, so call it after changing the field. Before OnCreated the list is
// empty and the call does nothing.
void UIGray::SetGray() {
  for (const auto& ref : graphics) {
    engine::Graphic* g = ref.get();
    if (!g) continue;
    // Text is greyed by colour, other graphics by material.
    if (g->gameObject()->GetComponent<engine::Text>())
      g->color(isGray ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{1, 1, 1, 1});
    else
      g->material(isGray ? grayMat.get() : nullptr);
    // With isClick set a grey control still receives taps; otherwise grey turns its raycast target
    // off.
    if (!isClick) g->raycastTarget(!isGray);
  }
}

void UIToBlack::OnEnabled() {
  for (engine::Transform* t : Subtree(transform(), true)) childs.emplace_back(t->gameObject());
}

void UIToBlack::SetToBlack(float value) {
  // 1.7 counts as 1, -0.2 as 0.
  const float level = std::clamp(value, 0.0f, 1.0f);
  temp = level;
  for (const auto& ref : childs) {
    engine::GameObject* go = ref.get();
    if (!go) continue;
    // Text only fades and keeps its hue.
    if (auto* text = go->GetComponent<engine::Text>()) {
      engine::Color c = text->color();
      c.a = level;
      text->color(c);
    } else if (auto* g = go->GetComponent<engine::Graphic>()) {
      // At 0.25 all four channels become 0.25, so the graphic darkens and fades together.
      g->color({level, level, level, level});
    }
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UIGray, engine::Component) {
  using varel::game::UIGray;
  t.Field("isGray", &UIGray::isGray);
  t.Field("isClick", &UIGray::isClick);
}
ENGINE_REGISTER(varel::game::UIToBlack, engine::Component) {}
