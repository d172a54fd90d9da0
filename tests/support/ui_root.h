#pragma once
// A UI root for screen tests: inactive until the test has set it up, with named layers under it.
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace varel::testing {

inline engine::GameObject* MakeUiRoot() {
  engine::GameObject* root = engine::GameObject::Create("UIRoot", true);
  root->SetActive(false);
  return root;
}

inline engine::Transform* AddLayer(engine::GameObject* root, const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(root->transform(), false);
  return go->transform();
}

}  // namespace varel::testing
