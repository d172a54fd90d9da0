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

// Any message of a schema file leads to its file descriptor; l2c_error and a2c_logon_rep serve
// here as handles, so moving either to another file would point the tests below elsewhere.
const pb::FileDescriptor* LogicFile() { return l2c_error::descriptor()->file(); }
const pb::FileDescriptor* AuthFile() { return a2c_logon_rep::descriptor()->file(); }

// Every place the protocol pins, counted from 0: runs of messages that stand one after another.
const std::vector<std::pair<int, std::vector<std::string>>> kLogicRuns = {
    {0, {"l2c_error", "PTGameElement"}},
    {4, {"l2c_logon_ask", "c2l_logon_proof", "l2c_logon_rep", "l2c_svc_exception", "c2l_create_character_req",
         "l2c_create_character_rep", "l2c_no_character", "l2c_ready", "c2l_ready", "l2c_initialize",
         "c2l_initialize_item", "l2c_initialize_item", "c2l_initialize_equip", "l2c_initialize_equip",
         "c2l_initialize_character", "l2c_initialize_character", "c2l_add_element_gm", "l2c_add_element_gm",
         "c2l_reset_cnts_gm", "l2c_reset_cnts_gm", "c2l_get_all_cloth_gm", "l2c_get_all_cloth_gm",
         "c2l_hot_protocol", "l2c_hot_protocol"}},
    {34, {"c2l_story_init"}},
    {37, {"l2c_story_upd", "l2c_chapter_upd", "c2l_chapter_init", "l2c_chapter_init", "l2c_chapter_part_upd",
          "c2l_chapter_part_init", "l2c_chapter_part_init", "l2c_story_init", "c2l_story_stage_init",
          "l2c_story_stage_init", "c2l_story_start", "l2c_story_start", "c2l_story_result", "l2c_story_reward",
          "c2l_star_treasure", "l2c_star_treasure", "c2l_story_fast", "l2c_story_fast", "c2l_story_add_cnts"}},
    {71, {"DailyStageInfo", "StageInfo", "c2l_daily_stage_init", "l2c_daily_stage_init", "c2l_daily_start",
          "l2c_daily_start", "l2c_daily_upd", "l2c_daily_cnts_upd", "c2l_daily_result", "c2l_daily_fast",
          "l2c_daily_fast", "l2c_daily_result"}},
    {86, {"c2l_single_combat_init", "l2c_single_combat_init", "c2l_single_combat_start", "l2c_single_combat_start",
          "c2l_single_combat_result", "l2c_single_combat_result", "l2c_single_stage_upd", "c2l_single_reward",
          "l2c_single_reward"}},
    {95, {"l2c_engagement_upd", "c2l_engagement_init", "l2c_engagement_init", "c2l_engagement_unlock",
          "c2l_start_engagement", "l2c_start_engagement", "c2l_ends_engagement", "l2c_ends_engagement",
          "c2l_engagement_present", "l2c_return_present", "c2l_unlock_engagement_node",
          "l2c_unlock_engagement_node"}},
    {129, {"l2c_wechat_msg", "l2c_wechat_voice", "l2c_wechat_official_account", "c2l_wechat_init",
           "l2c_wechat_msg_init", "l2c_wechat_voice_init", "l2c_wechat_official_account_init", "c2l_wechat_msg_upd",
           "c2l_wechat_voice_upd", "c2l_wechat_official_account_upd", "l2c_wechat_nickname_init",
           "c2l_wechat_nickname_rename", "l2c_wechat_nickname_rename"}},
    {165, {"c2l_stage_branchmodel", "l2c_stage_branchmodel"}},
    {179, {"GuideInfo", "c2l_guide_init", "l2c_guide_init", "c2l_guide_section"}},
    {228, {"c2l_achievement_init", "l2c_achievement_stage_init", "c2l_achievement_get_reward",
           "l2c_achievement_get_reward", "c2l_achievement_level_up", "l2c_achievement_level_up",
           "l2c_achievement_upd", "l2c_achievement_stage_upd", "c2l_achievement_get_all_reward",
           "l2c_achievement_get_all_reward"}},
    {290, {"c2l_speech_init", "l2c_speech_init", "c2l_speech_result", "l2c_speech_result"}},
    {332, {"RandomStageInfo", "c2l_random_stage_init", "l2c_random_stage_init", "l2c_random_stage_upd",
           "c2l_random_stage_progress"}},
    {354, {"c2l_reputation_activity_init", "SpeechActivity", "l2c_reputation_activity_init"}},
    {375, {"c2l_version_init", "l2c_version_init"}},
    {395, {"c2l_func_lock_init", "l2c_func_lock_init", "l2c_func_lock_upd", "c2l_func_lock_init_guonei",
           "l2c_func_lock_init_guonei", "l2c_func_lock_upd_guonei"}},
    {416, {"c2l_multi_tower_init", "l2c_multi_tower_init", "c2l_multi_tower_start", "l2c_multi_tower_start",
           "c2l_multi_tower_result", "l2c_multi_tower_result", "c2l_multi_tower_choose_buff",
           "l2c_multi_tower_choose_buff", "c2l_multi_tower_use_clothes", "l2c_multi_tower_use_clothes",
           "c2l_destiny_reward", "l2c_destiny_reward", "c2l_destiny_reward_status", "l2c_destiny_reward_status"}},
    {432, {"c2l_combat_verify", "l2c_combat_verify"}},
};

