// The widgets' tests find the frame's and the widgets' own joins filled as the client's wiring step fills
// them.
#include "frame/frame_joins.h"
#include "tests/support/wiring_environment.h"
#include "ui/widgets/widgets_joins.h"

[[maybe_unused]] static ::testing::Environment* const kWired =
    varel::testing::WiredBefore<&varel::game::WireFrameJoins, &varel::game::WireWidgetsJoins>();
