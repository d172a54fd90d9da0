// The outfit requests: what each sends, and how each reply, refusal or unreadable reply reaches exactly one
// of the caller's callbacks.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_service.h"
#include "net/game_tcp_client.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Bytes no reply message reads: a length-delimited field cut short.
const std::string kGarbled("\x0a\x05\x01", 3);

// The tests share one cycle: call a service method with callbacks from Note, parse the frame that
// was sent, play back an answer, then compare the names in calls with the expected ones. Respond
// goes through the network manager and steps the driver, while Deliver hands an envelope straight
// to the registered handlers, which is how the outfit tests set the op id of an update. SetUp
// creates the singletons and a small item table for each test. Comparing the whole calls vector
// catches a missing callback, a wrong one and a second one alike.
class ClothServiceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ItemEquipDB::Create();
    // Nlohmann reads a brace list of string-keyed pairs as an object and other lists as arrays, so
    // ItemEquip becomes an array of three row objects. Row 301 is the usable one, for character 3
    // and slot 3. Rows 302 (position 9) and 303 (role 12) exist but are refused when worn.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 301}, {"RoleId", 3}, {"Position", 3}},
                                   {{"Id", 302}, {"RoleId", 3}, {"Position", 9}},
                                   {{"Id", 303}, {"RoleId", 12}, {"Position", 1}}}}});
    ClothEquipping::Create();
    ClothService::Create();
    equipping = ClothEquipping::gi();
    service = ClothService::gi();
    // needShows is static and outlives a test, so it is emptied on both sides. A leftover tip
    // would upset the exact counts in the replacement test.
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  // The tests look at the id alone; the other constructor arguments are fixed filler.
  static std::shared_ptr<EquipItem> Piece(int id) { return std::make_shared<EquipItem>(id, 1, 1, 1, 0, 1); }

  // A callback that records its name.
  CallBack<> Note(const std::string& name) {
    // The lambda copies the name, since callers pass temporaries, but keeps a bare this pointer,
    // so the callback must not run after the fixture is gone.
    return CallBack<>([this, name] { calls.push_back(name); });
  }
  // The server's reply: a message, its refusal (l2c_error naming the request) or unreadable bytes.
  enum class Answer { Reply, Refusal, Garbled };
  // A refusal is addressed by the request id and ignores replyId and bytes. The other two kinds
  // are addressed by replyId, and Garbled swaps the given bytes for kGarbled.
  void Respond(Answer kind, int request, int replyId, const std::string& bytes) {
    if (kind == Answer::Refusal)
      net->ReceiveError(request);
    else
      net->Receive(replyId, kind == Answer::Garbled ? kGarbled : bytes);
    // Expectations on calls come after this step, so code that uses net directly has to step the
    // driver itself.
    driver.Step();
  }
  // A message reaching its handlers under an envelope op id, as from the server.
  static void Deliver(int id, const std::string& bytes, const std::string& opId) {
    // The op id sits in the envelope, outside the message bytes, so even an unreadable message can
    // be matched to its request.
    Envelope wrap;
    wrap.id = id;
    wrap.opId = opId;
    wrap.msg = bytes;
    TcpClientEventArgs args(wrap);
    // Handlers run inside this call, so tests check calls straight after Deliver without stepping
    // the driver.
    for (auto& handler : GameTcpClient::gi()->HandlersOf(id))
      if (handler) handler(args);
  }
  // Read this right after the request of interest, because any later packet replaces it. With
  // nothing sent it gives an empty string, which is why the saving test asserts that the id is not
  // empty before using it.
  std::string LastOpId() const { return net->sentPackets.empty() ? "" : net->sentPackets.back().guid; }
  // Flattens an outfit to 13 numbers: the character, then six first_ ids, then six second_ ids.
  // Slot n of the first set is at index n and slot n of the second at 6 + n, so slot 3 (dress) is
  // at 3 and 9.
  static std::vector<int> Ids(const c2l_equip_outfits::Outfit& o) {
    return {o.character_id(), o.first_hair(),  o.first_face(),   o.first_dress(),  o.first_chest(),
            o.first_cape(),   o.first_extra(), o.second_hair(),  o.second_face(),  o.second_dress(),
            o.second_chest(), o.second_cape(), o.second_extra()};
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ClothEquipping> equipping;
  std::shared_ptr<ClothService> service;
  // Callback names in the order they ran. It grows through a test, so each case clears it first.
  std::vector<std::string> calls;
};

