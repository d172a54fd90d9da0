// The frame's tests find the joins of the frame and the layers below it filled as the client's wiring fills
// them: the frame drives widgets it cannot name (the touch trail, the scene wipe's sweep), and the resource
// manager hands view templates and scene names to the frame.
#include "config/config_joins.h"
#include "frame/frame_joins.h"
#include "resources/resources_joins.h"
#include "tests/support/wiring_environment.h"
#include "ui/widgets/widgets_joins.h"

[[maybe_unused]] static ::testing::Environment* const kWired =
    varel::testing::WiredBefore<&varel::game::WireConfigJoins, &varel::game::WireResourcesJoins,
                                &varel::game::WireFrameJoins, &varel::game::WireWidgetsJoins>();
