// A feature's test executable without the top: the layers below the features fill each other's joins before
// the tests, as the client's wiring step fills them, so the tables' texts, the assets, the scenes and the
// popups behave as in the client. A test that needs the feature libraries' own fills calls their wiring.
#include "config/config_joins.h"
#include "frame/frame_joins.h"
#include "net/net_joins.h"
#include "resources/resources_joins.h"
#include "tests/support/wiring_environment.h"
#include "ui/popup/popup_joins.h"
#include "ui/widgets/widgets_joins.h"

[[maybe_unused]] static ::testing::Environment* const kWired =
    varel::testing::WiredBefore<&varel::game::WireConfigJoins, &varel::game::WireResourcesJoins,
                                &varel::game::WireNetJoins, &varel::game::WireFrameJoins,
                                &varel::game::WireWidgetsJoins, &varel::game::WirePopupJoins>();
