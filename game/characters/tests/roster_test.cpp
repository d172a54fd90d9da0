// The roster: records built from the server's messages, their events, the outfit sets they fill, the
// lookups and the battle team.
#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/role_db.h"
#include "config/tables/battle_setup_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/workshop/upgrade_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Feeds server messages to the character service through a test network and checks the records,
// events, outfit cells and battle team that result. Login and Push each deliver one message and
// step the driver, after which the results can be read; the listeners set up in SetUp append a
// line to events for each notification, so a test can compare both content and order. The later
// tests call the static helpers for favour experience and team placement directly, and the last
// one covers the level-up request of the upgrade service.
class RosterTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 3001}, {"RoleId", 2}, {"Position", ClothChanging::HAIR}},
                                   {{"Id", 3002}, {"RoleId", 2}, {"Position", ClothChanging::SUIT}},
                                   {{"Id", 3003}, {"RoleId", 2}, {"Position", ClothChanging::HAIR}}}}});
    FavorabilityExpDB::Create();
    // Level 2 stands before level 1 here, so a walk in row order would give 50 instead of 150 for
    // an experience of 250.
    FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", {{{"Id", 2}, {"Level", 2}, {"Exp", 200}},
                                                            {{"Id", 1}, {"Level", 1}, {"Exp", 100}}}}});
    ClothEquipping::Create();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    CharacterService::Create();
    service = CharacterService::gi();
    // The lambda takes name by value, because it runs long after the loop has moved on. Both
    // events carry an id and the new value.
    for (const char* name : {"LEVEL_UPDATE", "FAVOR_LEVEL_UPDATE"})
      Messenger::AddEventListener(name, CallBack<int, int>([this, name](int id, int v) {
                                    events.push_back(std::string(name) + " " + std::to_string(id) + " " + std::to_string(v));
                                  }));
    Messenger::AddEventListener("FAVOR_LEVEL_UPDATE_BEFORE", CallBack<int, int, int>([this](int id, int a, int b) {
                                  events.push_back("BEFORE " + std::to_string(id) + " " + std::to_string(a) + " " +
                                                   std::to_string(b));
                                }));
    Messenger::AddEventListener("RELATIONSHIP_UPDATE", CallBack<int>([this](int id) {
                                  events.push_back("RELATION " + std::to_string(id));
                                }));
    Messenger::AddEventListener("CHARACTERINFO_CREATED", CallBack<std::shared_ptr<CharacterInfo>>([this](auto info) {
                                  // The record is the roster's by the time it is announced.
                                  events.push_back(std::string("CREATED ") + (service->Find(info->Id()) == info ? "held" : "not held"));
                                }));
    Messenger::AddEventListener("CHARACTERINFO_UPDATED", CallBack<std::shared_ptr<CharacterInfo>>([this](auto) {
                                  events.push_back("UPDATED");
                                }));
  }

  // The load is requested before its reply is delivered, so the callbacks are in place when the
  // driver's step handles it.
  void Login(const l2c_initialize_character& roster) {
    service->InitializeData(CallBack<>([this] { ++finished; }), CallBack<>([this] { ++failed; }));
    net->Receive(LOGIC_MSG_L2C_INITIALIZE_CHARACTER, roster.SerializeAsString());
    driver.Step();
  }
  void Push(const l2c_upd_character& msg) {
    net->Receive(LOGIC_MSG_L2C_UPD_CHARACTER, msg.SerializeAsString());
    driver.Step();
  }
  // The default relation makes the character a joined one, which the team tests rely on. The
  // leading :: picks the message's enum over the one of the same name in varel::game.
  static l2c_upd_character Upd(int id, int level, ::CharacterRelation relation = CHARACTER_RELATION_BOSOM) {
    l2c_upd_character msg;
    msg.set_id(id);
    msg.set_level(level);
    msg.set_relation(relation);
    return msg;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<CharacterService> service;
  std::vector<std::string> events;
  int finished = 0;
  int failed = 0;
};

