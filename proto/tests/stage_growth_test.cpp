// The stage, battle and growth messages against the bytes the servers speak, and the wire rules their
// readers rely on.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "proto/tests/wire_support.h"
#include "proto/message_util.h"

namespace varel::game {
namespace {

using namespace wire_testing;

namespace pb = google::protobuf;


// Each message written gives exactly these bytes, and these bytes (and the other forms listed, such as the
// unpacked form of a packed list) read back as an equal message.
TEST(StageGrowthWire, MessagesMatchTheServersBytesBothWays) {
  // A key is the field number times 8 plus a wire type: 0 for a varint, 2 for a length-prefixed
  // value, 5 for four fixed bytes. So 0x2A, which is 42, is field 5 with a length. Varints hold
  // seven bits per byte, lowest group first, with the top bit set while more follow: 0xE9 0x07 is
  // 105 + 7 * 128 = 1001. Known fields are written by number, whatever order the setters run in.
  const std::vector<WireCase> cases = {
      {"verification page", Build<c2l_combat_verify>([](auto& m) {
         m.set_total_page(2);
         m.set_cur_idx(1);
         m.set_combat_type(c2l_combat_verify::COMBAT_TYPE_DAILY_COMBAT);
         m.set_stage_id(1001);
         // The entry's length prefix counts encoded bytes: two for nidx, two for source_id and
         // three for skill_id, whose 1001 needs a two-byte varint, which makes 0x07.
         auto* r = m.add_round_info();
         r->set_nidx(3);
         r->set_source_id(1);
         r->set_skill_id(1001);
       }),
       Bytes({0x08, 0x02, 0x10, 0x01, 0x18, 0x01, 0x20, 0xE9, 0x07, 0x2A, 0x07, 0x08, 0x03, 0x10, 0x01, 0x20, 0xE9,
              0x07}),
       {}},
      {"story page has no combat type key", Build<c2l_combat_verify>([](auto& m) {
         // This enum value is the number 0, and a plain field at zero writes nothing, so the
         // reader learns the type from the missing key 0x18.
         m.set_combat_type(c2l_combat_verify::COMBAT_TYPE_MAIN_STORY);
         m.set_stage_id(5);
       }),
       Bytes({0x20, 0x05}),
       {}},
      {"hit entry writes the final change before the first", Build<CombatOnHitInfo>([](auto& m) {
         m.set_nid(7);
         // A negative number in a plain integer field is sign-extended to 64 bits, so -1 takes ten
         // bytes after its key where 1 would take one.
         m.set_skill_delt_hp(-1);
         m.set_if_miss(true);
       }),
       Bytes({0x08, 0x07, 0x10}) + kMinusOne + Bytes({0x28, 0x01}),
       {}},
      {"page accepted", Build<l2c_combat_verify>([](auto& m) { m.set_result(true); }), Bytes({0x08, 0x01}), {}},
      {"page refused", Build<l2c_combat_verify>([](auto&) {}), "", {}},
      {"lost battle result keeps the six team slots",
       Build<c2l_story_result>([](auto& m) {
         m.set_stage_id(105);
         m.set_settlement(1);
         auto* c = m.mutable_combate_result();
         c->set_wave(2);
         // List entries are written even at zero, unlike single fields, so each slot keeps its
         // position. The six one-byte entries give length 6; with their key and length and the two
         // bytes of wave, the whole record has length 10.
         for (int v : {3, 5, 0, 0, 0, 0}) c->add_phalanx(v);
       }),
       Bytes({8, 105, 114, 10, 24, 2, 50, 6, 3, 5, 0, 0, 0, 0, 120, 1}),
       {}},
      {"story settlement", Build<c2l_story_result>([](auto& m) {
         m.set_stage_id(105);
         m.set_plot_complete(true);
         m.set_finshed_count(12);
         // The length 4 in front of the nodes counts bytes, not entries: 1001 and 1002 take two
         // bytes each.
         m.add_nodes(1001);
         m.add_nodes(1002);
         m.set_settlement(2);
       }),
       Bytes({8, 105, 16, 1, 24, 12, 34, 4, 233, 7, 234, 7, 120, 2}),
       {}},
      {"random fight carries its key before the fight record", Build<c2l_story_result>([](auto& m) {
         // Calling the mutable accessor is enough to make the record present, and it goes out as
         // key 114 with length 0. It is touched first here but written last, since field 7 comes
         // before field 14.
         m.mutable_combate_result();
         m.mutable_random_info()->set_stage_id(7);
       }),
       Bytes({58, 2, 8, 7, 114, 0}),
       {}},
      {"exclusive nodes without a stage", Build<MutexNode>([](auto& m) {
         m.set_type(MUTEX_NODE_TYPE_MAIN_STORY);
         m.set_id(-1);
         m.add_nodes(3);
       }),
       Bytes({8, 1, 16}) + kMinusOne + Bytes({26, 1, 3}),
       {}},
      {"chosen stages", Build<c2l_story_stage_init>([](auto& m) {
         // 101 fits in one varint byte and 201 needs two (201, 1), so the packed length is 3. The
         // second form repeats key 8 before each entry instead; a protobuf parser takes either,
         // but the writer gives only the packed one.
         m.add_stage_ids(101);
         m.add_stage_ids(201);
       }),
       Bytes({10, 3, 101, 201, 1}),
       {Bytes({8, 101, 8, 201, 1})}},
      {"stage start by id", Build<c2l_story_start>([](auto& m) { m.set_stage_id(105); }), Bytes({8, 105}), {}},
      {"attempts bought", Build<c2l_story_add_cnts>([](auto& m) { m.set_story_id(105); }), Bytes({8, 105}), {}},
      {"chapter progress", Build<l2c_chapter_upd>([](auto& m) {
         m.set_chapter(2);
         m.set_diffcultly(1);
         m.set_is_compeled(true);
         m.set_cur_stage_stars(27);
         // 20101 is 5 + 29 * 128 + 1 * 16384, so each treasure id takes three bytes (133, 157, 1
         // for this one) and the two together give length 6.
         m.add_cur_stage_treasures(20101);
         m.add_cur_stage_treasures(20102);
       }),
       Bytes({8, 2, 16, 1, 24, 1, 32, 27, 42, 6, 133, 157, 1, 134, 157, 1}),
       {}},
      {"chapter list is field 2", Build<l2c_chapter_init>([](auto& m) { m.add_chapter_info()->set_chapter(3); }),
       Bytes({18, 2, 8, 3}),
       {}},
      {"treasure positions", Build<c2l_star_treasure>([](auto& m) {
         m.set_chapter(2);
         m.set_diffcultly(2);
         for (int v : {1, 2, 3}) m.add_treasure_num(v);
       }),
       Bytes({8, 2, 16, 2, 26, 3, 1, 2, 3}),
       {Bytes({8, 2, 16, 2, 24, 1, 24, 2, 24, 3})}},
      {"daily count is field 4", Build<l2c_daily_cnts_upd>([](auto& m) {
         m.set_type(2);
         // Key 32 is field 4. A count of 0 would leave no key at all, as in the case after this
         // one, so a reader has to take a missing count as zero left and not as "unchanged".
         m.set_ncombatlimit(3);
       }),
       Bytes({8, 2, 32, 3}),
       {}},
      {"no daily attempts left", Build<l2c_daily_cnts_upd>([](auto& m) { m.set_type(2); }), Bytes({8, 2}), {}},
      {"daily stars", Build<l2c_daily_upd>([](auto& m) {
         m.add_stars(5);
         m.add_stars(7);
       }),
       Bytes({42, 2, 5, 7}),
       {Bytes({40, 5, 40, 7})}},
      {"daily result team packs its zeros", Build<c2l_daily_result>([](auto& m) {
         m.set_daily_id(3);
         for (int v : {1, 0, 0, 0, 0, 0}) m.add_phalanx(v);
       }),
       Bytes({8, 3, 42, 6, 1, 0, 0, 0, 0, 0}),
       {}},
      {"daily result has no field 1", Build<l2c_daily_result>([](auto& m) {
         auto* c = m.add_character_level();
         c->set_id(1);
         c->set_level(9);
         auto* n = m.add_npc_element();
         n->set_id(4);
         // Every level adds its own key and length: ncount is two bytes, the reward around it
         // takes four, and with the two bytes of the id the npc_element entry has length 6.
         n->add_reward()->set_ncount(2);
       }),
       Bytes({18, 4, 8, 1, 16, 9, 26, 6, 8, 4, 18, 2, 24, 2}),
       {}},
      {"random stage addition with an empty record", Build<l2c_random_stage_upd>([](auto& m) { m.mutable_info(); }),
       Bytes({18, 0}),
       {}},
      {"random stage change", Build<l2c_random_stage_upd>([](auto& m) {
         // This value is 2, so the opts key is written. In the case above opts stays at its
         // default and only the empty record (18, 0) is sent.
         m.set_opts(RANDOM_STAGE_OPT_T_UPD);
         m.mutable_info();
       }),
       Bytes({8, 2, 18, 0}),
       {}},
      {"random stage acceptance keeps a 64-bit stamp", Build<c2l_random_stage_progress>([](auto& m) {
         m.set_stage_id(7);
         // Bit 32 lies in the fifth group of seven, at bit 4 of that group: four 0x80 bytes carry
         // empty groups, then 0x10 ends the number. A 32-bit field would keep only the low half
         // and read 0.
         m.set_create_time(int64_t{1} << 32);
       }),
       Bytes({8, 7, 16, 0x80, 0x80, 0x80, 0x80, 0x10}),
       {}},
      {"activity sweep", Build<c2l_activity_story_fast>([](auto& m) {
         m.set_stage_id(1001);
         m.set_times(3);
       }),
       Bytes({0x08, 0xE9, 0x07, 0x10, 0x03}),
       {}},
      {"activity start granted", Build<l2c_activity_story_start>([](auto& m) {
         m.set_stage_id(1001);
         // STAGE_START_OK is 0 and leaves no bytes, so a granted start is the stage id alone.
         m.set_result(STAGE_START_OK);
       }),
       Bytes({0x08, 0xE9, 0x07}),
       {}},
      {"activity story nodes", Build<c2l_activity_story_result>([](auto& m) {
         m.add_nodes(5);
         m.add_nodes(300);
       }),
       Bytes({0x22, 0x03, 0x05, 0xAC, 0x02}),
       {Bytes({0x20, 0x05, 0x20, 0xAC, 0x02})}},
      {"activity battle with an all-default fight record", Build<c2l_activity_story_result>([](auto& m) {
         m.mutable_combate_result();
         m.set_settlement(1);
       }),
       Bytes({0x72, 0x00, 0x78, 0x01}),
       {}},
      {"negative stage id", Build<c2l_activity_story_start>([](auto& m) { m.set_stage_id(-1); }),
       Bytes({0x08}) + kMinusOne,
       {}},
      {"tower ladder with a present empty stage", Build<l2c_single_combat_init::SingleRoleInfo>([](auto& m) {
         m.set_role_id(2);
         m.add_buff_equip_id(5);
         m.add_buff_equip_id(6);
         // Nothing is set inside the stage, yet the call itself adds 0x22 0x00. Without it the two
         // bytes would be gone and the stage would read back as absent, which SameMessage treats
         // as a different message.
         m.mutable_stage_info();
       }),
       Bytes({0x08, 0x02, 0x12, 0x02, 0x05, 0x06, 0x22, 0x00}),
       {Bytes({0x08, 0x02, 0x10, 0x05, 0x10, 0x06, 0x22, 0x00})}},
      {"won tower stage", Build<c2l_single_combat_result>([](auto& m) {
         m.set_stage_id(1001);
         m.set_result(true);
       }),
       Bytes({0x08, 0xE9, 0x07, 0x10, 0x01}),
       {}},
      {"tower rewards claimed", Build<c2l_single_reward>([](auto& m) {
         m.add_role_id(3);
         // The first 0x03 after the key is the length and the second is role 3. 300 is 44 + 2 *
         // 128, sent as 0xAC 0x02, which fills the remaining two bytes.
         m.add_role_id(300);
       }),
       Bytes({0x0A, 0x03, 0x03, 0xAC, 0x02}),
       {}},
      {"dead role after a tower fight", Build<c2l_multi_tower_result>([](auto& m) {
         m.set_result(true);
         // Only the id is set, so the entry has length 2 and everything else in it reads back at
         // its default.
         m.add_role_info()->set_role_id(6);
       }),
       Bytes({0x10, 0x01, 0x1A, 0x02, 0x08, 0x06}),
       {}},
      {"wish offer given up", Build<c2l_multi_tower_choose_buff>([](auto& m) { m.set_position(-1); }),
       Bytes({0x18}) + kMinusOne,
       {}},
      {"tower start without clothing skill", Build<c2l_multi_tower_start>([](auto& m) { m.set_stage_id(5); }),
       Bytes({0x08, 0x05}),
       {}},
      {"full health is a 32-bit float under tag 29", Build<MultiTowerRoleInfo>([](auto& m) {
         m.set_role_id(3);
         m.set_is_alive(true);
         // 0x1D is 29, which is field 3 with wire type 5. The four bytes after it are the float's
         // bits, lowest byte first: 1.0f is 0x3F800000, sent as 00 00 80 3F.
         m.set_hp(1.0f);
       }),
       Bytes({0x08, 0x03, 0x10, 0x01, 0x1D, 0x00, 0x00, 0x80, 0x3F}),
       {}},
      {"wish offer has no field 1", Build<MultiTowerStageBuffInfo>([](auto& m) {
         m.set_stage_id(4);
         m.add_buff_info()->set_buff_id(9);
       }),
       Bytes({0x10, 0x04, 0x1A, 0x02, 0x08, 0x09}),
       {}},
      {"tailoring result is field 2", Build<l2c_synthesize_equipment>([](auto& m) {
         // The value and the field number are both 2 here: 0x10 is the key of field 2 and 0x02 the
         // result. The decompose reply below has its result under field 1, so one reply's body
         // cannot be read as the other.
         m.set_result(l2c_synthesize_equipment::SYNTHESIZE_RESULT_SURPRISE);
       }),
       Bytes({0x10, 0x02}),
       {}},
      {"decompose result is field 1", Build<l2c_sublime_equipment>([](auto& m) {
         m.set_result(l2c_sublime_equipment::SUBLIME_RESULT_CONSUMABLES_DEFICIENCY);
       }),
       Bytes({0x08, 0x01}),
       {}},
      {"level-up items", Build<c2l_character_uplevel>([](auto& m) {
         m.set_character_id(2);
         auto* c = m.add_consumables();
         c->set_item_id(101);
         c->set_item_count(3);
       }),
       Bytes({0x08, 0x02, 0x12, 0x04, 0x08, 0x65, 0x10, 0x03}),
       {}},
      {"outfit battle cape and extra take two-byte tags", Build<c2l_equip_outfits::Outfit>([](auto& m) {
         m.set_character_id(2);
         m.set_first_hair(7);
         // From field 16 on, the key no longer fits in seven bits: 16 * 8 = 128 is written 0x80
         // 0x01, and field 17 gives 136, or 0x88 0x01. first_hair is field 6 and still has the
         // one-byte key 0x30.
         m.set_second_cape(8);
         m.set_second_extra(9);
       }),
       Bytes({0x08, 0x02, 0x30, 0x07, 0x80, 0x01, 0x08, 0x88, 0x01, 0x09}),
       {}},
      {"team operation out of the team", Build<c2l_upd_phalanx::Operation>([](auto& m) { m.set_id(4); }),
       Bytes({0x08, 0x04}),
       {}},
      {"suit state", Build<EquipSuitInfo>([](auto& m) {
         m.set_suit_id(3);
         m.add_nodes(1);
         m.add_actives(1);
         m.add_actives(2);
       }),
       Bytes({0x08, 0x03, 0x12, 0x01, 0x01, 0x1A, 0x02, 0x01, 0x02}),
       {Bytes({0x08, 0x03, 0x10, 0x01, 0x18, 0x01, 0x18, 0x02})}},
      {"encyclopedia page", Build<l2c_encyclopedia_init>([](auto& m) {
         m.set_total_page(2);
         m.set_page_num(1);
         // The two lists have the same shape and differ only in their keys, 0x1A and 0x22. Holding
         // different numbers, 11 and 12, they would show a swap of the two fields.
         m.add_values(11);
         m.add_read_values(12);
       }),
       Bytes({0x08, 0x02, 0x10, 0x01, 0x1A, 0x01, 0x0B, 0x22, 0x01, 0x0C}),
       {}},
      {"card taken off", Build<c2l_set_memory_power_pos>([](auto& m) {
         m.set_position_id(6);
         // The "nothing" type is 0 and is not written, so the request to take a card off is the
         // position alone.
         m.set_power_type(c2l_set_memory_power_pos::POWER_TYPE_NOTHING);
       }),
       Bytes({0x08, 0x06}),
       {}},
      {"unlocked CGs", Build<l2c_unlock_cg_rep>([](auto& m) {
         m.add_cg_id(1);
         m.add_cg_id(2);
       }),
       Bytes({0x0A, 0x02, 0x01, 0x02}),
       {Bytes({0x08, 0x01, 0x08, 0x02})}},
      {"item use", Build<c2l_use_item>([](auto& m) {
         m.set_item_id(7);
         m.set_count(3);
       }),
       Bytes({0x08, 0x07, 0x10, 0x03}),
       {}},
      {"gold purchase terms", Build<c2l_resource_purchase_init>([](auto& m) { m.set_type_id(GAME_ELE_T_COIN); }),
       Bytes({0x08, 0x03}),
       {}},
      {"vitality items", Build<c2l_use_vit_prop>([](auto& m) {
         m.set_cost_type(GAME_ELE_T_ITEM);
         m.set_cost_id(5);
         m.set_cost_num(2);
       }),
       Bytes({0x08, 0x01, 0x10, 0x05, 0x18, 0x02}),
       {}},
      {"choose-one package", Build<c2l_open_package>([](auto& m) {
         m.set_package_id(9);
         m.set_count(1);
         // Each mutable_element call returns the same sub-message, so the three setters fill one
         // entry of six bytes. Contrast add_element in the rewards case below, which appends a new
         // entry per call.
         m.mutable_element()->set_etype(GAME_ELE_T_ITEM);
         m.mutable_element()->set_nid(4);
         m.mutable_element()->set_ncount(1);
       }),
       Bytes({0x08, 0x09, 0x10, 0x01, 0x1A, 0x06, 0x08, 0x01, 0x10, 0x04, 0x18, 0x01}),
       {}},
      {"package with a present empty entry", Build<c2l_open_package>([](auto& m) {
         m.set_package_id(9);
         m.set_count(1);
         // A present but empty entry costs two bytes, 0x1A 0x00, and has to read back as present,
         // not as a request without an entry.
         m.mutable_element();
       }),
       Bytes({0x08, 0x09, 0x10, 0x01, 0x1A, 0x00}),
       {}},
      {"package rewards in order", Build<l2c_open_package>([](auto& m) {
         auto* a = m.add_element();
         a->set_etype(GAME_ELE_T_ITEM);
         a->set_nid(4);
         a->set_ncount(1);
         // Entries keep the order of the add calls, each under its own 0x0A key. This one leaves
         // nid at 0, so it has length 4 where the first has 6.
         auto* b = m.add_element();
         b->set_etype(GAME_ELE_T_VITALITY);
         b->set_ncount(60);
       }),
       Bytes({0x0A, 0x06, 0x08, 0x01, 0x10, 0x04, 0x18, 0x01, 0x0A, 0x04, 0x08, 0x07, 0x18, 0x3C}),
       {}},
      {"purchase terms", Build<l2c_resource_purchase_init>([](auto& m) {
         m.set_resource_num(120);
         m.set_cost(50);
         m.set_type_id(GAME_ELE_T_VITALITY);
         // The field numbers skip 4: type_id is field 3 (0x18) and res_num is field 5 (0x28).
         m.set_res_num(9);
       }),
       Bytes({0x08, 0x78, 0x10, 0x32, 0x18, 0x07, 0x28, 0x09}),
       {}},
      {"morning vitality", Build<l2c_ontime_vit_upd>([](auto& m) { m.set_vit_num(30); }), Bytes({0x10, 0x1E}), {}},
      {"failed item use", Build<l2c_use_item>([](auto& m) { m.set_ret_code(-1); }), Bytes({0x08}) + kMinusOne, {}},
  };
  // The parse check inside is an ASSERT, which leaves that helper at once: a form that does not
  // parse also skips the cases after it, while a plain mismatch is reported and the loop goes on.
  ExpectWireForms(cases);
}

// A parse does not fail on fields or enum numbers it cannot name. They travel with the message, so
// a body from a server with a larger schema survives being read and written again.
TEST(StageGrowthWire, UnknownFieldsAreKeptWrittenLastAndCountInEquality) {
  // Field 9 (unknown) before the known field 1: kept, and written back behind it.
  l2c_chapter_upd withUnknown;
  // 0x48 is field 9 as a varint with value 5, and 0x08 0x02 is chapter 2.
  ASSERT_TRUE(withUnknown.ParseFromString(Bytes({0x48, 0x05, 0x08, 0x02})));
  EXPECT_EQ(withUnknown.chapter(), 2);
  EXPECT_EQ(withUnknown.SerializeAsString(), Bytes({0x08, 0x02, 0x48, 0x05}));
  l2c_chapter_upd plain;
  plain.set_chapter(2);
  // The comparison sees the serialized bytes, four here against two, so equal known fields are not
  // enough.
  EXPECT_FALSE(SameMessage(withUnknown, plain));
  EXPECT_NE(MessageHash(withUnknown), MessageHash(plain));

  // A known number under another wire type is unknown too: list entries under field 1 make no chapter.
  l2c_chapter_init wrongField;
  // 0x0A is field 1 with a length, while chapter_info is read from field 2, key 0x12. The parse
  // still returns true, so success alone does not show that the entries were understood.
  ASSERT_TRUE(wrongField.ParseFromString(Bytes({0x0A, 0x02, 0x08, 0x03})));
  EXPECT_EQ(wrongField.chapter_info_size(), 0);
  EXPECT_EQ(wrongField.SerializeAsString(), Bytes({0x0A, 0x02, 0x08, 0x03}));

  // An enum number the schema does not name is held and written back.
  l2c_random_stage_upd odd;
  ASSERT_TRUE(odd.ParseFromString(Bytes({0x08, 0x05})));
  // The getter hands out the raw number, so code that switches over opts can meet a value that has
  // no case.
  EXPECT_EQ(odd.opts(), 5);
  EXPECT_EQ(odd.SerializeAsString(), Bytes({0x08, 0x05}));
  c2l_combat_verify page;
  ASSERT_TRUE(page.ParseFromString(Bytes({0x18, 0x09})));
  EXPECT_EQ(page.combat_type(), 9);
}

TEST(StageGrowthWire, MergingKeepsValuesAppendsListsAndCombinesSubMessages) {
  l2c_activity_story_upd into;
  into.mutable_stage_info()->set_stage_id(7);
  into.mutable_stage_info()->add_nodes(1);
  l2c_activity_story_upd from;
  from.mutable_stage_info()->add_nodes(2);
  from.mutable_stage_info()->mutable_combate_result()->set_win(true);
  // The merge goes down into stage_info field by field. The stage_id in `from` is 0, which counts
  // as not set, so 7 stays; nodes becomes 1, 2; and the fight record, absent in `into`, is created
  // with win set.
  into.MergeFrom(from);
  EXPECT_EQ(into.stage_info().stage_id(), 7) << "a zero never clears";
  EXPECT_EQ(into.stage_info().nodes_size(), 2);
  EXPECT_TRUE(into.stage_info().combate_result().win());

  // The same sub-message twice in one body merges the second into the first.
  l2c_single_stage_upd twice;
  // 0x1A is stage_info both times. The first body gives role 2 and stage_idx 3, the second only
  // stage_idx 5, so the later index wins and the role from the first one stays.
  ASSERT_TRUE(twice.ParseFromString(Bytes({0x1A, 0x04, 0x08, 0x02, 0x10, 0x03, 0x1A, 0x02, 0x10, 0x05})));
  EXPECT_EQ(twice.stage_info().role(), 2);
  EXPECT_EQ(twice.stage_info().stage_idx(), 5);

  l2c_activity_story_result a;
  a.add_reward()->set_nid(1);
  l2c_activity_story_result b;
  b.add_reward()->set_nid(2);
  // Entries of a list are appended, never matched by nid: merging the same reply twice would
  // double its rewards.
  a.MergeFrom(b);
  ASSERT_EQ(a.reward_size(), 2);
  EXPECT_EQ(a.reward(1).nid(), 2);
}

TEST(StageGrowthWire, PresenceAndTheDefaultsOfAnEmptyOrErrorBody) {
  c2l_story_result result;
  EXPECT_FALSE(result.has_combate_result());
  EXPECT_EQ(result.combate_result().wave(), 0) << "an absent record reads as the default";
  // The has_ and const accessors above left the message untouched. This call creates the record,
  // and from here on an empty record counts as present and is sent as two bytes.
  result.mutable_combate_result();
  EXPECT_TRUE(result.has_combate_result());
  EXPECT_EQ(result.SerializeAsString(), Bytes({0x72, 0x00}));

  // Result codes succeed at 0, success flags and bool results need 1: an empty body splits them.
  EXPECT_EQ(l2c_story_start().result(), STAGE_START_OK);
  EXPECT_EQ(l2c_use_item().ret_code(), 0);
  EXPECT_EQ(l2c_equip_replacement().retcode(), 0);
  EXPECT_EQ(l2c_character_uplevel().result(), l2c_character_uplevel::CHARACTER_UPLEVEL_SUCCEED);
  EXPECT_NE(l2c_use_vit_prop().success_flag(), 1);
  EXPECT_FALSE(l2c_combat_verify().result());
  EXPECT_FALSE(l2c_single_combat_start().result());

  // A refusal's body read as the reply it stands in for: the refused id lands in whatever field 1 is.
  l2c_error error;
  // The error's id is a varint under field 1, so the body starts with key 0x08 followed by the
  // message id.
  error.set_id(LOGIC_MSG_C2L_ACTIVITY_STORY_INIT);
  const std::string body = error.SerializeAsString();
  l2c_activity_story_init init;
  ASSERT_TRUE(init.ParseFromString(body));
  // act_id is a number under field 1 too, so the parse succeeds and the id of the refused message
  // poses as an activity id.
  EXPECT_EQ(init.act_id(), LOGIC_MSG_C2L_ACTIVITY_STORY_INIT);
  l2c_activity_story_result lists;
  ASSERT_TRUE(lists.ParseFromString(body));
  EXPECT_EQ(lists.reward_size(), 0) << "field 1 is a list of entries; a number there is kept as unknown";
  // The number is held as an unknown field, so this reply has no rewards and yet does not
  // serialize like an empty one.
  EXPECT_EQ(lists.SerializeAsString(), body);
  l2c_story_fast sweep;
  ASSERT_TRUE(sweep.ParseFromString(body));
  EXPECT_EQ(sweep.elements_size(), 0);
  l2c_use_vit_prop flag;
  ASSERT_TRUE(flag.ParseFromString(body));
  EXPECT_NE(flag.success_flag(), 1);
  l2c_combat_verify verdict;
  ASSERT_TRUE(verdict.ParseFromString(body));
  // Any nonzero varint reads as true in a bool field, so a refused page would look accepted.
  EXPECT_TRUE(verdict.result()) << "a bool read from the refused id: the caller must look at the error flag";
}

TEST(StageGrowthWire, TruncatedBytesFailToParse) {
  l2c_story_upd stage;
  // The key of field 1 stands alone, with no value behind it.
  EXPECT_FALSE(stage.ParseFromString(Bytes({0x08})));
  // Key 0x72 announces five bytes for field 14 and only one follows.
  EXPECT_FALSE(stage.ParseFromString(Bytes({0x72, 0x05, 0x08})));
}

TEST(MessageUtil, EqualityAndHashGoOverTheDeterministicBytes) {
  MultiTowerRoleInfo nan1;
  // NaN is unequal to itself under ==, so comparing field values would make a message differ from
  // its own copy. The bytes of the two are the same.
  nan1.set_hp(std::numeric_limits<float>::quiet_NaN());
  MultiTowerRoleInfo nan2 = nan1;
  EXPECT_TRUE(SameMessage(nan1, nan2)) << "floats compare bit for bit";
  EXPECT_EQ(MessageHash(nan1), MessageHash(nan2));
  MultiTowerRoleInfo zero;
  zero.set_hp(0.0f);
  MultiTowerRoleInfo minusZero;
  // The opposite case: 0.0f == -0.0f holds, but the sign bit differs. Plain zero writes nothing,
  // while minus zero is written as a float with its top bit set.
  minusZero.set_hp(-0.0f);
  EXPECT_FALSE(SameMessage(zero, minusZero));

  c2l_story_result absent;
  c2l_story_result present;
  // Presence alone makes the difference: `absent` writes no bytes and this one writes 0x72 0x00.
  present.mutable_combate_result();
  EXPECT_FALSE(SameMessage(absent, present));

  l2c_story_init a;
  l2c_story_stage_init b;
  // Both serialize to an empty string, so bytes alone could not tell them apart; the message type
  // has to take part in the comparison.
  EXPECT_FALSE(SameMessage(a, b)) << "two empty messages of different types";
  l2c_story_upd x;
  x.set_stage_id(101);
  x.add_nodes(3);
  l2c_story_upd y;
  // 0x60 is field 12 as a single varint, the unpacked form of nodes, and it comes before the stage
  // id. Written again, both messages give stage_id first and then a packed list, so their bytes
  // and hashes agree.
  ASSERT_TRUE(y.ParseFromString(Bytes({0x60, 0x03, 0x08, 0x65})));
  EXPECT_TRUE(SameMessage(x, y)) << "the order fields came in does not matter";
  EXPECT_EQ(MessageHash(x), MessageHash(y));
}

TEST(MessageUtil, EnumLogNames) {
  struct Case {
    const pb::EnumDescriptor* type;
    int value;
    const char* name;
  };
  // The expected names drop a prefix only where it spells the enum's type name: CombatType turns
  // COMBAT_TYPE_MAIN_STORY into MainStory, but StageStartResult does not match STAGE_START_, so
  // StageStartOk stays whole. A letter right after a digit is a capital, as in L2CError. A number
  // without a name, like 4, is given as its digits.
  const std::vector<Case> cases = {
      {StageStartResult_descriptor(), STAGE_START_LIMIT_ZERO, "StageStartLimitZero"},
      {StageStartResult_descriptor(), STAGE_START_OK, "StageStartOk"},
      {c2l_combat_verify::CombatType_descriptor(), c2l_combat_verify::COMBAT_TYPE_MAIN_STORY, "MainStory"},
      {c2l_combat_verify::CombatType_descriptor(), c2l_combat_verify::COMBAT_TYPE_ACTIVITY_STORY, "ActivityStory"},
      {RandomStageOptType_descriptor(), RANDOM_STAGE_OPT_T_ADD, "RandomStageOptTAdd"},
      {StageState_descriptor(), STAGE_STATE_FINISH, "Finish"},
      {MultiTowerClothesInfo::ClothStateType_descriptor(), MultiTowerClothesInfo::CLOTH_STATE_USED, "ClothStateUsed"},
      {LogicMsgID_descriptor(), LOGIC_MSG_L2C_ERROR, "LogicMsgL2CError"},
      {StageStartResult_descriptor(), 4, "4"},
  };
  for (const Case& c : cases) EXPECT_EQ(EnumLogName(c.type, c.value), c.name) << c.value;
}

// The generated names the features program against, and the nested places the servers know.
TEST(StageGrowthSchema, NestedTypesStandAtTheirPlaces) {
  // nested_type counts in declaration order, so moving a nested message within its parent in the
  // schema changes these indexes even though the wire bytes stay the same.
  EXPECT_EQ(l2c_daily_result::descriptor()->nested_type(0), l2c_daily_result::CharacterLevel::descriptor());
  EXPECT_EQ(l2c_daily_result::descriptor()->nested_type(1), l2c_daily_result::NpcElement::descriptor());
  EXPECT_EQ(l2c_single_combat_init::descriptor()->nested_type(0), l2c_single_combat_init::SingleRoleInfo::descriptor());
  EXPECT_EQ(l2c_activity_story_result::descriptor()->nested_type_count(), 1);
  EXPECT_EQ(CombatRountInfo::ActorInfo::descriptor()->nested_type(0), CombatRountInfo::ActorInfo::BuffInfo::descriptor());
  EXPECT_EQ(c2l_combat_verify::COMBAT_TYPE_DAILY_COMBAT, 1);
  // 15 is the last field number with a one-byte key: 15 * 8 = 120, the key that ends the
  // settlement bodies above.
  EXPECT_EQ(c2l_story_result::kSettlementFieldNumber, 15);
  EXPECT_EQ(c2l_combat_verify::kStageIdFieldNumber, 4);
  EXPECT_EQ(MultiTowerRoleInfo::descriptor()->FindFieldByName("hp")->type(), pb::FieldDescriptor::TYPE_FLOAT);
  // Read as a 32-bit type, a create_time above that range would lose its upper half without any
  // parse error.
  EXPECT_EQ(RandomStageIndex::descriptor()->FindFieldByName("create_time")->type(), pb::FieldDescriptor::TYPE_INT64);

  // Look-alike types stay apart.
  EXPECT_NE(StoryLockInfo::TriggerInfo::descriptor(), TriggerInfo::descriptor());
  // These messages share a short name but live in different parents. A message type has one
  // descriptor object, so comparing pointers tells whether two names mean the same type.
  const std::vector<const pb::Descriptor*> consumables = {
      c2l_character_uplevel::Consumable::descriptor(), c2l_strengthen_equipment::Consumable::descriptor(),
      c2l_synthesize_equipment::Consumable::descriptor(), c2l_up_memory_power_cg::Consumable::descriptor()};
  const std::vector<const pb::Descriptor*> levels = {l2c_story_reward::CharacterLevel::descriptor(),
                                                     l2c_daily_result::CharacterLevel::descriptor(),
                                                     l2c_activity_story_result::CharacterLevel::descriptor()};
  // j starts after i, so no type meets itself and each pair is compared once: six pairs among the
  // four consumables and three among the levels.
  for (const auto* group : {&consumables, &levels})
    for (size_t i = 0; i < group->size(); ++i)
      for (size_t j = i + 1; j < group->size(); ++j) EXPECT_NE((*group)[i], (*group)[j]);
}

}  // namespace
}  // namespace varel::game
