// The element shake: offsets within the range, the return to where it stood (also after a second start
// mid-shake), the end callback's creation-time position, and the end by deactivation.
#include "ui/widgets/ui_shake_effect.h"

#include <cmath>
#include <vector>

#include "engine/base/random.h"
#include "engine/object/transform.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

using game::UIShakeEffect;

class UIShakeEffectTest : public UiScreen<GameTest> {
 protected:
  void SetUp() override {
    UiScreen<GameTest>::SetUp();
    engine::SharedRandom().InitState(7);
    element = engine::GameObject::Create("Shaken");
    element->transform()->localPosition({10, 20, 5});
    shake = element->AddComponent<UIShakeEffect>();
    element->transform()->localPosition({10, 20, 5});
  }
  engine::Vector3 At() const { return element->transform()->localPosition(); }
  engine::Delegate<engine::Vector2> Record() {
    return [this](engine::Vector2 p) { ends.push_back(p); };
  }

  engine::GameObject* element = nullptr;
  UIShakeEffect* shake = nullptr;
  std::vector<engine::Vector2> ends;
};

TEST_F(UIShakeEffectTest, ADefaultShakeTakesElevenOffsetsAndEndsWhereItBegan) {
  EXPECT_EQ(shake->staticPos, (engine::Vector2{10, 20}));
  // Moved after creation: the shake returns here, the callback still gets the creation-time place.
  element->transform()->localPosition({40, 50, 5});
  shake->StartShakeEffect(Record());
  int frames = 0;
  while (shake->runningShakes() > 0 && frames < 50) {
    const engine::Vector3 at = At();
    EXPECT_LE(std::fabs(at.x - 40), 30);
    EXPECT_LE(std::fabs(at.y - 50), 30);
    EXPECT_EQ(at.z, 0);
    driver.StepDelta(1.0f / 60);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(At(), (engine::Vector3{40, 50, 0}));
  EXPECT_EQ(ends, (std::vector<engine::Vector2>{{10, 20}}));
}

TEST_F(UIShakeEffectTest, ASecondStartMidShakeKeepsTheFirstOrigin) {
  element->transform()->localPosition({40, 50, 0});
  shake->StartShakeEffect();
  driver.StepDelta(1.0f / 60, 3);
  ASSERT_NE(At(), (engine::Vector3{40, 50, 0}));
  shake->StartShakeEffect(0.01f, 0.2f, {5, 5}, Record());
  EXPECT_EQ(shake->runningShakes(), 2);
  driver.StepDelta(1.0f / 60, 40);
  EXPECT_EQ(shake->runningShakes(), 0);
  EXPECT_EQ(At(), (engine::Vector3{40, 50, 0}));
  // Both routines end by calling the callback stored last.
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(UIShakeEffectTest, DeactivationEndsTheShakeAndEnablingPutsTheElementBack) {
  shake->StartShakeEffect(Record());
  driver.StepDelta(1.0f / 60, 2);
  const engine::Vector3 offset = At();
  element->SetActive(false);
  EXPECT_EQ(ends, (std::vector<engine::Vector2>{{10, 20}}));
  driver.StepDelta(1.0f / 60, 20);
  EXPECT_EQ(shake->runningShakes(), 0);
  EXPECT_EQ(At(), offset);
  EXPECT_EQ(ends.size(), 1u);
  element->SetActive(true);
  EXPECT_EQ(At(), (engine::Vector3{10, 20, 0}));
}

}  // namespace
}  // namespace varel::testing
