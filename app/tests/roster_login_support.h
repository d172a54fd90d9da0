#pragma once
// The login's services with the roster steps installed, on the stand-in: tests add their tables and the
// account, then log in and wait for `completed`.
#include "account/account_data_service.h"
#include "app/start/login_steps.h"
#include "core/messenger.h"
#include "frame/function/function_service.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/role_attr.h"
#include "game/collection/collection_service.h"
#include "game/items/inventory_service.h"
#include "game/outfits/cloth_equipping.h"
#include "game/workshop/upgrade_service.h"
#include "tests/support/standin_session.h"

namespace varel::testing {

class RosterLoginTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    game::InstallLoginSteps(game::NetHooks::Get());
    game::AccountDataService::Create();
    game::InventoryService::Create();
    game::CharacterService::Create();
    game::CollectionService::Create();
    game::MemoryForceService::Create();
    game::FunctionService::Create();
    game::UpgradeService::Create();
    game::ClothEquipping::Create();
    attr = game::RoleAttr::Create(false);
    game::Messenger::AddEventListener("INHOUSE_LOGIN_INIT_DATA_COMPLETED",
                                      game::CallBack<int>([this](int) { ++completed; }));
  }

  engine::Ref<game::RoleAttr> attr;
  // Times the login data completed.
  int completed = 0;
};

}  // namespace varel::testing
