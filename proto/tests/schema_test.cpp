// The servers find messages by their place in the schema files and by the ids; these pin both.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "proto/msgwrap.pb.h"

namespace {

namespace pb = google::protobuf;

const pb::FileDescriptor* LogicFile() { return l2c_error::descriptor()->file(); }
const pb::FileDescriptor* AuthFile() { return a2c_logon_rep::descriptor()->file(); }

// Every place the protocol pins, counted from 0.
const std::vector<std::pair<int, std::string>> kLogicPlaces = {
    {0, "l2c_error"},          {1, "PTGameElement"},        {4, "l2c_logon_ask"},
    {5, "c2l_logon_proof"},    {6, "l2c_logon_rep"},        {7, "l2c_svc_exception"},
    {13, "l2c_initialize"},     {15, "l2c_initialize_item"}, {17, "l2c_initialize_equip"},
    {19, "l2c_initialize_character"},
    {21, "l2c_add_element_gm"}, {25, "l2c_get_all_cloth_gm"}, {27, "l2c_hot_protocol"},
    {34, "c2l_story_init"},    {37, "l2c_story_upd"},       {38, "l2c_chapter_upd"},
    {39, "c2l_chapter_init"},  {40, "l2c_chapter_init"},    {41, "l2c_chapter_part_upd"},
    {42, "c2l_chapter_part_init"}, {43, "l2c_chapter_part_init"}, {44, "l2c_story_init"},
    {45, "c2l_story_stage_init"}, {47, "c2l_story_start"},  {49, "c2l_story_result"},
    {51, "c2l_star_treasure"}, {52, "l2c_star_treasure"},   {53, "c2l_story_fast"},
    {55, "c2l_story_add_cnts"}, {165, "c2l_stage_branchmodel"}, {179, "GuideInfo"},
    {180, "c2l_guide_init"},   {181, "l2c_guide_init"},     {182, "c2l_guide_section"},
    {375, "c2l_version_init"}, {376, "l2c_version_init"},   {395, "c2l_func_lock_init"},
    {396, "l2c_func_lock_init"}, {397, "l2c_func_lock_upd"}, {398, "c2l_func_lock_init_guonei"},
    {399, "l2c_func_lock_init_guonei"}, {400, "l2c_func_lock_upd_guonei"}, {432, "c2l_combat_verify"},
    {433, "l2c_combat_verify"},
};
constexpr int kLogicMessageCount = 434;

TEST(SchemaTest, FilesHaveNoPackageImportOrOption) {
  for (const pb::FileDescriptor* f : {LogicFile(), AuthFile(), MsgWrap::descriptor()->file()}) {
    EXPECT_EQ(f->package(), "") << f->name();
    EXPECT_EQ(f->dependency_count(), 0) << f->name();
    EXPECT_EQ(f->syntax(), pb::FileDescriptor::SYNTAX_PROTO3) << f->name();
  }
  EXPECT_EQ(MsgWrap::descriptor()->file()->message_type_count(), 1);
  EXPECT_EQ(MsgWrap::descriptor()->file()->enum_type(0)->name(), "MsgID");
}

TEST(SchemaTest, LogicMessagesStandAtTheirPlaces) {
  const pb::FileDescriptor* f = LogicFile();
  const bool complete = f->message_type_count() == kLogicMessageCount;
  int lastPresent = -1;
  std::string lastName;
  for (const auto& [place, name] : kLogicPlaces) {
    const pb::Descriptor* d = f->FindMessageTypeByName(name);
    if (!d) {
      EXPECT_FALSE(complete) << name << " is missing from the complete schema";
      continue;
    }
    // Until every message is in, the pinned ones keep their relative order; places 0 and 1 hold already.
    if (complete || place <= 1) {
      EXPECT_EQ(d->index(), place) << name;
    }
    EXPECT_GT(d->index(), lastPresent) << name << " must come after " << lastName;
    lastPresent = d->index();
    lastName = name;
  }
  EXPECT_EQ(f->enum_type(0)->name(), "CharacterOpResult");
  EXPECT_EQ(f->enum_type(1)->name(), "LogicMsgID");
  EXPECT_EQ(f->enum_type(2)->name(), "GameElementType");
  EXPECT_EQ(f->enum_type(3)->name(), "CharacterRelation");
  EXPECT_EQ(l2c_func_lock_upd::descriptor()->nested_type(0)->name(), "FuncLockStatus");
}

TEST(SchemaTest, AuthMessagesStandAtTheirPlaces) {
  const std::vector<std::string> order = {
      "c2a_register_req", "a2c_register_rep", "c2a_logon_challenge", "a2c_logon_ask", "c2a_logon_proof",
      "a2c_logon_rep",    "a2c_logon_region", "c2a_logon_sdk",       "c2a_logon_super", "c2a_logon_apple",
      "c2a_logon_apple_gamecenter", "c2a_logon_google", "c2a_logon_facebook", "c2a_bind_req", "a2c_bind_rep"};
  const pb::FileDescriptor* f = AuthFile();
  ASSERT_EQ(f->message_type_count(), static_cast<int>(order.size()));
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(f->message_type(static_cast<int>(i))->name(), order[i]);
  ASSERT_EQ(f->enum_type_count(), 3);
  EXPECT_EQ(f->enum_type(0)->name(), "AccountOpResult");
  EXPECT_EQ(f->enum_type(1)->name(), "AuthMsgID");
  EXPECT_EQ(f->enum_type(2)->name(), "DefaultAccountBindType");
}

// The id's message: the member's tail, but for the four members named apart from their messages.
std::string MessageOfMember(const std::string& member, const std::string& prefix) {
  static const std::map<std::string, std::string> apart = {
      {"LOGIC_MSG_C2L_STORY_STAR_TREASURE", "c2l_star_treasure"},
      {"LOGIC_MSG_L2C_STORY_STAR_TREASURE", "l2c_star_treasure"},
      {"LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR", "c2l_minigame_cloth_star"},
      {"LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS", "l2c_send_minigame_cloth_success"}};
  if (auto it = apart.find(member); it != apart.end()) return it->second;
  std::string tail = member.substr(prefix.size());
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail;
}

TEST(SchemaTest, EveryIdNamesAMessageOnceItsSliceHasLanded) {
  struct Case {
    const pb::EnumDescriptor* ids;
    const pb::FileDescriptor* file;
    std::string prefix;
    int members;
  };
  for (const Case& c : {Case{LogicMsgID_descriptor(), LogicFile(), "LOGIC_MSG_", 394},
                        Case{AuthMsgID_descriptor(), AuthFile(), "AUTH_MSG_", 16}}) {
    ASSERT_EQ(c.ids->value_count(), c.members);
    EXPECT_EQ(c.ids->value(0)->number(), 0);
    std::set<std::string> named;
    for (int i = 1; i < c.ids->value_count(); ++i) {
      const auto* v = c.ids->value(i);
      EXPECT_GE(v->number(), 16384) << v->name() << ": three varint bytes";
      EXPECT_LE(v->number(), 2097151) << v->name();
      const std::string message = MessageOfMember(v->name(), c.prefix);
      named.insert(message);
      const bool complete = c.file != LogicFile() || c.file->message_type_count() == kLogicMessageCount;
      if (complete) {
        EXPECT_NE(c.file->FindMessageTypeByName(message), nullptr) << v->name();
      }
    }
    // Every message that carries a direction prefix has its id.
    for (int i = 0; i < c.file->message_type_count(); ++i) {
      const std::string name = c.file->message_type(i)->name();
      if (name.size() > 4 && name[1] == '2' && name[3] == '_') {
        EXPECT_TRUE(named.count(name)) << name << " has no id";
      }
    }
  }
  EXPECT_EQ(LOGIC_MSG_L2C_ERROR, 60000);
  EXPECT_EQ(LOGIC_MSG_C2L_STORY_STAR_TREASURE, 59715);
  EXPECT_EQ(LOGIC_MSG_C2L_NOTICE_INIT, 57403);
  EXPECT_FALSE(LogicMsgID_IsValid(55303));
  EXPECT_FALSE(AuthMsgID_IsValid(62007));
}

}  // namespace