TEST_F(RosterTest, LoginBuildsRecordsWithFirstValueEventsAndFillsTheOutfitSets) {
  // The item has to be in the inventory before the login message arrives, or the suit cell would
  // get a placeholder of its own instead of this record.
  InventoryService::EquipItemInventory.Set(3002, std::make_shared<EquipItem>(3002, 7, 2, 1, 0, 3));
  l2c_initialize_character roster;
  auto* c = roster.add_characters();
  c->set_id(2);
  c->set_level(10);
  c->set_favourite(3);
  c->set_relation(CHARACTER_RELATION_BOSOM);
  c->set_second_dress(3002);  // owned: the grid shares the inventory's record
  c->set_second_hair(3001);   // not owned: a placeholder
  c->set_first_face(9999);    // no table row: logged, skipped
  c->set_first_hair(3003);
  Login(roster);

  EXPECT_EQ(finished, 1);
  // Favour goes from 0 to 3, announced before and after, and the relation follows. The first level
  // of 10 raises no LEVEL_UPDATE, and records built at login raise no CREATED.
  EXPECT_EQ(events, (std::vector<std::string>{"BEFORE 2 0 3", "FAVOR_LEVEL_UPDATE 2 3", "RELATION 2"}));
  auto record = service->Find(2);
  ASSERT_TRUE(record);
  // Login values count as the starting state, so none of the 19 properties may be left flagged as
  // changed.
  for (int prop = 1; prop <= 19; ++prop) EXPECT_FALSE(record->CheckIsUpdated(prop)) << prop;
  auto& grids = *ClothEquipping::gi();
  // Compares pointers, not contents: a later change to the inventory's item must show in the grid
  // as well.
  EXPECT_EQ(grids.roleEquipping[2][ClothChanging::SUIT], *InventoryService::EquipItemInventory.Find(3002));
  ASSERT_TRUE(grids.roleEquipping[2][ClothChanging::HAIR]);
  EXPECT_EQ(grids.roleEquipping[2][ClothChanging::HAIR]->level, 1);
  EXPECT_EQ(grids.roleEquipping[2][ClothChanging::HAIR]->skilllevel, 1);
  // The second_ fields of the message fill roleEquipping and the first_ fields fill
  // AVGRoleEquipping, which is why the two hairs do not collide.
  EXPECT_EQ(grids.AVGRoleEquipping[2][ClothChanging::HAIR]->id, 3003);
  EXPECT_FALSE(grids.AVGRoleEquipping[2][ClothChanging::FACE]);
  EXPECT_EQ(service->GetLevelById(2), 10);
  EXPECT_EQ(service->GetLevelById(5), 1);  // not in the roster
}

TEST_F(RosterTest, AFailedLoginLoadReportsTheFailureAndKeepsTheRoster) {
  // Calls InitializeData directly, because Login would answer with a good reply. The error is
  // raised for the id of the request, where Receive takes the id of the reply.
  service->InitializeData(CallBack<>([this] { ++finished; }), CallBack<>([this] { ++failed; }));
  net->ReceiveError(LOGIC_MSG_C2L_INITIALIZE_CHARACTER);
  driver.Step();
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(service->characterDatas.empty());
}

