// The logic stand-in's fishing: each account starts at level 3 with 350 experience, rod 220001, bait 230001
// and no companion, and one record (fish 101001, two caught, 20 to 35 cm). The level, experience, tools and
// records are the account's, kept in its player state ("fishing": "info", the l2c_fish_info, and "records",
// the fishes' records), so that they outlast the stand-in; an account without them, or a value of them outside
// the tables, is at the first state, its experience held to what its level holds and its records to the Fish
// table's fish, one each, a count of none or more, the sizes a range (a record that does not fit is passed
// over, and records that are no list are none: not a new account's). The state comes after 58701 and after
// every tool change (58706); a start names the first fish of its space; a catch answers with its length (42,
// or 60 for a critical hook), 10 or 20 fishing experience and 50 gold, pushing the fish's record first, the
// account's gold with the answer, and the new experience after, all of it kept in one change of the account;
// the experience is added in full, the level rising while it reaches the level's top and the table has a
// level above, and held at the last level's top. A lost fish (result 0) gets nothing. A start naming a random
// stage (random_info) begins its random fishing, or goes on with the one under way; its outcome (58719) ends
// it and is pushed back as 58720: a loss pays nothing, a win pays the stage's RandomStageData Coin and
// withdraws the offer, however often listed, which must be the account's. An outcome of no random fishing
// under way is refused with l2c_error and pays nothing. The start under way and the random fishing under way
// belong to one run of the server and stay in memory. The activity (58730) is in its first of three rounds
// with an hour left, one counted task and one timed task. A start or a catch at a space the FishingSpace table
// does not hold is refused, and tools no table holds, or a companion the account does not hold, are not taken
// up. A catch is paid once, for the start under way and at its space: one with no start, a second for one
// start and one at another space are refused (a lost fish spends its start too). A catch or a tool change the
// store does not keep is answered with l2c_error alone.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "proto/logic.pb.h"
#include "proto/message_util.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

constexpr int kCatchGold = 50;
constexpr int kFishingStage = 2;  // a RandomStageData row's StageType of a random fishing stage

// The first fish of each space of the sample tables; another space fishes the first one.
int FishOf(int space) {
  static const std::map<int, int> kFirstFish = {{1, 101001}, {2, 101002}, {3, 101003}, {99999, 101001}};
  auto it = kFirstFish.find(space);
  return it == kFirstFish.end() ? 101001 : it->second;
}

l2c_fish_info FirstState() {
  l2c_fish_info state;
  state.set_fishing_level(3);
  state.set_fishing_exp(350);
  state.mutable_fishing_equipments()->set_fishing_rod(220001);
  state.mutable_fishing_equipments()->set_bait(230001);
  return state;
}

l2c_fish_record FirstRecords() {
  l2c_fish_record records;
  FishRecordData* record = records.add_records();
  record->set_fish_id(101001);
  record->set_amount(2);
  record->set_min_size(20);
  record->set_max_size(35);
  return records;
}

bool KnownLevel(int level) {
  const auto rows = tables::Rows("FishingLevel");
  return std::any_of(rows.begin(), rows.end(), [&](const nlohmann::json* row) { return tables::Number(row, "Level") == level; });
}

// The experience a level holds, as the client's bar counts it: from the FishExp of the levels below it summed
// to that and the level's own.
std::pair<int, int> ExpOfLevel(int level) {
  int64_t before = 0, own = 0;
  for (const nlohmann::json* row : tables::Rows("FishingLevel")) {
    const int64_t need = std::max<int64_t>(0, tables::Number(row, "FishExp"));
    if (tables::Number(row, "Level") < level) before = state::Plus64(before, need);
    if (tables::Number(row, "Level") == level) own = need;
  }
  return {state::Plus(before, 0), state::Plus(before, own)};
}

// `exp` held to what `level` holds.
int WithinLevel(int level, int64_t exp) {
  const auto [least, most] = ExpOfLevel(level);
  return static_cast<int>(std::clamp<int64_t>(exp, least, most));
}

