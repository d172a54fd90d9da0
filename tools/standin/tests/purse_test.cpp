#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/accounts.h"
#include "tools/standin/purse.h"

namespace varel::standin {
namespace {

using nlohmann::json;

int64_t Held(json& player, int type, int id) { return state::Purse(player, "ada").Holds(type, id); }
bool Pay(json& player, int type, int id, int64_t count) { return state::Purse(player, "ada").Take({{type, id, count}}); }
bool Gain(json& player, int type, int id, int64_t count) { return state::Purse(player, "ada").Give({type, id, count}); }

// A new account counts its gift of vitality and diamonds; diamonds are paid from the free ones first; nothing is
// taken from a player who cannot pay.
TEST(Purse, PaysFromWhatThePlayerHoldsOrNotAtAll) {
  json player = json::object();
  EXPECT_EQ(Held(player, GAME_ELE_T_VITALITY, 0), 120);
  EXPECT_EQ(Held(player, GAME_ELE_T_DIAMOND, 0), 300);
  ASSERT_TRUE(Gain(player, GAME_ELE_T_RECHARGE_DIAMOND, 0, 50));
  ASSERT_TRUE(Pay(player, GAME_ELE_T_DIAMOND, 0, 320));
  EXPECT_EQ(Held(player, GAME_ELE_T_FREE_DIAMOND, 0), 0);
  EXPECT_EQ(Held(player, GAME_ELE_T_RECHARGE_DIAMOND, 0), 30);
  ASSERT_TRUE(Gain(player, GAME_ELE_T_ITEM, 102001, 2));
  ASSERT_TRUE(Gain(player, GAME_ELE_T_COIN, 0, 500));
  const json before = player;
  const struct {
    int type, id;
    int64_t count;
  } refused[] = {{GAME_ELE_T_DIAMOND, 0, 31},  {GAME_ELE_T_ITEM, 102001, 3}, {GAME_ELE_T_ITEM, 9, 1},
                 {GAME_ELE_T_COIN, 0, 501},    {GAME_ELE_T_VITALITY, 0, 121}, {GAME_ELE_T_COIN, 0, -1},
                 {GAME_ELE_T_FAVOURITE, 0, 1}};
  for (const auto& r : refused) {
    EXPECT_FALSE(Pay(player, r.type, r.id, r.count)) << r.type << " " << r.count;
    EXPECT_EQ(player, before);
  }
  ASSERT_TRUE(Pay(player, GAME_ELE_T_ITEM, 102001, 2));
  ASSERT_TRUE(Pay(player, GAME_ELE_T_COIN, 0, 500));
  EXPECT_EQ(Held(player, GAME_ELE_T_ITEM, 102001), 0);
  EXPECT_EQ(Held(player, GAME_ELE_T_COIN, 0), 0);
}

// What no table holds (an item or outfit of no row, a kind of no ResourceEnum row) is not paid, and said once
// however often a purse is asked for it; what the tables hold beside it is.
TEST(Purse, GivesNothingThatNoTableHolds) {
  json player = json::object();
  ASSERT_TRUE(Gain(player, GAME_ELE_T_ITEM, 10001, 1));
  const json before = player;
  engine::LogCapture log;
  state::Purse purse(player, "ada");
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_FALSE(purse.Give({GAME_ELE_T_ITEM, 999999, 1}));
    EXPECT_FALSE(purse.Give({GAME_ELE_T_ITEM, 0, 1}));
    EXPECT_FALSE(purse.Give({99, 0, 1}));
  }
  EXPECT_EQ(player, before);
  EXPECT_TRUE(purse.TakePushes().empty()) << "nothing pushed";
  size_t said = 0;
  for (const auto& line : log.Entries()) said += line.text.find("item 999999") != std::string::npos;
  EXPECT_EQ(said, 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kind 99, which no table holds"));
  EXPECT_TRUE(purse.Give({GAME_ELE_T_ITEM, 10001, 1}));
  EXPECT_TRUE(purse.Give({GAME_ELE_T_ITEM, 31101, 1})) << "an outfit piece";
  EXPECT_EQ(Held(player, GAME_ELE_T_ITEM, 10001), 2);
  EXPECT_EQ(Held(player, GAME_ELE_T_ITEM, 31101), 1);
}

// An update is kept on file and journaled with what it changed; one that changes nothing is neither.
TEST(AccountUpdates, AreKeptAndJournaled) {
  const auto dir = std::filesystem::temp_directory_path() / ("purse-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Journal journal((dir / "journal.jsonl").string());
  uint32_t id = 0;
  {
    AccountStore store((dir / "accounts.json").string());
    store.SetJournal(&journal);
    ASSERT_TRUE(store.Add("ada", game::BigInt(3), game::BigInt(5)));
    id = store.Find("ada")->id;
    EXPECT_EQ(store.Update(id, [](json& p) { return Pay(p, GAME_ELE_T_VITALITY, 0, 6); }), Kept::Changed);
    EXPECT_EQ(store.Update(id, [](json& p) { return Pay(p, GAME_ELE_T_VITALITY, 0, 999); }), Kept::Unchanged);
    EXPECT_EQ(store.Update(id, [](json&) { return true; }), Kept::Unchanged);  // nothing changed
    EXPECT_EQ(store.Update(id + 1, [](json&) { return true; }), Kept::Unchanged);
  }
  AccountStore again((dir / "accounts.json").string());
  EXPECT_EQ(json::parse(again.Find("ada")->player)["initialize"]["vitality"], 114);
  std::ifstream in(dir / "journal.jsonl");
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["account"], id);
  EXPECT_EQ(lines[0]["change"]["initialize"]["vitality"], 114);
  EXPECT_TRUE(lines[0]["before"]["initialize"].is_null());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace varel::standin
