// What the stand-in answers is what its accounts file holds: fishing's progress outlasts the stand-in and is read
// within the tables, a count at its top stays there, a value on file past its field is read within it, a friend
// list shows each other account once, an application from oneself or no account makes no friendship, a change
// of two accounts (a friendship's two sides) is one write that keeps both sides or neither, and a run of writes
// the file refuses is said once with its reason, the rest counted. The accounts file is checked after each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "net/srp6.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin::kept_on_file {

using nlohmann::json;
using game::SRP6;
using namespace loopback;
namespace fs = std::filesystem;

// The stand-in's own player of the fixtures (the friend search's answer for her id).
constexpr uint32_t kResident = 20001;

class KeptOnFile : public AccountOnFile {
 protected:
  // The player's state of the account `name` as the accounts file holds it; null when it holds no such account.
  json OnFile(const std::string& name) const {
    const json doc = json::parse(File());
    for (const json& account : doc.at("accounts"))
      if (account.at("name") == name) return account.value("player", json::object());
    return nullptr;
  }
  json OnFile(uint32_t id) const {
    const json doc = json::parse(File());
    for (const json& account : doc.at("accounts"))
      if (account.at("id") == id) return account.value("player", json::object());
    return nullptr;
  }
  // What the stand-in holds of account `id`.
  std::string Held(uint32_t id) const { return s->accounts.FindById(id)->player; }
  // A folder in the place of the temp file that the next write of the accounts file would make: the write fails
  // as it does on a full disk, the file left as it was.
  std::string TempPlace() const { return file + ".tmp" + std::to_string(::getpid()); }
};

std::vector<int> Ids(const std::vector<game::Envelope>& frames) {
  std::vector<int> ids;
  for (const auto& f : frames) ids.push_back(f.id);
  return ids;
}

// The last message's id; 0 when nothing came.
int LastId(const std::vector<game::Envelope>& frames) { return frames.empty() ? 0 : frames.back().id; }

template <class M>
M Parsed(const std::vector<game::Envelope>& frames, int id) {
  M m;
  for (const auto& f : frames)
    if (f.id == id) {
      EXPECT_TRUE(m.ParseFromString(f.msg));
    }
  return m;
}

// The ids of the ties in `book`'s list `list` ("friends" or "applies") of a player's state.
std::vector<uint32_t> Ties(const json& player, const char* list) {
  std::vector<uint32_t> ids;
  if (player.is_object() && player.contains("friends"))
    for (const json& tie : player["friends"].value(list, json::array())) ids.push_back(tie.at("with").get<uint32_t>());
  return ids;
}

