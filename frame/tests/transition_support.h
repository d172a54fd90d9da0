#pragma once
// The transition overlay as the tests build it: a root tagged "Finish" with its mask (hidden) and picture,
// and optionally the loading bar.
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "frame/scene/scene_transition.h"

namespace varel::testing {

inline engine::Ref<game::SceneTransition> MakeTransitionOverlay(bool withBar) {
  auto* root = engine::GameObject::Create("SceneTransition", true);
  root->tag("Finish");
  auto* mask = engine::GameObject::Create("Mask", true);
  mask->transform()->SetParent(root->transform());
  mask->SetActive(false);
  auto* img = engine::GameObject::Create("Img", true);
  img->transform()->SetParent(root->transform());
  engine::GameObject* bar = nullptr;
  if (withBar) {
    bar = engine::GameObject::Create("Bar", true);
    bar->transform()->SetParent(root->transform());
  }
  auto st = game::SceneTransition::Create(root);
  st->canvas = root->AddComponent<engine::CanvasGroup>();
  st->MaskGo = mask;
  st->transitionImg = img->AddComponent<engine::Image>();
  img->AddComponent<engine::CanvasGroup>();
  if (bar) st->loadingBar = bar->AddComponent<engine::Image>();
  return st;
}

}  // namespace varel::testing
