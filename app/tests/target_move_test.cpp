/*
 * Drives the gaze control of the home screen, where holding a finger down makes the character's
 * look-at target and a particle trail follow it. Init finds the model, camera and target of the
 * character chosen in the local data, and works out the resting offset and a scale for the
 * screen's shape. After that a press starts the following, each frame moves both objects from the
 * pointer's position, and a release stops them. The tests build a small stage by hand, set the
 * screen size through the device facts, and step the driver after each pointer move.
 */
#include "app/home/widgets/target_move.h"

#include "core/audio_manager.h"
#include "engine/anim/particle_system.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "frame/local/native_data_manager.h"
#include "app/tests/model_stage_support.h"
#include "game/models/live2_d_capture.h"
#include "net/auth_processor.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class TargetMoveTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AuthProcessor::Account = "gaze";
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    // The number must match the role hung on the stage below, because init looks the model up by
    // it.
    NativeDataManager::gi()->SetInt(NativeDataManager::RoleAtMain, 3);
    Screen(1080, 2340);

    // The character stage: stage / seat / slot / model, with the stage's camera and look-at target.
    stage = Child(nullptr, "Stage", {});
    camera = Child(stage, "Camera", {})->AddComponent<engine::Camera>();
    // The target starts far from any place the gaze would put it, and hidden, so both a move and
    // an activation can be seen.
    looking = Child(stage, "LookingTarget", {9, 9, 9});
    looking->SetActive(false);
    // Seat and slot carry separate positions so that the offset has to add them: (1, 2, 3) and
    // (0.5, 0.25, 0) give (1.5, 2.25, 3).
    auto* seat = Child(stage, "Seat", {1, 2, 3});
    auto* slot = Child(seat, "Slot", {0.5f, 0.25f, 0});
    model = Child(slot, "Model", {});
    testing::HangRole(Live2DCapture::Create(true).get(), 3, slot, model);

    auto* home = Child(nullptr, "Home", {});
    trail = Child(home, "Trail", {});
    particles = trail->AddComponent<engine::ParticleSystem>();
    gaze = home->AddComponent<TargetMove>();
    gaze->trail = trail;
  }
  void TearDown() override {
    // The device facts are shared by the whole process, so a screen size set here would otherwise
    // leak into the next test.
    engine::device::Reset();
    GameTest::TearDown();
  }

  static void Screen(int width, int height) {
    engine::DeviceFacts facts;
    facts.screenWidth = width;
    facts.screenHeight = height;
    engine::device::SetFacts(facts);
  }
  // The parent is set first without keeping the world position, then the local position is
  // written, so the given vector is exactly the place within the parent.
  static engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector3 local) {
    auto* go = engine::GameObject::Create(name, true);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->localPosition(local);
    return go;
  }
  // Moving the pointer only records where it is; the step gives the component a frame in which to
  // read it.
  void Touch(float x, float y) {
    engine::InputDevice::MouseMove({x, y});
    driver.Step();
  }

  engine::GameObject *stage = nullptr, *looking = nullptr, *model = nullptr, *trail = nullptr;
  engine::Camera* camera = nullptr;
  engine::ParticleSystem* particles = nullptr;
  TargetMove* gaze = nullptr;
};

TEST_F(TargetMoveTest, CanvasFixFollowsTheScreenShape) {
  struct Case {
    int width, height;
    float fix;
  } cases[] = {{1080, 2340, 1.0f}, {1536, 2048, 0.9375f}, {1080, 1920, 1.0f}, {1440, 1920, 1.0f}, {720, 1280, 1.5f}};
  for (const auto& c : cases) {
    Screen(c.width, c.height);
    gaze->TargetMoveInit();
    EXPECT_FLOAT_EQ(gaze->CanvasPositionFix, c.fix) << c.width << "x" << c.height;
  }
}

