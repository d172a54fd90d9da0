/*
 * Turns a stage's table row into the settings of one battle, and keeps the battle's death lists
 * beside them. The constructor picks a loader by fight type, and the loaders share the same steps
 * for waves, start buffs, conditions and music. Their order matters: round count and wave types
 * must be set before SetRoundEnemys, which ends by capping the one and padding the other, and the
 * tower buffs come after it because they walk the built waves. A loader that finds no row returns
 * early and leaves the defaults.
 */
#include "game/battle/battle_data.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "game/battle/battle_text.h"
#include "game/battle/battle_joins.h"
#include "game/characters/character_service.h"
#include "game/stages/chapter_service.h"

namespace varel::game {
namespace {

using battle_text::Split;

// Null stands for both a missing table and a missing row, so callers need one check only.
template <class DB>
auto Row(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

std::shared_ptr<ConstantModel> Constant(const char* key) {
  auto db = ConstantDB::gi();
  return db ? db->GetDataById(key) : nullptr;
}
// A missing constant reads as 0, the same as a row whose value is 0.
int ConstantValue(const char* key) {
  auto row = Constant(key);
  return row ? row->Value : 0;
}

// A "|"-list of ints; a bad piece is logged with its column and left out.
std::vector<int> IntList(const std::string& text, const char* column, char separator = '|') {
  std::vector<int> values;
  // An empty column is valid and gives an empty list without an error line.
  if (text.empty()) return values;
  for (const auto& piece : Split(text, separator)) {
    if (auto v = Utils::TryParseInt(piece)) values.push_back(*v);
    else engine::console::Error(std::string(column) + " 格式错误: " + text);
  }
  return values;
}

// Groups at "|", ids within a group at "_"; empty pieces dropped, bad ones logged and left out.
std::vector<std::vector<int>> IntGroups(const std::string& text, const char* column) {
  // For example "1_2||3_x" gives {1,2} and {3}, with one error logged for "x".
  std::vector<std::vector<int>> groups;
  for (const auto& group : Split(text, '|')) {
    if (group.empty()) continue;
    std::vector<int> ids;
    for (const auto& piece : Split(group, '_')) {
      if (piece.empty()) continue;
      if (auto v = Utils::TryParseInt(piece)) ids.push_back(*v);
      else engine::console::Error(std::string(column) + " 格式错误: " + text);
    }
    // A group whose pieces were all bad is dropped, so callers never get an empty group.
    if (!ids.empty()) groups.push_back(std::move(ids));
  }
  return groups;
}

// Reads each member through the offset in the table's column description, so a column's kind must
// match the member's real type; a mismatch would reinterpret foreign bytes.
template <class M>
std::string RowJson(const M& row) {
  const TableInfo& info = RowInfo<M>();
  nlohmann::json out = nlohmann::json::object();
  const char* base = reinterpret_cast<const char*>(&row);
  for (size_t i = 0; i < info.columnCount; ++i) {
    const ColumnInfo& c = info.columns[i];
    std::string name(c.name);
    switch (c.kind) {
      case ColumnKind::Int: out[name] = *reinterpret_cast<const int*>(base + c.offset); break;
      case ColumnKind::Float: out[name] = *reinterpret_cast<const float*>(base + c.offset); break;
      case ColumnKind::String: out[name] = *reinterpret_cast<const std::string*>(base + c.offset); break;
    }
  }
  return out.dump();
}

// The fields are listed by hand, so a field added to TowerLevelInfo shows up in the log only once
// it is added here.
std::string LevelJson(const TowerLevelInfo& level) {
  return nlohmann::json{{"StageID", level.StageID},         {"RoundCount", level.RoundCount},
                        {"ATType", level.ATType},           {"NpcSet", level.NpcSet},
                        {"SpeBuff", level.SpeBuff},         {"WinCondition", level.WinCondition},
                        {"FailCondition", level.FailCondition}, {"BGMChangeCondition", level.BGMChangeCondition}}
      .dump();
}

// "101_102|103" gives the groups {101,102} and {103}; if row 103 is missing, only the first is
// left. The default applies only to an empty text: one whose ids are all bad or unknown gives no
// groups at all.
ConditionGroups ConditionRows(const std::string& text, const char* defaultKey, const char* column) {
  std::vector<std::vector<int>> ids = text.empty() ? std::vector<std::vector<int>>{{ConstantValue(defaultKey)}}
                                                   : IntGroups(text, column);
  ConditionGroups groups;
  for (const auto& group : ids) {
    std::vector<std::shared_ptr<FightConditionModel>> rows;
    for (int id : group)
      if (auto row = Row<FightConditionDB>(id)) rows.push_back(row);
    // A group left empty by missing rows would hold at once.
    if (!rows.empty()) groups.push_back(std::move(rows));
  }
  return groups;
}

}  // namespace

BattleConfigData::BattleConfigData(varel::game::FightType fightType, int stageId)
    : FightType(fightType), StageId(stageId) {
  // A fight type without a case keeps the default settings and loads no row.
  switch (fightType) {
    case FightType::Story:
    case FightType::Cave:
    case FightType::Random: SetMainCfgData(stageId); break;
    case FightType::Daily: SetDailyCfgData(stageId); break;
    case FightType::Individual: SetIndividualCfgData(stageId); break;
    case FightType::ActivityStory:
    case FightType::ActivityCave: SeActivityCfgData(stageId); break;
    case FightType::MultiTower: SetMultiTowerCfgData(stageId); break;
    default: break;
  }
}

// Can start past the first wave when a linked stage has a record. With 5 waves and a linked record
// of 3, the battle starts at wave 3, so `CutRound` is 2 and `MaxRound` 3. With a record of 9 it
// starts at wave 5 and has one round.
void BattleConfigData::SetMainCfgData(int stageId) {
  auto row = Row<StageDataDB>(stageId);
  if (!row) return;
  int startWave = 1;
  // A `LinkId` that is not a number means no linked stage, and the battle starts at wave 1.
  if (auto linkId = Utils::TryParseInt(row->LinkId)) {
    auto chapters = ChapterService::gi();
    auto linked = chapters ? chapters->GetMainStageData(*linkId) : nullptr;
    // A linked record further on than this stage's last wave starts at its last wave.
    if (linked && linked->FightResult.MaxWave >= 1) startWave = std::max(1, std::min(linked->FightResult.MaxWave, row->Round));
  }
  CutRound = startWave - 1;
  MaxRound = row->Round - CutRound;
  LimitNum = row->DailyLimit + row->ExtraDailyLimit();
  PowerCost = row->Cost;
  SetWaveATBuffType(row->ATType);
  // Gets the same start wave as `CutRound` was built from, so the first wave built is the first
  // one fought.
  SetRoundEnemys(row->NpcSet, startWave);
  SetRoundStartBuffs(row->StageBuff);
  SetConditions(row->WinCondition, row->StarCondition, row->FailCondition);
  SetBgm(row->BGMChangeCondition, row->FightMap, row->FightMusic);
  if (Logger::Enable) Logger::Log("Main BattleData Init: " + std::to_string(stageId) + "\n" + RowJson(*row));
}

// Like the main stages but without a linked start: every wave is built and `CutRound` is left
// alone.
void BattleConfigData::SeActivityCfgData(int stageId) {
  auto row = Row<ActivityStageDataDB>(stageId);
  if (!row) return;
  MaxRound = row->Round;
  LimitNum = row->DailyLimit;
  PowerCost = row->Cost;
  SetWaveATBuffType(row->ATType);
  SetRoundEnemys(row->NpcSet, 1);
  SetRoundStartBuffs(row->StageBuff);
  SetConditions(row->WinCondition, row->StarCondition, row->FailCondition);
  SetBgm(row->BGMChangeCondition, row->FightMap, row->FightMusic);
  if (Logger::Enable) Logger::Log("Activity BattleData Init: " + std::to_string(stageId) + "\n" + RowJson(*row));
}

void BattleConfigData::SetDailyCfgData(int stageId) {
  auto row = Row<DailyStageDB>(stageId);
  if (!row) return;
  MaxRound = row->Round;
  LimitNum = row->DailyLimit + row->ExtraDailyLimit();
  // A full reduction makes the stage free; it never makes it unaffordable.
  PowerCost = std::max(0, row->Cost + row->ReduceCost());
  SetWaveATBuffType(row->ATType);
  // No start buffs are read for this type, so `RoundStartBuffs` is left unset.
  SetRoundEnemys(row->NpcSet, 1);
  SetConditions(row->WinCondition, row->StarCondition, row->FailCondition);
  SetBgm(row->BGMChangeCondition, row->FightMap, row->FightMusic);
  if (Logger::Enable) Logger::Log("Daily BattleData Init: " + std::to_string(stageId) + "\n" + RowJson(*row));
}

// Two sources are joined: the table row gives cost, map and music, the tower level gives waves,
// buffs and conditions.
void BattleConfigData::SetIndividualCfgData(int stageId) {
  auto row = Row<SingleStageDB>(stageId);
  if (!row) return;
  std::shared_ptr<const TowerLevelInfo> level = BattleJoins::Get().towerLevel(FightType::Individual, stageId);
  // The level must be the one for this stage; otherwise the waves of one stage would be mixed with
  // the cost and map of another. Nothing has been set yet at this point.
  if (!level || level->StageID != stageId) {
    engine::console::Error("单人副本进入关卡ID错误");
    return;
  }
  MaxRound = level->RoundCount;
  PowerCost = row->Cost;
  SetWaveATBuffType(level->ATType);
  SetRoundEnemys(level->NpcSet, 1);
  // Must follow SetRoundEnemys, since buffs aimed at enemies are given out by walking the waves
  // just built.
  SetIndividualRoundStarBuffs(level->SpeBuff);
  // The empty star text leaves the stage without star conditions; win and fail still fall back to
  // their defaults.
  SetConditions(level->WinCondition, "", level->FailCondition);
  SetBgm(level->BGMChangeCondition, row->FightMap, row->FightMusic);
  if (Logger::Enable) Logger::Log("Individual BattleData Init: " + std::to_string(stageId) + "\n" + RowJson(*row) + "\n" +
                       LevelJson(*level));
}

// Joins row and level as the individual stage does, but sets no power cost and adds the wish and
// outfit buffs.
void BattleConfigData::SetMultiTowerCfgData(int stageId) {
  auto row = Row<DeepDreamStageDataDB>(stageId);
  if (!row) return;
  std::shared_ptr<const TowerLevelInfo> level = BattleJoins::Get().towerLevel(FightType::MultiTower, stageId);
  if (!level || level->StageID != stageId) {
    engine::console::Error("多人副本进入关卡ID错误");
    return;
  }
  MaxRound = level->RoundCount;
  SetWaveATBuffType(level->ATType);
  SetRoundEnemys(level->NpcSet, 1);
  const TowerStartBuffs buffs = BattleJoins::Get().towerStartBuffs();
  SetMultiTowerRoundStartBuffs(level->SpeBuff, buffs.wishBuffs, buffs.skillClothId);
  SetConditions(level->WinCondition, "", level->FailCondition);
  SetBgm(level->BGMChangeCondition, row->FightMap, row->FightMusic);
}

// With a default of 1, "2|x|4" becomes {2,1,4}. An empty text leaves the list empty, and
// CapMaxRound then fills in the default for each wave.
void BattleConfigData::SetWaveATBuffType(const std::string& atType) {
  const int defaultType = ConstantValue("DefaultATId");
  WaveATBuffType.clear();
  // A bad piece takes the default, so the later waves keep their own types.
  if (!atType.empty())
    for (const auto& piece : Split(atType, '|')) {
      auto v = Utils::TryParseInt(piece);
      if (!v) engine::console::Error("ATType 格式错误: " + atType);
      WaveATBuffType.push_back(v.value_or(defaultType));
    }
  // The waves without a type of their own get the default once CapMaxRound knows how many waves there are.
}

// Builds the waves from `startWave` on, so index 0 is the first wave fought, not the stage's
// first. "11|12|13" with start wave 2 builds sets 12 and 13; a start wave past the end builds the
// last one only.
void BattleConfigData::SetRoundEnemys(const std::string& npcSet, int startWave) {
  if (npcSet.empty()) {
    engine::console::Error("关卡NPCSet配置错误！");
    CapMaxRound();
    return;
  }
  RoundEnemys.emplace();
  const auto pieces = Split(npcSet, '|');
  const int n = static_cast<int>(pieces.size());
  const int first = std::max(1, std::min(startWave, n)) - 1;
  for (int i = first; i < n; ++i) {
    // Starts with six empty places, and an id of 0 keeps its place empty, so the other enemies
    // hold their positions.
    WaveEnemies wave{};
    auto setId = Utils::TryParseInt(pieces[i]);
    auto set = setId ? Row<NpcSetDB>(*setId) : nullptr;
    if (!setId) engine::console::Error("关卡NPCSet配置错误！" + npcSet);
    if (set) {
      const int ids[6] = {set->Npc1, set->Npc2, set->Npc3, set->Npc4, set->Npc5, set->Npc6};
      for (int p = 0; p < 6; ++p)
        if (ids[p] != 0) wave[p] = Row<NpcDB>(ids[p]);
    }
    // Pushed even when the set was bad or missing, so an empty wave stands in and later waves keep
    // their numbers.
    RoundEnemys->push_back(wave);
  }
  CapMaxRound();
}

// Never allows more rounds than there are built waves; without any, the round count becomes 0.
void BattleConfigData::CapMaxRound() {
  const int built = RoundEnemys ? static_cast<int>(RoundEnemys->size()) : 0;
  MaxRound = std::clamp(MaxRound, 0, built);
  // Padded only now: a server's round count (a tower's) far past the waves built would fill memory first.
  const size_t waves = static_cast<size_t>(std::max(0, CutRound)) + static_cast<size_t>(MaxRound);
  // The types are counted from the stage's first wave, skipped ones included: `CutRound` 2 and
  // `MaxRound` 3 need 5 entries. A longer list is not cut.
  if (WaveATBuffType.size() < waves) WaveATBuffType.resize(waves, ConstantValue("DefaultATId"));
}

// Each entry is four numbers joined by "_": the first three are wave, unit id and buff id. A bad
// entry is logged and skipped without affecting the rest. An empty column leaves the list unset,
// while a column of bad entries leaves it set but empty.
void BattleConfigData::SetRoundStartBuffs(const std::string& stageBuffs) {
  if (stageBuffs.empty()) return;
  RoundStartBuffs.emplace();
  for (const auto& entry : Split(stageBuffs, '|')) {
    const auto pieces = Split(entry, '_');
    std::optional<int> v[4];
    // Reads at most four pieces, so a longer entry stays inside the array and its extra pieces are
    // ignored.
    for (size_t i = 0; i < 4 && i < pieces.size(); ++i) v[i] = Utils::TryParseInt(pieces[i]);
    if (pieces.size() < 4 || !v[0] || !v[1] || !v[2] || !v[3]) {
      engine::console::Error("StageBuff 参数配置错误: " + entry);
      continue;
    }
    auto buff = Row<BuffDB>(*v[2]);
    // An unknown buff is skipped without a log line, unlike a malformed entry.
    if (!buff) continue;
    RoundStartBuffs->push_back({*v[0], *v[1], buff, *v[3]});
  }
}

// Expands "kind_id_buffId" texts into one entry per unit reached. It reads `RoundEnemys`, so the
// waves must be built before the call; without them only team entries come out.
std::vector<RoundStartBuff> BattleConfigData::GetTowerSpeStartBuffs(const std::vector<std::string>& buffStrs) const {
  std::vector<RoundStartBuff> result;
  std::array<int, 6> team{};
  if (auto characters = CharacterService::gi(); characters && characters->CurTeam) team = *characters->CurTeam;
  for (const auto& text : buffStrs) {
    if (text.empty()) continue;
    const auto pieces = Split(text, '_');
    std::optional<int> kind, id, buffId;
    if (pieces.size() >= 3) {
      kind = Utils::TryParseInt(pieces[0]);
      id = Utils::TryParseInt(pieces[1]);
      buffId = Utils::TryParseInt(pieces[2]);
    }
    // The id has to be a number even for kinds 1 to 3, which do not use it.
    if (!kind || !id || !buffId) {
      engine::console::Error("TowerSpeStartBuffs 参数配置错误: " + text);
      continue;
    }
    auto buff = Row<BuffDB>(*buffId);
    if (!buff) continue;
    // Team entries are tied to wave 1.
    auto addTeam = [&](bool onlyId) {
      for (int unit : team)
        if (!onlyId || unit == *id) result.push_back({1, unit, buff, 0});
    };
    // Enemy entries carry the wave they appear in, counted from 1 over the built waves: two waves
    // of 3 and 2 enemies give five entries, three for wave 1 and two for wave 2.
    auto addEnemies = [&](bool onlyId) {
      if (!RoundEnemys) return;
      for (size_t w = 0; w < RoundEnemys->size(); ++w)
        for (const auto& npc : (*RoundEnemys)[w])
          if (npc && (!onlyId || npc->Id == *id)) result.push_back({static_cast<int>(w + 1), npc->Id, buff, 0});
    };
    // Kind 1 reaches the team, 2 the enemies, 3 both, and 4 the units on either side whose id
    // matches. So "4_2001_305" gives buff 305 to unit 2001 only. Other kinds add nothing.
    switch (*kind) {
      case 1: addTeam(false); break;
      case 2: addEnemies(false); break;
      case 3: addTeam(false); addEnemies(false); break;
      case 4: addTeam(true); addEnemies(true); break;
      default: break;
    }
  }
  return result;
}

void BattleConfigData::SetIndividualRoundStarBuffs(const std::string& initBuff) {
  // Entries are separated by ";" here, while the wish and outfit columns use "|".
  RoundStartBuffs = GetTowerSpeStartBuffs(Split(initBuff, ';'));
  const std::optional<std::pair<int, std::string>> clothes = BattleJoins::Get().towerStartBuffs().clothesBuff;
  if (!clothes) return;
  auto shared = Row<BuffDB>(clothes->first);
  if (!shared) return;
  // A copy: the shared row stays as the table has it, for every other battle.
  auto enhanced = std::make_shared<BuffModel>(*shared);
  enhanced->Attribute = clothes->second;
  std::array<int, 6> team{};
  if (auto characters = CharacterService::gi(); characters && characters->CurTeam) team = *characters->CurTeam;
  // The six entries share the one copied row, so a change to it would show in each of them.
  for (int unit : team) RoundStartBuffs->push_back({1, unit, enhanced, 0});
}

// Three sources end in one list: the level's own buffs, then the wishes, then the outfit. The last
// two are gathered as texts and go through the same parser.
void BattleConfigData::SetMultiTowerRoundStartBuffs(const std::string& initBuff, const std::vector<int>& wishBuffs,
                                                     int buffClothId) {
  RoundStartBuffs = GetTowerSpeStartBuffs(Split(initBuff, ';'));
  std::vector<std::string> texts;
  for (int wish : wishBuffs) {
    // A zero is an empty wish slot, not a row to look up.
    if (wish == 0) continue;
    if (auto row = Row<DeepDreamWishBuffDB>(wish))
      for (auto& piece : Split(row->SkillParm, '|')) texts.push_back(std::move(piece));
  }
  // Two lookups are chained, from the outfit item to its buff row; a missing link at either step
  // adds nothing.
  if (buffClothId != 0) {
    auto cloth = Row<ItemEquipDB>(buffClothId);
    auto equipBuff = cloth ? Row<DeepDreamEquipBuffDB>(cloth->DeepDreamEquipBuff) : nullptr;
    if (equipBuff)
      for (auto& piece : Split(equipBuff->BuffParm, '|')) texts.push_back(std::move(piece));
  }
  auto more = GetTowerSpeStartBuffs(texts);
  // The assignment at the top has already given the optional a value, so it can be used here
  // unchecked.
  RoundStartBuffs->insert(RoundStartBuffs->end(), more.begin(), more.end());
}

// Win and fail conditions are groups with a default; star conditions are a flat list without one.
void BattleConfigData::SetConditions(const std::string& winCondition, const std::string& starCondition,
                                     const std::string& failCondition) {
  WinConditions = ConditionRows(winCondition, "DefaultWinCondition", "WinCondition");
  FailConditions = ConditionRows(failCondition, "DefaultFailCondition", "FailCondition");
  StarConditions.clear();
  if (starCondition.empty()) {
    engine::console::Warning("没有配置星级条件！确认 是单人副本或者随机副本！");
    return;
  }
  for (int id : IntList(starCondition, "StarCondition"))
    if (auto row = Row<FightConditionDB>(id)) StarConditions.push_back(row);
}

void BattleConfigData::SetBgm(const std::string& change, const std::string& fightMap, const std::string& fightMusic) {
  // The stage's own text wins over the constant. If the constant is missing too, the field keeps
  // its earlier value.
  if (!change.empty()) BGMChangeCondition = change;
  else if (auto row = Constant("DefaultBGMChangeCondition")) BGMChangeCondition = row->ValueStr;
  BgName = fightMap;
  BgmNames = Split(fightMusic, '|');
}

BattleData::BattleData(varel::game::FightType fightType, int fightStageId)
    : CfgData(fightType, fightStageId), FightType(fightType), FightStageId(fightStageId) {}

// Deaths are appended without a duplicate check, so a unit that dies twice is listed twice. A camp
// other than these two is ignored.
void BattleData::Add2DeadRoleIds(int id, bool isSummon, RoleCamp camp) {
  if (camp == RoleCamp::FRIENDLY) SelfDeadRoleIds.emplace_back(id, isSummon);
  else if (camp == RoleCamp::ENEMY) EnemyDeadRoleIds.emplace_back(id, isSummon);
}

// Each id comes once, in order of first appearance: waves of {5,5,7} and {7,9} give 5, 7, 9. Waves
// cut off at the start were never built, so their enemies are missing here.
std::vector<int> BattleData::GetCampUnitIds(RoleCamp camp) const {
  std::vector<int> ids;
  auto add = [&](int id) {
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  if (camp == RoleCamp::FRIENDLY) {
    if (auto characters = CharacterService::gi(); characters && characters->CurTeam)
      for (int id : *characters->CurTeam) add(id);
  } else if (CfgData.RoundEnemys) {
    for (const auto& wave : *CfgData.RoundEnemys)
      for (const auto& npc : wave)
        if (npc) add(npc->Id);
  }
  return ids;
}

// Searches win and fail conditions alike for type 2 and keeps the one with the fewest seconds, or
// returns null if there is none. Limits of 120, 90 and 90 give the first 90, since only a strictly
// smaller value replaces the kept one.
std::shared_ptr<FightConditionModel> BattleData::GetSmallestTimeCondition() const {
  std::shared_ptr<FightConditionModel> kept;
  int keptSeconds = std::numeric_limits<int>::max();
  for (const ConditionGroups* groups : {&CfgData.WinConditions, &CfgData.FailConditions})
    for (const auto& group : *groups)
      for (const auto& condition : group) {
        // No null check is needed, because ConditionRows stores only rows it has found.
        if (condition->Type != 2) continue;
        auto seconds = Utils::TryParseInt(condition->Parm1);
        if (!seconds) {
          engine::console::Error("FightCondition Parm1 格式错误: " + std::to_string(condition->Id));
          continue;
        }
        // The test for an empty `kept` lets even a limit equal to the starting maximum be taken.
        if (!kept || *seconds < keptSeconds) {
          kept = condition;
          keptSeconds = *seconds;
        }
      }
  return kept;
}

}  // namespace varel::game
