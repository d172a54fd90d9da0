#pragma once
// A battle test over a real login on the logic stand-in: logged on as "kim" with every start-up service
// reported in, the battle service made and the built-in resources at the source tree's assets.
#include <string>

#include "engine/assets/resources.h"
#include "game/battle/battle_service.h"
#include "game/battle/tests/headless_battle.h"
#include "tests/support/standin_session.h"

namespace varel::game::headless {

class LoggedInBattleTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("kim"));
    NetHooks::Get().startAccountServices = [this](const void*, CallBack<>) {
      StartServices();
      initialized = true;
    };
    ASSERT_TRUE(LogIn("kim", [&] { return initialized; })) << "logged on";
    BattleService::Create();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  }

  bool initialized = false;
};

}  // namespace varel::game::headless
