// The logic stand-in's answers to the stages and battle results, worked out from the request and the account.
// A stage pays the gold of its table row; its experience is left out of the reward (the sample content's
// resource kinds name no player experience, so the client could not show it).
// The main story's, the activity's and the daily stages are the account's records, checked against their
// tables (below), and so are the random fights' offers.
// A fight's result is taken only for the start the server answered (battle_record.h), once, won or lost, with
// stars among the stage's conditions; a battle log only for a stage open to the account.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <type_traits>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/battle_record.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"
#include "tools/standin/story_tables.h"

namespace varel::standin {

using nlohmann::json;

namespace {

// The stage answers pay and are paid in currencies alone and push the player themselves, once, after all of a
// result's changes: the purse's own pushes are not sent.
int64_t Held(json& player, int type) { return state::Purse(player, {}).Holds(type, 0); }
bool Pay(json& player, int type, int64_t count) { return count == 0 || state::Purse(player, {}).Take({{type, 0, count}}); }
void Gain(json& player, int type, int64_t count) {
  if (count > 0) state::Purse(player, {}).Give({type, 0, count});
}

void Add(google::protobuf::RepeatedPtrField<PTGameElement>& list, GameElementType type, int id, int count) {
  PTGameElement* e = list.Add();
  e->set_etype(type);
  e->set_nid(id);
  e->set_ncount(count);
}

// The bytes each run of a daily stage's sweep paying `coin` gold takes in its answer.
size_t DailyRunBytes(int coin) {
  l2c_daily_result run;
  auto* drop = run.add_npc_element();
  if (coin > 0) Add(*drop->mutable_reward(), GAME_ELE_T_COIN, 0, coin);
  return run.ByteSizeLong() + 2;
}

}  // namespace

// ---- The main story's stages, kept in the account's "stages" (each stage's record as l2c_story_upd has it,
// by stage id) from the stage table's costs, limits, fronts and pay.

namespace {

// Why the daily stage `id` is not open to the account of `daily` (below); empty when it is.
std::string DailyClosed(const json& daily, int id);

struct StageRow {
  int cost = 0, dailyLimit = 0, coin = 0, exp = 0, type = -1, storyId = 0, chapter = 0, difficulty = 0;
  std::vector<int> fronts;   // stages that must be passed first
  std::vector<int> assists;  // characters the stage lends the team
};

constexpr int kStoryAndFight = 3;

// The main story's stages (StageData) or an activity's (ActivityStageData).
std::map<int, StageRow> LoadStageRows(const std::string& name) {
  std::map<int, StageRow> table;
  for (const json* r : tables::Rows(name)) {
    StageRow row;
    auto number = [&](const char* key) { return static_cast<int>(tables::Number(r, key)); };
    auto text = [&](const char* key) { return r->contains(key) && (*r)[key].is_string() ? (*r)[key].get<std::string>() : ""; };
    row.cost = number("Cost");
    row.dailyLimit = number("DailyLimit");
    row.coin = number("Coin");
    row.exp = number("Exp");
    row.storyId = number("StoryId");
    row.chapter = number("Chapter");
    row.difficulty = number("Diffculty");
    row.type = r->contains("Type") && (*r)["Type"].is_number_integer() ? number("Type") : -1;
    // "1_101|1_102" (kind 1: a stage passed) or an activity's "8101".
    std::stringstream fronts(text("FrontId"));
    for (std::string part; std::getline(fronts, part, '|');) {
      if (part.rfind("1_", 0) == 0) row.fronts.push_back(std::atoi(part.c_str() + 2));
      else if (!part.empty() && part.find('_') == std::string::npos) row.fronts.push_back(std::atoi(part.c_str()));
    }
    // "1_20001|2_20002": a slot and the character lent for it.
    std::stringstream assists(text("AssistRole"));
    for (std::string part; std::getline(assists, part, '|');)
      if (auto at = part.find('_'); at != std::string::npos) row.assists.push_back(std::atoi(part.c_str() + at + 1));
    table[number("Id")] = std::move(row);
  }
  if (table.empty()) engine::console::Error("logicStandIn: no stage table " + name);
  return table;
}

const std::map<int, StageRow>& StageRows(bool activity = false) {
  static const std::map<int, StageRow> story = LoadStageRows("StageData");
  static const std::map<int, StageRow> activities = LoadStageRows("ActivityStageData");
  return activity ? activities : story;
}

const StageRow* RowOf(int stageId, bool activity = false) {
  auto it = StageRows(activity).find(stageId);
  return it == StageRows(activity).end() ? nullptr : &it->second;
}

// The prices of a day's purchases of a stage's attempts, in diamonds, the first last (Constant
// StagePurchaseCost: "20|40|80", a record's "buyCnts" the purchases left).
const std::vector<int>& PurchasePrices() {
  static const std::vector<int> prices = [] {
    std::vector<int> list;
    const std::string path = std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/Constant.json";
    std::ifstream in(path);
    try {
      const json doc = json::parse(in);
      for (const json& r : doc.at("Constant"))
        if (r.contains("Id") && r["Id"] == "StagePurchaseCost" && r.contains("ValueStr") && r["ValueStr"].is_string()) {
          std::stringstream text(r["ValueStr"].get<std::string>());
          for (std::string part; std::getline(text, part, '|');) list.push_back(std::atoi(part.c_str()));
        }
    } catch (const std::exception& e) {
      engine::console::Error("logicStandIn: no constant table in " + path + ": " + e.what());
    }
    return list;
  }();
  return prices;
}

const char* RecordsKey(bool activity) { return activity ? "activityStages" : "stages"; }

// A stage that is only a story (Type 1, or no Type with a story) passes when it is read; one with a fight when
// its fight is won, and a story around a fight once both are done.
constexpr int kStoryOnly = 1;
bool HasFight(const StageRow& row) { return row.type < 0 ? row.storyId == 0 : row.type != kStoryOnly; }

constexpr int kHard = 2;  // a StageData row's Diffculty

// The attempts a month card adds to a stage's day: the Constant MonthCardExtraHardStageNum on a hard stage of
// the story with a daily limit; an activity's stages get none.
int CardExtra(const StageRow& row, bool activity) {
  if (activity || row.difficulty != kHard || row.dailyLimit <= 0) return 0;
  return static_cast<int>(tables::ConstantValue("MonthCardExtraHardStageNum"));
}

// A stage's attempts for a day begun now: its DailyLimit, with the card's extra while a month card runs.
int DayLimit(const json& player, const StageRow& row, bool activity) {
  return row.dailyLimit + (state::MonthCardRuns(player) ? CardExtra(row, activity) : 0);
}

json& Records(json& player, bool activity = false) {
  json& stages = player[RecordsKey(activity)];
  if (!stages.is_object()) stages = json::object();
  // A new day gives every stage with a daily limit its attempts again.
  const std::string day = std::string(RecordsKey(activity)) + "Day";
  constexpr const char* carded = "stagesCarded";  // the story's month-card attempts given today
  const int64_t today = state::Today();
  if (state::KeepPeriod(player, day, today) < today) {
    for (auto& [id, record] : stages.items())
      if (const StageRow* row = RowOf(state::KeyId(id), activity);
          row && row->dailyLimit > 0 && record.is_object())
        record["combateResult"]["limit"] = row->dailyLimit;
    player[day] = today;
    if (!activity) player[carded] = false;
  }
  // A month card running gives the hard stages their extra attempts for the day, once, from the day it is
  // bought: on top of what is left of the day's, as the client counts them against its larger limit.
  if (!activity && state::MonthCardRuns(player) && !state::Marked(player, carded)) {
    for (auto& [id, record] : stages.items())
      if (const StageRow* row = RowOf(state::KeyId(id)); row && CardExtra(*row, false) > 0) {
        json& limit = record["combateResult"]["limit"];
        limit = state::Plus(state::Read(limit, row->dailyLimit, 0), CardExtra(*row, false));
      }
    player[carded] = true;
  }
  return stages;
}

bool Passed(const json& stages, int stageId) {
  const std::string key = std::to_string(stageId);
  return stages.contains(key) && state::Text(stages[key], "state") == "STAGE_STATE_FINISH";
}

// The record of a stage, null when the account has none.
const json* RecordOf(const json& stages, int stageId) {
  const std::string key = std::to_string(stageId);
  return stages.contains(key) ? &stages[key] : nullptr;
}

bool Open(const json& stages, int stageId, const StageRow& row) {
  if (const json* record = RecordOf(stages, stageId)) {
    const std::string state = state::Text(*record, "state");
    return state == "STAGE_STATE_OPEN" || state == "STAGE_STATE_FINISH";
  }
  return std::all_of(row.fronts.begin(), row.fronts.end(), [&](int front) { return Passed(stages, front); });
}

// The stars a kept record of a stage holds (its "combateResult"'s): each once, at most as many as the stage's
// `row` gives (its conditions, or the game's three where it names none). A record kept before the stars were
// checked may name them otherwise than its conditions do; it still holds no more than it could.
std::vector<int> StarsHeld(const json* row, const json& stars) {
  const size_t conditions = battle::StarConditions(row).size();
  const size_t most = conditions > 0 ? conditions : battle::kStars;
  std::vector<int> held = state::Ints(stars, nullptr);
  if (held.size() > most) held.resize(most);
  return held;
}

std::vector<int> StarsOfRecord(const json& record, int stageId, bool activity = false) {
  const json none;
  const json& won = record.is_object() && record.contains("combateResult") ? record["combateResult"] : none;
  return StarsHeld(tables::Row(activity ? "ActivityStageData" : "StageData", stageId),
                   won.is_object() && won.contains("stars") ? won["stars"] : none);
}

// The stars the account's stages hold, by chapter and difficulty (the prologue, stage 1, is on no chapter's map).
std::map<std::pair<int, int>, int> ChapterStars(json& player) {
  std::map<std::pair<int, int>, int> stars;
  for (const auto& [id, record] : Records(player).items()) {
    const int stageId = state::KeyId(id);
    const StageRow* row = RowOf(stageId);
    if (!row || stageId == 1) continue;
    stars[{row->chapter, row->difficulty}] += static_cast<int>(StarsOfRecord(record, stageId).size());
  }
  return stars;
}

// The star boxes of a chapter and difficulty the account has opened ("starTreasures", StageReward ids by
// "chapter_difficulty"), each once; all of the chapter's when what it keeps cannot be read.
std::vector<int> OpenedBoxes(const json& player, int chapter, int difficulty) {
  const std::string key = std::to_string(chapter) + "_" + std::to_string(difficulty);
  const json none;
  const json& all = player.contains("starTreasures") ? player["starTreasures"] : none;
  const json& kept = all.is_object() && all.contains(key) ? all[key] : none;
  auto ofChapter = [&](int64_t id) {
    const json* box = tables::Row("StageReward", id);
    return box && tables::Number(box, "Chapter") == chapter &&
           tables::Number(box, "Difficulty") == difficulty;
  };
  if (kept.is_array()) return state::Ints(kept, ofChapter);
  if (kept.is_null() && (all.is_null() || all.is_object())) return {};
  std::vector<int> every;
  for (const json* box : tables::Rows("StageReward"))
    if (ofChapter(tables::Number(box, "Id"))) every.push_back(static_cast<int>(tables::Number(box, "Id")));
  return every;
}

// The chapter's record as its change push carries it: the stars, the boxes opened.
std::string ChapterPush(json& player, int chapter, int difficulty) {
  l2c_chapter_upd record;
  record.set_chapter(chapter);
  record.set_diffcultly(difficulty);
  record.set_cur_stage_stars(ChapterStars(player)[{chapter, difficulty}]);
  for (int id : OpenedBoxes(player, chapter, difficulty)) record.add_cur_stage_treasures(id);
  return record.SerializeAsString();
}

// A stage without a record of its attempts has its whole DayLimit.
int AttemptsLeft(const json& player, const json& stages, int stageId, const StageRow& row, bool activity) {
  if (row.dailyLimit <= 0) return std::numeric_limits<int>::max();
  const json* record = RecordOf(stages, stageId);
  const int dayLimit = DayLimit(player, row, activity);
  if (!record || !record->contains("combateResult")) return dayLimit;
  const json& combat = (*record)["combateResult"];
  if (combat.is_object() && !combat.contains("limit")) return dayLimit;
  // A count that cannot be read has none left.
  return state::Field(combat, "limit", 0, 0);
}

json NewRecord(int stageId, const StageRow& row, const char* state, int dayLimit) {
  json record = {{"stageId", stageId}, {"state", state}};
  if (!row.fronts.empty()) record["frontIds"] = row.fronts;
  if (row.dailyLimit > 0) record["combateResult"]["limit"] = dayLimit;
  return record;
}

// The record of stage `stageId` (its key's) as the account holds it: that stage's, with its stars each once
// (StarsOfRecord), the nodes of its story alone and no more of its actions read: a file of before may hold
// what a read no longer keeps, more than a frame's answer, or a record naming another stage.
json WithinItsStory(const json& record, int stageId, bool activity) {
  if (!record.is_object()) return record;
  const StageRow* row = RowOf(stageId, activity);
  const tables::StoryNodes* story = tables::StoryOf(row ? row->storyId : 0);
  json shown = record;
  shown["stageId"] = stageId;
  if (shown.contains("combateResult") && shown["combateResult"].contains("stars"))
    shown["combateResult"]["stars"] = StarsOfRecord(record, stageId, activity);
  if (record.contains("nodes") && record["nodes"].is_array()) {
    shown["nodes"] = json(tables::StoryMarks(story, state::Ints(record["nodes"])));
  }
  if (record.contains("finishedCount") && record["finishedCount"].is_number())
    shown["finishedCount"] = state::Field(record, "finishedCount", 0, 0, story ? story->actions : 0);
  return shown;
}

// A record as its message; the server's own marks in it ("foughtWon") are not the message's.
template <class M>
std::string Encoded(const json& value, int stageId) {
  M message;
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = true;
  const json shown = WithinItsStory(value, stageId, std::is_same_v<M, ActivityStoryStage>);
  if (!google::protobuf::util::JsonStringToMessage(shown.dump(), &message, options).ok()) return {};
  return message.SerializeAsString();
}

// The characters of a team that neither the account holds nor the stage lends, or an empty team: what makes
// it invalid.
std::optional<std::string> TeamFault(const json& player, const CombatInfo& combat, const StageRow& row) {
  if (std::all_of(combat.phalanx().begin(), combat.phalanx().end(), [](int id) { return id == 0; }))
    return "an empty team";
  // A new account's roster is the fixtures'; a roster that cannot be read holds none.
  if (!player.contains("characters")) return std::nullopt;
  for (int id : combat.phalanx()) {
    if (id == 0 || std::find(row.assists.begin(), row.assists.end(), id) != row.assists.end()) continue;
    if (!state::CharacterEntry(player, id))
      return "character " + std::to_string(id) + ", which the account does not hold";
  }
  return std::nullopt;
}

}  // namespace

std::string LogicServer::NameOf(uint32_t accountId) const {
  auto account = accounts_.FindById(accountId);
  return account ? account->name : std::string();
}

// The player push after a change, with the stage the account has reached.
std::string LogicServer::PlayerPushOf(json& player, const std::string& name) const {
  l2c_initialize state = state::PlayerState(player);
  state.set_maxnomal(std::max(state.maxnomal(), HighestPassed(player)));
  return state::PlayerPush(state, name);
}

// A new account's records are the stage fixtures' (the sample chapter's start), taken in with its first own
// record; until then the fixtures answer.
json LogicServer::SeedStages(bool activity) {
  json seeded = json::object();
  auto keep = [&](const google::protobuf::Message& record, int id) {
    std::string text;
    if (google::protobuf::util::MessageToJsonString(record, &text).ok()) seeded[std::to_string(id)] = json::parse(text);
  };
  if (activity) {
    Envelope listing;
    listing.id = LOGIC_MSG_C2L_ACTIVITY_STORY_INIT;
    if (auto fixture = fixtures.Find(listing))
      for (const auto& reply : FixtureTable::RepliesFor(*fixture, listing)) {
        l2c_activity_story_init init;
        if (reply.id != LOGIC_MSG_L2C_ACTIVITY_STORY_INIT || !init.ParseFromString(reply.body)) continue;
        for (const auto& chapter : init.chapter_info())
          for (const auto& record : chapter.stage_info()) keep(record, record.stage_id());
      }
    return seeded;
  }
  Envelope listing;
  listing.id = LOGIC_MSG_C2L_STORY_STAGE_INIT;
  c2l_story_stage_init ask;
  for (const auto& [id, row] : StageRows())
    if (id != 1) ask.add_stage_ids(id);
  listing.msg = ask.SerializeAsString();
  if (auto fixture = fixtures.Find(listing))
    for (const auto& reply : FixtureTable::RepliesFor(*fixture, listing)) {
      l2c_story_stage_init records;
      if (reply.id != LOGIC_MSG_L2C_STORY_STAGE_INIT || !records.ParseFromString(reply.body)) continue;
      for (const auto& record : records.stage_info()) keep(record, record.stage_id());
    }
  return seeded;
}

// The story's records a listing shows, null for a new account without a month card (the fixtures' records
// answer then); the attempts of a new day or a card are the account's from then on. `shown` holds them.
const json* LogicServer::ListedStages(uint32_t accountId, json& shown) {
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    const json was = player;
    if (!player.contains("stages") && state::MonthCardRuns(player)) player["stages"] = SeedStages(false);
    if (player.contains("stages")) Records(player);
    shown = player;
    return player != was;
  });
  // The listing's form has no room for the store's verdict: a listing whose records were not kept fails, and
  // the request is answered with l2c_error alone.
  if (kept == Kept::Lost)
    throw AccountFileError("the stages listed for account " + std::to_string(accountId) + " not kept");
  return shown.contains("stages") ? &shown["stages"] : nullptr;
}

