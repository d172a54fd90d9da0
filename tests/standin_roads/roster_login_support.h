#pragma once
// The login's services with the roster steps installed, on the stand-in: tests add their tables and the
// account, then log in and wait for `completed`.
#include "frame/function/function_service.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/role_attr.h"
#include "game/collection/collection_service.h"
#include "game/outfits/cloth_equipping.h"
#include "game/workshop/upgrade_service.h"
#include "tests/support/login_services_support.h"

namespace varel::testing {

class RosterLoginTest : public LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    game::CollectionService::Create();
    game::MemoryForceService::Create();
    game::FunctionService::Create();
    game::UpgradeService::Create();
    game::ClothEquipping::Create();
    attr = game::RoleAttr::Create(false);
  }

  engine::Ref<game::RoleAttr> attr;
};

}  // namespace varel::testing
