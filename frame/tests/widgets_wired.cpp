// The frame drives widgets it cannot name (the touch trail, the scene wipe's sweep) through its joins: its
// tests find them filled as the client's wiring fills them.
#include "gtest/gtest.h"
#include "ui/widgets/widgets_joins.h"

namespace {

class WidgetsWired : public ::testing::Environment {
 public:
  void SetUp() override { varel::game::WireWidgetsJoins(); }
};

[[maybe_unused]] ::testing::Environment* const kWidgetsWired = ::testing::AddGlobalTestEnvironment(new WidgetsWired);

}  // namespace