// Each row: kim's state, what she asks, and the fishing she then holds, first from this stand-in and then from
// a second one started on the same file. An account on file from before fishing was kept starts at the first
// state: level 3, 350 experience, rod 220001 and bait 230001 without a companion, two of fish 101001 of 20 to 35
// cm.
TEST_F(KeptOnFile, FishingProgressIsTheAccountsAndOutlastsTheStandIn) {
  struct Row {
    std::string what;
    std::string player;
    std::vector<std::pair<int, std::string>> asked;
    int exp;
    int bait;
    int companion;
    int caught;  // of fish 101001
    int longest;
  };
  c2l_start_fishing cast;
  cast.set_fishing_space(1);
  c2l_fishing_success critical;
  critical.set_fishing_space(1);
  critical.set_result(2);
  c2l_upd_fishing_equipments tools;
  tools.mutable_fishing_equipments()->set_fishing_rod(220001);
  tools.mutable_fishing_equipments()->set_bait(230002);
  tools.mutable_fishing_equipments()->set_character_id(2);
  const std::pair<int, std::string> start{LOGIC_MSG_C2L_START_FISHING, cast.SerializeAsString()},
      caught{LOGIC_MSG_C2L_FISHING_SUCCESS, critical.SerializeAsString()},
      changed{LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS, tools.SerializeAsString()};
  const std::string roster = R"({"initialize": {"money": "0"}, "characters": [{"id": 1}, {"id": 2}]})";
  const Row rows[] = {
      {"an account from before fishing was kept", roster, {}, 350, 230001, 0, 2, 35},
      // A critical hook: 60 cm and 20 experience.
      {"a catch", roster, {start, caught}, 370, 230001, 0, 3, 60},
      {"a tool change, companion 2 taken along", roster, {changed}, 350, 230002, 2, 2, 35},
      {"two catches and a tool change between", roster, {start, caught, changed, start, caught}, 390, 230002, 2, 4, 60},
      {"a catch and a start left under way", roster, {start, caught, start}, 370, 230001, 0, 3, 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open(row.player);
    if (HasFatalFailure()) return;
    for (const auto& [request, body] : row.asked) {
      const auto got = Ask(request, body);
      ASSERT_FALSE(got.empty()) << request;
      ASSERT_NE(LastId(got), LOGIC_MSG_L2C_ERROR) << request;
    }
    const json fishing = OnFile("kim").value("fishing", json());
    if (row.asked.empty()) {
      EXPECT_TRUE(fishing.is_null()) << "the first state written without a change: " << fishing;
    } else {
      ASSERT_TRUE(fishing.is_object()) << "nothing of fishing on file";
      EXPECT_EQ(fishing.at("info").value("fishingExp", 0), row.exp) << fishing;
      EXPECT_EQ(fishing.at("info").at("fishingEquipments").value("bait", 0), row.bait) << fishing;
    }
    for (const bool restarted : {false, true}) {
      SCOPED_TRACE(restarted ? "from a second stand-in on the file" : "from the stand-in that answered");
      if (restarted) Restart();
      const auto got = Ask(LOGIC_MSG_C2L_FISH_INFO, "");
      ASSERT_EQ(Ids(got), (std::vector<int>{LOGIC_MSG_L2C_FISH_INFO, LOGIC_MSG_L2C_FISH_RECORD}));
      const auto info = Parsed<l2c_fish_info>(got, LOGIC_MSG_L2C_FISH_INFO);
      EXPECT_EQ(info.fishing_level(), 3);
      EXPECT_EQ(info.fishing_exp(), row.exp);
      EXPECT_EQ(info.fishing_equipments().fishing_rod(), 220001);
      EXPECT_EQ(info.fishing_equipments().bait(), row.bait);
      EXPECT_EQ(info.fishing_equipments().character_id(), row.companion);
      const auto records = Parsed<l2c_fish_record>(got, LOGIC_MSG_L2C_FISH_RECORD);
      ASSERT_EQ(records.records_size(), 1);
      EXPECT_EQ(records.records(0).fish_id(), 101001);
      EXPECT_EQ(records.records(0).amount(), row.caught);
      EXPECT_EQ(records.records(0).min_size(), 20);
      EXPECT_EQ(records.records(0).max_size(), row.longest);
    }
    // What belongs to one run is not kept: a start left under way by the first stand-in is none of the second's.
    EXPECT_EQ(Ids(Ask(caught.first, caught.second)), std::vector<int>{LOGIC_MSG_L2C_ERROR}) << "a catch with no start";
  }
}

// Each row: kim's fishing on file with one value no table holds (or, for the companion, the account), beside
// sound ones. The fishing answered has that value at the first state's (the experience held to what the level
// read holds, as the client's bar counts it: level 3 300 to 600, 4 600 to 1000, 5 1000 to 1500) and the rest as
// on file; the read writes nothing, and a catch after it keeps what was answered with its 10 added: the level
// rises from its top, and only the last level's top holds.
TEST_F(KeptOnFile, FishingOnFileIsReadWithinTheTables) {
  struct Row {
    std::string what;
    json patch;  // over the sound state
    int level, exp, rod, bait, companion;
    int caughtLevel, caughtExp;  // kept after the catch
  };
  const json sound = {{"fishingLevel", 4},
                      {"fishingExp", 900},
                      {"fishingEquipments", {{"fishingRod", 220001}, {"bait", 230002}, {"characterId", 2}}}};
  const auto tools = [](const char* key, int value) { return json{{"fishingEquipments", {{key, value}}}}; };
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  const Row rows[] = {
      {"a sound state", json::object(), 4, 900, 220001, 230002, 2, 4, 910},
      {"level 5, the table's top", {{"fishingLevel", 5}}, 5, 1000, 220001, 230002, 2, 5, 1010},
      {"level 5 at its top", {{"fishingLevel", 5}, {"fishingExp", 1500}}, 5, 1500, 220001, 230002, 2, 5, 1500},
      {"level -5", {{"fishingLevel", -5}}, 3, 600, 220001, 230002, 2, 4, 610},
      {"level 0", {{"fishingLevel", 0}}, 3, 600, 220001, 230002, 2, 4, 610},
      {"level 6, past the table's top", {{"fishingLevel", 6}}, 3, 600, 220001, 230002, 2, 4, 610},
      {"level INT_MAX", {{"fishingLevel", kMax}}, 3, 600, 220001, 230002, 2, 4, 610},
      {"level INT_MAX and experience INT_MAX", {{"fishingLevel", kMax}, {"fishingExp", kMax}}, 3, 600, 220001, 230002, 2,
       4, 610},
      // Below the level is its bottom, as past it is its top.
      {"experience -100", {{"fishingExp", -100}}, 4, 600, 220001, 230002, 2, 4, 610},
      {"experience INT_MIN", {{"fishingExp", std::numeric_limits<int32_t>::min()}}, 4, 600, 220001, 230002, 2, 4, 610},
      {"experience INT_MAX", {{"fishingExp", kMax}}, 4, 1000, 220001, 230002, 2, 5, 1010},
      {"experience 1000, the level's top", {{"fishingExp", 1000}}, 4, 1000, 220001, 230002, 2, 5, 1010},
      {"experience INT64 max", {{"fishingExp", std::numeric_limits<int64_t>::max()}}, 4, 1000, 220001, 230002, 2, 5, 1010},
      {"experience a text", {{"fishingExp", "900"}}, 4, 600, 220001, 230002, 2, 4, 610},
      {"level a text", {{"fishingLevel", "x"}}, 3, 600, 220001, 230002, 2, 4, 610},
      {"rod 229999", tools("fishingRod", 229999), 4, 900, 220001, 230002, 2, 4, 910},
      {"bait 2^32 + 230002", {{"fishingEquipments", {{"bait", (int64_t{1} << 32) + 230002}}}}, 4, 900, 220001, 230001, 2,
       4, 910},
      {"bait a float", {{"fishingEquipments", {{"bait", 230002.0}}}}, 4, 900, 220001, 230001, 2, 4, 910},
      {"bait 239999", tools("bait", 239999), 4, 900, 220001, 230001, 2, 4, 910},
      {"companion 999", tools("characterId", 999), 4, 900, 220001, 230002, 0, 4, 910},
      {"companion 3, not the account's", tools("characterId", 3), 4, 900, 220001, 230002, 0, 4, 910},
      // What a tool change may keep.
      {"no rod and no bait", {{"fishingEquipments", {{"fishingRod", 0}, {"bait", 0}}}}, 4, 900, 0, 0, 2, 4, 910},
  };
  c2l_start_fishing cast;
  cast.set_fishing_space(1);
  c2l_fishing_success caught;
  caught.set_fishing_space(1);
  caught.set_result(1);  // 10 experience
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    json info = sound;
    info.merge_patch(row.patch);
    const json player = {{"initialize", {{"money", "0"}}},
                         {"characters", {{{"id", 1}}, {{"id", 2}}}},
                         {"fishing", {{"info", info}, {"records", {{{"fishId", 101001}, {"amount", 7}, {"minSize", 20}, {"maxSize", 35}}}}}}};
    Open(player.dump());
    if (HasFatalFailure()) return;
    const std::string onDisk = File();
    const auto got = Ask(LOGIC_MSG_C2L_FISH_INFO, "");
    ASSERT_EQ(Ids(got), (std::vector<int>{LOGIC_MSG_L2C_FISH_INFO, LOGIC_MSG_L2C_FISH_RECORD}));
    const auto answered = Parsed<l2c_fish_info>(got, LOGIC_MSG_L2C_FISH_INFO);
    EXPECT_EQ(answered.fishing_level(), row.level);
    EXPECT_EQ(answered.fishing_exp(), row.exp);
    EXPECT_EQ(answered.fishing_equipments().fishing_rod(), row.rod);
    EXPECT_EQ(answered.fishing_equipments().bait(), row.bait);
    EXPECT_EQ(answered.fishing_equipments().character_id(), row.companion);
    EXPECT_EQ(Parsed<l2c_fish_record>(got, LOGIC_MSG_L2C_FISH_RECORD).records(0).amount(), 7) << "the records as on file";
    EXPECT_EQ(File(), onDisk) << "the read wrote";
    ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_START_FISHING, cast)), LOGIC_MSG_L2C_ERROR);
    ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_FISHING_SUCCESS, caught)), LOGIC_MSG_L2C_ERROR);
    const json kept = OnFile("kim").at("fishing").at("info");
    EXPECT_EQ(kept.value("fishingLevel", 0), row.caughtLevel) << kept;
    EXPECT_EQ(kept.value("fishingExp", 0), row.caughtExp) << kept;
    EXPECT_EQ(kept.at("fishingEquipments").value("fishingRod", 0), row.rod) << kept;
    EXPECT_EQ(kept.at("fishingEquipments").value("bait", 0), row.bait) << kept;
    EXPECT_EQ(kept.at("fishingEquipments").value("characterId", 0), row.companion) << kept;
  }
}