TEST_F(ClothServiceTest, StrengthenRequestsCarryTheirKindAndOnlyTheItemsChosen) {
  // Of the counts 0, 3, -1 and 2, just the positive ones are sent, leaving 102 x 3 and 104 x 2 in
  // their given order.
  service->ClothUpgrade(UpgradeItem(41, {{101, 0}, {102, 3}, {103, -1}, {104, 2}}), Note("ok"), Note("fail"));
  c2l_strengthen_equipment sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT)));
  EXPECT_EQ(sent.op_type(), c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP);
  EXPECT_EQ(sent.equipment_id(), 41);
  // An ASSERT, because the next check indexes both entries and must not run on a shorter list.
  ASSERT_EQ(sent.consumables_size(), 2);
  EXPECT_EQ(std::vector<int>({sent.consumables(0).item_id(), sent.consumables(0).item_count(),
                              sent.consumables(1).item_id(), sent.consumables(1).item_count()}),
            std::vector<int>({102, 3, 104, 2}));
  // One workshop request of a kind until its answer: a double tap is one upgrade.
  service->ClothUpgrade(UpgradeItem(41, {{102, 3}}), Note("ok"), Note("fail"));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT), 1);
  // Answering the pending request lets the next one go out; without it a later call could be
  // dropped like the second tap above, and LastHeld would return the old frame. The zero and the
  // empty string are unused for a refusal.
  const auto refuse = [this] { Respond(Answer::Refusal, LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, 0, ""); };
  refuse();

  // An upgrade whose sole item has count 0 is still sent, with an empty list.
  service->ClothUpgrade(UpgradeItem(41, {{101, 0}}), Note("ok"), Note("fail"));
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT)));
  EXPECT_EQ(sent.consumables_size(), 0);
  refuse();
  service->ClothStarUp(StarUpItem(42), Note("ok"), Note("fail"));
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT)));
  EXPECT_EQ(sent.op_type(), c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR);
  EXPECT_EQ(sent.equipment_id(), 42);
  refuse();
  service->ClothSkillUp(SkillUpItem(43), Note("ok"), Note("fail"));
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT)));
  EXPECT_EQ(sent.op_type(), c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAGE);
  // ParseFromString clears the message first, so this count belongs to the skill request and is
  // not left over from an earlier parse.
  EXPECT_EQ(sent.consumables_size(), 0);
}

TEST_F(ClothServiceTest, StrengthenRepliesRefusalsAndGarbledBytesMapToOneCallback) {
  // The result matters for Reply cases only. Code 7 stands for an unlisted result: it fails like
  // code 1 but also logs an error, which a refusal or garbled bytes must not do.
  struct Case {
    Answer answer;
    int result;
    std::string expected;
    bool logsUnexpected;
  };
  const std::vector<Case> cases = {{Answer::Reply, 0, "ok", false},      {Answer::Reply, 1, "fail", false},
                                   {Answer::Reply, 7, "fail", true},     {Answer::Refusal, 0, "fail", false},
                                   {Answer::Garbled, 0, "fail", false}};
  // Upgrade, star-up and skill-up share one request and one reply message, so the same five cases
  // run against each, 15 runs in all.
  for (int kind = 0; kind < 3; ++kind) {
    for (const auto& c : cases) {
      calls.clear();
      // A fresh capture per case keeps the error logged for result 7 from matching in the cases
      // after it.
      engine::LogCapture log;
      if (kind == 0) service->ClothUpgrade(UpgradeItem(41, {}), Note("ok"), Note("fail"));
      if (kind == 1) service->ClothStarUp(StarUpItem(41), Note("ok"), Note("fail"));
      if (kind == 2) service->ClothSkillUp(SkillUpItem(41), Note("ok"), Note("fail"));
      l2c_strengthen_equipment reply;
      reply.set_equipment_id(41);
      reply.set_result(static_cast<l2c_strengthen_equipment::Result>(c.result));
      Respond(c.answer, LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, LOGIC_MSG_L2C_STRENGTHEN_EQUIPMENT,
             reply.SerializeAsString());
      EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << kind << "/" << c.result;
      // Compared in both directions: the message must appear for result 7 and be absent otherwise.
      EXPECT_EQ(log.Contains(engine::LogLevel::Error, "返回值不符合预期"), c.logsUnexpected) << kind << "/" << c.result;
    }
  }
}