TEST_F(TargetMoveTest, InitTakesTheHomeCharactersModelCameraAndTarget) {
  gaze->TargetMoveInit();
  EXPECT_EQ(gaze->Model.get(), model);
  EXPECT_EQ(gaze->cam.get(), camera);
  EXPECT_EQ(gaze->target.get(), looking);
  EXPECT_EQ(gaze->offset, (engine::Vector3{1.5f, 2.25f, 3}));

  // Another home character without a model: nothing to look with.
  NativeDataManager::gi()->SetInt(NativeDataManager::RoleAtMain, 4);
  // Running init again must clear what the first run found, or the gaze would go on steering the
  // previous character.
  gaze->TargetMoveInit();
  EXPECT_FALSE(gaze->Model);
  EXPECT_FALSE(gaze->cam);
  EXPECT_FALSE(gaze->target);
  EXPECT_EQ(gaze->offset, engine::Vector3{});

  // A stage without a look-at target keeps the target unset.
  NativeDataManager::gi()->SetInt(NativeDataManager::RoleAtMain, 3);
  // Destroyed at once and not at the end of the frame, so that the init on the next line no longer
  // finds it.
  engine::Object::DestroyImmediate(looking);
  gaze->TargetMoveInit();
  EXPECT_EQ(gaze->cam.get(), camera);
  EXPECT_FALSE(gaze->target);
}

TEST_F(TargetMoveTest, HoldingMovesTargetAndTrailAndReleaseStopsThem) {
  AudioManager::Create(true);
  gaze->TargetMoveInit();
  Touch(540, 1170);  // not held yet: nothing follows
  EXPECT_FALSE(looking->activeSelf());

  gaze->MouseDown();
  EXPECT_TRUE(log.Contains("sound_effect_PressingLong.ogg"));
  Touch(540, 1170);  // the centre: the target at the offset, the trail at the origin
  EXPECT_TRUE(looking->activeSelf());
  engine::Vector3 at = looking->transform()->localPosition();
  EXPECT_FLOAT_EQ(at.x, 1.5f);
  EXPECT_FLOAT_EQ(at.y, 2.25f);
  // The target sits 0.01 nearer than the offset on z, while x and y at the centre are the offset
  // itself.
  EXPECT_FLOAT_EQ(at.z, 3 - 0.01f);
  EXPECT_EQ(trail->transform()->localPosition(), engine::Vector3{});

  // From the centre to an edge is half the screen, which moves the target by 0.6 on each axis. The
  // trail moves in scaled pixels from the centre: 1080 - 540 = 540 and 0 - 1170 = -1170, with a
  // scale of 1.
  Touch(1080, 0);  // bottom right corner
  EXPECT_FLOAT_EQ(gaze->Xpercent, 1);
  EXPECT_FLOAT_EQ(gaze->Ypercent, 0);
  engine::Vector3 p = looking->transform()->localPosition();
  EXPECT_FLOAT_EQ(p.x, 1.5f + 0.6f);
  EXPECT_FLOAT_EQ(p.y, 2.25f - 0.6f);
  EXPECT_EQ(trail->transform()->localPosition(), (engine::Vector3{540, -1170, 0}));

  gaze->MouseUp();
  EXPECT_FALSE(looking->activeSelf());
  EXPECT_FALSE(gaze->mouseDown);
  EXPECT_FALSE(particles->loop());
  // A pointer move after the release changes nothing: the target stays hidden and the trail keeps
  // its last place.
  Touch(100, 100);
  EXPECT_FALSE(looking->activeSelf());
  EXPECT_EQ(trail->transform()->localPosition(), (engine::Vector3{540, -1170, 0}));
}

TEST_F(TargetMoveTest, TrailHalvesAreWholePixelsOnOddScreens) {
  Screen(1081, 2341);  // halves 540 and 1170; narrower than 9:16, so the fix is 1080 / 1081
  gaze->TargetMoveInit();
  gaze->MouseDown();
  // One pixel past each whole half, so the trail is at 1 times the scale. Halves of 540.5 and
  // 1170.5 would give only half of that.
  Touch(541, 1171);
  engine::Vector3 p = trail->transform()->localPosition();
  EXPECT_FLOAT_EQ(p.x, 1080.0f / 1081.0f);
  EXPECT_FLOAT_EQ(p.y, 1080.0f / 1081.0f);
}

}  // namespace
}  // namespace varel::game
