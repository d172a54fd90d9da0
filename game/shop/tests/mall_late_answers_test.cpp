// The mall's store lists while their answer is out: asked on a showing or a tab, a list awaited already is not
// asked again; entered from another screen, the mall opens with its stores' answer only while that screen is
// still shown.
#include <nlohmann/json.hpp>

#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_mall_service.h"
#include "game/shop/tests/mall_screen_support.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/view_holders.h"

namespace varel::game {
namespace {

using nlohmann::json;

class MallLateAnswersTest : public varel::testing::MallScreen {
 protected:
  void SetUp() override {
    MallScreen::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2788}, {"Text", "Now"}}, {{"Id", 2789}, {"Text", "Events"}}}}});
    StoreGroupDB::Create();
    StoreGroupDB::gi()->Init(json{{"StoreGroup", {{{"Id", 1}, {"StoreId", "1"}}, {{"Id", 5}, {"StoreId", "11"}}}}});
    StoreDB::Create();
    StoreDB::gi()->Init(json{{"Store", {{{"Id", 1}}, {{"Id", 11}}}}});
    StoreActivityDisplayDB::Create();
    StoreActivityDisplayDB::gi()->Init(json{{"StoreActivityDisplay", json::array()}});
    MakeManagers();
    MainThreadDispatcher::Create(true);
    net = NetworkManager::Create(true);
    ShoppingMallService::Create();
  }
  // How often the store list of exactly `ids` was sent.
  int Asks(const std::vector<int>& ids) const {
    int n = 0;
    for (const auto& sent : net->sentPackets) {
      c2l_store_init asked;
      if (sent.proto != LOGIC_MSG_C2L_STORE_INIT || !asked.ParseFromString(sent.bytes)) continue;
      n += std::vector<int>(asked.store_ids().begin(), asked.store_ids().end()) == ids;
    }
    return n;
  }
  void Answer(const std::vector<int>& ids) {
    l2c_store_init reply;
    for (int id : ids) {
      auto* info = reply.add_infos();
      info->set_store_id(id);
      info->set_remaintimes(3600);
    }
    net->Receive(LOGIC_MSG_L2C_STORE_INIT, reply.SerializeAsString());
    driver.Step();
  }
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

  engine::Ref<NetworkManager> net;
};

// Shown again, or its supply tab tapped again after another, while the same list is awaited: nothing more is
// sent, and the one answer reaches the showing and the tab of now. Once the answer is in, another store list
// is asked as ever.
TEST_F(MallLateAnswersTest, AStoreListAwaitedIsAskedOnceAndItsAnswerReachesTheLatestShowing) {
  OpenMall();
  ASSERT_EQ(Asks({11}), 1) << "the activity stores, asked on the showing";
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  EXPECT_EQ(Asks({11}), 1) << "shown again while they are awaited";

  view->EnterSupply();
  view->EnterRecommendFirst();
  view->EnterSupply();
  EXPECT_EQ(Asks({1}), 1) << "the supply tab again while its list is awaited";
  ASSERT_FALSE(On(view->supplyPage));
  Answer({1});
  EXPECT_TRUE(mall->HasServerRecord(1));
  EXPECT_TRUE(On(view->supplyPage)) << "the tab of now has its goods";
  Answer({11});
  EXPECT_TRUE(mall->HasServerRecord(11));

  // Answered, the next read of a list goes out again.
  mall->ClearData();
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  EXPECT_EQ(Asks({11}), 2);
}

// The mall entered from the activity map once the supply stores' answer is in: it opens, closing the map, only
// while the map is still shown; left meanwhile (closed, or closed and shown again) nothing opens and the map is
// as the player left it. The claim holds while the answer is out and is let go either way; an activity store
// with no activity shop to show lets it go too.
TEST_F(MallLateAnswersTest, TheMallEnteredFromAScreenOpensOnlyWhileThatScreenIsShown) {
  UseGameResources();
  varel::testing::MakeViewHolders();
  engine::GameObject* map = engine::GameObject::Create("ActivityMapView");
  map->AddComponent<View>();
  map->transform()->SetParent(ViewMgr::vMidHolder.get(), false);
  auto showMap = [map] { ASSERT_NE(ViewMgr::ShowView(map->transform(), {}), nullptr); };
  auto mallShown = [] {
    engine::GameObject* go = ViewMgr::GetView(ViewMap::ShoppingMall);
    return go && go->activeInHierarchy();
  };
  enum class Fate { Stays, Closed, ClosedAndShownAgain };
  for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain}) {
    SCOPED_TRACE("fate " + std::to_string(static_cast<int>(fate)));
    engine::LogCapture log;
    mall->ClearData();
    StoreRecord(11);  // the mall's own showing asks nothing: one answer awaited, the entrance's
    mall->advanceView.clear();
    showMap();
    mall->EnterShopping(1, "ActivityMapView", 0);
    ASSERT_EQ(Asks({1}), static_cast<int>(fate) + 1);
    EXPECT_TRUE(ViewMgr::OpeningUnderWay()) << "no other screen opens under the one on its way";
    EXPECT_TRUE(map->activeSelf()) << "the map stays until the mall comes";
    if (fate != Fate::Stays) ViewMgr::CloseView(map->transform());
    if (fate == Fate::ClosedAndShownAgain) showMap();
    Answer({1});
    const bool left = fate != Fate::Stays;
    EXPECT_EQ(mallShown(), !left);
    EXPECT_EQ(map->activeSelf(), fate == Fate::ClosedAndShownAgain);
    EXPECT_EQ(mall->advanceView, left ? "" : "ActivityMapView");
    EXPECT_EQ(log.Contains("the screen that asked for it was left"), left);
    EXPECT_FALSE(ViewMgr::OpeningUnderWay()) << "no claim outlives the answer";
    ViewMgr::CloseView(ViewMap::ShoppingMall);
  }

  mall->ClearData();
  showMap();
  mall->EnterActivityShop(11, "ActivityMapView");
  EXPECT_TRUE(ViewMgr::OpeningUnderWay());
  Answer({11});
  EXPECT_FALSE(mallShown()) << "no activity shop is open";
  EXPECT_TRUE(map->activeSelf());
  EXPECT_FALSE(ViewMgr::OpeningUnderWay());
}

}  // namespace
}  // namespace varel::game