TEST_F(RosterTest, PushesCreateAndUpdateRecords) {
  Login(l2c_initialize_character());
  auto msg = Upd(3, 10);
  msg.set_second_hair(3001);
  Push(msg);
  // A record created by a push is announced once it is in the roster, after its relation event;
  // its first level raises no LEVEL_UPDATE here either.
  EXPECT_EQ(events, (std::vector<std::string>{"RELATION 3", "CREATED held"}));
  EXPECT_TRUE(ClothEquipping::gi()->roleEquipping[3][ClothChanging::HAIR]);
  events.clear();

  // Nothing changed: still announced, nothing flagged, the sets untouched.
  ClothEquipping::gi()->roleEquipping[3][ClothChanging::HAIR].reset();
  Push(msg);
  EXPECT_EQ(events, std::vector<std::string>{"UPDATED"});
  // The cell was emptied by hand before the push, so it would be filled again if an unchanged
  // second_hair were still applied.
  EXPECT_FALSE(ClothEquipping::gi()->roleEquipping[3][ClothChanging::HAIR]);
  events.clear();

  // A level up asks for the tip and tells the listeners; an outfit cleared to 0 leaves its cell.
  msg.set_level(11);
  msg.set_second_hair(0);
  msg.set_second_dress(3002);
  Push(msg);
  EXPECT_EQ(events, (std::vector<std::string>{"LEVEL_UPDATE 3 11", "UPDATED"}));
  auto record = service->Find(3);
  EXPECT_TRUE(record->CheckIsUpdated(CharacterInfo::PROP_NAME_LEVEL));
  EXPECT_TRUE(record->CheckIsUpdated(CharacterInfo::PROP_NAME_SECOND_HAIR));
  // The relation was sent again with the same value, and only a changed value sets its flag.
  EXPECT_FALSE(record->CheckIsUpdated(CharacterInfo::PROP_NAME_RELATION));
  EXPECT_TRUE(ClothEquipping::gi()->roleEquipping[3][ClothChanging::SUIT]);
  EXPECT_FALSE(ClothEquipping::gi()->roleEquipping[3][ClothChanging::HAIR]);
}

TEST_F(RosterTest, RolesOutsideTheGridsAreSkipped) {
  Login(l2c_initialize_character());
  // Role 12 has an outfit on purpose: the hair is what would lead to a write into the grids, and
  // the record must be made all the same.
  auto msg = Upd(12, 1);
  msg.set_second_hair(3001);
  Push(msg);  // logged; no cell written, nothing out of bounds
  EXPECT_TRUE(service->Find(12));
}

