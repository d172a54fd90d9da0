// The collection book from its template: the suit carousel and the parts of met characters, the single-role
// list with claimable suits first and its swipes, the standalone position filter, the reward panel's order
// and rows, and a claim from the detail panel.
#include "game/collection/collection_joins.h"
#include "game/collection/collection_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/collection/collection_service.h"
#include "game/items/inventory_service.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/panel_controller.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

// Builds one reward node of the model directly. The description repeats the sort number, as in
// "node 3", so a test can read the order of the shown pieces from their texts.
std::shared_ptr<g::CollectionReward> Node(int sort, int type, int target, bool active, bool received, std::string attr = "") {
  auto node = std::make_shared<g::CollectionReward>();
  node->SortID = sort;
  node->Type = type;
  node->Target = target;
  node->Actived = active;
  node->Received = received;
  node->AttrReward = std::move(attr);
  node->DesTextString = "node " + std::to_string(sort);
  return node;
}

// Fills the service's model by hand instead of loading it, so dots and node states are exactly
// what is written here and must be kept in step by hand. The book opens at the end of SetUp, after
// the data it shows is in place.
class CollectionViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The base set-up has already made a text table, since gi() is used before Create here. It is
    // reset and replaced, so the texts come from these rows.
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 243}, {"Text", "owned"}}, {{"Id", 247}, {"Text", "part owned"}},
                                         {{"Id", 248}, {"Text", "none"}}, {{"Id", 30}, {"Text", "Attack"}}}}});
    g::EquipSuitDB::Create();
    g::EquipSuitDB::gi()->Init(json{{"EquipSuit", {{{"Id", 10}, {"Type", 2}}, {{"Id", 21}, {"Type", 1}},
                                                   {{"Id", 22}, {"Type", 1}}, {{"Id", 23}, {"Type", 1}}}}});
    g::ItemEquipDB::Create();
    // 501 and 503 share position 3 while 502 has position 1, which is what the position filter's
    // test tells apart.
    g::ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 501}, {"Position", 3}}, {{"Id", 502}, {"Position", 1}},
                                                   {{"Id", 503}, {"Position", 3}}}}});
    g::AttributeDB::Create();
    // Attribute 4 takes its name from text 30, so the reward 1_4_20 reads "Attack+20".
    g::AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 4}, {"Name", 30}}}}});
    net = g::NetworkManager::Create(true);
    g::MainThreadDispatcher::Create(true);
    g::CollectionService::Create();
    service = g::CollectionService::gi();
    // Multi-role suit 10 with parts of roles 2 (not met), 1 and 3.
    auto multi = std::make_shared<g::MultiSuit>();
    multi->SuitID = 10;
    multi->Name = "Gala";
    // The part of role 2, who is not met, goes in first, so a view that simply picked the first
    // part would choose the wrong one.
    for (int role : {2, 1, 3}) {
      auto part = std::make_shared<g::SingleOfMultiSuit>();
      part->RoleID = role;
      part->Name = "Gala " + std::to_string(role);
      // Each role gets two neighbouring ids: role 1 has 501 and 502, role 2 has 503 and 504, role
      // 3 has 505 and 506.
      part->Equips = {500 + 2 * role - 1, 500 + 2 * role};
      multi->RoleEquips[role] = part;
    }
    // The three nodes cover the three states: 1 is reached and unclaimed, 2 is reached and
    // received, 3 is still open.
    multi->Rewards[1] = Node(1, 1, 1, true, false);
    multi->Rewards[2] = Node(2, 2, 6, true, true, "1_4_20|0_4_5|2_4|3_4_7_9|x_4_1");
    multi->Rewards[3] = Node(3, 2, 6, false, false);
    service->My_MultiSuits[10] = multi;
    // Single-role suits of role 1: 21 plain, 22 and 23 claimable.
    for (int id : {21, 22, 23}) {
      auto suit = std::make_shared<g::SingleSuit>();
      suit->SuitID = id;
      suit->BelongingRoleID = 1;
      // Suit 21 gets clothes of which none is owned, while 22 and 23 share the owned 501. That
      // makes 21 the one shown as "none" and faded.
      suit->EquipIDs = id == 21 ? std::vector<int>{503, 504} : std::vector<int>{501, 502};
      suit->Rewards[1] = Node(1, 2, 2, id != 21, false);
      service->My_SingleSuits[id] = suit;
      // Nothing derives the dot from the node here, so it is set by the same condition as the
      // node's active flag above.
      service->RedDot[id] = id != 21;
    }
    service->RedDot[10] = true;
    service->StandaloneEquips[1] = {501, 502, 503};
    // Owned: 501 (role 1's part and the claimable suits) and 505 (role 3's part).
    g::InventoryService::EquipItemInventory.Clear();
    for (int id : {501, 505})
      g::InventoryService::EquipItemInventory[id] = std::make_shared<g::EquipItem>(id, 1, 0, 1, 0, 1);
    OpenView();
    view = g::ViewMgr::ShowView<gu::CollectionView>();
  }
  void TearDown() override {
    // The inventory is static and outlives the fixture, so it is emptied here or the owned clothes
    // would carry over into the next test.
    g::InventoryService::EquipItemInventory.Clear();
    PopupTest::TearDown();
  }
  // Skips inactive children, because buttons that a list does not need stay under it hidden and
  // would otherwise be counted as shown. The names are the suit or clothes ids.
  static std::vector<std::string> Names(engine::Transform* parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject()->activeSelf()) out.push_back(parent->GetChild(i)->gameObject()->name());
    return out;
  }

  engine::Ref<g::NetworkManager> net;
  std::shared_ptr<g::CollectionService> service;
  gu::CollectionView* view = nullptr;
  // As a member it is in place when the fixture is constructed, before SetUp opens the book. Role
  // 2 is the one character not met.
  ReplaceJoin<decltype(g::CollectionJoins::roleIsMeet)> met{g::CollectionJoins::Get().roleIsMeet,
                                                                [](int role) { return role != 2; }};
};

