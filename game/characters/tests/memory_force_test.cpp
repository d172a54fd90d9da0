// Memory cards: levels from EXP, the cards each role's slots can take, role totals and their texts, and the
// server exchanges.
#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/characters/memory_force_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Server messages are put into net by hand, and their effect is read from service after a driver
// step. The listeners count events instead of setting flags, so an event sent twice is noticed as
// well as one that is missing.
class MemoryForceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MemoryPowerDB::Create();
    // Attr1 and Attr2 belong to options 1 and 2 of a card, as pairs of attribute id and base
    // value: 3_40 is 40 of attribute 3. Cards 11 and 13 share role 3, so one can sit in a slot
    // while the other stays free.
    MemoryPowerDB::gi()->Init(json{{"MemoryPower",
                                    {{{"Id", 11}, {"RoleId", 3}, {"MaxLevel", 3}, {"CostRatio", 1.5}, {"Attr1", "3_40|7_200"}},
                                     {{"Id", 12}, {"RoleId", 1}, {"MaxLevel", 1}, {"CostRatio", 1}},
                                     {{"Id", 13}, {"RoleId", 3}, {"MaxLevel", 3}, {"CostRatio", 1.5}, {"Attr2", "3_40"}},
                                     {{"Id", 14}, {"RoleId", 11}, {"MaxLevel", 3}, {"CostRatio", 1}}}}});
    MemoryPowerLeverInfoDB::Create();
    // Exp is the cost of leaving a level, before the card's CostRatio; Attr holds the factor for
    // each attribute's base value at that level.
    MemoryPowerLeverInfoDB::gi()->Init(json{{"MemoryPowerLeverInfo",
                                             {{{"Id", 1}, {"Exp", 100}, {"Attr", "3_1.5|7_2"}},
                                              {{"Id", 2}, {"Exp", 200}, {"Attr", "3_2|7_3"}}}}});
    MemoryPowerPositionDB::Create();
    // Slot 303 has a bonus far above the others, so it would stand out in a total if a locked slot
    // were counted.
    MemoryPowerPositionDB::gi()->Init(json{{"MemoryPowerPosition",
                                            {{{"Id", 301}, {"RoleId", 3}, {"Position", 1}, {"ExtraAttr", "2_50"}},
                                             {{"Id", 302}, {"RoleId", 3}, {"Position", 2}, {"ExtraAttr", "2_25"}},
                                             {{"Id", 303}, {"RoleId", 3}, {"Position", 3}, {"ExtraAttr", "2_1000"}},
                                             {{"Id", 309}, {"RoleId", 12}, {"Position", 1}},
                                             {{"Id", 101}, {"RoleId", 1}, {"Position", 1}}}}});
    AttributeDB::Create();
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 3}, {"Name", 903}}, {{"Id", 7}, {"Name", 907}, {"IsPercent", 1}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 903}, {"Text", "防御"}}, {{"Id", 907}, {"Text", "暴击"}}}}});
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    MemoryForceService::Create();
    service = MemoryForceService::gi();
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
    Messenger::AddEventListener(Notif::MEMORYFORCE_SLOT_UPDATE, CallBack<>([this] { ++slotUpdates; }));
  }

  // InitMemoryForce has to come before the reply. Each message received in these tests is followed
  // by a step before its results are read.
  void Login(const l2c_memory_power_rep& rep) {
    service->InitMemoryForce();
    net->Receive(LOGIC_MSG_L2C_MEMORY_POWER_REP, rep.SerializeAsString());
    driver.Step();
  }
  static void Card(google::protobuf::RepeatedPtrField<MsgMemoryPowerCG>* list, int id, int exp) {
    auto* c = list->Add();
    c->set_cgid(id);
    c->set_sum_exp(exp);
  }
  // The defaults describe an empty slot: card 0 and option 0.
  static void Slot(google::protobuf::RepeatedPtrField<MsgMemoryPowerPosition>* list, int id, bool unlock, int card = 0,
                   int option = 0) {
    auto* p = list->Add();
    p->set_position_id(id);
    p->set_unlock(unlock);
    p->set_cgid(card);
    p->set_power_type(option);
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<MemoryForceService> service;
  int finished = 0;
  int slotUpdates = 0;
};

