#pragma once
// The mall screen made from its template on a test canvas, with the managers it needs and the hand-offs it
// installs undone afterwards.
#include <string>
#include <vector>

#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/stage_map_manager.h"
#include "net/auth_processor.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/toggel_extend.h"

namespace varel::testing {

class MallScreen : public UiScreen<GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    game::PopupMessageManager::needShows.clear();
    game::AuthProcessor::ID = 4242;
  }
  // After the tables: the managers read them when made.
  void MakeManagers() {
    game::ShoppingMallManager::Create(true);
    mall = game::ShoppingMallManager::gi();
    game::StageMapManager::Create(true);
  }
  void TearDown() override {
    game::PopupMessageManager::needShows.clear();
    game::Messenger::Cleanup();
    UiScreen::TearDown();
  }
  void OpenMall() {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/ShoppingMall");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    view = copy->GetComponent<game::ShoppingMall>();
    ASSERT_NE(view, nullptr);
  }
  // The mall's record of a store: an hour left, `goods` as (id, purchases left), `refreshes` made.
  void StoreRecord(int store, const std::vector<std::pair<int, int>>& goods = {}, int refreshes = 0) {
    l2c_store_upd msg;
    msg.set_store_id(store);
    msg.set_remaintimes(3600);
    msg.set_refresh_cnts(refreshes);
    for (auto [id, count] : goods) {
      auto* entry = msg.add_goods();
      entry->set_good_id(id);
      entry->set_count(count);
    }
    mall->SetSpplyServerItems(std::make_shared<game::ShoppingSupplyItemServerDataList>(msg), store);
  }
  // The captions of the sub-tabs shown.
  std::vector<std::string> SubTabs() const {
    std::vector<std::string> out;
    for (auto& t : view->toggles)
      if (t && t->gameObject()->activeSelf())
        out.push_back(t->transform()->Find("Label")->GetComponent<engine::Text>()->text());
    return out;
  }

  engine::Ref<game::ShoppingMallManager> mall;
  game::ShoppingMall* view = nullptr;
};

}  // namespace varel::testing