TEST_F(ClothServiceTest, TailoringSendsTheAddOnsInOrderAndMapsEveryOutcome) {
  // Three of the five add-ons must be dropped: id 0 despite its count of 5, 102001 with count 0,
  // and 102002 with count -3. What remains is 106998 x 2 from the success map, then 106999 x 1
  // from the perfect map.
  engine::OrderedMap<int, int> success, perfect;
  success[106998] = 2;
  success[0] = 5;
  success[102001] = 0;
  perfect[106999] = 1;
  perfect[102002] = -3;
  // The callback order differs from the result codes: fail is passed before accident, yet result 2
  // means accident and 3 means fail.
  service->ClothTailor(Synthesis(55, 4, success, perfect), Note("normal"), Note("perfect"), Note("fail"),
                       Note("accident"), Note("error"));
  c2l_synthesize_equipment sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT)));
  EXPECT_EQ(sent.equipment_id(), 55);
  EXPECT_EQ(sent.tailor_idx(), 4);
  ASSERT_EQ(sent.consumables_size(), 2);
  EXPECT_EQ(sent.consumables(0).item_id(), 106998);
  EXPECT_EQ(sent.consumables(0).item_count(), 2);
  EXPECT_EQ(sent.consumables(1).item_id(), 106999);
  // Ends this request so that the cases below can send their own. The callback it triggers is
  // discarded by the first calls.clear().
  net->ReceiveError(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT);
  driver.Step();

  // An empty logged text means that the log is not checked for that case, not that nothing may be
  // logged.
  struct Case {
    Answer answer;
    int result;
    std::string expected, logged;
  };
  // Results 0 to 3 are real outcomes, each with its own callback. Codes 4, 5 and 9 share the error
  // callback and differ only in the logged text, so the log check is what tells them apart.
  const std::vector<Case> cases = {
      {Answer::Reply, 0, "normal", ""},
      {Answer::Reply, 1, "perfect", ""},
      {Answer::Reply, 2, "accident", ""},
      {Answer::Reply, 3, "fail", ""},
      {Answer::Reply, 4, "error", "正常不应出现：没有配方！"},
      {Answer::Reply, 5, "error", "正常不应出现：材料不足！"},
      {Answer::Reply, 9, "error", "正常不应出现：合成 返回值不符合预期！"},
      // A refusal's bytes read as a tailoring reply give result 0: a success that never happened.
      {Answer::Refusal, 0, "error", "refused"},
      {Answer::Garbled, 0, "error", "unreadable"},
  };
  for (const auto& c : cases) {
    calls.clear();
    engine::LogCapture log;
    service->ClothTailor(Synthesis(), Note("normal"), Note("perfect"), Note("fail"), Note("accident"), Note("error"));
    l2c_synthesize_equipment reply;
    reply.set_result(static_cast<l2c_synthesize_equipment::Result>(c.result));
    Respond(c.answer, LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT, LOGIC_MSG_L2C_SYNTHESIZE_EQUIPMENT, reply.SerializeAsString());
    EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.result;
    if (!c.logged.empty()) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.result;
    }
  }
}

TEST_F(ClothServiceTest, DecompositionSendsTheCopiesChosenAndMapsItsReplies) {
  // 302 has count 0 and is left out, so 303 moves up to index 1 in the request.
  service->ClothDecompose(DecomposeList({{301, 2}, {302, 0}, {303, 1}}), Note("ok"), Note("error"));
  c2l_sublime_equipment sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT)));
  ASSERT_EQ(sent.equipments_size(), 2);
  EXPECT_EQ(sent.equipments(0).equipment_id(), 301);
  EXPECT_EQ(sent.equipments(0).equipment_count(), 2);
  EXPECT_EQ(sent.equipments(1).equipment_id(), 303);
  net->ReceiveError(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT);
  driver.Step();

  // Any result other than 0 tried here, including the unlisted 6, ends in the error callback.
  const std::vector<std::tuple<Answer, int, std::string>> cases = {{Answer::Reply, 0, "ok"},
                                                                       {Answer::Reply, 1, "error"},
                                                                       {Answer::Reply, 6, "error"},
                                                                       {Answer::Refusal, 0, "error"},
                                                                       {Answer::Garbled, 0, "error"}};
  for (const auto& [answer, result, expected] : cases) {
    calls.clear();
    // An empty list is enough here, since the call still waits for its answer and reports it.
    service->ClothDecompose(DecomposeList(), Note("ok"), Note("error"));
    l2c_sublime_equipment reply;
    reply.set_result(static_cast<l2c_sublime_equipment::Result>(result));
    Respond(answer, LOGIC_MSG_C2L_SUBLIME_EQUIPMENT, LOGIC_MSG_L2C_SUBLIME_EQUIPMENT, reply.SerializeAsString());
    EXPECT_EQ(calls, std::vector<std::string>{expected}) << result;
  }
}

