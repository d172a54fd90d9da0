#include "tools/standin/hostile_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin {
namespace {

using namespace std::chrono_literals;

// The schema's own names, the near misses among them included: a name of two kinds is its first rule's, and
// verdicts, types and a page's numbering are never rewritten.
TEST(HostileValues, TellsAFieldsKindByItsName) {
  const struct {
    const char* name;
    std::optional<FieldKind> kind;
  } cases[] = {
      {"level", FieldKind::Levels},           {"achievement_level", FieldKind::Levels},
      {"favor_level", FieldKind::Favours},    {"favourite_exp", FieldKind::Favours},
      {"level_exp", FieldKind::Experiences},  {"exp", FieldKind::Experiences},
      {"cur_stage_stars", FieldKind::Stars},  {"starnum", FieldKind::Stars},
      {"start_time", FieldKind::Times},       {"remain_start_secs", FieldKind::Times},
      {"max_stage_idx", FieldKind::Indices},  {"nIdx", FieldKind::Indices},
      {"stage_id", FieldKind::Stages},        {"chapter", FieldKind::Stages},
      {"free_diamond", FieldKind::Currencies}, {"vit_num", FieldKind::Currencies},
      {"activity_id", FieldKind::Ids},        {"account_id", FieldKind::Ids},
      {"sectionID", FieldKind::Ids},          {"nCount", FieldKind::Counts},
      {"remaintimes", FieldKind::Counts},     {"today_active_num", FieldKind::Counts},
      {"limit_sec", FieldKind::Times},        {"opendays", FieldKind::Times},
      {"total_page", std::nullopt},           {"page_num", std::nullopt},
      {"result", std::nullopt},               {"success_flag", std::nullopt},
      {"trigger_type", std::nullopt},         {"key_seed", std::nullopt},
      {"second_hair", std::nullopt},          {"hp", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfField(c.name), c.kind) << c.name;
}

TEST(HostileValues, ParsesItsFlagOrSaysWhatIsWrong) {
  EXPECT_NE(HostileValues::Parse("levels"), nullptr);
  EXPECT_NE(HostileValues::Parse("random:7"), nullptr);
  EXPECT_NE(HostileValues::Parse("all:18446744073709551615"), nullptr);
  for (const char* good : {"vitality,diamond=max", "currencies=min", "levels=top", "counts,vit_num=-1", "stars=0",
                           "all=max", "all=top"})
    EXPECT_NE(HostileValues::Parse(good), nullptr) << good;
  for (const char* bad : {"", "level", "levels:", "levels:-1", "levels:1x", "levels:99999999999999999999",
                          // a value of no extreme, no name, a name of no integer field, a top where none is
                          "vitality=", "vitality=huge", "vitality=max:3", "=max", "vitality,=max", "vitalty=max",
                          "name=max", "diamond=top", "ids=top"})
    EXPECT_THROW(HostileValues::Parse(bad), std::invalid_argument) << bad;
}

int64_t LevelsPastTheTop() {
  int64_t top = 0;
  for (const auto* row : tables::Rows("LevelInfo")) top = std::max(top, tables::Number(row, "Level"));
  return top + 1;
}

// Every field of the kind, nested records and lists included, takes each of the kind's extremes over a run of
// messages, in its own type; the other fields and records not sent stay as they were.
TEST(HostileValues, SetsEveryFieldOfTheKindToItsExtremes) {
  HostileValues indices({FieldKind::Indices}, 3);
  l2c_single_combat_init sent;
  auto* role = sent.add_role_info();
  role->set_role_id(7);
  role->set_max_stage_idx(2);
  role->mutable_stage_info()->set_stage_idx(1);
  role->mutable_stage_info()->set_stage_id(1002);
  sent.add_role_info()->set_role_id(8);  // no stage info: none is made up
  std::set<int64_t> seen;
  for (int i = 0; i < 40; ++i) {
    l2c_single_combat_init got;
    ASSERT_TRUE(got.ParseFromString(indices.Rewrite(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, sent.SerializeAsString())));
    ASSERT_EQ(got.role_info_size(), 2);
    EXPECT_EQ(got.role_info(0).role_id(), 7);
    EXPECT_EQ(got.role_info(0).stage_info().stage_id(), 1002);
    EXPECT_EQ(got.role_info(1).role_id(), 8);
    EXPECT_FALSE(got.role_info(1).has_stage_info());
    seen.insert(got.role_info(0).max_stage_idx());
    seen.insert(got.role_info(0).stage_info().stage_idx());
    seen.insert(got.role_info(1).max_stage_idx());  // a field at 0 the server left out is a number too
  }
  EXPECT_EQ(seen, (std::set<int64_t>{INT32_MAX, INT32_MIN, -1, 0})) << "indices have no table top";

  // An unsigned field reads a signed reader's INT_MAX and INT_MIN and -1 as its bits; the levels' table top + 1
  // joins the extremes. The message goes by an id named otherwise.
  HostileValues stars({FieldKind::Stars}, 5);
  l2c_send_minigame_cloth_success cloth;
  cloth.set_star(2);
  cloth.add_rewards()->set_ncount(3);
  std::set<uint32_t> stared;
  for (int i = 0; i < 40; ++i) {
    l2c_send_minigame_cloth_success got;
    ASSERT_TRUE(got.ParseFromString(stars.Rewrite(LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS, cloth.SerializeAsString())));
    EXPECT_EQ(got.rewards(0).ncount(), 3) << "a count is no star";
    stared.insert(got.star());
  }
  EXPECT_EQ(stared, (std::set<uint32_t>{INT32_MAX, 0x80000000u, UINT32_MAX, 0, 4}));

  HostileValues levels({FieldKind::Levels}, 9);
  l2c_upd_character character;
  character.set_id(1);
  character.set_level(3);
  std::set<int64_t> levelled;
  for (int i = 0; i < 40; ++i) {
    l2c_upd_character got;
    ASSERT_TRUE(got.ParseFromString(levels.Rewrite(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString())));
    EXPECT_EQ(got.id(), 1);
    levelled.insert(got.level());
  }
  EXPECT_EQ(levelled, (std::set<int64_t>{INT32_MAX, INT32_MIN, -1, 0, LevelsPastTheTop()}));

  // A 64-bit field takes its own type's bounds.
  HostileValues currencies({FieldKind::Currencies}, 2);
  l2c_upd_player player;
  player.set_money(100);
  std::set<int64_t> paid;
  for (int i = 0; i < 40; ++i) {
    l2c_upd_player got;
    ASSERT_TRUE(got.ParseFromString(currencies.Rewrite(LOGIC_MSG_L2C_UPD_PLAYER, player.SerializeAsString())));
    paid.insert(got.money());
  }
  EXPECT_EQ(paid, (std::set<int64_t>{INT64_MAX, INT64_MIN, -1, 0}));
}

// A value set by name: every field of those names or kinds at that extreme in every message, the fields of other
// names as they were, whatever the kind they share.
TEST(HostileValues, SetsTheFieldsItNamesToOneExtreme) {
  auto counts = HostileValues::Parse("vitality,diamond=max");
  l2c_upd_player player;
  player.set_money(100);
  player.set_vitality(40);
  player.set_diamond(60);
  player.set_free_diamond(5);
  l2c_ontime_vit_init offer;
  offer.set_vit_num(30);
  for (int i = 0; i < 10; ++i) {
    l2c_upd_player got;
    ASSERT_TRUE(got.ParseFromString(counts->Rewrite(LOGIC_MSG_L2C_UPD_PLAYER, player.SerializeAsString())));
    EXPECT_EQ(got.vitality(), INT32_MAX);
    EXPECT_EQ(got.diamond(), INT32_MAX);
    EXPECT_EQ(got.free_diamond(), 5);
    EXPECT_EQ(got.money(), 100);
    l2c_ontime_vit_init offered;
    ASSERT_TRUE(offered.ParseFromString(counts->Rewrite(LOGIC_MSG_L2C_ONTIME_VIT_INIT, offer.SerializeAsString())));
    EXPECT_EQ(offered.vit_num(), 30) << "the period's vitality is a currency of another name";
  }
  EXPECT_EQ(counts->Rewritten(), 20u);

  // A kind named so: every field of it, in its own type; a kind's top is its table's.
  auto lowest = HostileValues::Parse("currencies=min");
  l2c_upd_player got;
  ASSERT_TRUE(got.ParseFromString(lowest->Rewrite(LOGIC_MSG_L2C_UPD_PLAYER, player.SerializeAsString())));
  EXPECT_EQ(got.money(), INT64_MIN);
  EXPECT_EQ(got.vitality(), INT32_MIN);
  EXPECT_EQ(got.free_diamond(), INT32_MIN);
  auto top = HostileValues::Parse("levels=top");
  l2c_upd_character character;
  character.set_id(1);
  character.set_level(3);
  l2c_upd_character levelled;
  ASSERT_TRUE(levelled.ParseFromString(top->Rewrite(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString())));
  EXPECT_EQ(levelled.level(), LevelsPastTheTop());
  EXPECT_EQ(levelled.id(), 1);

  // "all": every kind's fields; at the top, those of a kind with a table's top (an id has none).
  auto every = HostileValues::Parse("all=min");
  l2c_upd_character least;
  ASSERT_TRUE(least.ParseFromString(every->Rewrite(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString())));
  EXPECT_EQ(least.level(), INT32_MIN);
  EXPECT_EQ(least.id(), INT32_MIN);
  auto everyTop = HostileValues::Parse("all=top");
  ASSERT_TRUE(levelled.ParseFromString(everyTop->Rewrite(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString())));
  EXPECT_EQ(levelled.level(), LevelsPastTheTop());
  EXPECT_EQ(levelled.id(), 1);
}

// What the client needs to be in the game at all goes out as it was: the logon's messages, the error naming its
// request, a body of no message or one that does not parse.
TEST(HostileValues, LeavesTheLogonTheErrorAndWhatItCannotReadAlone) {
  HostileValues all(AllFieldKinds(), 1);
  l2c_logon_rep rep;
  rep.set_result(COR_PASS_WRONG_ERROR);
  l2c_error error;
  error.set_id(LOGIC_MSG_C2L_READY);
  l2c_ready ready;
  ready.set_local_time(12345);
  const struct {
    int id;
    std::string body;
  } alone[] = {{LOGIC_MSG_L2C_LOGON_REP, rep.SerializeAsString()},
               {LOGIC_MSG_L2C_ERROR, error.SerializeAsString()},
               {LOGIC_MSG_L2C_READY, ready.SerializeAsString()},
               {12, "\x08\x01"},
               {LOGIC_MSG_L2C_UPD_CHARACTER, std::string("\x0a\xff", 2)}};
  for (const auto& a : alone) EXPECT_EQ(all.Rewrite(a.id, a.body), a.body) << a.id;
  EXPECT_EQ(all.Rewritten(), 0u);

  // The player's entry of the login's roster keeps its level; another character's is rewritten.
  l2c_initialize_character roster;
  roster.add_characters()->set_id(1);
  roster.mutable_characters(0)->set_level(12);
  roster.add_characters()->set_id(2);
  roster.mutable_characters(1)->set_level(12);
  HostileValues levels({FieldKind::Levels}, 1);
  l2c_initialize_character got;
  ASSERT_TRUE(got.ParseFromString(levels.Rewrite(LOGIC_MSG_L2C_INITIALIZE_CHARACTER, roster.SerializeAsString())));
  EXPECT_EQ(got.characters(0).level(), 12);
  EXPECT_EQ(levels.Rewritten(), 1u);

  // The notice list's pages are numbered by index and total_num: kept, as every page's numbering is (a total
  // past the pages sent would leave the list awaited for good); the notice on the page is rewritten.
  l2c_notice_init page;
  page.set_index(1);
  page.set_total_num(2);
  page.mutable_notice()->set_id(7);
  l2c_notice_init paged;
  ASSERT_TRUE(paged.ParseFromString(all.Rewrite(LOGIC_MSG_L2C_NOTICE_INIT, page.SerializeAsString())));
  EXPECT_EQ(paged.index(), 1);
  EXPECT_EQ(paged.total_num(), 2);
  EXPECT_NE(paged.notice().id(), 7u);
}

// The stand-in's SRP-6 group is the game settings', as the program reads it.
class HostileStandIn : public loopback::ClientGroupTest {};

// The stand-in's pushes and answers pass through the hook the program sets, their envelopes left as they were.
TEST_F(HostileStandIn, RewritesWhatTheLogicServerSends) {
  StandIn s;
  HostileValues levels({FieldKind::Levels}, 4);
  s.logic.rewriteSent = [&levels](int id, const std::string& body) { return levels.Rewrite(id, body); };
  s.Start();
  RawClient c(s.logic.Port());
  c.Expect(LOGIC_MSG_L2C_LOGON_ASK);
  l2c_upd_character character;
  character.set_id(1);
  character.set_level(3);
  ASSERT_TRUE(s.logic.Push(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString()));
  const auto got = c.ExpectMessage<l2c_upd_character>(LOGIC_MSG_L2C_UPD_CHARACTER);
  EXPECT_EQ(got.id(), 1);
  EXPECT_NE(got.level(), 3);
  c.Send(57303, "", "early");
  EXPECT_EQ(c.Expect(LOGIC_MSG_L2C_ERROR).opId, "early");
  EXPECT_EQ(levels.Rewritten(), 1u);
}

}  // namespace
}  // namespace varel::standin