TEST_F(CollectionViewTest, MultiSuitsAndTheirMetParts) {
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->MultiSuitPanel->gameObject()->activeSelf());
  EXPECT_TRUE(view->SwitchToMultiSuitBtn->highlighted);
  EXPECT_TRUE(view->SwitchToMultiSuitBtnRedDot->activeSelf());
  ASSERT_EQ(Names(view->MultiSuitScrollContent.get()), std::vector<std::string>{"10"});
  auto* suit = view->MultiSuitScrollContent->GetChild(0)->gameObject()->GetComponent<gu::MultiSuitBtn>();
  // The three parts hold six clothes in all, and 501 and 505 are owned.
  EXPECT_EQ(suit->ProgressText->text(), "2/6");
  EXPECT_TRUE(suit->ShowRedDot);

  // Bringing a suit into focus fills the list of its parts; the detail panel takes the click
  // further down.
  view->OnMultiSuitScrollFocusChange(10);
  ASSERT_EQ(view->SingleOfMultiSuitScrollContent->childCount(), 3);
  // Parts are listed in the model's order 2, 1, 3, so index 0 is role 2, which still gets a button
  // but cannot be clicked.
  auto* locked = view->SingleOfMultiSuitScrollContent->GetChild(0)->gameObject()->GetComponent<gu::SingleOfMultiSuitBtn>();
  EXPECT_FALSE(locked->canClick) << "role 2 not met";
  EXPECT_EQ(locked->CollectText->text(), "none");

  view->OnMultiSuitBtnClick(10);
  EXPECT_TRUE(view->SuitDetailPanel->gameObject()->activeSelf());
  EXPECT_EQ(view->currentMultiSuitRoleID, 1) << "the first part of a met character";
  // The count covers the shown role's part alone: 501 of 501 and 502, not the 2/6 of the whole
  // suit.
  EXPECT_EQ(view->suitDetailPanelOBJECTS.ProgressText->text(), "1/2");
  view->Swaped(false);
  EXPECT_EQ(view->currentMultiSuitRoleID, 3) << "swiping skips the part of role 2";
  view->Swaped(false);
  EXPECT_EQ(view->currentMultiSuitRoleID, 1) << "past the last: the first";
  view->HideSuitDetailPanel();
  EXPECT_TRUE(view->Outter->gameObject()->activeSelf());
}