// The table's next level above `level`; 0 when `level` is its last.
int LevelAbove(int level) {
  int64_t above = 0;
  for (const nlohmann::json* row : tables::Rows("FishingLevel"))
    if (const int64_t l = tables::Number(row, "Level"); l > level && l <= state::kMost && (above == 0 || l < above))
      above = l;
  return static_cast<int>(above);
}

// `exp` more experience earned, in full: the level rises while the experience reaches its top and the table
// has a level above it, so that the client's bar, which counts to the level's top, goes on filling; only the
// last level's top holds it.
void Earn(l2c_fish_info& info, int64_t exp) {
  const int64_t total = state::Plus(info.fishing_exp(), exp);
  int level = info.fishing_level();
  for (int above = LevelAbove(level); above != 0 && total >= ExpOfLevel(level).second; above = LevelAbove(level))
    level = above;
  info.set_fishing_level(level);
  info.set_fishing_exp(WithinLevel(level, total));
}

// The state as the tables hold it: a level of no FishingLevel row, a rod or bait of no table (0 is none, as a
// tool change may keep) or a companion the account does not hold is the first state's, the experience held to
// the level's, the rest kept as it is.
void WithinTables(l2c_fish_info& info, const nlohmann::json& player) {
  const l2c_fish_info first = FirstState();
  if (!KnownLevel(info.fishing_level())) info.set_fishing_level(first.fishing_level());
  info.set_fishing_exp(WithinLevel(info.fishing_level(), info.fishing_exp()));
  FishingEquipments& tools = *info.mutable_fishing_equipments();
  if (tools.fishing_rod() != 0 && !tables::Row("FishingRod", tools.fishing_rod()))
    tools.set_fishing_rod(first.fishing_equipments().fishing_rod());
  if (tools.bait() != 0 && !tables::Row("FishingBait", tools.bait())) tools.set_bait(first.fishing_equipments().bait());
  if (tools.character_id() != 0 && !state::CharacterEntry(player, tools.character_id()))
    tools.set_character_id(first.fishing_equipments().character_id());
}

// The account's fishing as its player state keeps it, within the tables; what it does not hold is the first
// state's. Reading writes nothing.
struct Fishing {
  l2c_fish_info info = FirstState();
  l2c_fish_record records = FirstRecords();
};

Fishing FishingOf(const nlohmann::json& player) {
  Fishing fishing;
  const auto kept = player.find("fishing");
  if (kept == player.end() || !kept->is_object()) return fishing;
  if (const auto info = kept->find("info"); info != kept->end()) {
    // Each value on its own, held to its field: one that cannot be read is the first state's, not the rest too.
    const l2c_fish_info& first = fishing.info;
    const auto equipped = info->find("fishingEquipments");
    const nlohmann::json none;
    const nlohmann::json& tools = equipped == info->end() ? none : *equipped;
    const auto tool = [&](const char* key, int was) {
      return static_cast<int>(state::IdField(tools, key, state::Within(state::kLeast, state::kMost), was));
    };
    l2c_fish_info read;
    read.set_fishing_level(state::Field(*info, "fishingLevel", first.fishing_level()));
    read.set_fishing_exp(state::Field(*info, "fishingExp", first.fishing_exp()));
    read.mutable_fishing_equipments()->set_fishing_rod(tool("fishingRod", first.fishing_equipments().fishing_rod()));
    read.mutable_fishing_equipments()->set_bait(tool("bait", first.fishing_equipments().bait()));
    read.mutable_fishing_equipments()->set_character_id(tool("characterId", first.fishing_equipments().character_id()));
    WithinTables(read, player);
    fishing.info = std::move(read);
  }
  if (const auto records = kept->find("records"); records != kept->end()) {
    // Records on file, read or not, are the account's own: none of a new account's dealt again. One record a
    // fish of the Fish table (the first listed), its count no fewer than none and its sizes a range; an entry
    // that is no record is passed over.
    fishing.records.Clear();
    for (const nlohmann::json* entry : state::Entries(*records, "fishId", state::InTable("Fish"))) {
      const auto [least, most] =
          std::minmax({state::Field(*entry, "minSize", 0, 0), state::Field(*entry, "maxSize", 0, 0)});
      FishRecordData& record = *fishing.records.add_records();
      record.set_fish_id(state::Field(*entry, "fishId"));
      record.set_amount(state::Field(*entry, "amount", 0, 0));
      record.set_min_size(least);
      record.set_max_size(most);
    }
  }
  return fishing;
}

