#include "app/module/module_manager.h"

#include "app/home/main_manager.h"
#include "app/module/common_manager.h"
#include "app/start/service_manager.h"
#include "app/view/change_ui_effect_manager.h"
#include "game/battle/battle_manager.h"
#include "game/items/item_service.h"
#include "game/notices/notification_service.h"
#include "game/stages/zhixian_manager.h"
#include "game/story/cg_list_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class ModuleManagerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    module = ModuleManager::Create(true);
  }
  engine::Ref<ModuleManager> module;
};

TEST_F(ModuleManagerTest, InitMakesEveryManagerOnTheModuleObjectOnce) {
  EXPECT_FALSE(ModuleManager::battleMgr());
  module->Init();
  engine::GameObject* holder = module->gameObject();
  EXPECT_EQ(holder->name(), "ModuleManager");
  EXPECT_EQ(ModuleManager::battleMgr()->gameObject(), holder);
  EXPECT_EQ(ModuleManager::cGListMgr()->gameObject(), holder);
  EXPECT_EQ(ModuleManager::zhixianMgr()->gameObject(), holder);
  EXPECT_EQ(ModuleManager::mainMgr()->gameObject(), holder);
  const size_t components = holder->GetComponents<engine::Component>().size();
  EXPECT_EQ(components, 1 + 1 + 69);  // transform, the module manager, the view managers

  module->Init();
  EXPECT_EQ(holder->GetComponents<engine::Component>().size(), components);
}

TEST_F(ModuleManagerTest, AManagerAlreadyLoadedIsAdoptedNotDuplicated) {
  auto* placed = engine::GameObject::Create("Placed")->AddComponent<ChangeUIEffectManager>();
  module->Init();
  EXPECT_EQ(ModuleManager::changeUIEffectMgr().get(), placed);
  EXPECT_EQ(module->gameObject()->GetComponent<ChangeUIEffectManager>(), nullptr);
  EXPECT_TRUE(ModuleManager::commonMgr());
}

TEST_F(ModuleManagerTest, ServiceManagerMakesTheServices) {
  SingleClass<ServiceManager>::Create();
  SingleClass<ServiceManager>::gi()->Init();
  EXPECT_TRUE(SingleClass<NotificationService>::gi());
  EXPECT_TRUE(ItemService::gi());
}

}  // namespace
}  // namespace varel::game