// A listing of stages by id, as the account holds them.
bool LogicServer::AnswerStageRecords(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_story_stage_init request;
  if (!request.ParseFromString(envelope.msg)) return false;
  json shown;
  const json* listing = ListedStages(accountId, shown);
  if (!listing) return false;
  const json& stages = *listing;
  l2c_story_stage_init answer;
  for (int id : request.stage_ids())
    if (const json* record = RecordOf(stages, id))
      answer.add_stage_info()->ParseFromString(Encoded<l2c_story_upd>(*record, id));
  Answer(connection, envelope, {{LOGIC_MSG_L2C_STORY_STAGE_INIT, answer.SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerChapterRecords(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // A chapter's records as the account holds them (the prologue, stage 1, is on no chapter's map).
  c2l_story_init request;
  if (!request.ParseFromString(envelope.msg)) return false;
  json shown;
  const json* listing = ListedStages(accountId, shown);
  if (!listing) return false;
  const json& stages = *listing;
  l2c_story_init answer;
  for (const auto& [key, record] : stages.items()) {
    const int id = state::KeyId(key);
    const StageRow* row = RowOf(id);
    if (row && row->chapter == request.chapter_id() && id != 1)
      answer.add_stage_info()->ParseFromString(Encoded<l2c_story_upd>(record, id));
  }
  Answer(connection, envelope, {{LOGIC_MSG_L2C_STORY_INIT, answer.SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerChapters(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // Each chapter and difficulty the account has records of, with the stars its stages hold; the treasures
  // claimed are the new account's (the fixtures') until the account keeps its own.
  json player = accounts_.PlayerOf(accountId);
  if (!player.contains("stages")) return false;
  l2c_chapter_init listed;
  Envelope ask;
  ask.id = LOGIC_MSG_C2L_CHAPTER_INIT;
  if (auto fixture = fixtures.Find(ask))
    for (const auto& reply : FixtureTable::RepliesFor(*fixture, ask))
      if (reply.id == LOGIC_MSG_L2C_CHAPTER_INIT) listed.ParseFromString(reply.body);
  for (const auto& [at, count] : ChapterStars(player)) {
    auto it = std::find_if(listed.mutable_chapter_info()->begin(), listed.mutable_chapter_info()->end(),
                           [&key = at](const auto& c) { return c.chapter() == key.first && c.diffcultly() == key.second; });
    l2c_chapter_upd* chapter = it != listed.mutable_chapter_info()->end() ? &*it : listed.add_chapter_info();
    chapter->set_chapter(at.first);
    chapter->set_diffcultly(at.second);
    chapter->set_cur_stage_stars(count);
  }
  // The boxes the account keeps as opened, where it keeps any (the fixtures' for a new account).
  for (auto& chapter : *listed.mutable_chapter_info())
    if (const auto opened = OpenedBoxes(player, chapter.chapter(), chapter.diffcultly()); !opened.empty()) {
      chapter.clear_cur_stage_treasures();
      for (int id : opened) chapter.add_cur_stage_treasures(id);
    }
  Answer(connection, envelope, {{LOGIC_MSG_L2C_CHAPTER_INIT, listed.SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerStarTreasure(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // Each box asked for opens once, when the chapter's stars reach its NeedStar, and pays its reward group;
  // a box that is not the chapter's, not reached or opened before refuses the whole claim.
  c2l_star_treasure request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const int chapter = request.chapter(), difficulty = request.diffcultly();
  std::string fault;
  Replies replies;
  l2c_star_treasure opened;
  const std::string name = NameOf(accountId);
  const Kept stored = accounts_.Update(accountId, [&](json& player) {
    if (!player.contains("stages")) player["stages"] = SeedStages(false);
    const int stars = ChapterStars(player)[{chapter, difficulty}];
    const std::vector<int> before = OpenedBoxes(player, chapter, difficulty);
    std::vector<const json*> boxes;
    for (int num : request.treasure_num()) {
      const json* box = nullptr;
      for (const json* row : tables::Rows("StageReward"))
        if (tables::Number(row, "Chapter") == chapter && tables::Number(row, "Difficulty") == difficulty &&
            tables::Number(row, "Num") == num)
          box = row;
      const std::string which = "box " + std::to_string(num);
      if (!box) {
        fault = which + " is not one of the chapter's";
        return false;
      }
      const int64_t id = tables::Number(box, "Id");
      const bool taken = std::find(before.begin(), before.end(), id) != before.end() ||
                         std::find(boxes.begin(), boxes.end(), box) != boxes.end();
      if (taken) {
        fault = which + " was opened before";
        return false;
      }
      if (stars < tables::Number(box, "NeedStar")) {
        fault = which + " needs " + std::to_string(tables::Number(box, "NeedStar")) + " stars, the chapter holds " +
                std::to_string(stars);
        return false;
      }
      boxes.push_back(box);
    }
    if (boxes.empty()) {
      fault = "no box asked for";
      return false;
    }
    state::Purse purse(player, name);
    json& kept = player["starTreasures"][std::to_string(chapter) + "_" + std::to_string(difficulty)];
    kept = before;
    for (const json* box : boxes) {
      const int id = static_cast<int>(tables::Number(box, "Id"));
      kept.push_back(id);
      opened.add_treasure_id(id);
      for (const tables::Element& reward : tables::RewardGroup(tables::Number(box, "Reward")))
        if (GameElementType_IsValid(reward.type) && purse.Give(reward))
          Add(*opened.mutable_eles(), static_cast<GameElementType>(reward.type), reward.id,
              static_cast<int>(std::min<int64_t>(reward.count, std::numeric_limits<int32_t>::max())));
    }
    AddPushes(replies, purse.TakePushes());
    replies.emplace_back(LOGIC_MSG_L2C_CHAPTER_UPD, ChapterPush(player, chapter, difficulty), true);
    return true;
  });
  if (!fault.empty()) {
    return Refused(connection, envelope,
                   "the star treasure of chapter " + std::to_string(chapter) + "/" + std::to_string(difficulty) +
                       " refused: " + fault);
  }
  replies.emplace_back(LOGIC_MSG_L2C_STORY_STAR_TREASURE, opened.SerializeAsString());
  return AnswerKept(connection, envelope, stored, std::move(replies));
}

bool LogicServer::AnswerStoryStart(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // The activity's start has the story start's fields, and its answer too.
  const bool activity = envelope.id == LOGIC_MSG_C2L_ACTIVITY_STORY_START;
  c2l_story_start request;
  if (!request.ParseFromString(envelope.msg)) return false;
  if (!activity && request.has_random_info() && request.random_info().stage_id() != 0)
    return AnswerRandomFight(connection, envelope, accountId);
  // A start that may go ahead is the account's fight under way, which its result must name.
  const StageRow* row = RowOf(request.stage_id(), activity);
  l2c_story_start start;
  start.set_stage_id(request.stage_id());
  Kept kept = Kept::Unchanged;
  if (!row) start.set_result(STAGE_START_STAGE_NOT_EXIST);
  else
    kept = accounts_.Update(accountId, [&](json& player) {
      if (!player.contains(RecordsKey(activity))) player[RecordsKey(activity)] = SeedStages(activity);
      const json& stages = Records(player, activity);
      if (!Open(stages, request.stage_id(), *row)) start.set_result(STAGE_START_STAGE_NOT_OPEN);
      else if (Held(player, GAME_ELE_T_VITALITY) < row->cost) start.set_result(STAGE_START_VITALITY_NOT_ENOUGH);
      else if (AttemptsLeft(player, stages, request.stage_id(), *row, activity) <= 0)
        start.set_result(STAGE_START_LIMIT_ZERO);
      if (start.result() != STAGE_START_OK) return false;
      battle::Start(player, activity ? battle::kActivity : battle::kStory, request.stage_id());
      return true;
    });
  if (start.result() != STAGE_START_OK)
    Warned(connection, "stage " + std::to_string(request.stage_id()) + " refused to start: " +
                           StageStartResult_Name(start.result()));
  const int reply = activity ? LOGIC_MSG_L2C_ACTIVITY_STORY_START : LOGIC_MSG_L2C_STORY_START;
  return AnswerKept(connection, envelope, kept, {{reply, start.SerializeAsString()}});
}

bool LogicServer::AnswerActivityStages(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // The activity's chapters as the fixtures hold them, each stage as the account's record has it.
  json player = accounts_.PlayerOf(accountId);
  if (!player.contains(RecordsKey(true))) return false;  // a new account: the fixtures' records
  const json& stages = Records(player, true);
  auto fixture = fixtures.Find(envelope);
  l2c_activity_story_init init;
  if (fixture)
    for (const auto& reply : FixtureTable::RepliesFor(*fixture, envelope))
      if (reply.id == LOGIC_MSG_L2C_ACTIVITY_STORY_INIT) init.ParseFromString(reply.body);
  for (const auto& [key, record] : stages.items()) {
    const int id = state::KeyId(key);
    const StageRow* row = RowOf(id, true);
    if (!row) continue;  // a stage no table holds is none
    ActivityStoryChapter* chapter = nullptr;
    for (auto& c : *init.mutable_chapter_info()) {
      for (auto& stage : *c.mutable_stage_info())
        if (stage.stage_id() == id) chapter = &c;
    }
    if (!chapter)
      for (auto& c : *init.mutable_chapter_info())
        if (c.chapter_id() == row->chapter) chapter = &c;
    if (!chapter) {
      chapter = init.add_chapter_info();
      chapter->set_chapter_id(row->chapter);
    }
    auto* list = chapter->mutable_stage_info();
    auto at = std::find_if(list->begin(), list->end(), [id](const auto& s) { return s.stage_id() == id; });
    ActivityStoryStage* stage = at == list->end() ? chapter->add_stage_info() : &*at;
    stage->ParseFromString(Encoded<ActivityStoryStage>(record, id));
  }
  Answer(connection, envelope, {{LOGIC_MSG_L2C_ACTIVITY_STORY_INIT, init.SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerAttemptsBought(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // A purchase of the day's attempts again, at the price of the purchases already made today, in diamonds.
  c2l_story_add_cnts request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const int stageId = request.story_id();
  const StageRow* row = RowOf(stageId);
  std::string fault = !row ? "no such stage" : row->dailyLimit <= 0 ? "no daily limit" : "";
  Replies replies;
  const std::string name = NameOf(accountId);
  Kept kept = Kept::Unchanged;
  if (fault.empty())
    kept = accounts_.Update(accountId, [&](json& player) {
      if (!player.contains("stages")) player["stages"] = SeedStages(false);
      json& stages = Records(player);
      const std::string key = std::to_string(stageId);
      const std::vector<int>& prices = PurchasePrices();
      const int left = stages.contains(key) ? state::Field(stages[key], "buyCnts") : 0;
      const int index = static_cast<int>(prices.size()) - left;
      if (!Open(stages, stageId, *row)) fault = "the stage is not open";
      else if (left < 1 || index < 0 || index >= static_cast<int>(prices.size())) fault = "no purchases left today";
      else if (!Pay(player, GAME_ELE_T_DIAMOND, prices[index])) fault = "too few diamonds";
      if (!fault.empty()) return false;
      json& record = stages[key];
      record["buyCnts"] = left - 1;
      record["combateResult"]["limit"] = DayLimit(player, *row, false);
      replies.emplace_back(LOGIC_MSG_L2C_STORY_UPD, Encoded<l2c_story_upd>(record, stageId));
      replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
      return true;
    });
  if (!fault.empty()) {
    return Refused(connection, envelope, "attempts at stage " + std::to_string(stageId) + " not sold: " + fault);
  }
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

bool LogicServer::AnswerLogAllowed(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // A log is weighed (AnswerVerify) only for a fight the account may fight: a stage of the tables open to
  // it (or the random fight under way there); any other is refused here, page by page.
  c2l_combat_verify page;
  if (!page.ParseFromString(envelope.msg)) return false;
  std::string fault;
  const int stageId = page.stage_id();
  // A read: the account's records as a new day or a new account would see them, nothing written.
  json player = accounts_.PlayerOf(accountId);
  switch (page.combat_type()) {
    case c2l_combat_verify::COMBAT_TYPE_MAIN_STORY:
    case c2l_combat_verify::COMBAT_TYPE_ACTIVITY_STORY: {
      const bool activity = page.combat_type() == c2l_combat_verify::COMBAT_TYPE_ACTIVITY_STORY;
      const StageRow* row = RowOf(stageId, activity);
      if (!row) fault = "no such stage";
      else if (!activity && battle::Started(player, battle::kRandom, stageId)) break;
      if (!player.contains(RecordsKey(activity))) player[RecordsKey(activity)] = SeedStages(activity);
      if (row && !Open(Records(player, activity), stageId, *row)) fault = "the stage is not open";
      break;
    }
    case c2l_combat_verify::COMBAT_TYPE_DAILY_COMBAT: fault = DailyClosed(DailyOf(player), stageId); break;
    // A tower's level is held to the fight under way by its result.
    case c2l_combat_verify::COMBAT_TYPE_SINGLE_COMBAT:
    case c2l_combat_verify::COMBAT_TYPE_MULTI_TOWER: break;
    default: fault = "combat type " + std::to_string(page.combat_type());
  }
  if (fault.empty()) return false;
  Warned(connection, "the log of stage " + std::to_string(stageId) + " refused: " + fault);
  {
    std::lock_guard lock(verifyMutex_);
    verifyPages_.push_back({connection.Number(), page.total_page(), page.cur_idx(), page.combat_type(), stageId,
                            page.round_info_size(), Verdict::Refused});
  }
  l2c_combat_verify refused;
  refused.set_result(false);
  Answer(connection, envelope, {{LOGIC_MSG_L2C_COMBAT_VERIFY, refused.SerializeAsString()}});
  return true;
}

// A won fight (or a story read to its end) passes the stage: its record finished with the best stars yet, an
// attempt used where the day's are limited, the vitality spent and the table's gold and experience paid, and
// the stages behind it opened. A lost fight records nothing. The team must be the account's.
// An activity's stages go alike, in their own messages (the result's fields are the story result's).
bool LogicServer::AnswerStoryResult(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const bool activity = envelope.id == LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT;
  c2l_story_result request;
  if (!request.ParseFromString(envelope.msg)) return false;
  if (!activity && request.has_random_info() && request.random_info().stage_id() != 0)
    return AnswerRandomFight(connection, envelope, accountId);
  const int stageId = request.stage_id();
  const StageRow* row = RowOf(stageId, activity);
  // The record as the stage's change push carries it.
  auto update = [activity](const json& record, int id) {
    if (!activity) return Reply(LOGIC_MSG_L2C_STORY_UPD, Encoded<l2c_story_upd>(record, id), true);
    l2c_activity_story_upd push;
    push.mutable_stage_info()->ParseFromString(Encoded<ActivityStoryStage>(record, id));
    return Reply(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD, push.SerializeAsString(), true);
  };
  const bool fight = request.settlement() == 1;
  auto refuse = [&](const std::string& why) {
    return Refused(connection, envelope, "the result of stage " + std::to_string(stageId) + " refused: " + why);
  };
  if (!row) return refuse("no such stage");
  if (!fight && request.settlement() != 2) return refuse("settlement " + std::to_string(request.settlement()));
  // A read names the nodes and counts the actions of the stage's story, as its tables hold them.
  const tables::StoryNodes* story = tables::StoryOf(row->storyId);
  const std::vector<int> nodes(request.nodes().begin(), request.nodes().end());
  Replies pushes;
  l2c_story_reward reward;
  std::string fault;
  const std::string name = NameOf(accountId);
  const Kept stored = accounts_.Update(accountId, [&](json& player) {
    if (!player.contains(RecordsKey(activity))) player[RecordsKey(activity)] = SeedStages(activity);
    json& stages = Records(player, activity);
    const std::string key = std::to_string(stageId);
    if (!Open(stages, stageId, *row)) {
      fault = "the stage is not open";
      return false;
    }
    if (fight) {
      if (auto team = TeamFault(player, request.combate_result(), *row)) {
        fault = *team;
        return false;
      }
      const std::vector<int> stars(request.combate_result().stars().begin(), request.combate_result().stars().end());
      if (std::string wrong = battle::StarsFault(tables::Row(activity ? "ActivityStageData" : "StageData", stageId), stars);
          !wrong.empty()) {
        fault = wrong;
        return false;
      }
      if (!battle::TakeStart(player, activity ? battle::kActivity : battle::kStory, stageId)) {
        fault = "no start of the fight under way";
        return false;
      }
      // A lost fight spends its start and records nothing else.
      if (!request.combate_result().win()) return true;
      if (AttemptsLeft(player, stages, stageId, *row, activity) <= 0) {
        fault = "no attempts left today";
        return false;
      }
      if (!Pay(player, GAME_ELE_T_VITALITY, row->cost)) {
        fault = "too little vitality";
        return false;
      }
    }
    if (!fight) {
      std::vector<int> held;
      if (const json* kept = RecordOf(stages, stageId)) held = state::IntsField(*kept, "nodes");
      if (std::string wrong = tables::ReadFault(story, nodes, request.finshed_count(), held); !wrong.empty()) {
        fault = "its story read: " + wrong;
        return false;
      }
    }
    json& record = stages[key];
    if (!record.is_object()) record = NewRecord(stageId, *row, "STAGE_STATE_OPEN", DayLimit(player, *row, activity));
    bool passes = !HasFight(*row) || (fight && row->type != kStoryAndFight) ||
                  (!fight && row->type == kStoryAndFight && state::Flag(record, "foughtWon"));
    if (fight) {
      json& combat = record["combateResult"];
      const int left = AttemptsLeft(player, stages, stageId, *row, activity);
      const size_t best = StarsOfRecord(record, stageId, activity).size();
      if (static_cast<size_t>(request.combate_result().stars_size()) >= best) {
        combat["stars"] = json(std::vector<int>(request.combate_result().stars().begin(), request.combate_result().stars().end()));
        combat["wave"] = request.combate_result().wave();
        combat["phalanx"] = json(std::vector<int>(request.combate_result().phalanx().begin(), request.combate_result().phalanx().end()));
      }
      combat["win"] = true;
      if (row->dailyLimit > 0) combat["limit"] = left - 1;
      if (row->type == kStoryAndFight) record["foughtWon"] = true;
    } else {
      record["plotComplete"] = true;
      const int actions = story ? story->actions : 0;
      record["finishedCount"] = std::clamp(std::max(state::Field(record, "finishedCount"), request.finshed_count()), 0, actions);
      record["nodes"] = json(tables::StoryMarks(story, nodes));
    }
    if (passes) {
      record["state"] = "STAGE_STATE_FINISH";
      if (row->coin > 0) {
        Gain(player, GAME_ELE_T_COIN, row->coin);
        Add(*reward.mutable_elements(), GAME_ELE_T_COIN, 0, row->coin);
      }
      // The stages that wait on this one open (an activity's map shows those of its records and works out the
      // others from their fronts).
      for (const auto& [id, next] : activity ? std::map<int, StageRow>() : StageRows(false)) {
        const std::string nextKey = std::to_string(id);
        if (stages.contains(nextKey) || std::find(next.fronts.begin(), next.fronts.end(), stageId) == next.fronts.end() ||
            !Open(stages, id, next))
          continue;
        stages[nextKey] = NewRecord(id, next, "STAGE_STATE_OPEN", DayLimit(player, next, false));
        pushes.push_back(update(stages[nextKey], id));
      }
    }
    pushes.insert(pushes.begin(), update(record, stageId));
    if (fight || (passes && row->coin > 0)) pushes.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
    return true;
  });
  if (!fault.empty()) return refuse(fault);
  // The activity's result lists its reward in the same field.
  Replies replies{{activity ? LOGIC_MSG_L2C_ACTIVITY_STORY_RESULT : LOGIC_MSG_L2C_STORY_REWARD, reward.SerializeAsString()}};
  for (auto& push : pushes) replies.push_back(std::move(push));
  return AnswerKept(connection, envelope, stored, std::move(replies));
}

// A sweep needs the stage passed with three stars, the attempts and the vitality for every run; each run pays
// the table's gold. An activity's sweep goes alike in its own messages (the same fields).
bool LogicServer::AnswerSweep(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const bool activity = envelope.id == LOGIC_MSG_C2L_ACTIVITY_STORY_FAST;
  c2l_story_fast request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const int stageId = request.stage_id();
  const StageRow* row = RowOf(stageId, activity);
  std::string fault = row ? "" : "no such stage";
  if (row && request.times() < 1) fault = std::to_string(request.times()) + " runs";
  l2c_story_fast runs;
  Replies replies;
  const std::string name = NameOf(accountId);
  Kept stored = Kept::Unchanged;
  if (fault.empty())
    stored = accounts_.Update(accountId, [&](json& player) {
      if (!player.contains(RecordsKey(activity))) player[RecordsKey(activity)] = SeedStages(activity);
      json& stages = Records(player, activity);
      const json* record = RecordOf(stages, stageId);
      const size_t stars = record ? StarsOfRecord(*record, stageId, activity).size() : 0;
      if (!Passed(stages, stageId) || stars < 3) {
        fault = "not passed with three stars";
        return false;
      }
      const int left = AttemptsLeft(player, stages, stageId, *row, activity);
      if (left < request.times()) {
        fault = "too few attempts left today";
        return false;
      }
      // The runs' answer is known before anything is spent: one over a frame is refused and changes nothing.
      l2c_story_reward run;
      if (row->coin > 0) Add(*run.mutable_elements(), GAME_ELE_T_COIN, 0, row->coin);
      if (!FitsFrame((run.ByteSizeLong() + 2) * static_cast<size_t>(request.times()))) {
        fault = std::to_string(request.times()) + " runs, an answer over a frame";
        return false;
      }
      if (!Pay(player, GAME_ELE_T_VITALITY, int64_t{row->cost} * request.times())) {
        fault = "too little vitality";
        return false;
      }
      for (int i = 0; i < request.times(); ++i) *runs.add_elements() = run;
      Gain(player, GAME_ELE_T_COIN, int64_t{row->coin} * request.times());
      json& kept = stages[std::to_string(stageId)];
      if (row->dailyLimit > 0) kept["combateResult"]["limit"] = left - request.times();
      if (activity) {
        l2c_activity_story_fast swept;  // the same runs, in its own field
        *swept.mutable_reward() = runs.elements();
        l2c_activity_story_upd push;
        push.mutable_stage_info()->ParseFromString(Encoded<ActivityStoryStage>(kept, stageId));
        replies.emplace_back(LOGIC_MSG_L2C_ACTIVITY_STORY_FAST, swept.SerializeAsString());
        replies.emplace_back(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD, push.SerializeAsString(), true);
      } else {
        replies.emplace_back(LOGIC_MSG_L2C_STORY_FAST, runs.SerializeAsString());
        replies.emplace_back(LOGIC_MSG_L2C_STORY_UPD, Encoded<l2c_story_upd>(kept, stageId), true);
      }
      replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
      return true;
    });
  if (!fault.empty()) {
    return Refused(connection, envelope, "the sweep of stage " + std::to_string(stageId) + " refused: " + fault);
  }
  return AnswerKept(connection, envelope, stored, std::move(replies));
}

// ---- The random fights: the account's offers ("randomStages", each as RandomStageInfo has it), dealt from the
// fixtures' list (the server's pool). A fight won is paid from its RandomStageData row and withdrawn; it is no
// stage of the story, so the story's records and the highest stage passed do not change. An offer done is dealt
// again, with a new creation time, at the first listing of the account's next logon, as a server deals new
// offers over time; listed again in the same logon, it is not, so that a win pays once per offer and logon.

namespace {

std::vector<RandomStageInfo> PoolOffers(const FixtureTable& fixtures) {
  Envelope listing;
  listing.id = LOGIC_MSG_C2L_RANDOM_STAGE_INIT;
  std::vector<RandomStageInfo> pool;
  if (auto fixture = fixtures.Find(listing))
    for (const auto& reply : FixtureTable::RepliesFor(*fixture, listing)) {
      l2c_random_stage_init offers;
      if (reply.id == LOGIC_MSG_L2C_RANDOM_STAGE_INIT && offers.ParseFromString(reply.body))
        pool.insert(pool.end(), offers.infos().begin(), offers.infos().end());
    }
  return pool;
}

// An offer told apart from the others in the fight under way: its id and its creation time (seconds, below
// 10^10).
int64_t OfferKey(const RandomStageIndex& index) {
  return state::Plus64(int64_t{index.stage_id()} * 10'000'000'000, index.create_time());
}

// The account's offers, each once: of a RandomStageData row, read as RandomStageInfo.
std::vector<json*> Offers(json& player) {
  std::vector<json*> offers;
  RandomStageInfo info;
  for (json* offer : state::Entries(player["randomStages"], "id", state::InTable("RandomStageData")))
    if (state::ReadMessage(*offer, info)) offers.push_back(offer);
  return offers;
}

}  // namespace

// (player_state.h) Beside the offers it finds.
json* state::OfferOf(json& player, int id, int64_t created) {
  for (json* offer : Offers(player)) {
    RandomStageInfo info;
    if (ReadMessage(*offer, info) && info.id() == id && info.create_time() == created) return offer;
  }
  return nullptr;
}

json& LogicServer::OffersOf(json& player, bool dealAgain) {
  // A list that cannot be read is no new account's: it is dealt as a list done, at the next logon.
  const bool fresh = !player.contains("randomStages");
  json& offers = player["randomStages"];
  if (!offers.is_array()) offers = json::array();
  for (RandomStageInfo info : PoolOffers(fixtures)) {
    const bool held = std::any_of(offers.begin(), offers.end(), [&](const json& o) { return state::IsId(o, "id", info.id()); });
    if (held || (!fresh && !dealAgain)) continue;
    if (!fresh) {
      info.set_create_time(state::Now());
      info.set_is_accept(false);
    }
    offers.push_back(state::WriteMessage(info));
  }
  return offers;
}

bool LogicServer::AnswerRandomOffers(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  if (envelope.id == LOGIC_MSG_C2L_RANDOM_STAGE_INIT) {
    l2c_random_stage_init list;
    const uint64_t logon = LogonOf(connection);
    bool newLogon = false;
    {
      std::lock_guard lock(offersMutex_);
      auto dealt = offersDealtAt_.find(accountId);
      newLogon = dealt == offersDealtAt_.end() || dealt->second != logon;
    }
    bool known = false;  // Update tells a change, not the account
    const Kept kept = accounts_.Update(accountId, [&](json& player) {
      OffersOf(player, newLogon);
      for (const json* offer : Offers(player)) state::ReadMessage(*offer, *list.add_infos());
      return known = true;
    });
    if (!known) return false;
    // A deal the store lost is dealt again at the next listing.
    if (kept != Kept::Lost) {
      std::lock_guard lock(offersMutex_);
      offersDealtAt_[accountId] = logon;
    }
    return AnswerKept(connection, envelope, kept, {{LOGIC_MSG_L2C_RANDOM_STAGE_INIT, list.SerializeAsString()}});
  }
  // The acceptance comes back as a change of the offer, the whole record as the account holds it.
  c2l_random_stage_progress request;
  if (!request.ParseFromString(envelope.msg)) return false;
  l2c_random_stage_upd accepted;
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    OffersOf(player, false);
    json* offer = state::OfferOf(player, request.stage_id(), request.create_time());
    if (!offer) return false;
    (*offer)["isAccept"] = true;
    accepted.set_opts(RANDOM_STAGE_OPT_T_UPD);
    return state::ReadMessage(*offer, *accepted.mutable_info());
  });
  if (!accepted.has_info()) {
    Warned(connection, "no random stage " + std::to_string(request.stage_id()) + " created at " +
                           std::to_string(request.create_time()) + " to accept");
    Answer(connection, envelope, {});
    return true;
  }
  return AnswerKept(connection, envelope, kept, {{LOGIC_MSG_L2C_RANDOM_STAGE_UPD, accepted.SerializeAsString(), true}});
}

// The start and the result of an offered fight: the offer must be the account's; the start needs the offer's
// vitality, and a won result spends it, pays the offer's gold and withdraws the offer. A lost one changes nothing.
bool LogicServer::AnswerRandomFight(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const bool start = envelope.id == LOGIC_MSG_C2L_STORY_START;
  c2l_story_start asked;
  c2l_story_result result;
  if (start ? !asked.ParseFromString(envelope.msg) : !result.ParseFromString(envelope.msg)) return false;
  const RandomStageIndex& index = start ? asked.random_info() : result.random_info();
  const int stageId = start ? asked.stage_id() : result.stage_id();
  const json* offerRow = tables::Row("RandomStageData", index.stage_id());
  const StageRow* row = RowOf(stageId);
  const int64_t cost = tables::Number(offerRow, "Cost"), coin = tables::Number(offerRow, "Coin");
  const std::string name = NameOf(accountId);
  std::string fault = !offerRow ? "no such offer" : !row ? "no such stage" : "";
  l2c_story_start started;
  started.set_stage_id(stageId);
  l2c_story_reward reward;
  Replies pushes;
  Kept kept = Kept::Unchanged;
  if (fault.empty())
    kept = accounts_.Update(accountId, [&](json& player) {
      OffersOf(player, false);
      json* offer = state::OfferOf(player, index.stage_id(), index.create_time());
      if (!offer) {
        fault = "not offered to the account";
        return false;
      }
      if (start) {
        if (Held(player, GAME_ELE_T_VITALITY) < cost) {
          started.set_result(STAGE_START_VITALITY_NOT_ENOUGH);
          return false;
        }
        battle::Start(player, battle::kRandom, stageId, OfferKey(index));
        return true;
      }
      if (result.settlement() != 1) {
        fault = "settlement " + std::to_string(result.settlement());
        return false;
      }
      if (auto team = TeamFault(player, result.combate_result(), *row)) {
        fault = *team;
        return false;
      }
      const std::vector<int> stars(result.combate_result().stars().begin(), result.combate_result().stars().end());
      if (std::string wrong = battle::StarsFault(tables::Row("StageData", stageId), stars); !wrong.empty()) {
        fault = wrong;
        return false;
      }
      if (!battle::TakeStart(player, battle::kRandom, stageId, OfferKey(index))) {
        fault = "no start of the fight under way";
        return false;
      }
      if (!result.combate_result().win()) return true;
      if (!Pay(player, GAME_ELE_T_VITALITY, cost)) {
        fault = "too little vitality";
        return false;
      }
      Gain(player, GAME_ELE_T_COIN, coin);
      if (coin > 0) Add(*reward.mutable_elements(), GAME_ELE_T_COIN, 0, static_cast<int>(coin));
      l2c_random_stage_upd withdrawn;
      withdrawn.set_opts(RANDOM_STAGE_OPT_T_DEL);
      state::ReadMessage(*offer, *withdrawn.mutable_info());
      json& offers = player["randomStages"];
      offers.erase(offers.begin() + (offer - &offers[0]));
      pushes.emplace_back(LOGIC_MSG_L2C_RANDOM_STAGE_UPD, withdrawn.SerializeAsString(), true);
      pushes.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
      return true;
    });
  if (kept == Kept::Lost) return AnswerKept(connection, envelope, kept, {});
  if (start) {
    if (!fault.empty()) started.set_result(STAGE_START_STAGE_NOT_EXIST);
    if (started.result() != STAGE_START_OK)
      Warned(connection, "random stage " + std::to_string(index.stage_id()) + " refused to start: " +
                             (fault.empty() ? StageStartResult_Name(started.result()) : fault));
    Answer(connection, envelope, {{LOGIC_MSG_L2C_STORY_START, started.SerializeAsString()}});
    return true;
  }
  if (!fault.empty()) {
    return Refused(connection, envelope,
                   "the result of random stage " + std::to_string(index.stage_id()) + " refused: " + fault);
  }
  Replies replies{{LOGIC_MSG_L2C_STORY_REWARD, reward.SerializeAsString()}};
  for (auto& push : pushes) replies.push_back(std::move(push));
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

int LogicServer::HighestPassed(const json& player) const {
  int highest = 0;
  if (player.contains("stages") && player["stages"].is_object())
    for (const auto& [key, record] : player["stages"].items())
      if (const int id = state::KeyId(key); RowOf(id) && state::Text(record, "state") == "STAGE_STATE_FINISH")
        highest = std::max(highest, id);
  return highest;
}

// ---- The daily stages, kept in the account's "daily" ({"stages": {id: {"state", "starnum"}}, "left": {kind:
// attempts}, "day", "carded": the month card's extra given that day}) from the daily table's kinds, costs,
// fronts and pay; a new account's come from the fixtures.

namespace {

struct DailyRow {
  int kind = 0, cost = 0, dailyLimit = 0, coin = 0, exp = 0, front = 0;
};

const std::map<int, DailyRow>& DailyRows() {
  static const std::map<int, DailyRow> rows = [] {
    std::map<int, DailyRow> table;
    for (const json* r : tables::Rows("DailyStage")) {
      auto number = [&](const char* key) { return static_cast<int>(tables::Number(r, key)); };
      DailyRow row{number("Type"), number("Cost"), number("DailyLimit"), number("Coin"), number("Exp"), 0};
      if (r->contains("FrontId") && (*r)["FrontId"].is_string()) row.front = std::atoi((*r)["FrontId"].get<std::string>().c_str());
      table[number("Id")] = row;
    }
    if (table.empty()) engine::console::Error("logicStandIn: no daily stage table");
    return table;
  }();
  return rows;
}

const DailyRow* DailyRowOf(int id) {
  auto it = DailyRows().find(id);
  return it == DailyRows().end() ? nullptr : &it->second;
}

bool DailyPassed(const json& daily, int id) {
  const std::string key = std::to_string(id);
  return daily["stages"].contains(key) && state::IsId(daily["stages"][key], "state", 1);
}

std::string DailyClosed(const json& daily, int id) {
  const DailyRow* row = DailyRowOf(id);
  if (!row) return "no such stage";
  return row->front && !DailyPassed(daily, row->front) ? "stage " + std::to_string(row->front) + " not passed" : "";
}

// A kind's attempts a day: the daily limit of its first row, the one the daily screen counts against.
int KindLimit(int kind) {
  for (const auto& [id, row] : DailyRows())
    if (row.kind == kind) return row.dailyLimit;
  return 0;
}

// A kind not counted yet today has its whole limit; a count that cannot be read has none left.
int KindLeft(json& daily, int kind) {
  json& left = daily["left"];
  const std::string key = std::to_string(kind);
  if (!left.contains(key)) left[key] = KindLimit(kind);
  return state::Field(left, key, 0, 0);
}

}  // namespace

// The account's daily record, taken from the fixtures' login list the first time and given the day's
// attempts again on a new day. A record that cannot be read is no new account's: it starts over with no stage
// passed and no attempt left today (what was given today is taken as given).
json& LogicServer::DailyOf(json& player) {
  const int64_t today = state::Today();
  auto noneLeftToday = [&](json& daily) {
    daily["left"] = json::object();
    for (const auto& [id, row] : DailyRows()) daily["left"][std::to_string(row.kind)] = 0;
    daily["day"] = today;
    daily["carded"] = true;
  };
  if (state::UnreadList(player, "daily", true)) {
    player["daily"] = {{"stages", json::object()}};
    noneLeftToday(player["daily"]);
  }
  json& daily = player["daily"];
  if (!daily.is_object()) {
    daily = {{"stages", json::object()}, {"left", json::object()}};
    Envelope listing;
    listing.id = LOGIC_MSG_C2L_DAILY_STAGE_INIT;
    if (auto fixture = fixtures.Find(listing))
      for (const auto& reply : FixtureTable::RepliesFor(*fixture, listing)) {
        l2c_daily_stage_init init;
        if (reply.id != LOGIC_MSG_L2C_DAILY_STAGE_INIT || !init.ParseFromString(reply.body)) continue;
        daily["open"] = json(std::vector<int>(init.opentypes().begin(), init.opentypes().end()));
        for (const auto& kind : init.daily_stage_info()) {
          daily["left"][std::to_string(kind.type())] = kind.remainchallengecount();
          for (const auto& stage : kind.stagelist())
            daily["stages"][std::to_string(stage.id())] = {
                {"state", stage.state()}, {"starnum", std::vector<int>(stage.starnum().begin(), stage.starnum().end())}};
        }
      }
  }
  if (!daily["stages"].is_object()) daily["stages"] = json::object();
  if (state::UnreadList(daily, "left", true)) noneLeftToday(daily);
  if (state::KeepPeriod(daily, "day", today) < today) {
    daily["left"] = json::object();
    for (const auto& [id, row] : DailyRows()) KindLeft(daily, row.kind);
    daily["day"] = today;
    daily["carded"] = false;
  }
  // A month card running gives each kind its extra attempts for the day, once, from the day it is bought.
  if (state::MonthCardRuns(player) && !state::Marked(daily, "carded")) {
    for (auto& [kind, left] : daily["left"].items())
      if (left.is_number() && KindLimit(state::KeyId(kind)) > 0)
        left = state::Plus(state::Read(left, 0, 0), tables::ConstantValue("MonthCardExtraDailyStageNum"));
    daily["carded"] = true;
  }
  return daily;
}

bool LogicServer::AnswerDaily(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  switch (envelope.id) {
    case LOGIC_MSG_C2L_DAILY_STAGE_INIT: {
      // A new account's list is the fixtures' as it stands; a month card running adds to its attempts. The
      // day's attempts shown, a new day's or a card's, are the account's from then on.
      json daily;
      const Kept kept = accounts_.Update(accountId, [&](json& player) {
        if (!player.contains("daily") && !state::MonthCardRuns(player)) return false;
        const json was = player.value("daily", json());
        daily = DailyOf(player);
        return daily != was;
      });
      if (!daily.is_object()) return false;
      l2c_daily_stage_init init;
      for (int kind : state::IntsField(daily, "open")) init.add_opentypes(kind);
      std::map<int, DailyStageInfo*> kinds;
      for (const auto& [id, row] : DailyRows()) {
        const std::string key = std::to_string(id);
        if (!daily["stages"].contains(key)) continue;
        DailyStageInfo*& kind = kinds[row.kind];
        if (!kind) {
          kind = init.add_daily_stage_info();
          kind->set_type(row.kind);
          kind->set_remainchallengecount(KindLeft(daily, row.kind));
        }
        StageInfo* stage = kind->add_stagelist();
        stage->set_id(id);
        stage->set_state(state::Field(daily["stages"][key], "state"));
        for (int star : state::IntsField(daily["stages"][key], "starnum")) stage->add_starnum(star);
      }
      return AnswerKept(connection, envelope, kept, {{LOGIC_MSG_L2C_DAILY_STAGE_INIT, init.SerializeAsString()}});
    }
    case LOGIC_MSG_C2L_DAILY_START: {
      c2l_daily_start request;
      if (!request.ParseFromString(envelope.msg)) return false;
      // A start that may go ahead is the account's fight under way, which its result must name.
      const DailyRow* row = DailyRowOf(request.daily_id());
      std::string fault = row ? "" : "no such stage";
      Kept kept = Kept::Unchanged;
      if (row)
        kept = accounts_.Update(accountId, [&](json& player) {
          json& daily = DailyOf(player);
          if (row->front && !DailyPassed(daily, row->front)) fault = "stage " + std::to_string(row->front) + " not passed";
          else if (Held(player, GAME_ELE_T_VITALITY) < row->cost) fault = "too little vitality";
          else if (KindLeft(daily, row->kind) <= 0) fault = "no attempts left today";
          if (!fault.empty()) return false;
          battle::Start(player, battle::kDaily, request.daily_id());
          return true;
        });
      if (!fault.empty())
        Warned(connection, "daily stage " + std::to_string(request.daily_id()) + " refused: " + fault);
      l2c_daily_start start;
      start.set_daily_id(request.daily_id());
      start.set_result(fault.empty());
      return AnswerKept(connection, envelope, kept, {{LOGIC_MSG_L2C_DAILY_START, start.SerializeAsString()}});
    }
    case LOGIC_MSG_C2L_DAILY_RESULT:
    case LOGIC_MSG_C2L_DAILY_FAST: {
      // A result with stars is a won fight; a sweep needs the stage passed with three stars. Each run spends
      // the stage's vitality and one of its kind's attempts and pays its gold.
      const bool sweep = envelope.id == LOGIC_MSG_C2L_DAILY_FAST;
      c2l_daily_result result;
      c2l_daily_fast fast;
      if (sweep ? !fast.ParseFromString(envelope.msg) : !result.ParseFromString(envelope.msg)) return false;
      const int id = sweep ? fast.daily_id() : result.daily_id();
      const int runs = sweep ? fast.times() : 1;
      const DailyRow* row = DailyRowOf(id);
      const std::string name = NameOf(accountId);
      std::string fault = !row ? "no such stage" : runs < 1 ? std::to_string(runs) + " runs" : "";
      Replies replies;
      l2c_daily_fast swept;
      l2c_daily_result paid;
      const std::vector<int> stars(result.stars().begin(), result.stars().end());
      if (fault.empty() && !sweep) fault = battle::StarsFault(tables::Row("DailyStage", id), stars);
      Kept kept = Kept::Unchanged;
      if (fault.empty())
        kept = accounts_.Update(accountId, [&](json& player) {
          if (!sweep && !battle::TakeStart(player, battle::kDaily, id)) {
            fault = "no start of the fight under way";
            return false;
          }
          if (!sweep && !stars.empty()) {
            CombatInfo team;
            *team.mutable_phalanx() = result.phalanx();
            if (auto wrong = TeamFault(player, team, StageRow())) {
              fault = *wrong;
              return false;
            }
          }
          // A lost fight spends its start and records nothing else.
          if (!sweep && stars.empty()) return true;
          json& daily = DailyOf(player);
          const std::string key = std::to_string(id);
          if (row->front && !DailyPassed(daily, row->front)) fault = "stage " + std::to_string(row->front) + " not passed";
          else if (sweep && (!DailyPassed(daily, id) || state::IntsField(daily["stages"][key], "starnum").size() < 3))
            fault = "not passed with three stars";
          else if (KindLeft(daily, row->kind) < runs) fault = "too few attempts left today";
          // The runs' answer is known before anything is spent: one over a frame is refused, nothing spent.
          else if (!FitsFrame(DailyRunBytes(row->coin) * static_cast<size_t>(runs)))
            fault = std::to_string(runs) + " runs, an answer over a frame";
          else if (!Pay(player, GAME_ELE_T_VITALITY, int64_t{row->cost} * runs)) fault = "too little vitality";
          if (!fault.empty()) return false;
          const int left = KindLeft(daily, row->kind) - runs;
          daily["left"][std::to_string(row->kind)] = left;
          json& stage = daily["stages"][key];
          stage["state"] = 1;
          if (!sweep && static_cast<size_t>(result.stars_size()) >= state::IntsField(stage, "starnum").size())
            stage["starnum"] = std::vector<int>(result.stars().begin(), result.stars().end());
          Gain(player, GAME_ELE_T_COIN, int64_t{row->coin} * runs);
          for (int i = 0; i < runs; ++i) {
            l2c_daily_result& one = sweep ? *swept.add_elements() : paid;
            auto* drop = one.add_npc_element();
            if (row->coin > 0) Add(*drop->mutable_reward(), GAME_ELE_T_COIN, 0, row->coin);
          }
          if (!sweep) {
            l2c_daily_upd upd;
            upd.set_type(row->kind);
            upd.set_daily_id(id);
            upd.set_state(1);
            upd.set_ncombatlimit(left);
            for (int star : stage["starnum"]) upd.add_stars(star);
            replies.emplace_back(LOGIC_MSG_L2C_DAILY_UPD, upd.SerializeAsString(), true);
          }
          l2c_daily_cnts_upd counts;
          counts.set_type(row->kind);
          counts.set_ncombatlimit(left);
          replies.emplace_back(LOGIC_MSG_L2C_DAILY_CNTS_UPD, counts.SerializeAsString(), true);
          replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
          return true;
        });
      if (!fault.empty()) {
        return Refused(connection, envelope,
                       "daily stage " + std::to_string(id) + (sweep ? " sweep" : " result") + " refused: " + fault);
      }
      if (sweep) replies.emplace_back(LOGIC_MSG_L2C_DAILY_FAST, swept.SerializeAsString());
      else replies.emplace_back(LOGIC_MSG_L2C_DAILY_RESULT, paid.SerializeAsString());
      return AnswerKept(connection, envelope, kept, std::move(replies));
    }
    default:
      return false;
  }
}

LogicServer::Routes LogicServer::StageRoutes() {
  return {
      {LOGIC_MSG_C2L_STORY_STAGE_INIT, Stage::Account, &LogicServer::AnswerStageRecords},
      {LOGIC_MSG_C2L_STORY_INIT, Stage::Account, &LogicServer::AnswerChapterRecords},
      {LOGIC_MSG_C2L_CHAPTER_INIT, Stage::Account, &LogicServer::AnswerChapters},
      {LOGIC_MSG_C2L_STORY_STAR_TREASURE, Stage::Account, &LogicServer::AnswerStarTreasure},
      {LOGIC_MSG_C2L_STORY_START, Stage::Account, &LogicServer::AnswerStoryStart},
      {LOGIC_MSG_C2L_ACTIVITY_STORY_START, Stage::Account, &LogicServer::AnswerStoryStart},
      {LOGIC_MSG_C2L_ACTIVITY_STORY_INIT, Stage::Account, &LogicServer::AnswerActivityStages},
      {LOGIC_MSG_C2L_STORY_ADD_CNTS, Stage::Account, &LogicServer::AnswerAttemptsBought},
      {LOGIC_MSG_C2L_COMBAT_VERIFY, Stage::Account, &LogicServer::AnswerLogAllowed},
      {LOGIC_MSG_C2L_STORY_RESULT, Stage::Account, &LogicServer::AnswerStoryResult},
      {LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT, Stage::Account, &LogicServer::AnswerStoryResult},
      {LOGIC_MSG_C2L_STORY_FAST, Stage::Account, &LogicServer::AnswerSweep},
      {LOGIC_MSG_C2L_ACTIVITY_STORY_FAST, Stage::Account, &LogicServer::AnswerSweep},
      {LOGIC_MSG_C2L_RANDOM_STAGE_INIT, Stage::Account, &LogicServer::AnswerRandomOffers},
      {LOGIC_MSG_C2L_RANDOM_STAGE_PROGRESS, Stage::Account, &LogicServer::AnswerRandomOffers},
      {LOGIC_MSG_C2L_DAILY_STAGE_INIT, Stage::Account, &LogicServer::AnswerDaily},
      {LOGIC_MSG_C2L_DAILY_START, Stage::Account, &LogicServer::AnswerDaily},
      {LOGIC_MSG_C2L_DAILY_RESULT, Stage::Account, &LogicServer::AnswerDaily},
      {LOGIC_MSG_C2L_DAILY_FAST, Stage::Account, &LogicServer::AnswerDaily},
  };
}

}  // namespace varel::standin