void KeepFishing(nlohmann::json& player, const Fishing& fishing) {
  player["fishing"] = {{"info", state::WriteMessage(fishing.info, true)},
                       {"records", state::WriteMessage(fishing.records).value("records", nlohmann::json::array())}};
}

PTGameElement* Reward(google::protobuf::RepeatedPtrField<PTGameElement>* list, GameElementType type, int id, int count) {
  PTGameElement* reward = list->Add();
  reward->set_etype(type);
  reward->set_nid(id);
  reward->set_ncount(count);
  return reward;
}

bool KnownSpace(int space) { return tables::Row("FishingSpace", space) != nullptr; }

}  // namespace

bool LogicServer::AnswerFishing(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  std::lock_guard lock(fishingMutex_);
  // What belongs to this run alone: the start and the random fishing under way.
  FishingAccount& run = fishing_[accountId];
  switch (envelope.id) {
    case LOGIC_MSG_C2L_FISH_INFO: {
      Fishing fishing = FishingOf(accounts_.PlayerOf(accountId));
      fishing.records.set_total_page(1);
      fishing.records.set_page_num(1);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_FISH_INFO, fishing.info.SerializeAsString()}});
      connection.Send(LOGIC_MSG_L2C_FISH_RECORD, fishing.records.SerializeAsString());
      return true;
    }
    case LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS: {
      c2l_upd_fishing_equipments request;
      if (!request.ParseFromString(envelope.msg)) return false;
      // A rod or bait no table holds, or a companion the account does not hold, is not taken up: the state
      // goes back as it was.
      const auto& tools = request.fishing_equipments();
      const int companion = tools.character_id();
      bool taken = false;
      l2c_fish_info state = FirstState();
      const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
        Fishing fishing = FishingOf(player);
        state = fishing.info;
        if ((tools.fishing_rod() != 0 && !tables::Row("FishingRod", tools.fishing_rod())) ||
            (tools.bait() != 0 && !tables::Row("FishingBait", tools.bait())) ||
            (companion != 0 && !state::CharacterEntry(player, companion)))
          return false;
        taken = true;
        if (game::SameMessage(fishing.info.fishing_equipments(), tools)) return false;
        *fishing.info.mutable_fishing_equipments() = tools;
        state = fishing.info;
        KeepFishing(player, fishing);
        return true;
      });
      if (kept == Kept::Lost) return AnswerKept(connection, envelope, kept, {});
      if (!taken)
        Warned(connection, "fishing tools (rod " + std::to_string(tools.fishing_rod()) + ", bait " +
                               std::to_string(tools.bait()) + ", companion " + std::to_string(companion) + ") refused");
      // Through Answer, as it goes out (no op id): the change is kept with it, and a copy is answered alike.
      Answer(connection, envelope, {{LOGIC_MSG_L2C_FISH_INFO, state.SerializeAsString(), true}});
      return true;
    }
    case LOGIC_MSG_C2L_START_FISHING: {
      c2l_start_fishing request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_start_fishing reply;
      reply.set_fishing_space(request.fishing_space());
      if (!KnownSpace(request.fishing_space())) {
        Warned(connection, "fishing at space " + std::to_string(request.fishing_space()) + ", which no table holds, refused");
        Answer(connection, envelope, {{LOGIC_MSG_L2C_START_FISHING, reply.SerializeAsString()}});
        return true;
      }
      run.lastFish = FishOf(request.fishing_space());
      run.castAt = request.fishing_space();
      if (const RandomStageIndex& index = request.random_info(); index.stage_id() != 0) {
        // The first start of a random stage, or of another one, begins its game; the others go on with it.
        if (request.is_random_init() || index.stage_id() != run.randomStage || index.create_time() != run.randomCreated)
          run.randomCatches = 0;
        run.randomStage = index.stage_id();
        run.randomCreated = index.create_time();
      }
      reply.set_result(true);
      reply.set_fish_id(run.lastFish);
      if (request.has_random_info()) reply.set_remain_secs(600);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_START_FISHING, reply.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_FISHING_SUCCESS: {
      c2l_fishing_success request;
      if (!request.ParseFromString(envelope.msg)) return false;
      // The start is spent by its one report, whatever it says, unless the catch it pays is not kept.
      const int castAt = std::exchange(run.castAt, 0);
      // A lost fish is reported without waiting for anything.
      if (request.result() < 1) return false;
      if (!KnownSpace(request.fishing_space()) || request.result() > 2) {
        return Refused(connection, envelope,
                       "a catch at space " + std::to_string(request.fishing_space()) + " (result " +
                           std::to_string(request.result()) + ") refused");
      }
      if (castAt != request.fishing_space()) {
        return Refused(connection, envelope,
                       "a catch at space " + std::to_string(request.fishing_space()) +
                           (castAt ? ", started at space " + std::to_string(castAt) : ", with no start under way") +
                           ", refused");
      }
      const int fish = run.lastFish;
      const int length = request.result() == 2 ? 60 : 42;
      const int exp = request.result() == 2 ? 20 : 10;
      const int randomCatches = run.randomCatches + (request.has_random_info() ? 1 : 0);
      l2c_fishing_success reply;
      reply.set_fishing_space(request.fishing_space());
      reply.set_fish_id(fish);
      reply.set_fish_size(length);
      Reward(reply.mutable_rewards(), GAME_ELE_T_FISHING_EXP, 0, exp);
      Reward(reply.mutable_rewards(), GAME_ELE_T_COIN, 0, kCatchGold);
      reply.set_process(randomCatches);
      // The fish's record, the experience and the gold, kept in one change.
      FrameServer::Replies replies;
      std::string state;
      const std::string name = NameOf(accountId);
      const Kept paid = accounts_.Update(accountId, [&](nlohmann::json& player) {
        Fishing fishing = FishingOf(player);
        FishRecordData* record = nullptr;
        for (auto& entry : *fishing.records.mutable_records())
          if (entry.fish_id() == fish) record = &entry;
        if (!record) {
          record = fishing.records.add_records();
          record->set_fish_id(fish);
          record->set_min_size(length);
        }
        record->set_amount(state::Plus(record->amount(), 1));
        record->set_min_size(std::min(record->min_size(), length));
        record->set_max_size(std::max(record->max_size(), length));
        Earn(fishing.info, exp);
        state::Purse purse(player, name);
        if (!purse.Give({GAME_ELE_T_COIN, 0, kCatchGold})) return false;
        KeepFishing(player, fishing);
        l2c_fish_record_upd upd;
        *upd.mutable_records() = *record;
        replies = {{LOGIC_MSG_L2C_FISH_RECORD_UPD, upd.SerializeAsString(), true}};
        AddPushes(replies, purse.TakePushes());
        state = fishing.info.SerializeAsString();
        return true;
      });
      if (paid != Kept::Changed) {
        run.castAt = castAt;  // the start stays under way, its catch not taken up
        if (paid == Kept::Lost) return AnswerKept(connection, envelope, paid, {});
        return Refused(connection, envelope, "a catch at space " + std::to_string(castAt) + " that cannot be paid, refused");
      }
      run.randomCatches = randomCatches;
      // Should the answer's write lose the catch, its start stays under way.
      accounts_.OnUndone([this, accountId, castAt] {
        std::lock_guard again(fishingMutex_);
        fishing_[accountId].castAt = castAt;
      });
      replies.emplace_back(LOGIC_MSG_L2C_FISHING_SUCCESS, reply.SerializeAsString());
      replies.emplace_back(LOGIC_MSG_L2C_FISH_INFO, state, true);
      return AnswerKept(connection, envelope, paid, std::move(replies));
    }
    case LOGIC_MSG_C2L_RANDOM_FISHING_RESULT: {
      c2l_random_fishing_result request;
      if (!request.ParseFromString(envelope.msg)) return false;
      const RandomStageIndex& index = request.random_info();
      const std::string named = "a random fishing " + std::string(request.result() ? "win" : "loss") +
                                " of stage " + std::to_string(index.stage_id()) + " created at " +
                                std::to_string(index.create_time());
      if (run.randomStage == 0 || index.stage_id() != run.randomStage ||
          index.create_time() != run.randomCreated)
        return Refused(connection, envelope, named + " with no random fishing of it under way, refused");
      l2c_random_fishing_result outcome;
      FrameServer::Replies pushes;
      if (request.result()) {
        const nlohmann::json* row = tables::Row("RandomStageData", index.stage_id());
        const int64_t coin = tables::Number(row, "Coin");
        if (!row || tables::Number(row, "StageType") != kFishingStage)
          return Refused(connection, envelope, named + ", no random fishing stage of the tables, refused");
        std::string fault = "not offered to the account";
        const std::string name = NameOf(accountId);
        const Kept written = accounts_.Update(accountId, [&](nlohmann::json& player) {
          nlohmann::json& offers = OffersOf(player, false);
          nlohmann::json* offer = state::OfferOf(player, index.stage_id(), index.create_time());
          if (!offer) return false;
          state::Purse purse(player, name);
          if (coin > 0 && !purse.Give({GAME_ELE_T_COIN, 0, coin})) {
            fault = "its gold cannot be paid";
            return false;
          }
          if (coin > 0)
            Reward(outcome.mutable_rewards(), GAME_ELE_T_COIN, 0,
                   static_cast<int>(std::min<int64_t>(coin, std::numeric_limits<int32_t>::max())));
          l2c_random_stage_upd withdrawn;
          withdrawn.set_opts(RANDOM_STAGE_OPT_T_DEL);
          state::ReadMessage(*offer, *withdrawn.mutable_info());
          // Every listing of the offer goes with its win: one listed twice would pay a second game.
          for (; offer; offer = state::OfferOf(player, index.stage_id(), index.create_time()))
            offers.erase(offers.begin() + (offer - &offers[0]));
          AddPushes(pushes, purse.TakePushes());
          pushes.emplace_back(LOGIC_MSG_L2C_RANDOM_STAGE_UPD, withdrawn.SerializeAsString(), true);
          fault.clear();
          return true;
        });
        if (!fault.empty()) return Refused(connection, envelope, named + ", " + fault + ", refused");
        if (written == Kept::Lost) return AnswerKept(connection, envelope, written, {});
      }
      run.randomStage = 0;
      run.randomCreated = 0;
      run.randomCatches = 0;
      outcome.set_result(request.result());
      pushes.emplace_back(LOGIC_MSG_L2C_RANDOM_FISHING_RESULT, outcome.SerializeAsString(), true);
      for (auto& push : pushes) push.push = true;  // as they go out: no op id
      Answer(connection, envelope, std::move(pushes));
      return true;
    }
    case LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER: {
      c2l_fishing_activity_enter request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_fishing_activity_enter reply;
      reply.set_result(true);
      reply.set_cur_round(1);
      reply.set_activity_secs(3 * 3600);
      reply.set_round_secs(3600);
      for (int round = 1; round <= 3; ++round) {
        auto* info = reply.add_round_infos();
        info->set_round_id(round);
        info->set_result(false);
      }
      auto* counted = reply.add_tasks();
      counted->set_task_id(1);
      counted->set_value(0);
      auto* timed = reply.add_tasks();
      timed->set_task_id(2);
      timed->set_value(1800);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER, reply.SerializeAsString()}});
      return true;
    }
    default: return false;
  }
}

LogicServer::Routes LogicServer::FishingRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_FISH_INFO, LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS, LOGIC_MSG_C2L_START_FISHING, LOGIC_MSG_C2L_FISHING_SUCCESS, LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerFishing});
  return routes;
}

}  // namespace varel::standin
