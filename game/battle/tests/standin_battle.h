#pragma once
// A battle test over a real login on the logic stand-in: logged on as "kim" with every start-up service
// reported in, the battle service made and the built-in resources at the source tree's assets.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/resources.h"
#include "game/battle/battle_service.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "tests/support/standin_session.h"
#include "tools/waits.h"

namespace varel::game::headless {

class LoggedInBattleTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("kim"));
    joins.Replace(NetJoins::Get().startAccountServices, [this](const void*, CallBack<>) {
      StartServices();
      initialized = true;
    });
    ASSERT_TRUE(LogIn("kim", [&] { return initialized; })) << "logged on";
    BattleService::Create();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  }
  // Battle frames at the battle's pace; once it is over, the short frames of a network wait (as long as what
  // must come may take) until `done`.
  bool RunBattle(const BattleView& view, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::time_point::max();  // set once the battle is over
    for (int i = 0; i < 200000 && !done() && std::chrono::steady_clock::now() < end; ++i) {
      if (!view.model->battleIsCompleted) {
        driver.StepDelta(0.1f);
        continue;
      }
      if (end == std::chrono::steady_clock::time_point::max())
        end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
      driver.StepDelta(0.001f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // The requests of message id `id` the stand-in received, parsed as M.
  template <class M>
  std::vector<M> Sent(int id) {
    std::vector<M> out;
    for (const auto& frame : standIn->logic.Received())
      if (frame.envelope.id == id) {
        M m;
        if (m.ParseFromString(frame.envelope.msg)) out.push_back(m);
      }
    return out;
  }

  bool initialized = false;
};

}  // namespace varel::game::headless
