#pragma once
// The login on the stand-in with the start-up steps installed and the services every login test needs (the
// account, items, characters); tests add their own services, tables and account, then log in and wait for
// `completed`.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "account/account_data_service.h"
#include "app/start/login_steps.h"
#include "core/messenger.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "tests/support/standin_session.h"

namespace varel::testing {

// A sample table of the client's assets (assets/Resources/Config/<name>.json).
inline nlohmann::json SampleConfigTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return nlohmann::json::parse(in);
}

class LoginServicesTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    game::WireLoginSteps(game::NetJoins::Get());
    game::AccountDataService::Create();
    game::InventoryService::Create();
    game::CharacterService::Create();
    game::Messenger::AddEventListener("INHOUSE_LOGIN_INIT_DATA_COMPLETED", this,
                                      game::CallBack<int>([this](int) { ++completed; }));
  }
  void TearDown() override {
    game::Messenger::ClearListener(this);
    StandInTest::TearDown();
  }

  // Times the login data completed.
  int completed = 0;
};

}  // namespace varel::testing