// Runs whose place is free but whose members keep together in this order.
const std::vector<std::vector<std::string>> kLogicFreeRuns = {
    {"c2l_activity_story_init", "ActivityStoryStage", "ActivityStoryChapter", "l2c_activity_story_init",
     "c2l_activity_story_start", "l2c_activity_story_start", "c2l_activity_story_result",
     "l2c_activity_story_result", "c2l_activity_story_fast", "l2c_activity_story_fast", "l2c_activity_story_upd",
     "c2l_activity_story_use_prop_unlock", "l2c_activity_story_use_prop_unlock", "c2l_activity_init",
     "l2c_activity_init", "l2c_activity_upd", "c2l_open_package"},
    {"FishingEquipments", "FishRecordData", "c2l_fish_info", "l2c_fish_info", "l2c_fish_record",
     "l2c_fish_record_upd", "c2l_upd_fishing_equipments", "c2l_start_fishing", "l2c_start_fishing",
     "c2l_fishing_success", "l2c_fishing_success", "c2l_random_fishing_result", "l2c_random_fishing_result",
     "c2l_fishing_activity_enter", "l2c_fishing_activity_enter", "l2c_fishing_activity_end",
     "l2c_fishing_activity_task_upd", "l2c_fishing_activity_round_upd"},
    {"l2c_daily_task_upd_active_value", "TaskActivityProgressInfo", "TaskActivityActiveValueInfo",
     "c2l_task_activity_init", "l2c_task_activity_init", "c2l_task_activity_get_reward_progress",
     "l2c_task_activity_get_reward_progress", "l2c_task_activity_upd_progress",
     "c2l_task_activity_get_all_reward_progress", "l2c_task_activity_get_all_reward_progress",
     "c2l_task_activity_get_reward_active_value", "l2c_task_activity_get_reward_active_value",
     "c2l_task_activity_get_all_reward_active_value", "l2c_task_activity_get_all_reward_active_value",
     "l2c_task_activity_upd_active_value"},
    {"c2l_guide_section", "MailInfo", "c2l_mail_init", "l2c_mail_init", "c2l_mail_read", "l2c_mail_read",
     "l2c_mail_send", "l2c_mail_withdraw", "NoticeInfo", "l2c_notice_init", "l2c_notice_send", "c2l_notice_init",
     "ExplorationInfo", "c2l_exploration_init", "l2c_exploration_init", "c2l_exploration_start",
     "l2c_exploration_start", "l2c_exploration_upd", "l2c_exploration_cards_upd", "c2l_exploration_award",
     "l2c_exploration_award"},
};
// The last run begins at place 432 with two names, so it fills 432 and 433 and ends the file. A
// message added anywhere changes this count, and one added before a pinned run also shifts that
// run.
constexpr int kLogicMessageCount = 434;

// With no package, a message's full name is its bare name, which is what the lookups by name below
// pass.
TEST(SchemaTest, FilesHaveNoPackageImportOrOption) {
  for (const pb::FileDescriptor* f : {LogicFile(), AuthFile(), MsgWrap::descriptor()->file()}) {
    EXPECT_EQ(f->package(), "") << f->name();
    EXPECT_EQ(f->dependency_count(), 0) << f->name();
    // Proto3 decides much of the wire form: plain scalars at zero are not written, numeric lists
    // are packed by default and enum numbers without a name are kept in their field.
    EXPECT_EQ(f->syntax(), pb::FileDescriptor::SYNTAX_PROTO3) << f->name();
  }
  // The wrapper file holds MsgWrap alone, with MsgID as its first enum.
  EXPECT_EQ(MsgWrap::descriptor()->file()->message_type_count(), 1);
  EXPECT_EQ(MsgWrap::descriptor()->file()->enum_type(0)->name(), "MsgID");
}