// Each row: kim's fishing level and experience on file (none: a new account's, level 3 at 350), and catches
// after it. Each catch's experience (10, or 20 for a critical hook) is added in full: the level rises once its
// top is reached (level 3 holds 300 to 600, 4 600 to 1000, 5 1000 to 1500), and only the last level's top holds
// it. The state pushed after the last catch, the file and a second stand-in on it say the same.
TEST_F(KeptOnFile, FishingExperienceRisesThroughTheLevels) {
  struct Row {
    std::string what;
    std::optional<std::pair<int, int>> onFile;  // level, experience
    int catches, critical;
    int level, exp;
  };
  const Row rows[] = {
      {"a new account, ten catches and ten critical", std::nullopt, 10, 10, 4, 650},
      {"a catch within the level", std::pair{3, 350}, 1, 0, 3, 360},
      {"a catch to the level's top", std::pair{3, 590}, 1, 0, 4, 600},
      {"a catch past the level's top", std::pair{3, 590}, 0, 1, 4, 610},
      {"a catch from the level's top on file", std::pair{3, 600}, 1, 0, 4, 610},
      {"a catch into the last level", std::pair{4, 995}, 1, 0, 5, 1005},
      {"a catch past the last level's top", std::pair{5, 1495}, 0, 1, 5, 1500},
      {"a catch at the last level's top", std::pair{5, 1500}, 1, 0, 5, 1500},
  };
  c2l_start_fishing cast;
  cast.set_fishing_space(1);
  c2l_fishing_success caught;
  caught.set_fishing_space(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    json player = {{"initialize", {{"money", "0"}}}, {"characters", {{{"id", 1}}}}};
    if (row.onFile)
      player["fishing"]["info"] = {{"fishingLevel", row.onFile->first},
                                   {"fishingExp", row.onFile->second},
                                   {"fishingEquipments", {{"fishingRod", 220001}, {"bait", 230001}}}};
    Open(player.dump());
    if (HasFatalFailure()) return;
    l2c_fish_info pushed;
    for (int n = 0; n < row.catches + row.critical; ++n) {
      ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_START_FISHING, cast)), LOGIC_MSG_L2C_ERROR) << n;
      caught.set_result(n < row.catches ? 1 : 2);
      const auto got = Ask(LOGIC_MSG_C2L_FISHING_SUCCESS, caught);
      ASSERT_EQ(LastId(got), LOGIC_MSG_L2C_FISH_INFO) << n;
      const auto paid = Parsed<l2c_fishing_success>(got, LOGIC_MSG_L2C_FISHING_SUCCESS).rewards();
      ASSERT_FALSE(paid.empty());
      EXPECT_EQ(paid[0].etype(), GAME_ELE_T_FISHING_EXP);
      EXPECT_EQ(paid[0].ncount(), caught.result() == 2 ? 20 : 10) << "the catch's experience as paid";
      pushed = Parsed<l2c_fish_info>(got, LOGIC_MSG_L2C_FISH_INFO);
    }
    EXPECT_EQ(pushed.fishing_level(), row.level);
    EXPECT_EQ(pushed.fishing_exp(), row.exp);
    const json kept = OnFile("kim").at("fishing").at("info");
    EXPECT_EQ(kept.value("fishingLevel", 0), row.level) << kept;
    EXPECT_EQ(kept.value("fishingExp", 0), row.exp) << kept;
    Restart();
    if (HasFatalFailure()) return;
    const auto read = Parsed<l2c_fish_info>(Ask(LOGIC_MSG_C2L_FISH_INFO, ""), LOGIC_MSG_L2C_FISH_INFO);
    EXPECT_EQ(read.fishing_level(), row.level) << "from a second stand-in";
    EXPECT_EQ(read.fishing_exp(), row.exp) << "from a second stand-in";
  }
}

// Random fishing stage 2's offer listed twice on kim's file (its RandomStageData Coin is 100): the win pays once
// and withdraws every listing, so a second game of the same offer is refused and pays nothing.
TEST_F(KeptOnFile, ARandomFishingOfferListedTwiceIsPaidOnce) {
  const json offer = {{"stageType", 2}, {"id", 2}, {"createTime", "1767225601"}, {"curSecs", 1800}};
  Open(json{{"initialize", {{"money", "0"}}}, {"randomStages", {offer, offer}}}.dump());
  if (HasFatalFailure()) return;
  c2l_start_fishing cast;
  cast.set_fishing_space(2);
  cast.mutable_random_info()->set_stage_id(2);
  cast.mutable_random_info()->set_create_time(1767225601);
  cast.set_is_random_init(true);
  c2l_random_fishing_result won;
  *won.mutable_random_info() = cast.random_info();
  won.set_result(true);
  ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_START_FISHING, cast)), LOGIC_MSG_L2C_ERROR);
  const auto paid = Ask(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, won);
  ASSERT_EQ(LastId(paid), LOGIC_MSG_L2C_RANDOM_FISHING_RESULT);
  EXPECT_EQ(Parsed<l2c_upd_player>(paid, LOGIC_MSG_L2C_UPD_PLAYER).money(), 100);
  EXPECT_EQ(OnFile("kim").value("randomStages", json()), json::array()) << "a listing left";
  ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_START_FISHING, cast)), LOGIC_MSG_L2C_ERROR);
  const std::string onDisk = File();
  EXPECT_EQ(Ids(Ask(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, won)), std::vector<int>{LOGIC_MSG_L2C_ERROR});
  EXPECT_EQ(File(), onDisk);
}

// A catch of a fish caught INT_MAX times, with the experience at INT_MAX at the last level (5) and the gold at
// int64's top: each is held there (the experience at the last level's top), answered and kept so, never wrapped,
// and a second stand-in on the file reads it so.
TEST_F(KeptOnFile, ACatchAtTheTopsOfItsCountsIsHeldThere) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  constexpr int kTopOfTheLastLevel = 1500;
  const std::string mostGold = std::to_string(std::numeric_limits<int64_t>::max());
  const json player = {
      {"initialize", {{"money", mostGold}}},
      {"characters", {{{"id", 1}}}},
      {"fishing",
       {{"info", {{"fishingLevel", 5}, {"fishingExp", kMax}, {"fishingEquipments", {{"fishingRod", 220001}, {"bait", 230001}}}}},
        {"records", {{{"fishId", 101001}, {"amount", kMax}, {"minSize", 20}, {"maxSize", 35}}}}}}};
  Open(player.dump());
  if (HasFatalFailure()) return;
  c2l_start_fishing cast;
  cast.set_fishing_space(1);
  c2l_fishing_success caught;
  caught.set_fishing_space(1);
  caught.set_result(2);
  ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_START_FISHING, cast)), LOGIC_MSG_L2C_ERROR);
  const auto got = Ask(LOGIC_MSG_C2L_FISHING_SUCCESS, caught);
  ASSERT_NE(LastId(got), LOGIC_MSG_L2C_ERROR);
  const auto record = Parsed<l2c_fish_record_upd>(got, LOGIC_MSG_L2C_FISH_RECORD_UPD).records();
  EXPECT_EQ(record.fish_id(), 101001);
  EXPECT_EQ(record.amount(), kMax);
  EXPECT_EQ(record.max_size(), 60);
  EXPECT_EQ(Parsed<l2c_fish_info>(got, LOGIC_MSG_L2C_FISH_INFO).fishing_exp(), kTopOfTheLastLevel);
  EXPECT_EQ(Parsed<l2c_upd_player>(got, LOGIC_MSG_L2C_UPD_PLAYER).money(), std::numeric_limits<int64_t>::max());
  const json kim = OnFile("kim");
  EXPECT_EQ(kim.at("fishing").at("records").at(0).value("amount", 0), kMax) << kim;
  EXPECT_EQ(kim.at("fishing").at("info").value("fishingExp", 0), kTopOfTheLastLevel) << kim;
  EXPECT_EQ(kim.at("initialize").value("money", ""), mostGold) << kim;
  Restart();
  const auto read = Ask(LOGIC_MSG_C2L_FISH_INFO, "");
  EXPECT_EQ(Parsed<l2c_fish_record>(read, LOGIC_MSG_L2C_FISH_RECORD).records(0).amount(), kMax);
  EXPECT_EQ(Parsed<l2c_fish_info>(read, LOGIC_MSG_L2C_FISH_INFO).fishing_exp(), kTopOfTheLastLevel);
}

