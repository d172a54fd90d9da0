#pragma once
// The notices' screens after a real login on the stand-in: the login's steps with the account, inventory
// and roster they load into, an account "pw"-protected under the given name, and the login's end counted.
#include <functional>
#include <string>

#include "account/account_data_service.h"
#include "app/start/login_steps.h"
#include "core/messenger.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "tests/support/standin_session.h"

namespace varel::game::testing {

class NoticesStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    InstallLoginSteps(NetHooks::Get());
    AccountDataService::Create();
    InventoryService::Create();
    CharacterService::Create();
    Messenger::AddEventListener("INHOUSE_LOGIN_INIT_DATA_COMPLETED", CallBack<int>([this](int) { ++completed; }));
  }
  // Adds `name` with a bare player and logs it on until the login's steps are done and `also` holds.
  [[nodiscard]] bool LogInNew(const std::string& name, const std::function<bool()>& also = [] { return true; }) {
    return AddAccount(name, R"({"initialize": {"name": "Player"}})") &&
           LogIn(name, [&] { return completed == 1 && also(); });
  }

  int completed = 0;
};

}  // namespace varel::game::testing
