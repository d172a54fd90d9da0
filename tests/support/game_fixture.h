#pragma once
// A clean engine and no program singletons, for tests of the game's own code.
#include "core/singleton.h"
#include "tests/support/engine_fixture.h"

namespace varel::testing {

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    varel::game::ResetSingletons();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    varel::game::ResetSingletons();
  }
};

}  // namespace varel::testing