// An application from kim to herself, as an older file may hold one, agreed: refused as the application would
// have been (7), no friendship pushed, the file and the stand-in's memory as they were.
TEST_F(KeptOnFile, AnApplicationFromOneselfAgreedIsRefused) {
  Open();
  if (HasFatalFailure()) return;
  s->logic.ApplyForFriend(id, id);
  Restart();  // the application read from the file
  if (HasFatalFailure()) return;
  ASSERT_EQ(Ties(OnFile("kim"), "applies"), std::vector<uint32_t>{id});
  const std::string onDisk = File(), held = Held(id);
  c2l_friend_opt_apply agree;
  agree.set_account_id(id);
  agree.set_type(ENM_FRIEND_APPLY_OPT_AGREE);
  const auto got = Ask(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, agree);
  ASSERT_EQ(Ids(got), std::vector<int>{LOGIC_MSG_L2C_FRIEND_OPT_APPLY}) << "a friendship pushed";
  EXPECT_EQ(Parsed<l2c_friend_opt_apply>(got, LOGIC_MSG_L2C_FRIEND_OPT_APPLY).type(), ENM_ADD_FRIEND_ERR_TARGET_WRONG);
  EXPECT_EQ(File(), onDisk);
  EXPECT_EQ(Held(id), held);
  const auto listed = Ask(LOGIC_MSG_C2L_FRIEND_INIT, "");
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(Parsed<l2c_friend_init>(listed, LOGIC_MSG_L2C_FRIEND_INIT).friend_data_size(), 0) << "her own friend";
}