TEST_F(ClothServiceTest, ReplacementCodesTipsAndRefusals) {
  struct Case {
    Answer answer;
    int retcode;
    std::vector<std::string> expected;
    std::string tip;
  };
  // Codes 1 and 2 fail with a tip that ends in the code. Codes 3 and -1 run neither callback and
  // show no tip. A refusal or garbled reply runs fail without a tip.
  const std::vector<Case> cases = {{Answer::Reply, 0, {"ok"}, ""},
                                   {Answer::Reply, 1, {"fail"}, "置换失败，错误：1"},
                                   {Answer::Reply, 2, {"fail"}, "置换失败，错误：2"},
                                   {Answer::Reply, 3, {}, ""},
                                   {Answer::Reply, -1, {}, ""},
                                   {Answer::Refusal, 0, {"fail"}, ""},
                                   {Answer::Garbled, 0, {"fail"}, ""}};
  for (const auto& c : cases) {
    calls.clear();
    PopupMessageManager::needShows.clear();
    service->ClothReplacement(71, 72, Note("ok"), Note("fail"));
    c2l_equip_replacement sent;
    ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EQUIP_REPLACEMENT)));
    EXPECT_EQ(sent.equip_first_id(), 71);
    EXPECT_EQ(sent.equip_second_id(), 72);
    l2c_equip_replacement reply;
    reply.set_retcode(c.retcode);
    Respond(c.answer, LOGIC_MSG_C2L_EQUIP_REPLACEMENT, LOGIC_MSG_L2C_EQUIP_REPLACEMENT, reply.SerializeAsString());
    EXPECT_EQ(calls, c.expected) << c.retcode;
    if (c.tip.empty()) {
      EXPECT_TRUE(PopupMessageManager::needShows.empty()) << c.retcode;
    } else {
      ASSERT_EQ(PopupMessageManager::needShows.size(), 1u) << c.retcode;
      // The tip text is the first popup parameter. std::get throws if that parameter holds another
      // type, so a non-string also fails the test.
      const auto& param = PopupMessageManager::needShows[0]->param;
      ASSERT_FALSE(param.empty());
      EXPECT_EQ(std::get<std::string>(param[0]), c.tip);
    }
  }
  // Missing callbacks are allowed.
  service->ClothReplacement(71, 72);
  // There is no expectation here: the test passes by handling a reply with no callback to run.
  Respond(Answer::Reply, LOGIC_MSG_C2L_EQUIP_REPLACEMENT, LOGIC_MSG_L2C_EQUIP_REPLACEMENT, "");
}

TEST_F(ClothServiceTest, SavingSendsAllTwelveIdsPerCharacterAndCompletesOnItsOwnUpdate) {
  // Index 0 of each array is unused and slots 1 to 6 follow. battle3 is value-initialized, so it
  // is all zeros.
  auto battle2 = std::make_shared<std::array<int, 7>>(std::array<int, 7>{0, 21, 22, 23, 0, 25, 26});
  auto story2 = std::make_shared<std::array<int, 7>>(std::array<int, 7>{0, 11, 0, 13, 0, 0, 0});
  auto battle3 = std::make_shared<std::array<int, 7>>();
  auto story3 = std::make_shared<std::array<int, 7>>(std::array<int, 7>{0, 0, 0, 0, 0, 0, 36});
  // The event takes the battle set before the story set, but the message carries story in the
  // first_ fields and battle in the second_ fields. For character 2, story slot 1 (11) lands at
  // index 1 and battle slot 1 (21) at index 7.
  service->ClothChange(EquipChangeEvent({{2, battle2, story2}, {3, battle3, story3}}), Note("ok"), Note("error"));
  c2l_equip_outfits sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EQUIP_OUTFITS)));
  ASSERT_EQ(sent.char_outfits_size(), 2);
  EXPECT_EQ(Ids(sent.char_outfits(0)), std::vector<int>({2, 11, 0, 13, 0, 0, 0, 21, 22, 23, 0, 25, 26}));
  EXPECT_EQ(Ids(sent.char_outfits(1)), std::vector<int>({3, 0, 0, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0}));

  // An update for another cause, then ours; only ours completes the save, once.
  const std::string opId = LastOpId();
  ASSERT_FALSE(opId.empty());
  const std::string update = l2c_upd_character().SerializeAsString();
  // Neither a foreign op id nor an empty one may complete the save, and neither may stop it
  // waiting for its own update.
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, update, "someone-else");
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, update, "");
  EXPECT_TRUE(calls.empty());
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, update, opId);
  // The repeat checks that a finished save no longer reacts to its op id.
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, update, opId);
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});

  // Ours as the very first update.
  calls.clear();
  service->ClothChange(EquipChangeEvent({{2, battle2, story2}}), Note("ok"), Note("error"));
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, update, LastOpId());
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
}