TEST_F(CollectionViewTest, SingleSuitsClaimableFirstAndSwipesWrap) {
  ASSERT_NE(view, nullptr);
  view->OnSwithToSingleSuitBtnClick();
  EXPECT_EQ(Names(view->SingleSuitScrollContent.get()), (std::vector<std::string>{"23", "22", "21"}))
      << "claimable suits first, the later on top";
  // The role arrays are indexed by role id minus one: index 1 is role 2, and index 0 below is role
  // 1.
  EXPECT_FALSE(view->SingleSuitPanelScrollRoles[1]->activeSelf()) << "role 2 has no tab";
  EXPECT_TRUE(view->SingleSuitPanelScrollRoleRedDots[0]->activeSelf());
  auto* plain = view->SingleSuitScrollContent->GetChild(2)->gameObject()->GetComponent<gu::SingleSuitBtn>();
  EXPECT_EQ(plain->CollectText->text(), "none");
  EXPECT_FLOAT_EQ(plain->group->alpha(), 0.3f);

  view->ShowSuitDetailPanel(service->My_SingleSuits[23]);
  // Swaped(true) steps backwards and Swaped(false) forwards through the listed order 23, 22, 21.
  // Back from 23 therefore wraps to 21, and forward from 21 wraps to 23.
  view->Swaped(true);
  EXPECT_EQ(view->currentSingleSuitID, 21) << "right of the first: the last";
  view->Swaped(false);
  EXPECT_EQ(view->currentSingleSuitID, 23);
  // The swipes rebuilt this list, so a frame passes before its children are counted.
  driver.Step();
  ASSERT_EQ(view->suitDetailPanelOBJECTS.SuitSingleItemScrollContent->childCount(), 4) << "two clothes and their dots";
  EXPECT_FALSE(view->suitDetailPanelOBJECTS.SuitSingleItemScrollContent->GetChild(3)->gameObject()->activeSelf())
      << "the trailing dot is hidden";

  // A claim: the request goes out, the reward panel opens, the box turns plain before any answer.
  view->OnDetailPanelSingleSuitRewardBtnClick();
  EXPECT_TRUE(view->RewardPanel->gameObject()->activeSelf());
  EXPECT_FALSE(view->suitDetailPanelOBJECTS.look.glow->activeSelf());
  // An empty reply is still a success; the box's flag is checked after it, whereas the glow went
  // out at the click.
  l2c_suit_reward reply;
  net->Receive(LOGIC_MSG_L2C_SUIT_REWARD, reply.SerializeAsString());
  driver.Step();
  EXPECT_FALSE(view->suitDetailPanelOBJECTS.ShowRedDot);
}

// The book is kept between openings: a claim answered after it was closed and opened again on another claimable
// suit's details leaves that suit's box claimable (the records and the reward are the service's as ever).
TEST_F(CollectionViewTest, AClaimAnsweredAfterTheBookWasOpenedAgainLeavesTheShownSuitClaimable) {
  ASSERT_NE(view, nullptr);
  view->ShowSuitDetailPanel(service->My_SingleSuits[23]);
  // Gathers the suit ids of the claims sent so far, in order. The packet's id is compared before
  // the parse, so bytes of other messages are not read as a claim.
  auto claimed = [&] {
    std::vector<int> suits;
    for (const auto& p : net->sentPackets)
      if (c2l_suit_reward m; p.proto == LOGIC_MSG_C2L_SUIT_REWARD && m.ParseFromString(p.bytes)) suits.push_back(m.suit_id());
    return suits;
  };
  view->OnDetailPanelSingleSuitRewardBtnClick();
  ASSERT_EQ(claimed(), std::vector<int>{23});
  g::ViewMgr::CloseView<gu::CollectionView>();
  driver.Step();
  // The same object comes back, so whatever it remembered about suit 23's claim could still act on
  // the new opening.
  ASSERT_EQ(g::ViewMgr::ShowView<gu::CollectionView>(), view) << "the same, kept screen";
  view->ShowSuitDetailPanel(service->My_SingleSuits[22]);
  ASSERT_TRUE(view->suitDetailPanelOBJECTS.ShowRedDot);

  l2c_suit_reward reply;
  // This reply names no suit, so the view has to tell by itself that the answer belongs to the
  // earlier opening.
  net->Receive(LOGIC_MSG_L2C_SUIT_REWARD, reply.SerializeAsString());
  driver.Step();
  EXPECT_FALSE(service->RedDot[23]) << "suit 23's claim is the account's";
  EXPECT_TRUE(view->suitDetailPanelOBJECTS.ShowRedDot) << "suit 22's box is not taken by 23's answer";
  view->OnDetailPanelSingleSuitRewardBtnClick();
  // The flag alone could be right while the button did nothing. The second request, for suit 22,
  // shows that the box can really be claimed.
  EXPECT_EQ(claimed(), (std::vector<int>{23, 22}));
}