// Each row: a change of kim's and another account's books, made while the accounts file refuses it (or the
// other side cannot be kept), then again once it can. Refused, it gets l2c_error alone, and neither side is on
// file or in the stand-in's memory; kept, both sides are on file.
TEST_F(KeptOnFile, AChangeOfTwoAccountsIsOneWriteOfBothSidesOrOfNeither) {
  uint32_t bea = 0;
  const auto friends = [&] {
    s->logic.ApplyForFriend(bea, id);
    c2l_friend_opt_apply agree;
    agree.set_account_id(bea);
    agree.set_type(ENM_FRIEND_APPLY_OPT_AGREE);
    const auto got = Ask(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, agree);
    ASSERT_FALSE(got.empty());
    ASSERT_NE(LastId(got), LOGIC_MSG_L2C_ERROR);
  };
  // The write refused as a full disk refuses it.
  const auto folderInTheTempsPlace = [&] { fs::create_directory(TempPlace()); };
  const auto tempsPlaceFree = [&] { fs::remove(TempPlace()); };
  struct Row {
    std::string what;
    std::function<void()> before;  // what made the accounts' books as they are
    std::function<void()> refuse, allow;
    std::function<uint32_t()> other;  // whose is the second side
    int request;
    std::function<std::string()> body;
    std::function<void(const json& kim, const json& other)> kept;  // both sides on file
  };
  const auto agreed = [&] {
    c2l_friend_opt_apply m;
    m.set_account_id(bea);
    m.set_type(ENM_FRIEND_APPLY_OPT_AGREE);
    return m.SerializeAsString();
  };
  const auto befriended = [&](const json& kim, const json& other) {
    EXPECT_EQ(Ties(kim, "friends"), std::vector<uint32_t>{bea});
    EXPECT_TRUE(Ties(kim, "applies").empty());
    EXPECT_EQ(Ties(other, "friends"), std::vector<uint32_t>{id});
  };
  const Row rows[] = {
      {"bea's application agreed, the file refusing", [&] { s->logic.ApplyForFriend(bea, id); },
       folderInTheTempsPlace, tempsPlaceFree, [&] { return bea; }, LOGIC_MSG_C2L_FRIEND_OPT_APPLY, agreed,
       befriended},
      {"a friendship deleted", friends, folderInTheTempsPlace, tempsPlaceFree, [&] { return bea; },
       LOGIC_MSG_C2L_FRIEND_DELETE,
       [&] {
         c2l_friend_delete m;
         m.set_account_id(bea);
         return m.SerializeAsString();
       },
       [&](const json& kim, const json& other) {
         EXPECT_TRUE(Ties(kim, "friends").empty());
         EXPECT_TRUE(Ties(other, "friends").empty());
       }},
      {"a friend liked", friends, folderInTheTempsPlace, tempsPlaceFree, [&] { return bea; },
       LOGIC_MSG_C2L_FRIEND_THUMB,
       [&] {
         c2l_friend_thumb m;
         m.set_account_id(bea);
         return m.SerializeAsString();
       },
       [&](const json& kim, const json& other) {
         EXPECT_NE(kim.at("friends").at("friends").at(0).value("likedOn", 0), 0) << kim;
         EXPECT_EQ(other.at("friends").value("thumbs", 0), 1) << other;
       }},
      {"the stand-in's own player befriended at once",
       [&] {
         c2l_friend_find find;  // her account made
         find.set_account_id(kResident);
         ASSERT_EQ(LastId(Ask(LOGIC_MSG_C2L_FRIEND_FIND, find)), LOGIC_MSG_L2C_FRIEND_FIND);
       },
       folderInTheTempsPlace, tempsPlaceFree, [] { return kResident; }, LOGIC_MSG_C2L_FRIEND_ADD,
       [] {
         c2l_friend_add m;
         m.set_account_id(kResident);
         return m.SerializeAsString();
       },
       [&](const json& kim, const json& other) {
         EXPECT_EQ(Ties(kim, "friends"), std::vector<uint32_t>{kResident});
         EXPECT_EQ(Ties(other, "friends"), std::vector<uint32_t>{id});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open();
    if (HasFatalFailure()) return;
    bea = Register("bea");
    row.before();
    if (HasFatalFailure()) return;
    const uint32_t other = row.other();
    row.refuse();
    if (HasFatalFailure()) return;
    const std::string onDisk = File(), kims = Held(id), others = Held(other);
    EXPECT_EQ(Ids(Ask(row.request, row.body())), std::vector<int>{LOGIC_MSG_L2C_ERROR}) << "l2c_error alone";
    EXPECT_EQ(File(), onDisk) << "a side on file";
    EXPECT_EQ(Held(id), kims) << "kim's side kept in memory";
    EXPECT_EQ(Held(other), others) << "the other side kept in memory";
    row.allow();
    if (HasFatalFailure()) return;
    // What the books answer is what the file holds: the change is still to be made, and made whole.
    const auto got = Ask(row.request, row.body());
    ASSERT_FALSE(got.empty());
    EXPECT_NE(LastId(got), LOGIC_MSG_L2C_ERROR);
    row.kept(OnFile("kim"), OnFile(other));
    tempsPlaceFree();
  }
}

// The store's one write of several accounts: each row two accounts' changes, kept both or neither, in memory
// and on file. The second side refused (a state nested deeper than the store keeps) or the file refusing the
// write leaves both as they were; an id with no account is passed over.
TEST_F(KeptOnFile, TheStoreKeepsAChangeOfSeveralAccountsInOneWriteOrNone) {
  json tooDeep = 1;
  for (int depth = 0; depth <= kMaxStateDepth; ++depth) tooDeep = json::array({tooDeep});
  struct Row {
    std::string what;
    std::function<void()> refuse, allow;
    json second;  // what the second account is given
    std::vector<uint32_t> ids;  // beside the two accounts
    Kept kept;
  };
  const auto nothing = [] {};
  const Row rows[] = {
      {"both kept", nothing, nothing, "bea's", {}, Kept::Changed},
      {"an id with no account among them", nothing, nothing, "bea's", {4242}, Kept::Changed},
      {"the second side more than the store keeps", nothing, nothing, tooDeep, {}, Kept::Lost},
      {"the file refusing the write", [&] { fs::create_directory(TempPlace()); }, [&] { fs::remove(TempPlace()); },
       "bea's", {}, Kept::Lost},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove(file);
    std::optional<AccountStore> store(std::in_place, file);
    ASSERT_TRUE(store->Add("kim", game::BigInt(1), game::BigInt(2)));
    ASSERT_TRUE(store->Add("bea", game::BigInt(3), game::BigInt(4)));
    const uint32_t kim = store->Find("kim")->id, bea = store->Find("bea")->id;
    row.refuse();
    const std::string onDisk = File();
    std::vector<uint32_t> ids = {kim, bea};
    ids.insert(ids.end(), row.ids.begin(), row.ids.end());
    const Kept kept = store->UpdateEach(ids, [&](uint32_t whose, json& player) {
      player["mark"] = whose == kim ? json("kim's") : row.second;
      return true;
    });
    EXPECT_EQ(kept, row.kept);
    if (kept == Kept::Lost) {
      EXPECT_EQ(File(), onDisk) << "a side on file";
      EXPECT_TRUE(store->FindById(kim)->player.empty()) << "kim's side kept in memory";
      EXPECT_TRUE(store->FindById(bea)->player.empty()) << "bea's side kept in memory";
    } else {
      EXPECT_EQ(OnFile("kim").value("mark", ""), "kim's");
      EXPECT_EQ(OnFile("bea").value("mark", ""), "bea's");
    }
    row.allow();
    store.reset();
    // What a second run reads is what the first held.
    AccountStore again(file);
    EXPECT_EQ(again.PlayerOf(kim).contains("mark"), kept != Kept::Lost);
    EXPECT_EQ(again.PlayerOf(bea).contains("mark"), kept != Kept::Lost);
  }
}

// Each row: what makes the accounts file refuse every write, then 30 changes of kim's profile through the logic
// server and 10 registrations through the auth server. The run is one error line, saying why; each change gets
// l2c_error alone and each registration AOR_DB_INTERNAL_ERROR, the file left as it was. Once the file can be
// written again the next write says so, with the count; a stand-in that lost its file counts them as it ends.
TEST_F(KeptOnFile, ARunOfRefusedWritesIsSaidOnceWithItsReasonAndCounted) {
  const fs::path secondName = folder.path / "second-name.json";
  struct Row {
    std::string what;
    std::function<void()> refuse;
    std::function<void()> allow;  // none: the stand-in writes no more
    std::string why;
  };
  const Row rows[] = {
      {"a second name", [&] { fs::create_hard_link(file, secondName); }, [&] { fs::remove(secondName); },
       "it has another name (a hard link)"},
      {"the temp file's place taken", [&] { fs::create_directory(TempPlace()); }, [&] { fs::remove(TempPlace()); },
       "something other than a file of ours is in its place"},
      {"the file taken by another stand-in", [&] { TakeTheFile(); }, nullptr, "was taken by another stand-in"},
  };
  const auto profile = [&](int n) {
    c2l_friend_personal_data_modify m;
    m.set_signature("signature " + std::to_string(n));
    return Ask(LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_MODIFY, m);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LastId(profile(0)), LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY);
    engine::LogCapture log;
    row.refuse();
    const std::string onDisk = File();
    for (int n = 1; n <= 30; ++n) ASSERT_EQ(Ids(profile(n)), std::vector<int>{LOGIC_MSG_L2C_ERROR}) << n;
    RawClient auth(s->auth.Port());
    for (int n = 0; n < 10; ++n) {
      const auto reg = SRP6::Register(SRP6::Group(), "pw");
      c2a_register_req req;
      req.set_username("new" + std::to_string(n));
      req.set_s(reg.saltText);
      req.set_v(reg.verifierText);
      auth.SendMessage(AUTH_MSG_C2A_REGISTER_REQ, req);
      EXPECT_EQ(auth.ExpectMessage<a2c_register_rep>(AUTH_MSG_A2C_REGISTER_REP).result(), AOR_DB_INTERNAL_ERROR);
    }
    EXPECT_EQ(File(), onDisk);
    const auto said = [&](engine::LogLevel level) {
      std::vector<std::string> lines;
      for (const auto& entry : log.Entries())
        if (entry.level == level && entry.text.find(file) != std::string::npos) lines.push_back(entry.text);
      return lines;
    };
    const auto errors = said(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(row.why), std::string::npos) << errors[0];
    if (row.allow) {
      row.allow();
      EXPECT_EQ(LastId(profile(31)), LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_MODIFY);
      EXPECT_NE(File(), onDisk);
      const auto written = said(engine::LogLevel::Info);
      ASSERT_EQ(written.size(), 1u) << ::testing::PrintToString(written);
      EXPECT_NE(written[0].find("is written again; 40 writes before this one were refused"), std::string::npos)
          << written[0];
    } else {
      EXPECT_TRUE(s->accounts.Lost());
      Close();
      const auto counted = said(engine::LogLevel::Warning);
      ASSERT_EQ(counted.size(), 1u) << ::testing::PrintToString(counted);
      EXPECT_NE(counted[0].find("39 more writes of"), std::string::npos) << counted[0];
      EXPECT_EQ(File(), onDisk) << "written after the stop";
    }
    EXPECT_EQ(said(engine::LogLevel::Error).size(), 1u);
  }
}

// Each row: kim's fishing records on file with one no table holds, out of its range or no record at all, beside a
// sound one (or records that are no list). The records answered are within the tables (a fish of the Fish table,
// one record each, a count of none or more, the sizes a range; records that are no list none); the read writes
// nothing, and a catch of fish 101001 keeps what was answered and the catch.
TEST_F(KeptOnFile, FishingRecordsOnFileAreReadWithinTheTables) {
  struct Record {
    int fish, amount, least, most;
  };
  struct Row {
    std::string what;
    json records;
    std::vector<Record> answered;
  };
  constexpr int kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  const json sound = {{"fishId", 101002}, {"amount", 3}, {"minSize", 30}, {"maxSize", 40}};
  const auto with = [&](json record) { return json::array({record, sound}); };
  const auto one = [](int fish, int amount, int least, int most) {
    return json{{"fishId", fish}, {"amount", amount}, {"minSize", least}, {"maxSize", most}};
  };
  const Record soundRecord{101002, 3, 30, 40};
  const Row rows[] = {
      {"sound records", with(one(101001, 7, 20, 35)), {{101001, 7, 20, 35}, soundRecord}},
      {"a count of INT_MIN", with(one(101001, kMin, 20, 35)), {{101001, 0, 20, 35}, soundRecord}},
      {"a count of -1", with(one(101001, -1, 20, 35)), {{101001, 0, 20, 35}, soundRecord}},
      {"fish 999999", with(one(999999, 7, 20, 35)), {soundRecord}},
      {"fish -1", with(one(-1, 7, 20, 35)), {soundRecord}},
      {"min 50 over max 20", with(one(101001, 7, 50, 20)), {{101001, 7, 20, 50}, soundRecord}},
      {"sizes below none", with(one(101001, 7, -5, -1)), {{101001, 7, 0, 0}, soundRecord}},
      {"one fish twice", json::array({one(101002, 3, 30, 40), one(101002, 9, 10, 90)}), {soundRecord}},
      {"an entry that is no record", with("x"), {soundRecord}},
      {"a fish that is a float", with(json{{"fishId", 101001.0}, {"amount", 7}}), {soundRecord}},
      {"a count that is a text", with(json{{"fishId", 101001}, {"amount", "7"}, {"minSize", 20}, {"maxSize", 35}}),
       {{101001, 0, 20, 35}, soundRecord}},
      {"a count past the int", with(json{{"fishId", 101001}, {"amount", std::numeric_limits<int64_t>::max()}}),
       {{101001, kMax, 0, 0}, soundRecord}},
      // Records that cannot be read are the account's all the same: none of a new account's two of 101001.
      {"records that are no list", std::numeric_limits<int64_t>::max(), {}},
      {"records that are a text", "x", {}},
  };
  c2l_start_fishing cast;
  cast.set_fishing_space(1);
  c2l_fishing_success caught;  // fish 101001, 42 cm
  caught.set_fishing_space(1);
  caught.set_result(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const json player = {{"initialize", {{"money", "0"}}},
                         {"characters", {{{"id", 1}}}},
                         {"fishing", {{"records", row.records}}}};
    Open(player.dump());
    if (HasFatalFailure()) return;
    const std::string onDisk = File();
    const auto got = Ask(LOGIC_MSG_C2L_FISH_INFO, "");
    const auto records = Parsed<l2c_fish_record>(got, LOGIC_MSG_L2C_FISH_RECORD);
    ASSERT_EQ(records.records_size(), static_cast<int>(row.answered.size())) << records.ShortDebugString();
    for (size_t i = 0; i < row.answered.size(); ++i) {
      const auto& r = records.records(static_cast<int>(i));
      EXPECT_EQ(r.fish_id(), row.answered[i].fish);
      EXPECT_EQ(r.amount(), row.answered[i].amount);
      EXPECT_EQ(r.min_size(), row.answered[i].least);
      EXPECT_EQ(r.max_size(), row.answered[i].most);
    }
    EXPECT_EQ(File(), onDisk) << "the read wrote";
    ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_START_FISHING, cast)), LOGIC_MSG_L2C_ERROR);
    ASSERT_NE(LastId(Ask(LOGIC_MSG_C2L_FISHING_SUCCESS, caught)), LOGIC_MSG_L2C_ERROR);
    const json kept = OnFile("kim").at("fishing").at("records");
    std::vector<Record> held;
    for (const json& r : kept) held.push_back({r.value("fishId", 0), r.value("amount", 0), r.value("minSize", 0), r.value("maxSize", 0)});
    std::vector<Record> want = row.answered;
    auto first = std::find_if(want.begin(), want.end(), [](const Record& r) { return r.fish == 101001; });
    if (first == want.end()) want.push_back({101001, 1, 42, 42});
    else *first = {101001, state::Plus(first->amount, 1), std::min(first->least, 42), std::max(first->most, 42)};
    ASSERT_EQ(held.size(), want.size()) << kept;
    for (size_t i = 0; i < want.size(); ++i) {
      const auto& h = held[i];
      const auto& w = want[i];
      EXPECT_TRUE(h.fish == w.fish && h.amount == w.amount && h.least == w.least && h.most == w.most) << kept;
    }
  }
}