TEST(SchemaTest, LogicMessagesStandAtTheirPlaces) {
  const pb::FileDescriptor* f = LogicFile();
  // ASSERT rather than EXPECT: the loop below indexes up to place 433, which needs all 434
  // messages to be there.
  ASSERT_EQ(f->message_type_count(), kLogicMessageCount);
  for (const auto& [start, names] : kLogicRuns) {
    for (size_t i = 0; i < names.size(); ++i) {
      // Place 13, for example, is the run starting at 4 plus index 9: l2c_initialize.
      const int place = start + static_cast<int>(i);
      EXPECT_EQ(f->message_type(place)->name(), names[i]) << "place " << place;
    }
  }
  // These runs are anchored by their first member, found by name; each later name must stand its
  // own index further on. The last of them starts with c2l_guide_section, which kLogicRuns also
  // pins at 182, so MailInfo is in effect held at 183 and l2c_exploration_award at 202.
  for (const auto& run : kLogicFreeRuns) {
    const pb::Descriptor* first = f->FindMessageTypeByName(run.front());
    // A null head would be dereferenced by index() in the loop.
    ASSERT_NE(first, nullptr) << run.front();
    for (size_t i = 1; i < run.size(); ++i) {
      EXPECT_EQ(f->message_type(first->index() + static_cast<int>(i))->name(), run[i]) << "after " << run.front();
    }
  }
  // A generated class's descriptor is the file's message at its place.
  EXPECT_EQ(c2l_combat_verify::descriptor(), f->message_type(432));
  // index() counts within the file from 0, so the second message reads 1.
  EXPECT_EQ(PTGameElement::descriptor()->index(), 1);
}

TEST(SchemaTest, LogicEnumsStandInTheirOrder) {
  // The list is complete as well as ordered: its 22 names must equal the file's enum count, so a
  // new enum has to be entered here too.
  const std::vector<std::string> order = {
      "CharacterOpResult",   "LogicMsgID",           "GameElementType",         "CharacterRelation",
      "MutexNodeType",       "StageState",           "StageStartResult",        "EngagementState",
      "IOSRechargeAskResult", "IOSRechargeResult",   "MailOptType",             "OptionsType",
      "AchievementStatus",   "DailyTaskStatus",      "TaskActivityStatus",      "OntimeVitUpdateType",
      "TimeLimitPackageUpdType", "FriendRetType",    "FriendReqType",           "FriendApplyOptType",
      "RandomStageOptType",  "TitleRetType"};
  const pb::FileDescriptor* f = LogicFile();
  ASSERT_EQ(f->enum_type_count(), static_cast<int>(order.size()));
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(f->enum_type(static_cast<int>(i))->name(), order[i]);
  // FuncLockStatus is a nested message, so it is looked up under its parent and takes no place
  // among the file's own messages.
  EXPECT_EQ(l2c_func_lock_upd::descriptor()->nested_type(0)->name(), "FuncLockStatus");
}

// Nested types whose place the protocol names; those of slices not built yet are declared already.
TEST(SchemaTest, NestedTypesOfLaterSlicesStandAtTheirPlaces) {
  const pb::FileDescriptor* f = LogicFile();
  struct Case {
    const char* outer;
    const char* nested;
  };
  // Each of the five parents must hold exactly one nested type; a second one fails the count even
  // when the first keeps its place.
  for (const Case& c : {Case{"l2c_wechat_official_account", "TapInfo"},
                        Case{"l2c_wechat_nickname_init", "WechatNickNameInfo"},
                        Case{"l2c_activity_upd", "TriggerInfo"}, Case{"c2l_ends_engagement", "gift"},
                        Case{"l2c_fishing_activity_enter", "RoundInfo"}}) {
    const pb::Descriptor* outer = f->FindMessageTypeByName(c.outer);
    ASSERT_NE(outer, nullptr) << c.outer;
    // The count is checked first so that nested_type(0) has something to return.
    ASSERT_EQ(outer->nested_type_count(), 1) << c.outer;
    EXPECT_EQ(outer->nested_type(0)->name(), c.nested);
  }
  EXPECT_EQ(c2l_foundation_reward::REWARD_TYPE_BOTH, 2);
}