TEST_F(CollectionViewTest, StandaloneClothesFilterByPosition) {
  ASSERT_NE(view, nullptr);
  view->OnSwithToSingleItemBtnClick();
  EXPECT_EQ(Names(view->SingleItemScrollContent.get()), (std::vector<std::string>{"501", "502", "503"}));
  // The argument is the clothes' position: 3 keeps 501 and 503 and drops 502. The value 0 used
  // further down means no filter.
  view->onSinglePartSelect(3);
  EXPECT_EQ(Names(view->SingleItemScrollContent.get()), (std::vector<std::string>{"501", "503"}))
      << "reused buttons it does not need are hidden";
  view->onSinglePartSelect(0);
  EXPECT_EQ(Names(view->SingleItemScrollContent.get()).size(), 3u);
}

TEST_F(CollectionViewTest, RewardPanelListsOpenNodesFirstWithTheirRows) {
  ASSERT_NE(view, nullptr);
  view->showRewardDetailPanel(10);
  auto* list = view->RewardScrollContent.get();
  ASSERT_EQ(list->childCount(), 3);
  std::vector<std::string> order;
  for (int i = 0; i < list->childCount(); ++i)
    order.push_back(list->GetChild(i)->gameObject()->GetComponent<gu::CollectionRewardPiece>()->DesText->text());
  EXPECT_EQ(order, (std::vector<std::string>{"node 3", "node 1", "node 2"})) << "the open node first, then the completed ones in model order";
  auto* part = list->GetChild(1)->gameObject()->GetComponent<gu::CollectionRewardPiece>();
  EXPECT_EQ(part->ProgressText->text(), "(1/2)") << "a type-1 node counts the part of its target role";
  // The node counts as complete at 1/2, so completion follows the node's active flag and not the
  // progress shown beside it.
  EXPECT_TRUE(part->targetCompleted);
  auto* done = list->GetChild(2)->gameObject()->GetComponent<gu::CollectionRewardPiece>();
  // A type-2 node counts the whole suit: 501 and 505 are owned, against a target of 6.
  EXPECT_EQ(done->ProgressText->text(), "(2/6)");
  // 0_4_5 is dropped for its leading 0, 2_4 for having two fields, and x_4_1 because x is no
  // number. A fourth field, as in 3_4_7_9, is ignored.
  ASSERT_EQ(done->PieceLoadTarget->childCount(), 2) << "1_4_20 and the first three fields of 3_4_7_9";
  auto* attr = done->PieceLoadTarget->GetChild(0)->gameObject()->GetComponent<gu::CollectionAttrRewardItem>();
  EXPECT_EQ(attr->Des->text(), "Attack+20");

  EXPECT_EQ(gu::CollectionRewardPiece::ReadAttrs("1_4_20|0_4_5|2_4|3_4_7_9|x_4_1").size(), 2u);
  view->showRewardDetailPanel(10);
  // The old pieces are counted out after a frame; without replacement the list would hold six.
  driver.Step();
  EXPECT_EQ(list->childCount(), 3) << "opening again replaces the pieces";
}

}  // namespace
}  // namespace varel::testing