// Each row: the seven-day track's count of days on file, and the day the next login's list answers (the
// track's next day, a count past the track's seven days held at its end): a count of no int or no number at
// all is read within the track, never taken as a row of it.
TEST_F(KeptOnFile, TheSevenDayCountOnFileIsReadWithinTheTrack) {
  struct Row {
    std::string what;
    json days;
    int answered;
  };
  const Row rows[] = {
      {"no track yet", nullptr, 1},
      {"none yet", 0, 1},
      {"three", 3, 4},
      {"-1", -1, 1},
      {"INT_MIN", std::numeric_limits<int32_t>::min(), 1},
      {"INT64 max", std::numeric_limits<int64_t>::max(), 7},
      {"2^32 + 7", (int64_t{1} << 32) + 7, 7},
      {"UINT64 max", std::numeric_limits<uint64_t>::max(), 7},
      {"1e300", 1e300, 7},
      {"-1e300", -1e300, 1},
      {"a text", "3", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open((row.days.is_null() ? json::object() : json{{"sevenLogin", {{"days", row.days}, {"day", 0}}}}).dump());
    if (HasFatalFailure()) return;
    const auto got = Ask(LOGIC_MSG_C2L_SEVENLOGIN_INIT, c2l_sevenlogin_init());
    ASSERT_EQ(LastId(got), LOGIC_MSG_L2C_SEVENLOGIN_REWARD);
    EXPECT_EQ(Parsed<l2c_sevenlogin_reward>(got, LOGIC_MSG_L2C_SEVENLOGIN_REWARD).dayid(), row.answered);
  }
}

// Each row: a value on file at an extreme of its field (or past it, or a float where a count is kept), and a
// request that reads and adds to it: answered and kept held to the field's range, never wrapped or cast past it.
TEST_F(KeptOnFile, AValueOnFileAtAnExtremeIsAnsweredAndKeptWithinItsField) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  const int64_t soon = state::Now() + 86400;
  c2l_google_purchase_create order;
  order.set_commodity_id(1);
  c2l_equip_replacement swap;
  swap.set_equip_first_id(30101);
  swap.set_equip_second_id(31201);
  c2l_lottery_cost draws;
  draws.set_pool_id(1);
  draws.set_cost_cnts(10);
  c2l_google_purchase_token paid;  // of order 1, product 1, behind the development door
  paid.set_app_order_no(1);
  paid.set_product_id("bag6");
  paid.set_token("tok-kim");
  c2l_speech_result speech;
  speech.set_speech_id(3);
  for (int step : {3, 203, 3}) speech.add_options(step);
  for (int piece : {31101, 31102}) speech.add_cloth_ids(piece);
  struct Row {
    std::string what;
    json player;
    int request;
    std::string body;
    int answer;
    std::function<void(const std::vector<game::Envelope>& got, const json& kept)> check;
  };
  const Row rows[] = {
      {"the order counter at INT_MAX", {{"recharge", {{"orders", kMax}}}}, LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE,
       order.SerializeAsString(), LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE,
       [&](const auto& got, const json& kept) {
         EXPECT_EQ(Parsed<l2c_google_purchase_create>(got, LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE).app_order_no(), kMax);
         EXPECT_EQ(kept.at("recharge").value("orders", 0), kMax) << kept;
       }},
      {"the order counter past the int", {{"recharge", {{"orders", std::numeric_limits<int64_t>::max()}}}},
       LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, order.SerializeAsString(), LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE,
       [&](const auto& got, const json&) {
         EXPECT_EQ(Parsed<l2c_google_purchase_create>(got, LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE).app_order_no(), kMax);
       }},
      {"the recharge points at int64's top",
       {{"recharge", {{"points", std::numeric_limits<int64_t>::max()}, {"orders", 1},
                      {"open", {{{"no", 1}, {"product", 1}, {"store", "google"}}}}}}},
       LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, paid.SerializeAsString(), LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN,
       [&](const auto&, const json& kept) {
         EXPECT_EQ(state::Field64(kept.at("recharge"), "points"), std::numeric_limits<int64_t>::max()) << kept;
       }},
      {"an outfit replaced into one of INT_MAX copies",
       {{"equipments", {{{"id", 30101}, {"count", 1}}, {{"id", 31201}, {"count", kMax}}}}},
       LOGIC_MSG_C2L_EQUIP_REPLACEMENT, swap.SerializeAsString(), LOGIC_MSG_L2C_EQUIP_REPLACEMENT,
       [&](const auto& got, const json& kept) {
         EXPECT_EQ(Parsed<l2c_equip_replacement>(got, LOGIC_MSG_L2C_EQUIP_REPLACEMENT).retcode(), 0);
         for (const json& e : kept.at("equipments"))
           if (e.value("id", 0) == 31201) {
             EXPECT_EQ(e.value("count", 0), kMax) << kept;
           }
       }},
      {"ten draws after INT_MAX - 1", {{"lotteryPools", {{"1", kMax - 1}}}, {"items", {{{"id", 10003}, {"count", 10}}}}},
       LOGIC_MSG_C2L_LOTTERY_COST, draws.SerializeAsString(), LOGIC_MSG_L2C_LOTTERY_COST,
       [&](const auto& got, const json& kept) {
         EXPECT_EQ(Parsed<l2c_lottery_cost>(got, LOGIC_MSG_L2C_LOTTERY_COST).results_size(), 10);
         EXPECT_EQ(kept.at("lotteryPools").value("1", 0), kMax) << kept;
       }},
      {"draws counted past the int and below none", {{"lotteryPools", {{"1", -5}}}, {"items", {{{"id", 10003}, {"count", 10}}}}},
       LOGIC_MSG_C2L_LOTTERY_COST, draws.SerializeAsString(), LOGIC_MSG_L2C_LOTTERY_COST,
       [&](const auto& got, const json& kept) {
         EXPECT_EQ(Parsed<l2c_lottery_cost>(got, LOGIC_MSG_L2C_LOTTERY_COST).results_size(), 10);
         EXPECT_EQ(kept.at("lotteryPools").value("1", 0), 10) << kept;
       }},
      {"a daily kind's attempts at INT_MAX with a month card's extra",
       {{"monthCard", {{"id", 1}, {"endTime", soon}}},
        {"daily", {{"day", state::Today()}, {"carded", false}, {"stages", {{"1", {{"state", 1}}}}}, {"left", {{"1", kMax}}}}}},
       LOGIC_MSG_C2L_DAILY_STAGE_INIT, "", LOGIC_MSG_L2C_DAILY_STAGE_INIT,
       [&](const auto& got, const json& kept) {
         const auto listed = Parsed<l2c_daily_stage_init>(got, LOGIC_MSG_L2C_DAILY_STAGE_INIT);
         ASSERT_GT(listed.daily_stage_info_size(), 0);
         for (const auto& kind : listed.daily_stage_info())
           if (kind.type() == 1) {
             EXPECT_EQ(kind.remainchallengecount(), kMax);
           }
         EXPECT_EQ(kept.at("daily").at("left").value("1", 0), kMax) << kept;
       }},
      {"a speech played INT_MAX times",
       {{"initialize", {{"money", "0"}}},
        {"equipments", {{{"id", 31101}, {"count", 1}}, {{"id", 31102}, {"count", 1}}}},
        {"speeches", {{"3", {{"plays", kMax}, {"best", 1e300}, {"passed", 1}}}}}},
       LOGIC_MSG_C2L_SPEECH_RESULT, speech.SerializeAsString(), LOGIC_MSG_L2C_SPEECH_RESULT,
       [&](const auto&, const json& kept) {
         EXPECT_EQ(kept.at("speeches").at("3").value("plays", 0), kMax) << kept;
         EXPECT_EQ(kept.at("speeches").at("3").value("best", 0), kMax) << kept;
       }},
      // A record read whole: one value past its field holds it to the field and keeps the rest.
      {"an exploration task's offer seconds past the int",
       {{"exploration",
         {{"missions", {{{"index", 0}, {"missionId", 1}, {"refreshTime", "1767225600"}, {"refreshSecs", int64_t{kMax} + 1}}}},
          {"ownSkillCards", {1}}}}},
       LOGIC_MSG_C2L_EXPLORATION_INIT, "", LOGIC_MSG_L2C_EXPLORATION_INIT,
       [&](const auto& got, const json&) {
         const auto tasks = Parsed<l2c_exploration_init>(got, LOGIC_MSG_L2C_EXPLORATION_INIT);
         ASSERT_EQ(tasks.missions_size(), 1);
         EXPECT_EQ(tasks.missions(0).refresh_secs(), kMax);
         EXPECT_EQ(tasks.missions(0).refresh_time(), 1767225600);
         EXPECT_EQ(tasks.own_skill_cards_size(), 1);
       }},
      {"a tower character's highest level at int64's top",
       {{"singleTower", {{"roleInfo", {{{"roleId", 2}, {"maxStageIdx", std::numeric_limits<int64_t>::max()}, {"isChoose", true}}}}}}},
       LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, "", LOGIC_MSG_L2C_SINGLE_COMBAT_INIT,
       [&](const auto& got, const json&) {
         const auto ladders = Parsed<l2c_single_combat_init>(got, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT);
         ASSERT_EQ(ladders.role_info_size(), 1);
         EXPECT_EQ(ladders.role_info(0).role_id(), 2);
         EXPECT_EQ(ladders.role_info(0).max_stage_idx(), kMax);
         EXPECT_TRUE(ladders.role_info(0).is_choose());
       }},
      {"the story's day at 1e300", {{"stagesDay", 1e300}}, LOGIC_MSG_C2L_CHAPTER_INIT, "", LOGIC_MSG_L2C_CHAPTER_INIT,
       [&](const auto&, const json&) {}},
      {"the daily tasks' day at -1e300", {{"dailyTasksDay", -1e300}, {"dailyTasks", json::object()}},
       LOGIC_MSG_C2L_DAILY_TASK_INIT, "", LOGIC_MSG_L2C_DAILY_TASK_INIT, [&](const auto&, const json&) {}},
  };
  development = true;  // a purchase's token taken unchecked
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open(row.player.dump());
    if (HasFatalFailure()) return;
    const auto got = Ask(row.request, row.body);
    const std::vector<int> ids = Ids(got);
    ASSERT_NE(std::find(ids.begin(), ids.end(), row.answer), ids.end()) << "no answer";
    ASSERT_NE(LastId(got), LOGIC_MSG_L2C_ERROR);
    row.check(got, OnFile("kim"));
  }
}

