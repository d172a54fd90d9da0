// Nothing is set up at static time: the registries that the engine's start and the client's wiring fill held
// nothing when main began; they are filled now, and setting up again adds nothing.
#include <gtest/gtest.h>

#include "app/app_resets.h"
#include "app/start/wiring.h"
#include "core/core_resets.h"
#include "engine/runtime/modules.h"
#include "engine/runtime/runtime.h"
#include "game/skills/skill_action_manager.h"
#include "tests/support/static_setup.h"

namespace varel::game {
namespace {

TEST(StaticSetup, TheRegistriesAreEmptyUntilTheStartAndTheWiringFillThem) {
  const testing::StaticSetup& atMain = testing::StaticSetupAtMain();
  EXPECT_EQ(atMain.phaseHandlers, 0);
  EXPECT_EQ(atMain.resourceKinds, 0);
  EXPECT_EQ(atMain.resetHandlers, 0);
  EXPECT_EQ(atMain.singletonTypes, 0);
  EXPECT_EQ(atMain.skillNodeMakers, 0u);
  // Every library's joins struct is made on first use, so no join exists before the wiring.
  for (const std::string& file : atMain.joinsDeclaredIn)
    ADD_FAILURE() << "a join made while the program loads, declared in " << file;

  // The engine hooks add the host's handler on their first call, which a test run alone has not made yet.
  engine::InstallEngineHooks();
  const int handlers = engine::modules::PhaseHandlerCount();
  const int kinds = engine::modules::ResourceKindCount();
  const int resets = engine::modules::ResetHandlerCount();
  const size_t makers = SKillActionManager::NodeMakerCount();
  EXPECT_GT(handlers, 0);
  EXPECT_GT(kinds, 0);
  EXPECT_GT(resets, 0);
  EXPECT_GT(makers, 0u);

  engine::InstallModules();
  engine::InstallEngineHooks();
  WireJoins();
  AddAppResetHandlers();
  EXPECT_EQ(engine::modules::PhaseHandlerCount(), handlers);
  EXPECT_EQ(engine::modules::ResourceKindCount(), kinds);
  EXPECT_EQ(engine::modules::ResetHandlerCount(), resets);
  EXPECT_EQ(SKillActionManager::NodeMakerCount(), makers);
}

}  // namespace
}  // namespace varel::game