TEST_F(MemoryForceTest, LevelFromTotalExp) {
  // Costs 150 and 300 (1.5 x 100, 1.5 x 200), cap 3.
  struct Case {
    int card, exp, level;
  } cases[] = {{11, 0, 1}, {11, 149, 1}, {11, 150, 2}, {11, 449, 2}, {11, 450, 3}, {11, 100000, 3},
               {12, 5000, 1}, {99, 10, 1}};
  // Card 11 needs 150 for level 2 and 150 + 300 = 450 for level 3, so 149 and 449 fall just short.
  // Experience beyond the cap is ignored, and card 99, which has no row, reads level 1.
  for (const auto& c : cases) EXPECT_EQ(service->calculateMFLvl(c.card, c.exp), c.level) << c.card << " " << c.exp;
}

TEST_F(MemoryForceTest, LoginFillsSlotsAndCardsAndReports) {
  l2c_memory_power_rep rep;
  Card(rep.mutable_cg_infos(), 11, 150);
  Card(rep.mutable_cg_infos(), 13, 0);
  Card(rep.mutable_cg_infos(), 12, 0);
  Slot(rep.mutable_pos_infos(), 301, true, 13, 2);
  Slot(rep.mutable_pos_infos(), 302, true);
  Login(rep);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(service->MemoryForceDic.Find(11)->get()->lvl, 2);
  // Card 13 sits in a slot: off both lists. Card 11 of role 3 is also role 1's; card 12 only role 1's.
  EXPECT_EQ(*service->RoleMFList.Find(3), std::vector<int>{11});
  EXPECT_EQ(*service->RoleMFList.Find(1), (std::vector<int>{11, 12}));
  // Locked slot 303 adds nothing; the unlocked empty one its own bonus.
  auto total = service->GetRoleTotalMFAttr(3);
  EXPECT_EQ(total.size(), 2u);
  // 50 from slot 301 and 25 from slot 302; slot 303 would have made it 1075.
  EXPECT_FLOAT_EQ(*total.Find(2), 75);
  EXPECT_FLOAT_EQ(*total.Find(3), 40 * 1.5f);  // card 13 at level 1, option 2
  // Neither role has a slot in the position table, and both give an empty total instead of
  // failing.
  EXPECT_TRUE(service->GetRoleTotalMFAttr(5).empty());
  EXPECT_TRUE(service->GetRoleTotalMFAttr(42).empty());
}

TEST_F(MemoryForceTest, AFailedLoginStillReports) {
  service->InitMemoryForce();
  // The error carries the id of the request, not of the reply. Initialisation must still be
  // reported, or a listener waiting for that event would never go on.
  net->ReceiveError(LOGIC_MSG_C2L_MEMORY_POWER_INIT);
  driver.Step();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(service->MemoryForceDic.empty());
}

TEST_F(MemoryForceTest, APushChangesOnlyTheSlotsItNames) {
  l2c_memory_power_rep rep;
  Slot(rep.mutable_pos_infos(), 301, true);
  Slot(rep.mutable_pos_infos(), 302, true);
  Login(rep);
  // Drops any updates counted during login, so the 1 below belongs to the push alone.
  slotUpdates = 0;
  l2c_unlock_memory_power_pos push;
  Slot(push.mutable_pos_infos(), 302, false);
  net->Receive(LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_POS, push.SerializeAsString());
  driver.Step();
  EXPECT_EQ(slotUpdates, 1);
  // Slots are found by their Position, 1 and 2, not by the ids 301 and 302 used in the messages.
  auto& slots = *service->RoleMemoryForceSlots.Find(3);
  EXPECT_TRUE(slots.Find(1)->get()->unlockState);
  EXPECT_FALSE(slots.Find(2)->get()->unlockState);
}