// Each row: the likes and the day of the last like as kim's and bea's books keep them, past the int or as
// floats past int64: kim's list shows bea once with her likes held to the int, and a like of bea is kept so.
// Kim herself, an account that is none and bea listed a second time are neither shown nor liked.
TEST_F(KeptOnFile, AFriendListOnFileShowsEachOtherAccountOnceWithinItsFields) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  constexpr uint32_t kNobody = 99999;
  struct Row {
    std::string what;
    json thumbs, likedOn;
    uint32_t shown;  // bea's likes
    bool likedToday;
    int afterLike;
  };
  const Row rows[] = {
      {"a few likes", 4, 0, 4, false, 5},
      {"likes at INT64 max", std::numeric_limits<int64_t>::max(), 0, kMax, false, kMax},
      {"likes at 2^32 + 7", (int64_t{1} << 32) + 7, 0, kMax, false, kMax},
      {"likes 1e20", 1e20, 0, kMax, false, kMax},
      {"likes -1e10", -1e10, 0, 0, false, 1},
      {"liked on 1e300", 4, 1e300, 4, false, 5},
      {"liked on -1e300", 4, -1e300, 4, false, 5},
      {"liked today", 4, state::Today(), 4, true, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open();
    if (HasFatalFailure()) return;
    const uint32_t bea = Register("bea");
    json kim = OnFile("kim");
    kim["friends"] = {{"friends",
                       {{{"with", bea}, {"likedOn", row.likedOn}}, {{"with", bea}}, {{"with", id}}, {{"with", kNobody}},
                        {{"with", "x"}}, {{"with", (int64_t{1} << 32) + bea}}}}};
    ASSERT_TRUE(s->accounts.SetPlayer("kim", kim.dump()));
    json theirs = OnFile("bea");
    theirs["friends"] = {{"friends", {{{"with", id}}}}, {"thumbs", row.thumbs}};
    ASSERT_TRUE(s->accounts.SetPlayer("bea", theirs.dump()));
    Restart();
    if (HasFatalFailure()) return;
    const std::string onDisk = File();
    const auto listed = Ask(LOGIC_MSG_C2L_FRIEND_INIT, "");
    ASSERT_FALSE(listed.empty());
    const auto page = Parsed<l2c_friend_init>(listed, LOGIC_MSG_L2C_FRIEND_INIT);
    ASSERT_EQ(page.friend_data_size(), 1) << page.ShortDebugString();
    EXPECT_EQ(page.friend_data(0).data().account_id(), bea);
    EXPECT_EQ(page.friend_data(0).data().thumb_num(), row.shown);
    EXPECT_EQ(page.friend_data(0).today_thumb(), row.likedToday);
    EXPECT_EQ(File(), onDisk) << "the list wrote";
    for (const uint32_t none : {id, kNobody}) {
      c2l_friend_thumb like;
      like.set_account_id(none);
      const auto got = Ask(LOGIC_MSG_C2L_FRIEND_THUMB, like);
      ASSERT_EQ(Ids(got), std::vector<int>{LOGIC_MSG_L2C_FRIEND_THUMB}) << none;
      EXPECT_EQ(Parsed<l2c_friend_thumb>(got, LOGIC_MSG_L2C_FRIEND_THUMB).type(), ENM_THUMB_FRIEND_ERR_NOT_FRIEND) << none;
    }
    EXPECT_EQ(File(), onDisk) << "a refused like wrote";
    c2l_friend_thumb like;
    like.set_account_id(bea);
    const auto got = Ask(LOGIC_MSG_C2L_FRIEND_THUMB, like);
    EXPECT_EQ(Parsed<l2c_friend_thumb>(got, LOGIC_MSG_L2C_FRIEND_THUMB).type(),
              row.likedToday ? ENM_THUMB_FRIEND_ERR_YET_THUMB : ENM_THUMB_FRIEND_SUCCESS);
    EXPECT_EQ(state::Field(OnFile("bea").at("friends"), "thumbs", -1), row.afterLike);
  }
}

