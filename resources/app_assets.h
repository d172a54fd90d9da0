#pragma once
// Art settings shared by the whole client, set on the first scene's object "InitMono" and kept across scene
// loads once it starts.
#include <vector>

#include "core/singleton.h"
#include "engine/base/curve.h"

namespace varel::game {

class AppAssets : public SingleMonoBehaviour<AppAssets> {
 public:
  // Panel tween easing: index 0 for opening, 1 for closing.
  std::vector<engine::AnimationCurve> animCurve;

  void OnCreated() override { Create(gameObject()); }
  void OnFirstFrame() override;
};

}  // namespace varel::game