TEST_F(MemoryForceTest, OptionsAndTheirTexts) {
  l2c_memory_power_rep rep;
  Card(rep.mutable_cg_infos(), 11, 0);
  Login(rep);
  // Base values times the level 1 factors: 40 x 1.5 = 60 and 200 x 2 = 400.
  auto dic = service->GetTargetLevelMFAttrDic(11, 1, 1);
  EXPECT_FLOAT_EQ(*dic.Find(3), 60);
  EXPECT_FLOAT_EQ(*dic.Find(7), 400);
  EXPECT_TRUE(service->GetMFAttrDic(11, 4).empty());
  EXPECT_EQ(service->GetMFAttr(11, 4, ", ", true), "");
  EXPECT_TRUE(service->GetMFAttrDic(13, 2).empty());  // not owned
  MemoryForceService::AttrDic shown;
  // Attribute 0 has no row and is left out of the text. Attribute 7 is a percentage kept in
  // hundredths, so 250 reads 2.5%.
  shown.Set(0, 5);
  shown.Set(3, 60);
  shown.Set(7, 250);
  EXPECT_EQ(MemoryForceService::AttrDicToString(shown, ", ", true), "防御 +60, 暴击 +2.5%");
  // Without names, the space that would follow each name stays in front of the plus sign.
  EXPECT_EQ(MemoryForceService::AttrDicToString(shown, "|", false), " +60| +2.5%");
}

TEST_F(MemoryForceTest, RequestsAndTheirAnswers) {
  Login(l2c_memory_power_rep());
  std::vector<std::string> fails;
  int ok = 0;
  CallBack<> success([&] { ++ok; });
  CallBack<std::string> fail([&](std::string text) { fails.push_back(text); });
  service->MFLevelUp(MemoryForceLevelUpServiceData(11, {{104001, 0}, {104002, -1}}), success, fail);
  service->MFLevelUp(MemoryForceLevelUpServiceData(11, {}), success, fail);  // a double tap: one request
  service->UnloadMF(301, success, fail);
  service->UnloadMF(301, success, fail);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_UP_MEMORY_POWER_CG), 1);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SET_MEMORY_POWER_POS), 1);
  net->ReceiveError(LOGIC_MSG_C2L_SET_MEMORY_POWER_POS);
  driver.Step();
  // Discards the text of the first failed unload, so the list compared below starts with the
  // level-up answer.
  fails.clear();
  l2c_up_memory_power_cg up;
  up.set_result(l2c_up_memory_power_cg::MEMORY_POWER_CG_UPLEVEL_MAX_LEVEL);
  net->Receive(LOGIC_MSG_L2C_UP_MEMORY_POWER_CG, up.SerializeAsString());
  driver.Step();
  // The error has ended the earlier unload, so this one is no longer dropped as a double tap and
  // gets its own failure text.
  service->UnloadMF(301, success, fail);
  net->ReceiveError(LOGIC_MSG_C2L_SET_MEMORY_POWER_POS);
  driver.Step();
  service->EquipMF(301, 11, 1, success, fail);
  net->Receive(LOGIC_MSG_L2C_SET_MEMORY_POWER_POS, l2c_set_memory_power_pos().SerializeAsString());
  driver.Step();
  EXPECT_EQ(fails, (std::vector<std::string>{"已培养到最大等级", "记忆之力装载错误"}));
  EXPECT_EQ(ok, 1);

  // What went out: no consumables below 1; an unload names the slot with no card and no option.
  c2l_up_memory_power_cg levelUp;
  c2l_set_memory_power_pos unload;
  for (const auto& sent : net->sentPackets) {
    if (sent.proto == LOGIC_MSG_C2L_UP_MEMORY_POWER_CG) {
      ASSERT_TRUE(levelUp.ParseFromString(sent.bytes));
    }
    // Equipping uses the same message id as unloading, so only the first such packet is parsed;
    // once position_id is 301, later ones are passed over.
    if (sent.proto == LOGIC_MSG_C2L_SET_MEMORY_POWER_POS && unload.position_id() == 0) {
      ASSERT_TRUE(unload.ParseFromString(sent.bytes));
    }
  }
  EXPECT_EQ(levelUp.cgid(), 11);
  EXPECT_EQ(levelUp.consumables_size(), 0);
  EXPECT_EQ(unload.position_id(), 301);
  EXPECT_EQ(unload.cgid(), 0);
  EXPECT_EQ(unload.power_type(), c2l_set_memory_power_pos::POWER_TYPE_NOTHING);
}

}  // namespace
}  // namespace varel::game
