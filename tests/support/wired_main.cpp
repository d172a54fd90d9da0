// The main of the test executables that link the whole client: the engine starts and the client's wiring
// step runs first, as the start-up runs them, so the tests find every module installed and every join filled
// as the shipped client has them. What the registries held before either ran is kept for the tests.
#include "app/start/wiring.h"
#include "core/core_resets.h"
#include "engine/base/join.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/modules.h"
#include "engine/runtime/runtime.h"
#include "game/skills/skill_action_manager.h"
#include "gtest/gtest.h"
#include "tests/support/static_setup.h"
#include "tests/support/wired_joins.h"

namespace {
std::string g_wired;
std::vector<std::string> g_outside;
}  // namespace

const std::string& varel::testing::JoinsAsWired() { return g_wired; }
const std::vector<std::string>& varel::testing::JoinsFilledOutsideTheWiring() { return g_outside; }

namespace varel::testing {
namespace {
StaticSetup g_atMain;
}  // namespace

const StaticSetup& StaticSetupAtMain() { return g_atMain; }

}  // namespace varel::testing

int main(int argc, char** argv) {
  varel::testing::g_atMain = {engine::modules::PhaseHandlerCount(), engine::modules::ResourceKindCount(),
                              engine::modules::ResetHandlerCount(), varel::game::SingletonTypesMade(),
                              varel::game::SKillActionManager::NodeMakerCount(),
                              static_cast<int>(engine::registry::All().size()),
                              static_cast<int>(engine::registry::EnumCount()),
                              {}};
  for (const engine::JoinBase* join : engine::joins::All())
    varel::testing::g_atMain.joinsDeclaredIn.push_back(join->declaredIn());
  testing::InitGoogleTest(&argc, argv);
  engine::InstallModules();
  varel::game::WireJoins();
  g_wired = engine::joins::Table();
  for (const engine::JoinBase* join : engine::joins::All())
    if (join->filled() && join->filledBy().empty()) g_outside.push_back(join->name());
  return RUN_ALL_TESTS();
}
