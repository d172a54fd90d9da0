// The paged clothes and items of a login, joined as they arrive.
#include "net/initial_inventory.h"

#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// SetUp sends both requests, so each test starts with them pending. The call counters are needed
// because an empty optional looks the same before an answer and after a failed one.
class InitialInventoryTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    RequestInitialInventory(CallBack<std::optional<std::vector<InitialCloth>>>([this](auto got) {
                              clothes = std::move(got);
                              ++clothCalls;
                            }),
                            CallBack<std::optional<std::vector<InitialItem>>>([this](auto got) {
                              items = std::move(got);
                              ++itemCalls;
                            }));
  }
  // Each count is ten times its id, so ids {5, 6} carry counts 50 and 60, and a mix-up of the two
  // fields shows in a comparison.
  static std::string ItemPage(int num, int total, std::vector<int> ids) {
    l2c_initialize_item page;
    page.set_page_num(num);
    page.set_total_page(total);
    for (int id : ids) {
      auto* item = page.add_items();
      item->set_id(id);
      item->set_count(id * 10);
    }
    return page.SerializeAsString();
  }
  void Items(const std::string& body) {
    net->Receive(LOGIC_MSG_L2C_INITIALIZE_ITEM, body);
    driver.Step();
  }
  // value() throws when no list has arrived or the answer failed, so check itemCalls first.
  std::vector<int> ItemIds() const {
    std::vector<int> ids;
    for (const auto& i : items.value()) ids.push_back(i.id);
    return ids;
  }

  std::optional<std::vector<InitialCloth>> clothes;
  std::optional<std::vector<InitialItem>> items;
  int clothCalls = 0, itemCalls = 0;
};

TEST_F(InitialInventoryTest, BothRequestsLeaveAtOnceClothesFirst) {
  const auto& sent = net->sentPackets;
  // Guards the index below: with fewer than two packets, size() - 2 would wrap around to a huge
  // unsigned number.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2].proto, LOGIC_MSG_C2L_INITIALIZE_EQUIP);
  EXPECT_EQ(sent.back().proto, LOGIC_MSG_C2L_INITIALIZE_ITEM);
  EXPECT_EQ(sent.back().bytes, "");
}

TEST_F(InitialInventoryTest, PagesJoinInArrivalOrderAndTheFirstPageGivesTheCount) {
  // Page 2 arrives first and sets the target of three pages. If the 9 on the next page were taken
  // instead, the third arrival would not complete the list.
  Items(ItemPage(2, 3, {5, 6}));
  Items(ItemPage(0, 9, {1}));  // a later page's count is not read
  EXPECT_EQ(itemCalls, 0);
  Items(ItemPage(1, 3, {2, 3}));
  ASSERT_EQ(itemCalls, 1);
  EXPECT_EQ(ItemIds(), (std::vector<int>{5, 6, 1, 2, 3}));
  EXPECT_EQ(items->front(), (InitialItem{5, 50}));
  EXPECT_EQ(clothCalls, 0) << "the two answers complete apart";

  // A single empty page with no count at all completes at once; an all-zero entry still counts.
  l2c_initialize_equip cloth;
  // No field is set on this entry, yet it must come out as a default InitialCloth ahead of 3001.
  cloth.add_equipments();
  auto* e = cloth.add_equipments();
  e->set_id(3001);
  e->set_level(4);
  e->set_exp(50);
  e->set_stars(2);
  e->set_stage(1);
  e->set_count(1);
  net->Receive(LOGIC_MSG_L2C_INITIALIZE_EQUIP, cloth.SerializeAsString());
  driver.Step();
  ASSERT_EQ(clothCalls, 1);
  EXPECT_EQ(clothes.value(), (std::vector<InitialCloth>{{}, {3001, 4, 50, 2, 1, 1}}));
}

TEST_F(InitialInventoryTest, AnErrorOrAMalformedPageFailsTheAnswerAndIsLogged) {
  // The error is reported under the id of the request, not under that of the page that would have
  // answered it.
  net->ReceiveError(LOGIC_MSG_C2L_INITIALIZE_EQUIP);
  driver.Step();
  // A failure still calls back, once, with no value, so a caller is not left waiting.
  EXPECT_EQ(clothCalls, 1);
  EXPECT_FALSE(clothes.has_value());
  EXPECT_TRUE(log.Contains("装备初始化错误"));

  Items(std::string("\x1A\x05", 2));  // an entry whose length runs past the end
  EXPECT_EQ(itemCalls, 1);
  EXPECT_FALSE(items.has_value());
  EXPECT_TRUE(log.Contains("物品初始化错误"));
}

}  // namespace
}  // namespace varel::game