// An application on file from an account that is none, agreed: refused as the application would have been (4),
// no friendship pushed, the file and the stand-in's memory as they were, and the application not listed.
TEST_F(KeptOnFile, AnApplicationFromNoAccountAgreedIsRefused) {
  constexpr uint32_t kNobody = 99999;
  Open(json{{"friends", {{"applies", {{{"with", kNobody}}}}}}}.dump());
  if (HasFatalFailure()) return;
  const std::string onDisk = File(), held = Held(id);
  c2l_friend_opt_apply agree;
  agree.set_account_id(kNobody);
  agree.set_type(ENM_FRIEND_APPLY_OPT_AGREE);
  const auto got = Ask(LOGIC_MSG_C2L_FRIEND_OPT_APPLY, agree);
  ASSERT_EQ(Ids(got), std::vector<int>{LOGIC_MSG_L2C_FRIEND_OPT_APPLY}) << "a friendship pushed";
  EXPECT_EQ(Parsed<l2c_friend_opt_apply>(got, LOGIC_MSG_L2C_FRIEND_OPT_APPLY).type(), ENM_ADD_FRIEND_ERR_NOT_FIND);
  EXPECT_EQ(File(), onDisk);
  EXPECT_EQ(Held(id), held);
  const auto listed = Ask(LOGIC_MSG_C2L_FRIEND_INIT, "");
  ASSERT_FALSE(listed.empty());
  const auto page = Parsed<l2c_friend_init>(listed, LOGIC_MSG_L2C_FRIEND_INIT);
  EXPECT_EQ(page.friend_data_size(), 0);
  EXPECT_EQ(page.apply_data_size(), 0) << "the application of no account listed";
}

}  // namespace varel::standin::kept_on_file
