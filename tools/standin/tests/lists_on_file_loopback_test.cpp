// A sum an answer adds to what an account keeps, on file at the top of its field, stays there: never wrapped.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin::lists_on_file {

using nlohmann::json;
using namespace loopback;

constexpr int kMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// The message `id` among what answered, parsed; nullopt when none came (or l2c_error alone).
template <class M>
std::optional<M> Got(const std::vector<game::Envelope>& frames, int id) {
  for (const auto& frame : frames) {
    M message;
    if (frame.id == id && message.ParseFromString(frame.msg)) return message;
  }
  return std::nullopt;
}

class ListsOnFile : public AccountOnFile {
 protected:
  // The player's state of kim on file.
  json OnFile() const {
    const json doc = json::parse(File());
    for (const json& account : doc.at("accounts"))
      if (account.at("name") == "kim") return account.value("player", json::object());
    return nullptr;
  }

  // Each row: kim's state, one request and what its answer and the file then hold.
  struct Row {
    std::string what;
    json player;
    int request;
    std::string body;
    std::function<void(const std::vector<game::Envelope>& got, const json& kept)> check;
  };
  void Play(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      Open(row.player.dump());
      if (HasFatalFailure()) return;
      const auto got = Ask(row.request, row.body);
      ASSERT_FALSE(got.empty()) << "no answer";
      row.check(got, OnFile());
    }
  }
};

template <class M>
std::string Body(const std::function<void(M&)>& fill) {
  M m;
  fill(m);
  return m.SerializeAsString();
}

// Each row: a value on file at the top of its field that an answer adds to or multiplies: held there, never
// wrapped (the sanitizer build stops at a signed overflow).
TEST_F(ListsOnFile, ASumOnFileAtTheTopOfItsFieldIsHeldThere) {
  const std::vector<Row> rows = {
      {"a vitality item giving int64's top, two used",
       {{"initialize", {{"vitality", 0}}},
        {"items", {{{"id", 10001}, {"count", 2}}}},
        {"vitalityItems", {{"10001", kMax64}}}},
       LOGIC_MSG_C2L_USE_VIT_PROP,
       Body<c2l_use_vit_prop>([](auto& m) {
         m.set_cost_type(GAME_ELE_T_ITEM);
         m.set_cost_id(10001);
         m.set_cost_num(2);
       }),
       [](const auto& got, const json& kept) {
         const auto player = Got<l2c_upd_player>(got, LOGIC_MSG_L2C_UPD_PLAYER);
         ASSERT_TRUE(player);
         EXPECT_EQ(player->vitality(), kMax);
         EXPECT_EQ(state::Field(kept.at("initialize"), "vitality"), kMax) << kept;
       }},
      {"a random fight offered at int64's top, started",
       {{"randomStages", {{{"id", 1}, {"createTime", std::to_string(kMax64)}}}}},
       LOGIC_MSG_C2L_STORY_START,
       Offered(StoryStart(101), kMax64).SerializeAsString(),
       [](const auto& got, const json&) {
         const auto start = Got<l2c_story_start>(got, LOGIC_MSG_L2C_STORY_START);
         ASSERT_TRUE(start);
         EXPECT_EQ(start->result(), STAGE_START_OK);
       }},
      {"an exploration's drop and its extra at INT_MAX, collected",
       json::parse(
           R"({"exploration": {"missions": [{"index": 0, "missionId": 1, "status": 2, "children": [{"items":
           [{"eType": "GAME_ELE_T_ITEM", "nID": 10001, "nCount": 2147483647, "nExtraCount": 2147483647}]}]}]}})"),
       LOGIC_MSG_C2L_EXPLORATION_AWARD, Body<c2l_exploration_award>([](auto& m) {
         m.set_index(0);
         m.set_oper_type(2);
       }),
       [](const auto& got, const json& kept) {
         const auto award = Got<l2c_exploration_award>(got, LOGIC_MSG_L2C_EXPLORATION_AWARD);
         ASSERT_TRUE(award);
         ASSERT_EQ(award->items_size(), 1);
         EXPECT_EQ(award->items(0).ncount(), kMax);
         EXPECT_EQ(state::CountOf(kept, 10001), kMax) << kept;
       }},
  };
  Play(rows);
}

}  // namespace varel::standin::lists_on_file
