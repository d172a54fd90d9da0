#pragma once
// The home character's gaze follows a held finger: a look-at target moves with the touch while a touch
// trail is drawn under it.
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace varel::game {

class TargetMove : public engine::Component {
 public:
  // The look-at target (found under the model's stage at TargetMoveInit) and the touch-trail object.
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> trail;
  // The home character's model object and the camera of its stage.
  engine::Ref<engine::GameObject> Model;
  engine::Ref<engine::Camera> cam;
  // Where the model sits on its stage: the target moves around this point.
  engine::Vector3 offset;
  // Screen pixels to trail units.
  float CanvasPositionFix = 1;
  bool mouseDown = false;
  float Xpercent = 0, Ypercent = 0, newx = 0, newy = 0;
  engine::Vector3 trans2;

  // Takes the home character's model, its camera and target, and the trail's particles.
  void TargetMoveInit();
  // Bound to the press and release of the character area.
  void MouseDown();
  void MouseUp();

  // 1920 / height on screens wider than 9:16, else 1080 / width.
  static float CanvasFix(int screenWidth, int screenHeight);

 protected:
  void OnFrame() override;

 private:
  engine::Ref<engine::ParticleSystem> particle;
};

}  // namespace varel::game
