/*
 * Sets up the small world the chat tests share: set-up creates the managers, fills the story,
 * message, reward and text tables from inline JSON, and creates the service last. A test then
 * calls Contact to file its records straight into the service's unlocked data, and builds a model
 * or a page that reads them. Tables and records meet through ids, so the ids a test passes to
 * Contact are rows of the message table here. Rows turns a model into plain values that compare
 * whole and print on a mismatch.
 */
#pragma once
// The chat tests' tables and one contact's records, filed with the messenger service without a login.
#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "frame/local/native_data_manager.h"
#include "game/messenger/msg_detailed_model.h"
#include "game/messenger/wechat_service.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/network_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {

struct RowView {
  MsgDetailedType type;
  int role;
  std::string msg;
  bool operator==(const RowView&) const = default;
};

// Lets a failed comparison print the row's values; the type is cast to int because a scoped enum
// has no implicit stream output.
inline std::ostream& operator<<(std::ostream& out, const RowView& r) {
  return out << "{" << static_cast<int>(r.type) << "," << r.role << ",\"" << r.msg << "\"}";
}

inline std::vector<RowView> Rows(const MsgDetailedModel& model) {
  std::vector<RowView> rows;
  for (const auto& r : model.displayList) rows.push_back({r->type, r->roleId, r->msg});
  return rows;
}

inline constexpr auto kDate = MsgDetailedType::DATE;
inline constexpr auto kLine = MsgDetailedType::LINE;
inline constexpr auto kMaster = MsgDetailedType::MASTER;
inline constexpr auto kQueen = MsgDetailedType::QUEEN;

class ChatTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    // The cache belongs to the class, not to one model, so it would carry loaded scripts from one
    // test into the next.
    MsgDetailedModel::ClearFileCache();
    NetworkManager::Create(true);
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    StoryDB::Create();
    StoryDB::gi()->Init(
        nlohmann::json{{"Story", {{{"Id", 900}, {"StoryFile", "chat_branch"}, {"Reward", "303_1|303_2|9"}}, {{"Id", 901}, {"StoryFile", "gone"}}}}});
    WeChatMessageDB::Create();
    // 205 alone has a StartType and a title, which makes it the topic the player can pick; 206
    // stands for the chats that start by themselves. 204 points at story 901, whose script file
    // does not exist.
    WeChatMessageDB::gi()->Init(nlohmann::json{{"WeChatMessage",
                                      {{{"Id", 201}, {"ListId", 10}, {"StoryId", 900}, {"Time", 72}},
                                       {{"Id", 202}, {"ListId", 10}, {"StoryId", 900}, {"Time", 72}},
                                       {{"Id", 203}, {"ListId", 10}, {"StoryId", 900}, {"Time", 72}},
                                       {{"Id", 204}, {"ListId", 10}, {"StoryId", 901}, {"Time", 72}},
                                       {{"Id", 205}, {"ListId", 10}, {"StoryId", 900}, {"StartType", 1},
                                        {"Title", 73}, {"Type", 2}, {"Time", 72}},
                                       {{"Id", 206}, {"ListId", 10}, {"StoryId", 900}, {"Time", 72}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(nlohmann::json{{"Reward", {{{"Id", 1}, {"Type", 10}, {"ItemId", 2}, {"Num", 15}},
                                                   {{"Id", 2}, {"Type", 3}, {"Num", 99}}}}});
    TextDB::Create();
    // Other rows refer to these by id: Time 72 shows as "Mon09:00" with the bar dropped, and <p1>
    // is filled in, so 2165 with 5 reads "liking 5".
    TextDB::gi()->Init(nlohmann::json{{"Text",
                             {{{"Id", 72}, {"Text", "Mon|09:00"}},
                              {{"Id", 73}, {"Text", "topic"}},
                              {{"Id", 74}, {"Text", "Atlas"}},
                              {{"Id", 75}, {"Text", "Club"}},
                              {{"Id", 76}, {"Text", "Lin"}},
                              {{"Id", 77}, {"Text", "a call about the festival"}},
                              {{"Id", 501}, {"Text", "Phone"}},
                              {{"Id", 2165}, {"Text", "liking <p1>"}},
                              {{"Id", 2167}, {"Text", "read <p1>"}}}}});
    WechatService::Create();
    service = WechatService::gi();
  }

  // Contact 10 with the given records (id, completed, choices), in this order.
  void Contact(std::vector<std::tuple<int, bool, std::vector<int>>> records) {
    auto contact = std::make_shared<WechatService::UnLockMsg>();
    contact->phoneid = 10;
    for (auto& [id, done, choices] : records) {
      auto child = std::make_shared<MsgChildren>();
      child->id = id;
      child->iscompleted = done;
      child->choices = choices;
      contact->children.push_back(child);
    }
    // Replaces the whole list, so a second call in one test drops the earlier records and every
    // other contact. hasUnCompleted and the timestamp keep their defaults; a test that needs them
    // sets them afterwards.
    service->unlockedMessageData->unlockedtextmessages = {contact};
  }

  std::shared_ptr<WechatService> service;
  engine::GameObject* canvas = nullptr;
};

}  // namespace varel::game
