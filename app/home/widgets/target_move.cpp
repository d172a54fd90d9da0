/*
 * While a finger is held, turns its screen position into two local positions each frame: one for
 * the target the character looks at, one for the touch trail. TargetMoveInit has to run first, and
 * again when the home character changes, as it finds the target and the point it moves around.
 * MouseDown and MouseUp just switch the flag that OnFrame obeys, along with sound, target and
 * particles.
 */
#include "app/home/widgets/target_move.h"

#include "core/audio_manager.h"
#include "engine/anim/particle_system.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "frame/local/native_data_manager.h"
#include "game/models/live2_d_capture.h"

namespace varel::game {

namespace {
constexpr const char* kPressSound = "sound_effect_PressingLong.ogg";
// The full span of the target's travel, so it moves from -0.6 to 0.6 on either axis as the touch
// crosses the screen.
constexpr float kGazeRange = 1.2f;
// Just in front of the model, so the target is never hidden behind it.
constexpr float kTargetDepth = -0.01f;
}  // namespace

// Scales to a 1080 by 1920 canvas. 1536 x 2048 has ratio 0.75, so height decides: 1920 / 2048 =
// 0.9375. 1080 x 2400 has 0.45, so width decides: 1080 / 1080 = 1. At exactly 9:16 both formulas
// agree. A size of zero or less gives 1, which avoids a division by zero.
float TargetMove::CanvasFix(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return 1;
  if (static_cast<float>(screenWidth) / static_cast<float>(screenHeight) > 0.5625f)
    return 1920.0f / static_cast<float>(screenHeight);
  return 1080.0f / static_cast<float>(screenWidth);
}

void TargetMove::TargetMoveInit() {
  auto store = NativeDataManager::gi();
  int roleId = store ? store->GetInt(NativeDataManager::RoleAtMain, 0) : 0;
  auto capture = Live2DCapture::gi();
  Model = capture ? capture->GetRoleObject(roleId) : nullptr;
  // Cleared before the search, so that a missing model or a shorter hierarchy does not leave the
  // previous character's camera, target or offset in use.
  cam.reset();
  target.reset();
  offset = {};
  if (engine::GameObject* model = Model.get()) {
    // The model is expected three levels below its stage: stage, grand, parent, model. With fewer
    // ancestors camera and target stay empty, and the gaze part of OnFrame is skipped while the
    // trail still works.
    engine::Transform* parent = model->transform()->parent();
    engine::Transform* grand = parent ? parent->parent() : nullptr;
    engine::Transform* stage = grand ? grand->parent() : nullptr;
    if (stage) {
      cam = stage->gameObject()->GetComponentInChildren<engine::Camera>(true);
      if (engine::Transform* looking = stage->Find("LookingTarget")) target = looking->gameObject();
    }
    // Adds up the two levels between stage and model: a parent at (0, -1, 0) in a grand at (2, 0,
    // 0) gives (2, -1, 0). This is a position on the stage as long as grand is neither rotated nor
    // scaled.
    if (parent) offset = parent->localPosition();
    if (grand) offset = offset + grand->localPosition();
  }
  particle = trail ? trail->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
  // Computed here and not per frame, so a changed screen size needs another call of
  // TargetMoveInit.
  CanvasPositionFix = CanvasFix(engine::device::ScreenWidth(), engine::device::ScreenHeight());
}

// The target is not shown yet: OnFrame does that in the same step that places it under the finger.
void TargetMove::MouseDown() {
  mouseDown = true;
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kPressSound);
}

void TargetMove::MouseUp() {
  if (target) target->SetActive(false);
  mouseDown = false;
  if (particle) particle->loop(false);
  // Not limited to the press sound: other sounds the audio manager is playing are asked to stop
  // too.
  if (auto audio = AudioManager::gi()) audio->StopAllSounds();
}

void TargetMove::OnFrame() {
  if (!mouseDown) return;
  const int width = engine::device::ScreenWidth(), height = engine::device::ScreenHeight();
  // Guards the two divisions below.
  if (width <= 0 || height <= 0) return;
  engine::Vector3 touch = engine::Input::mousePosition();
  // A fraction from 0 to 1, not a percentage. On 1080 x 1920 a touch at (810, 480) gives 0.75 and
  // 0.25, hence newx = 0.3 and newy = -0.3. The screen's centre gives 0 and 0, which puts the
  // target at offset, apart from its depth.
  Xpercent = touch.x / static_cast<float>(width);
  Ypercent = touch.y / static_cast<float>(height);
  newx = (Xpercent - 0.5f) * kGazeRange;
  newy = (Ypercent - 0.5f) * kGazeRange;
  if (engine::GameObject* t = target.get()) {
    t->SetActive(true);
    t->transform()->localPosition(engine::Vector3{newx, newy, kTargetDepth} + offset);
  }
  // The halves are whole pixels, as the trail's canvas counts them.
  trans2 = engine::Vector3{touch.x - static_cast<float>(width / 2), touch.y - static_cast<float>(height / 2), 0} *
           CanvasPositionFix;
  // The touch is measured from the screen's centre: (810, 480) on 1080 x 1920 becomes (270, -480),
  // with a factor of 1.
  if (engine::GameObject* t = trail.get()) t->transform()->localPosition(trans2);
}

}  // namespace varel::game

// Position values that OnFrame recomputes are registered too, but what is written to them lasts
// just until the next frame with a finger down.
ENGINE_REGISTER(varel::game::TargetMove, engine::Component) {
  using varel::game::TargetMove;
  t.Field("target", &TargetMove::target);
  t.Field("trail", &TargetMove::trail);
  t.Field("Model", &TargetMove::Model);
  t.Field("cam", &TargetMove::cam);
  t.Field("offset", &TargetMove::offset);
  t.Field("CanvasPositionFix", &TargetMove::CanvasPositionFix);
  t.Field("mouseDown", &TargetMove::mouseDown);
  t.Field("Xpercent", &TargetMove::Xpercent);
  t.Field("Ypercent", &TargetMove::Ypercent);
  t.Field("newx", &TargetMove::newx);
  t.Field("newy", &TargetMove::newy);
  t.Field("trans2", &TargetMove::trans2);
  t.Method("TargetMoveInit", &TargetMove::TargetMoveInit);
  t.Method("MouseDown", &TargetMove::MouseDown);
  t.Method("MouseUp", &TargetMove::MouseUp);
}
