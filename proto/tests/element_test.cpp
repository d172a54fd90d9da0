/*
 * Pins the bytes that generated messages write and read. The first test serializes a table of
 * messages and compares each with a literal byte list; the others go the other way, parsing
 * hand-made bytes to check unknown fields, repeated numbers and field numbering. Each tag in the
 * lists is the field number times eight plus the wire type, 0 for a varint and 2 for a
 * length-delimited value. A changed field number or type in the schema therefore shows up here as
 * a mismatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "proto/tests/wire_support.h"

namespace {

using namespace varel::game::wire_testing;

// The wire form the servers speak, message by message.
TEST(WireBytes, MessagesWriteTheServersBytes) {
  // The message is built in a callback, so that one table can hold different message types: each
  // row hands back a plain string.
  struct Case {
    const char* what;
    std::function<std::string()> write;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"reward entry",
       [] {
         PTGameElement e;
         e.set_etype(GAME_ELE_T_ITEM);
         // 300 is 2 * 128 + 44, so the varint is 0xAC (44 with the continuation bit), then 0x02.
         e.set_nid(300);
         e.set_ncount(2);
         return e.SerializeAsString();
       },
       Bytes({0x08, 0x01, 0x10, 0xAC, 0x02, 0x18, 0x02})},
      {"empty reward entry", [] { return PTGameElement().SerializeAsString(); }, ""},
      {"vitality entry without id",
       [] {
         PTGameElement e;
         e.set_etype(GAME_ELE_T_VITALITY);
         e.set_ncount(5);
         return e.SerializeAsString();
       },
       Bytes({0x08, 0x07, 0x18, 0x05})},
      {"negative count takes ten bytes",
       [] {
         PTGameElement e;
         // A negative int32 is sign-extended to 64 bits, which fills ten groups of seven bits.
         e.set_ncount(-1);
         return e.SerializeAsString();
       },
       Bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"key seed",
       [] {
         l2c_logon_ask m;
         m.set_key_seed(300);
         return m.SerializeAsString();
       },
       Bytes({0x08, 0xAC, 0x02})},
      {"logon refused",
       [] {
         l2c_logon_rep m;
         m.set_result(COR_PASS_WRONG_ERROR);
         return m.SerializeAsString();
       },
       Bytes({0x08, 0x05})},
      {"auth bind type",
       [] {
         a2c_logon_rep m;
         m.set_bind_type(DEFAULT_ACCOUNT_BIND_TYPE_FACEBOOK);
         return m.SerializeAsString();
       },
       Bytes({0x50, 0x03})},
      {"region port",
       [] {
         a2c_logon_region m;
         m.set_port(443);
         return m.SerializeAsString();
       },
       Bytes({0x10, 0xBB, 0x03})},
      {"bind db error",
       [] {
         a2c_bind_rep m;
         m.set_result(AOR_BIND_DB_ERROR);
         return m.SerializeAsString();
       },
       Bytes({0x08, 0x11})},
      {"guide section",
       [] {
         c2l_guide_section m;
         // Both calls of mutable_guide reach the same sub-message; its six bytes follow the length
         // 0x06, with 97001 taking three of them.
         m.mutable_guide()->set_sectionid(97);
         m.mutable_guide()->set_stepid(97001);
         return m.SerializeAsString();
       },
       Bytes({0x0A, 0x06, 0x08, 0x61, 0x10, 0xE9, 0xF5, 0x05})},
      {"closed functions packed",
       [] {
         l2c_func_lock_init m;
         m.add_close_func(3);
         m.add_close_func(15);
         return m.SerializeAsString();
       },
       Bytes({0x0A, 0x02, 0x03, 0x0F})},
      {"custom avatar choice",
       [] {
         c2l_options_modify m;
         m.set_type(OPTIONS_HEAD_IMAGE);
         m.set_value("9999");
         return m.SerializeAsString();
       },
       Bytes({0x08, 0x04, 0x12, 0x04, '9', '9', '9', '9'})},
      {"roster fields 16 to 19 take two-byte tags",
       [] {
         l2c_initialize_character::CharacterInfo c;
         // Field 16 gives the tag 16 * 8 = 128, the first that no longer fits in seven bits, hence
         // 0x80 0x01.
         c.set_second_cape(1);
         c.set_second_extra(2);
         c.set_inphalanx(true);
         c.set_relation(CHARACTER_RELATION_BOSOM);
         return c.SerializeAsString();
       },
       Bytes({0x80, 0x01, 0x01, 0x88, 0x01, 0x02, 0x90, 0x01, 0x01, 0x98, 0x01, 0x03})},
      {"empty hot protocol", [] { return l2c_hot_protocol().SerializeAsString(); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.write(), c.bytes) << c.what;
}

TEST(WireBytes, UnknownFieldsAndEnumNumbersSurviveARoundTrip) {
  // An unknown field 4 is kept, counted and written behind the known fields.
  PTGameElement e;
  // 0x20 is field 4 as a varint, holding 9.
  ASSERT_TRUE(e.ParseFromString(Bytes({0x08, 0x02, 0x20, 0x09})));
  EXPECT_EQ(e.etype(), 2) << "a kind the enumeration lacks stays as read";
  EXPECT_EQ(e.SerializeAsString(), Bytes({0x08, 0x02, 0x20, 0x09}));
  EXPECT_EQ(e.ByteSizeLong(), 4u);

  // Field 1 with the wrong wire type goes to the unknown fields.
  PTGameElement wrong;
  // 0x0A says field 1, length-delimited, one byte long, while etype is a varint; the parse still
  // succeeds and etype keeps its default.
  ASSERT_TRUE(wrong.ParseFromString(Bytes({0x0A, 0x01, 0x05})));
  EXPECT_EQ(wrong.etype(), 0);
  EXPECT_EQ(wrong.SerializeAsString(), Bytes({0x0A, 0x01, 0x05}));

  PTGameElement negative;
  ASSERT_TRUE(negative.ParseFromString(Bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})));
  EXPECT_EQ(negative.ncount(), -1);

  l2c_svc_exception ex;
  ASSERT_TRUE(ex.ParseFromString(Bytes({0x08, 0x07})));
  EXPECT_EQ(ex.e_info(), 7);
  EXPECT_EQ(l2c_svc_exception().e_info(), l2c_svc_exception::SVC_EXCEPTION_REJECT);

  l2c_initialize_character::CharacterInfo c;
  ASSERT_TRUE(c.ParseFromString(Bytes({0x98, 0x01, 0x04})));
  EXPECT_EQ(c.relation(), 4);
  EXPECT_EQ(c.SerializeAsString(), Bytes({0x98, 0x01, 0x04}));
}

TEST(WireBytes, RepeatedNumbersReadPackedAndSingleAndAppend) {
  l2c_options_upd both;
  // Two single values, then a packed run of three bytes holding 1 and 300: a reader must take both
  // forms and append in the order met.
  ASSERT_TRUE(both.ParseFromString(Bytes({0x08, 0x01, 0x08, 0x02, 0x0A, 0x03, 0x01, 0xAC, 0x02})));
  EXPECT_EQ(std::vector<int>(both.own_head_frame().begin(), both.own_head_frame().end()),
            (std::vector<int>{1, 2, 1, 300}));
  l2c_options_upd packed;
  for (int v : {1, 2, 300}) packed.add_own_head_frame(v);
  EXPECT_EQ(packed.SerializeAsString(), Bytes({0x0A, 0x04, 0x01, 0x02, 0xAC, 0x02}));
}

// The snapshot and the player push number three fields differently; the names are the keys.
TEST(WireBytes, SnapshotAndPlayerPushNumberTheirFieldsApart) {
  // 0x40 is 8 * 8 + 0: the same two bytes fill cool_down in one message and maxnomal in the other.
  const std::string field8is5 = Bytes({0x40, 0x05});
  l2c_initialize init;
  ASSERT_TRUE(init.ParseFromString(field8is5));
  EXPECT_EQ(init.cool_down(), 5);
  EXPECT_EQ(init.maxnomal(), 0);
  l2c_upd_player push;
  ASSERT_TRUE(push.ParseFromString(field8is5));
  EXPECT_EQ(push.maxnomal(), 5);
  EXPECT_EQ(push.cool_down(), 0);
  EXPECT_EQ(l2c_upd_player::kMaxdiffcultFieldNumber, 9);
  EXPECT_EQ(l2c_initialize::kMaxdiffcultFieldNumber, 10);
}

}  // namespace