TEST_F(RosterTest, FavourExperienceInsideTheLevel) {
  // Level 1 takes 100 and level 2 takes 200. So 99 is still inside level 1, 100 starts level 2
  // with 0, and 250 leaves 150; from 300 on both rows are used up and the answer stays 0.
  struct Case {
    int exp, inside;
  } cases[] = {{0, 0}, {99, 99}, {100, 0}, {250, 150}, {300, 0}, {1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(CharacterService::GetRemainExp(c.exp), c.inside) << c.exp;
}

TEST_F(RosterTest, LookupsAndTheirDefaults) {
  RoleDB::Create();
  // The table says level 40 while the push below says 2, so GetLevelById shows which source it
  // reads for this type.
  RoleDB::gi()->Init(json{{"Role", {{{"Id", 9}, {"Type", 3}, {"Level", 40}}}}});
  Login(l2c_initialize_character());
  Push(Upd(9, 2));
  Push(Upd(5, 3, CHARACTER_RELATION_NULL));
  Push(Upd(6, 3, CHARACTER_RELATION_DATE));
  EXPECT_EQ(service->GetLevelById(9), 40);  // assist characters read the table
  // Id 101 has no record and still counts as met, while role 5 has one whose relation is null and
  // does not.
  EXPECT_TRUE(service->RoleIsMeet(101));
  EXPECT_FALSE(service->RoleIsMeet(5));
  EXPECT_TRUE(service->RoleCanDate(6));
  EXPECT_FALSE(service->RoleCanBattle(6));
  // An unknown id gets level 1 but a total experience of -1, so callers can tell a missing record
  // only by the second.
  EXPECT_EQ(service->GetFavorabilityLevelByCharacterId(77), 1);
  EXPECT_EQ(service->GetFavorabilityTotalExp(77), -1);
  // Role 5 has the null relation and role 6 can only be dated, which leaves 9.
  EXPECT_EQ(service->RoleListCanBattle(), std::vector<int>{9});
}

TEST_F(RosterTest, TeamFlagsOnlyForJoinedCharacters) {
  Login(l2c_initialize_character());
  Push(Upd(2, 5));
  Push(Upd(3, 5, CHARACTER_RELATION_KNOW));
  service->RemoveCharacterFromBattleTeam(2);  // not in the team: nothing to send
  EXPECT_FALSE(service->teamDirty);
  service->AddCharacterIntoBattleTeam(3);  // not joined: refused
  EXPECT_FALSE(service->teamDirty);
  service->AddCharacterIntoBattleTeam(2);
  EXPECT_TRUE(service->teamDirty);
  EXPECT_EQ(service->GetInTeamList(), std::vector<int>{2});
  // Role 3 is in the roster and outside the team, yet it is not listed, because it has not joined.
  EXPECT_TRUE(service->GetOutTeamList().empty());
}

// Only role 2 was moved, but with two joined characters two replies are awaited: the callback
// stays silent after role 2's and runs after role 3's.
TEST_F(RosterTest, TeamUpdateAwaitsOneReplyPerOperation) {
  Login(l2c_initialize_character());
  Push(Upd(2, 5));
  Push(Upd(3, 5));
  service->AddCharacterIntoBattleTeam(2);
  int done = 0;
  service->UpdateCurrentBattleTeamInfo(CallBack<>([&] { ++done; }));
  // The flag is cleared when the request goes out; the next test shows a failure setting it again.
  EXPECT_FALSE(service->teamDirty);  // before any reply
  auto in = Upd(2, 5);
  in.set_inphalanx(true);
  net->Receive(LOGIC_MSG_L2C_UPD_CHARACTER, in.SerializeAsString());
  driver.Step();
  EXPECT_EQ(done, 0);
  net->Receive(LOGIC_MSG_L2C_UPD_CHARACTER, Upd(3, 5).SerializeAsString());
  driver.Step();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(service->Find(2)->Inphalanx());
}

TEST_F(RosterTest, AFailedTeamUpdateLeavesTheTeamToSendAgain) {
  Login(l2c_initialize_character());
  Push(Upd(2, 5));
  service->AddCharacterIntoBattleTeam(2);
  int done = 0;
  service->UpdateCurrentBattleTeamInfo(CallBack<>([&] { ++done; }));
  net->ReceiveError(LOGIC_MSG_C2L_UPD_PHALANX);
  driver.Step();
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(service->teamDirty);
}

TEST_F(RosterTest, ATeamUpdateWithoutOperationsCompletesAtOnce) {
  Login(l2c_initialize_character());
  int done = 0;
  // With an empty roster there is nothing to wait for, so the callback runs inside the call and no
  // driver step is needed.
  service->UpdateCurrentBattleTeamInfo(CallBack<>([&] { ++done; }));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(service->teamDirty);
}

TEST_F(RosterTest, RolesEnterTeamByPositionWeights) {
  FightPosDB::Create();
  json rows = json::array();
  // Higher roles weigh more on position 1 and lower ones on position 2, while the other four
  // positions weigh 1 for each role.
  for (int role = 1; role <= 8; ++role)
    rows.push_back({{"Id", role}, {"Pos1", role}, {"Pos2", 10 - role}, {"Pos3", 1}, {"Pos4", 1}, {"Pos5", 1}, {"Pos6", 1}});
  FightPosDB::gi()->Init(json{{"FightPos", rows}});
  // In the full team 2 is already placed and is dropped from the result, leaving 7 and 8. Eight
  // roles for six places leave two over. In the last case 2 keeps its place and 3 joins it, so two
  // are filled and none returned.
  struct Case {
    const char* name;
    std::array<int, 6> team;
    std::vector<int> enter;
    size_t placedAfter;  // filled positions afterwards
    size_t leftCount;
  } cases[] = {
      {"a full team places nothing", {1, 2, 3, 4, 5, 6}, {7, 8, 2}, 6, 2},
      {"eight roles fill six positions", {}, {1, 2, 3, 4, 5, 6, 7, 8}, 6, 2},
      {"a role already in the team is neither placed nor returned", {0, 2, 0, 0, 0, 0}, {2, 3}, 2, 0},
  };
  for (auto& c : cases) {
    // RolesEnterTeam writes the placements into the array it is given, so each case works on a
    // copy.
    auto team = c.team;
    auto left = CharacterService::RolesEnterTeam(team, c.enter);
    EXPECT_EQ(static_cast<size_t>(std::count_if(team.begin(), team.end(), [](int id) { return id != 0; })), c.placedAfter)
        << c.name;
    EXPECT_EQ(left.size(), c.leftCount) << c.name;
  }
  // Roles without a weight row: no position fits them, the placement stops instead of looping.
  std::array<int, 6> team{};
  EXPECT_EQ(CharacterService::RolesEnterTeam(team, {42}), std::vector<int>{42});
}

TEST_F(RosterTest, ARoleWithoutAWeightRowIsReturnedAndTheOthersArePlaced) {
  FightPosDB::Create();
  FightPosDB::gi()->Init(json{{"FightPos", {{{"Id", 1}, {"Pos1", 1}, {"Pos2", 1}, {"Pos3", 9}, {"Pos4", 1},
                                             {"Pos5", 1}, {"Pos6", 1}}}}});
  // Both orders are tried, so that a role without a row can neither stop the one after it nor undo
  // the one before it. Role 1 weighs 9 on position 3, which is index 2, and role 5 stays where it
  // was.
  for (const std::vector<int>& enter : {std::vector<int>{1, 42}, std::vector<int>{42, 1}}) {
    log.Clear();
    std::array<int, 6> team{0, 5, 0, 0, 0, 0};
    EXPECT_EQ(CharacterService::RolesEnterTeam(team, enter), std::vector<int>{42});
    EXPECT_EQ(team, (std::array<int, 6>{0, 5, 1, 0, 0, 0})) << "role 1 on its heaviest free position";
    size_t lines = 0;
    // The comparison adds 1 for each log entry that contains 42; the log is cleared for each
    // order, so the counts do not add up across them.
    for (const auto& e : log.Entries()) lines += e.text.find("42") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "the missing row logged once";
  }
}

TEST_F(RosterTest, LevelUpRequestAndItsAnswers) {
  UpgradeService::Create();
  std::vector<std::string> calls;
  auto request = [&] {
    RoleLevelUpServiceData data;
    data.roleid = 2;
    // The second food has a count of 0 and must not be sent, which is why one consumable is
    // expected below.
    data.foods = {{3001, 5}, {3002, 0}};
    UpgradeService::gi()->RoleLevelUp(data, CallBack<>([&] { calls.push_back("ok"); }),
                                      CallBack<>([&] { calls.push_back("failed"); }));
  };
  request();
  request();  // a double tap is one level-up until its answer
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_CHARACTER_UPLEVEL), 1);
  c2l_character_uplevel sent;
  ASSERT_TRUE(sent.ParseFromString(net->sentPackets.back().bytes));
  EXPECT_EQ(sent.character_id(), 2);
  ASSERT_EQ(sent.consumables_size(), 1);
  EXPECT_EQ(sent.consumables(0).item_id(), 3001);
  EXPECT_EQ(sent.consumables(0).item_count(), 5);
  // A reply with no fields set carries the default result, which counts as success. It also ends
  // the wait, so the next request can go out.
  net->Receive(LOGIC_MSG_L2C_CHARACTER_UPLEVEL, l2c_character_uplevel().SerializeAsString());
  driver.Step();
  // Both nonzero results take the failure path, and each answer frees the request for the next
  // round.
  for (int result : {1, 7}) {
    request();
    l2c_character_uplevel reply;
    reply.set_result(static_cast<l2c_character_uplevel::Result>(result));
    net->Receive(LOGIC_MSG_L2C_CHARACTER_UPLEVEL, reply.SerializeAsString());
    driver.Step();
  }
  request();
  net->ReceiveError(LOGIC_MSG_C2L_CHARACTER_UPLEVEL);
  driver.Step();
  // Five requests give four entries: the double tap was answered once, then came two refusals and
  // a network error, which ends in the same callback as a refusal.
  EXPECT_EQ(calls, (std::vector<std::string>{"ok", "failed", "failed", "failed"}));
}

}  // namespace
}  // namespace varel::game