TEST_F(ClothServiceTest, ARefusedSaveReportsAnError) {
  // Refused while waiting for the first update, and after an update for another cause.
  service->ClothChange(EquipChangeEvent({{2, nullptr, nullptr}}), Note("ok"), Note("error"));
  // The null sets in the event are accepted, so the save is pending when this refusal arrives.
  net->ReceiveError(LOGIC_MSG_C2L_EQUIP_OUTFITS);
  driver.Step();
  EXPECT_EQ(calls, std::vector<std::string>{"error"});

  calls.clear();
  service->ClothChange(EquipChangeEvent({{2, nullptr, nullptr}}), Note("ok"), Note("error"));
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, "", "someone-else");
  net->ReceiveError(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT);  // another request's refusal
  driver.Step();
  EXPECT_TRUE(calls.empty());
  // The save has now seen a foreign update and a foreign refusal, and its own refusal must still
  // reach the caller.
  net->ReceiveError(LOGIC_MSG_C2L_EQUIP_OUTFITS);
  driver.Step();
  EXPECT_EQ(calls, std::vector<std::string>{"error"});

  // Our update with bytes that don't read as one.
  calls.clear();
  service->ClothChange(EquipChangeEvent({{2, nullptr, nullptr}}), Note("ok"), Note("error"));
  // The envelope's op id marks the update as ours although its bytes are unreadable, so the save
  // ends in an error and does not keep waiting.
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, kGarbled, LastOpId());
  EXPECT_EQ(calls, std::vector<std::string>{"error"});
}

TEST_F(ClothServiceTest, OnePieceKeepsBothSetsAndReplacesOnlyItsBattleSlot) {
  // Both tables are indexed by character, then slot. The AVG table supplies the story set and
  // roleEquipping the battle set.
  equipping->AVGRoleEquipping[3][1] = Piece(101);
  equipping->AVGRoleEquipping[3][3] = Piece(103);
  equipping->roleEquipping[3][1] = Piece(201);
  equipping->roleEquipping[3][3] = Piece(203);  // replaced by the piece
  service->ClothChangeOneEquip(Piece(301), Note("ok"));

  c2l_equip_outfits sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EQUIP_OUTFITS)));
  ASSERT_EQ(sent.char_outfits_size(), 1);
  // Piece 301 belongs to slot 3, so it replaces 203 at index 6 + 3 = 9. Story piece 103 in the
  // same slot stays at index 3, and empty slots are sent as 0.
  EXPECT_EQ(Ids(sent.char_outfits(0)), std::vector<int>({3, 101, 0, 103, 0, 0, 0, 201, 0, 301, 0, 0, 0}));
  ASSERT_TRUE(service->tmpmodel);
  // tmpmodel holds the table row of the piece being put on while the request is pending.
  EXPECT_EQ(service->tmpmodel->Id, 301);
  EXPECT_TRUE(equipping->roleEquipping[3][3] && equipping->roleEquipping[3][3]->id == 203)
      << "the sets change by the server's update only";
  EXPECT_TRUE(calls.empty());
  Deliver(LOGIC_MSG_L2C_UPD_CHARACTER, l2c_upd_character().SerializeAsString(), LastOpId());
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
}

TEST_F(ClothServiceTest, APieceWithoutARowOrOutsideTheSetsIsRefused) {
  // 999 has no row, 302 has a position beyond the six slots, and 303 belongs to a role outside the
  // sets. Each must log its id and run the error callback once.
  for (int id : {999, 302, 303}) {
    calls.clear();
    engine::LogCapture log;
    service->ClothChangeOneEquip(Piece(id), Note("ok"), Note("error"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::to_string(id))) << id;
    EXPECT_EQ(calls, std::vector<std::string>{"error"}) << id;
  }
  // A null piece with an empty callback must be tolerated as well.
  service->ClothChangeOneEquip(nullptr, {});
  // Checked once at the end, so it covers all four refused calls.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_OUTFITS), 0);
}

}  // namespace
}  // namespace varel::game
