// A suit claimed from the collection book's detail panel against the stand-in logic server: the server marks
// the node, its push clears the red dots, and a second claim finds nothing left.
#include <nlohmann/json.hpp>

#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/collection/collection_service.h"
#include "game/collection/collection_view.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/standin_session.h"
#include "tests/support/ui_root.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Joins the real login, the service and the book's view in one run. SetUp keeps a strict order:
// tables before the service that reads them, the service before the login that triggers its load,
// and the UI last.
class CollectionStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    EquipSuitDB::Create();
    EquipSuitDB::gi()->Init(json{{"EquipSuit", {{{"Id", 1}, {"Type", 1}}}}});
    EquipSuitRewardDB::Create();
    // The account below names nodes by Sort, not by Id: its node 2 is row 12, and the test looks
    // it up as Rewards.Find(2).
    EquipSuitRewardDB::gi()->Init(json{{"EquipSuitReward", {{{"Id", 11}, {"SuitId", 1}, {"Sort", 1}, {"Type", 2}, {"Attr", "1_2_3"}},
                                                            {{"Id", 12}, {"SuitId", 1}, {"Sort", 2}, {"Type", 2}, {"Attr", "1_1_40"}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 501}, {"SuitId", 1}, {"RoleId", 1}}, {{"Id", 502}, {"SuitId", 1}, {"RoleId", 1}}}}});
    CollectionService::Create();
    service = CollectionService::gi();
    // Nodes 1 and 2 are active but 1 is already taken, so exactly node 2 is left to claim. That is
    // why the red dot is up when the test starts.
    ASSERT_TRUE(AddAccount("cal", R"({"suits": [{"suitId": 1, "nodes": [1], "actives": [1, 2]}]})"));
    // Registered before the login, because LogIn below waits until this count is 1 and a late
    // listener would miss the event.
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++loaded; }));
    // The replacement starts nothing but the collection load, with service already set by the line
    // above.
    joins.Replace(NetJoins::Get().startAccountServices,
                  [this](const void*, CallBack<>) { service->InitializeData(); });
    ASSERT_TRUE(LogIn("cal", [&] { return loaded == 1; }));
    // The book's templates, once the login has read the stand-in's settings.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ExtendManager::Create();
    Facade::Create();
    Facade::gi()->InitController();
    auto* root = varel::testing::MakeUiRoot();
    auto* setter = root->AddComponent<HolderSetter>();
    // The root is activated after these fields are filled, so code that runs on activation finds
    // its layers.
    setter->uiRoot = root->transform();
    setter->vMidHolder = varel::testing::AddLayer(root, "Mid");
    setter->vTopHolder = varel::testing::AddLayer(root, "Top");
    setter->infoHolder = varel::testing::AddLayer(root, "Info");
    root->SetActive(true);
  }

  std::shared_ptr<CollectionService> service;
  int loaded = 0;
};

TEST_F(CollectionStandInTest, ASuitClaimedFromItsDetailClearsItsDots) {
  // Find gives a pointer that is null when the suit has no entry, so both the pointer and the
  // value are checked.
  const bool* dot = service->RedDot.Find(1);
  ASSERT_TRUE(dot && *dot);
  auto* book = ViewMgr::ShowView<ui::CollectionView>();
  ASSERT_NE(book, nullptr);
  book->OnSwithToSingleSuitBtnClick();
  // The assertion also guards the swapGroupSS[0] used below: the tables hold one suit, so index 0
  // is suit 1.
  ASSERT_EQ(book->swapGroupSS.size(), 1u);
  EXPECT_TRUE(book->SwitchToSingleSuitBtnRedDot->activeSelf());
  book->ShowSuitDetailPanel(book->swapGroupSS[0]);
  ASSERT_TRUE(book->suitDetailPanelOBJECTS.ShowRedDot);
  int refreshed = 0;
  Messenger::AddEventListener("COLLECTION_GET_REWARD_SUCCESS", CallBack<>([&] { ++refreshed; }));
  book->OnDetailPanelSingleSuitRewardBtnClick();
  EXPECT_TRUE(book->RewardPanel->gameObject()->activeSelf());
  // The reply comes from the server in its own time, so the box's flag is awaited. The reward
  // panel above needed no wait.
  ASSERT_TRUE(Pump([&] { return !book->suitDetailPanelOBJECTS.ShowRedDot; }));
  EXPECT_FALSE(*service->RedDot.Find(1));
  EXPECT_TRUE((*(*service->My_SingleSuits.Find(1))->Rewards.Find(2))->Received);
  EXPECT_FALSE(book->SwitchToSingleSuitBtnRedDot->activeSelf()) << "the tab dots follow the claim";
  EXPECT_FALSE(book->SingleSuitPanelScrollRoleRedDots[0]->activeSelf());
  // The server's own record went from [1] to [1, 2]. Both sides are parsed, so spacing in the
  // stored text does not matter.
  EXPECT_EQ(json::parse(standIn->accounts.Find("cal")->player)["suits"][0]["nodes"], json::parse("[1, 2]"));

  // Nothing left: the box stays plain and no claim goes out.
  standIn->logic.ClearReceived();
  book->OnDetailPanelSingleSuitRewardBtnClick();
  // Success here means the full 300 ms pass without a request. The list was cleared first, or the
  // earlier claim would be found.
  EXPECT_FALSE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_SUIT_REWARD, 1, std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace varel::game
