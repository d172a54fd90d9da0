// One path through the whole engine: a scene file with a canvas, a nested template whose button is bound
// by method name, a scripted tap, a routine and a tween observed frame by frame, and a stored preference
// read back after a restart.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/input/input_driver.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "tests/support/engine_fixture.h"

namespace e2e_test {

// Presses count up, are stored at once, and each one grows the counter after two frames.
class DemoCounter : public engine::Component {
 public:
  float growTo = 1;
  int presses = 0;
  int routineSteps = 0;

  void Press() {
    presses = engine::Prefs::GetInt("DEMO_PRESSES", 0) + 1;
    engine::Prefs::SetInt("DEMO_PRESSES", presses);
    engine::Prefs::Save();
    StartRoutine(Grow());
  }

 private:
  engine::Routine Grow() {
    ++routineSteps;
    co_await engine::WaitFrames{2};
    ++routineSteps;
    engine::DoScale(transform(), growTo, 1.0f)->SetEase(engine::Ease::Linear);
  }
};

}  // namespace e2e_test

ENGINE_REGISTER(e2e_test::DemoCounter, engine::Component) {
  t.Field("growTo", &e2e_test::DemoCounter::growTo);
  t.Method("Press", &e2e_test::DemoCounter::Press);
}

namespace e2e_test {
namespace {

using namespace engine;

class EndToEnd : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    templates::InstallSceneFiles();
    templates::SetAssetsRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/e2e");
    resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/e2e/Resources");
  }
};

TEST_F(EndToEnd, SceneTapRoutineTweenAndStoredValue) {
  scenes::LoadScene("Demo");
  driver.Step();
  ASSERT_EQ(scenes::GetActiveScene()->name(), "Demo");
  GameObject* counter = GameObject::Find("Canvas/Counter");
  ASSERT_NE(counter, nullptr) << "the nested template is in the scene under its own name";
  auto* demo = counter->GetComponent<DemoCounter>();
  ASSERT_NE(demo, nullptr);
  EXPECT_FLOAT_EQ(demo->growTo, 2.0f);
  driver.Step();

  InputDriver input(driver);
  input.Tap("Canvas/Counter/Press");
  EXPECT_EQ(demo->presses, 1);
  EXPECT_EQ(demo->routineSteps, 1) << "the routine's first step runs at once";

  // Two frames later the routine starts a one-second linear tween, observed frame by frame.
  std::vector<float> scales;
  for (int i = 0; i < 14; ++i) {
    driver.Step();
    scales.push_back(counter->transform()->localScale().x);
  }
  EXPECT_EQ(demo->routineSteps, 2);
  float last = 0;
  for (float s : scales) {
    EXPECT_GE(s, last) << "the scale only grows";
    last = s;
  }
  EXPECT_FLOAT_EQ(scales.back(), 2.0f);
  EXPECT_GT(scales[6], 1.0f);
  EXPECT_LT(scales[6], 2.0f);

  // A restart: the engine goes, the stored preference is read back from the data folder.
  ResetEngine();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("DEMO_PRESSES", 0), 1);
}

}  // namespace
}  // namespace e2e_test
