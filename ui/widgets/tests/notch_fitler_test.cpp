/*
 * Creates a fresh object for each measured offset and compares its top right corner before and
 * after the component is added.
 */
#include "ui/widgets/notch_fitler.h"

#include "engine/object/transform.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class NotchFitlerTest : public varel::testing::GameTest {};

TEST_F(NotchFitlerTest, LowersTheTopEdgeByTheMeasuredOffsetWhenCreated) {
  // Not measured (-1), a screen without a notch (0), a tall screen (90).
  const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {90.0f, -90.0f}};
  for (auto [offset, moved] : cases) {
    SCOPED_TRACE(offset);
    // The offset is shared by the whole class and takes effect as the component is created, so it
    // must be set before AddComponent.
    NotchFitler::offsetY = offset;
    auto* go = engine::GameObject::Create("Adapted", true);
    auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
    ASSERT_NE(rect, nullptr);
    const engine::Vector2 before = rect->offsetMax();
    go->AddComponent<NotchFitler>();
    EXPECT_FLOAT_EQ(rect->offsetMax().y - before.y, moved);
    EXPECT_FLOAT_EQ(rect->offsetMax().x, before.x);
  }
}

}  // namespace
}  // namespace varel::game
