#pragma once
// Whether a screen covers what lies beneath it: the popup tests' UI root made a screen-sized canvas with a
// raycaster and its layers stretched over it, and the front-most hit at points all over the screen.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/hit_test.h"

namespace varel::testing {

inline void MakeTouchable(engine::GameObject* root) {
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  for (int i = 0; i < root->transform()->childCount(); ++i)
    if (auto* layer = dynamic_cast<engine::RectTransform*>(root->transform()->GetChild(i))) {
      layer->anchorMin({0, 0});
      layer->anchorMax({1, 1});
      layer->sizeDelta({0, 0});
    }
  engine::Canvas::ForceUpdateCanvases();
}

// The points of the 1080 x 1920 screen where a finger finds something other than the `covers`: its
// corners, its edges' middles and its centre.
inline std::vector<std::string> Uncovered(const std::vector<engine::GameObject*>& covers) {
  engine::Canvas::ForceUpdateCanvases();
  std::vector<std::string> out;
  for (float x : {10.0f, 540.0f, 1070.0f})
    for (float y : {10.0f, 960.0f, 1910.0f}) {
      engine::GameObject* hit = engine::TopmostHit({x, y}).gameObject.get();
      auto under = [hit](engine::GameObject* cover) { return cover && hit->transform()->IsChildOf(cover->transform()); };
      if (!hit || std::none_of(covers.begin(), covers.end(), under))
        out.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + ": " +
                      (hit ? engine::HierarchyPath(hit) : "nothing"));
    }
  return out;
}

inline bool Reached(engine::Transform* control) { return control && engine::CheckTouch(control->gameObject()).reached; }

}  // namespace varel::testing
