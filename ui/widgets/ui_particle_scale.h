#pragma once
// Shrinks the particle effects below it in proportion on screens narrower than 9:16; wider screens keep
// the scale each effect had when recorded.
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

class UIParticleScale : public engine::Component {
 public:
  struct ScaleData {
    engine::Ref<engine::Transform> transform;
    engine::Vector3 beginScale{1, 1, 1};
  };

  std::vector<ScaleData> scaleDatas;
  // Setting it makes the next frame apply the scale again.
  bool update = false;

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Apply();
};
