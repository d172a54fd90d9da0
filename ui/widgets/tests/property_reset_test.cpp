// Disabling puts back only the flagged properties backed up at creation.
#include "ui/widgets/property_reset.h"

#include "engine/object/transform.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {
namespace {

class PropertyResetTest : public GameTest {};

TEST_F(PropertyResetTest, OnlyFlaggedPropertiesAreRestored) {
  engine::GameObject* go = engine::GameObject::Create("Reset");
  go->SetActive(false);
  engine::Transform* t = go->transform();
  t->localPosition({1, 2, 3});
  t->localEulerAngles({0, 0, 30});
  t->localScale({2, 2, 2});
  auto* reset = go->AddComponent<PropertyReset>();
  reset->position = true;
  reset->scale = true;
  go->SetActive(true);  // created now, with the flags set
  t->localPosition({9, 9, 9});
  t->localEulerAngles({0, 0, 90});
  t->localScale({5, 5, 5});
  reset->enabled(false);
  EXPECT_EQ(t->localPosition(), (engine::Vector3{1, 2, 3}));
  EXPECT_EQ(t->localScale(), (engine::Vector3{2, 2, 2}));
  EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-3f);
}

}  // namespace
}  // namespace varel::testing
