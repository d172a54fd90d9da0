// The tower's small shop from its template: one tab per store, the selected store's goods alone, hidden
// sold-out goods, and the tower store and goods pushes.
#include "game/shop/simple_shop_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_supply_item.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Stores = SimpleShopViewModel::Stores;

// Fills the text, store and goods tables the view looks up, then lets a test open the real prefab
// with records built by Store and read back what is on screen through Tabs and Shown. Open must
// come first, since both readers go through view.
class SimpleShopTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    TextDB::Create();
    // Texts 700 and 701 are the ones the store rows below name, so store 70 is titled "Tower A"
    // and store 71 "Tower B".
    TextDB::gi()->Init(
        json{{"Text", {{{"Id", 700}, {"Text", "Tower A"}}, {{"Id", 701}, {"Text", "Tower B"}}}}});
    StoreDB::Create();
    StoreDB::gi()->Init(json{{"Store", {{{"Id", 70}, {"Name", 700}}, {{"Id", 71}, {"Name", 701}}}}});
    StoreGoodsDB::Create();
    json rows = json::array();
    // The store follows from the goods id by integer division: 7001 / 100 is 70 and 7101 / 100 is
    // 71. PurchaseTimes gives the 5 after the slash in the limit text. 7003 alone has UnSupply 1,
    // which hides it once its count is 0.
    for (int id : {7001, 7002, 7003, 7101})
      rows.push_back({{"Id", id},
                      {"StoreId", id / 100},
                      {"GoodsType", 3},
                      {"GoodsNum", 10},
                      {"CostType", 4},
                      {"CostNum", 5},
                      {"PurchaseTimes", 5},
                      {"UnSupply", id == 7003 ? 1 : 0}});
    StoreGoodsDB::gi()->Init(json{{"StoreGoods", rows}});
    ShoppingMallManager::Create(true);
  }
  void TearDown() override {
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  // Each pair is a goods id and the count left, so {7001, 2} shows as "7001 2/5".
  static std::shared_ptr<l2c_store_upd> Store(int id, std::vector<std::pair<int, int>> goods) {
    auto store = std::make_shared<l2c_store_upd>();
    store->set_store_id(id);
    for (auto [goodsId, count] : goods) {
      auto* entry = store->add_goods();
      entry->set_good_id(goodsId);
      entry->set_count(count);
    }
    return store;
  }
  // Must return void, because ASSERT_NE leaves the function with a plain return.
  void Open(Stores stores) {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/SimpleShopView");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    view = copy->GetComponent<SimpleShopView>();
    ASSERT_NE(view, nullptr);
    auto model = VModel::New<SimpleShopViewModel>();
    model->StoreInfos = std::move(stores);
    view->SetData(std::any(model));
  }
  std::vector<engine::Toggle*> Tabs() const {
    std::vector<engine::Toggle*> out;
    // Goes by child order, so the index of a tab matches its place on screen. Inactive children
    // are left out and don't shift the count.
    for (int i = 0; i < view->tglParent->transform()->childCount(); ++i) {
      auto* child = view->tglParent->transform()->GetChild(i)->gameObject();
      if (child->activeSelf()) out.push_back(child->GetComponent<engine::Toggle>());
    }
    return out;
  }
  // The goods ids of the shown cells, with their limit text.
  std::vector<std::string> Shown() const {
    // Skips empty and inactive cells, so a cell left over from a longer list doesn't count as
    // shown.
    std::vector<std::string> out;
    for (auto& cell : view->goodsItems)
      if (cell && cell->gameObject()->activeSelf())
        out.push_back(std::to_string(cell->Data()->id) + " " + cell->limitNum->text());
    return out;
  }

  // Null until Open has run; it points at a component of the instantiated copy, which the fixture
  // doesn't delete itself.
  SimpleShopView* view = nullptr;
};

TEST_F(SimpleShopTest, OneTabPerStoreAndTheSelectedStoresGoodsAlone) {
  Open({{70, Store(70, {{7001, 2}, {7002, 5}, {7003, 0}})}, {71, Store(71, {{7101, 1}})}});
  auto tabs = Tabs();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[1]->transform()->Find("Label")->GetComponent<engine::Text>()->text(), "Tower B");
  EXPECT_FALSE(tabs[0]->transform()->Find("split")->gameObject()->activeSelf());
  EXPECT_TRUE(tabs[1]->transform()->Find("split")->gameObject()->activeSelf());
  // Nothing has been clicked yet: opening alone selects the first store.
  EXPECT_TRUE(tabs[0]->isOn());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"7001 2/5", "7002 5/5"}))
      << "sold out and hidden when sold out";

  // Setting the toggle stands in for a click and has to change both the model's store and the
  // cells.
  tabs[1]->isOn(true);
  EXPECT_EQ(view->Model()->CurStoreId, 71);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"7101 1/5"}));
  tabs[0]->isOn(true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"7001 2/5", "7002 5/5"}));
  // The list holds all three goods of store 70, while two are shown: 7003 is hidden, not removed.
  EXPECT_EQ(view->goodslist.size(), 3u);
}

TEST_F(SimpleShopTest, PushesReachOnlyWhatTheViewShows) {
  auto opened = Store(70, {{7001, 2}, {7002, 5}});
  Open({{70, opened}});
  // Right store, unknown goods: 7999 isn't among the goods of store 70, so neither shown cell may
  // change.
  l2c_store_goods_upd other;
  other.set_store_id(70);
  other.mutable_goods()->set_good_id(7999);
  other.mutable_goods()->set_count(0);
  Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE",
                           static_cast<const l2c_store_goods_upd*>(&other));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"7001 2/5", "7002 5/5"}));
  // The copy keeps store id 70, so the goods id and the count are all that differ. 7002 goes from
  // 5 to 4 and 7001 stays at 2.
  l2c_store_goods_upd bought = other;
  bought.mutable_goods()->set_good_id(7002);
  bought.mutable_goods()->set_count(4);
  Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE",
                           static_cast<const l2c_store_goods_upd*>(&bought));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"7001 2/5", "7002 4/5"}));
  // Writes into the record that was handed to Open. If the model shared it, the count read next
  // would be 0 instead of 2.
  opened->mutable_goods(0)->set_count(0);
  EXPECT_EQ(view->Model()->StoreInfos.at(70)->goods(0).count(), 2) << "the view keeps its own copy";

  // Holds none of the stores on view, so the single tab must stay.
  Stores unrelated{{71, Store(71, {{7101, 1}})}};
  Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_UPDATE", &unrelated);
  EXPECT_EQ(Tabs().size(), 1u);
  // This one includes store 70, so the view takes the whole set and gains a tab for 71.
  Stores both{{70, Store(70, {{7001, 1}})}, {71, Store(71, {{7101, 1}})}};
  Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_UPDATE", &both);
  EXPECT_EQ(Tabs().size(), 2u);
  EXPECT_TRUE(Tabs()[0]->isOn());
  // Comparing shared pointers compares addresses, so this proves the record is shared, not merely
  // equal.
  EXPECT_EQ(view->Model()->StoreInfos.at(70), both.at(70)) << "now the service's records";

  view->CloseCompleted();
  for (auto* tab : Tabs()) EXPECT_FALSE(tab->isOn());
}

TEST_F(SimpleShopTest, NoStoresNoTabsNoGoods) {
  // With an empty map there is no first store to select, and opening must still work.
  Open({});
  EXPECT_TRUE(Tabs().empty());
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace varel::game