TEST(SchemaTest, AuthMessagesStandAtTheirPlaces) {
  // All 15 messages of the file are listed, so unlike the logic file there are no free places
  // between runs.
  const std::vector<std::string> order = {
      "c2a_register_req", "a2c_register_rep", "c2a_logon_challenge", "a2c_logon_ask", "c2a_logon_proof",
      "a2c_logon_rep",    "a2c_logon_region", "c2a_logon_sdk",       "c2a_logon_super", "c2a_logon_apple",
      "c2a_logon_apple_gamecenter", "c2a_logon_google", "c2a_logon_facebook", "c2a_bind_req", "a2c_bind_rep"};
  const pb::FileDescriptor* f = AuthFile();
  ASSERT_EQ(f->message_type_count(), static_cast<int>(order.size()));
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(f->message_type(static_cast<int>(i))->name(), order[i]);
  // Checked fatally because the three lookups that follow index straight into the enums.
  ASSERT_EQ(f->enum_type_count(), 3);
  EXPECT_EQ(f->enum_type(0)->name(), "AccountOpResult");
  EXPECT_EQ(f->enum_type(1)->name(), "AuthMsgID");
  EXPECT_EQ(f->enum_type(2)->name(), "DefaultAccountBindType");
}

// The id's message: the member's tail, but for the four members named apart from their messages.
std::string MessageOfMember(const std::string& member, const std::string& prefix) {
  // Without its entry, LOGIC_MSG_C2L_STORY_STAR_TREASURE would lower to c2l_story_star_treasure,
  // while the message is c2l_star_treasure. The map is searched by the whole member name, prefix
  // included, so this comes before the prefix is cut.
  static const std::map<std::string, std::string> apart = {
      {"LOGIC_MSG_C2L_STORY_STAR_TREASURE", "c2l_star_treasure"},
      {"LOGIC_MSG_L2C_STORY_STAR_TREASURE", "l2c_star_treasure"},
      {"LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR", "c2l_minigame_cloth_star"},
      {"LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS", "l2c_send_minigame_cloth_success"}};
  if (auto it = apart.find(member); it != apart.end()) return it->second;
  // LOGIC_MSG_ is ten characters long, so LOGIC_MSG_L2C_ERROR becomes L2C_ERROR and then
  // l2c_error. The member must be at least as long as the prefix, or substr throws.
  std::string tail = member.substr(prefix.size());
  // tolower needs a value in the range of unsigned char; a plain char may be negative.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail;
}

TEST(SchemaTest, EveryIdNamesAMessage) {
  struct Case {
    const pb::EnumDescriptor* ids;
    const pb::FileDescriptor* file;
    std::string prefix;
    // Counts the zero member too: 394 means 393 ids, 16 means 15, which matches the 15 auth
    // messages.
    int members;
  };
  for (const Case& c : {Case{LogicMsgID_descriptor(), LogicFile(), "LOGIC_MSG_", 394},
                        Case{AuthMsgID_descriptor(), AuthFile(), "AUTH_MSG_", 16}}) {
    ASSERT_EQ(c.ids->value_count(), c.members);
    // The first value of a proto3 enum is 0; it stands for no message here, so the loop starts at
    // 1.
    EXPECT_EQ(c.ids->value(0)->number(), 0);
    std::set<std::string> named;
    for (int i = 1; i < c.ids->value_count(); ++i) {
      const auto* v = c.ids->value(i);
      // A varint byte carries seven bits: 16384 is 2^14, the smallest number needing three bytes,
      // and 2097151 is 2^21 - 1, the largest that fits in them.
      EXPECT_GE(v->number(), 16384) << v->name() << ": three varint bytes";
      EXPECT_LE(v->number(), 2097151) << v->name();
      const std::string message = MessageOfMember(v->name(), c.prefix);
      // Gathered on this pass for the reverse check below, which needs the full set.
      named.insert(message);
      EXPECT_NE(c.file->FindMessageTypeByName(message), nullptr) << v->name();
    }
    // Every message that carries a direction prefix has its id.
    for (int i = 0; i < c.file->message_type_count(); ++i) {
      const std::string name = c.file->message_type(i)->name();
      // Matches names starting with c2l_, l2c_, a2c_ or l2l_ by their second and fourth
      // characters; PTGameElement and MailInfo fall through. The size test comes first, so that
      // the two characters can be read.
      if (name.size() > 4 && name[1] == '2' && name[3] == '_') {
        EXPECT_TRUE(named.count(name)) << name << " has no id";
      }
    }
  }
  // Fixed points: the loop above would still pass if two ids changed places within the range,
  // which these catch for the ids named.
  EXPECT_EQ(LOGIC_MSG_L2C_ERROR, 60000);
  EXPECT_EQ(LOGIC_MSG_C2L_STORY_STAR_TREASURE, 59715);
  EXPECT_EQ(LOGIC_MSG_C2L_NOTICE_INIT, 57403);
  // Neither number names a member, so the ids keep gaps there; giving one of them to a new message
  // fails here.
  EXPECT_FALSE(LogicMsgID_IsValid(55303));
  EXPECT_FALSE(AuthMsgID_IsValid(62007));
}

}  // namespace
