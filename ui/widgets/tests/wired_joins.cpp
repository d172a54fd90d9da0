// The widgets' tests find the frame's and the widgets' own joins filled as the client's wiring step fills
// them.
#include <gtest/gtest.h>

#include "frame/frame_joins.h"
#include "ui/widgets/widgets_joins.h"

namespace {

class WiredJoins : public ::testing::Environment {
 public:
  void SetUp() override {
    varel::game::WireFrameJoins();
    varel::game::WireWidgetsJoins();
  }
};

::testing::Environment* const kWired = ::testing::AddGlobalTestEnvironment(new WiredJoins);

}  // namespace
