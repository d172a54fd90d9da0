// Nothing is set up at static time: the registries that the engine's start and the client's wiring fill held
// nothing when main began; they are filled now, and setting up again adds nothing.
#include <gtest/gtest.h>

#include "app/app_resets.h"
#include "app/start/wiring.h"
#include "core/core_resets.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_section.h"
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
  EXPECT_EQ(atMain.types, 0) << "a class registered while the program loads";
  EXPECT_EQ(atMain.enums, 0) << "an enumeration registered while the program loads";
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
  // The wiring registered the libraries' types, not only the engine's start its own.
  const size_t types = engine::registry::All().size();
  const size_t enums = engine::registry::EnumCount();
  EXPECT_NE(engine::registry::Find("engine::GameObject"), nullptr);
  EXPECT_NE(engine::registry::Find("varel::game::GameStart"), nullptr);
  EXPECT_GT(enums, 0u);

  engine::InstallModules();
  engine::InstallEngineHooks();
  WireJoins();
  AddAppResetHandlers();
  // A second walk of a module's section meets every entry taken.
  engine::RegisterEngineTypes();
  RegisterAppTypes();
  EXPECT_EQ(engine::modules::PhaseHandlerCount(), handlers);
  EXPECT_EQ(engine::modules::ResourceKindCount(), kinds);
  EXPECT_EQ(engine::modules::ResetHandlerCount(), resets);
  EXPECT_EQ(SKillActionManager::NodeMakerCount(), makers);
  EXPECT_EQ(engine::registry::All().size(), types);
  EXPECT_EQ(engine::registry::EnumCount(), enums);
}

}  // namespace
}  // namespace varel::game
