/*
 * Judges the running battle against conditions configured in tables as a type number with text
 * parameters. CheckBattleOver walks the fail and win groups and hands single conditions to
 * CheckFightOverCondition, while stars and music have entry points of their own. They share the
 * small helpers for deaths, waves and fighter lookup. A parameter that does not parse makes its
 * condition false instead of throwing, and health and camp ratios are written in ten-thousandths.
 */
#include "game/battle/battle_state_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_text.h"

namespace varel::game {
namespace {

// A parameter the condition needs; a bad one is logged and makes the condition false.
std::optional<int> Parm(const FightConditionModel& cond, const std::string& text) {
  // The condition's Id goes into the log because one table row is the only trace back to the bad
  // text.
  auto v = Utils::TryParseInt(text);
  if (!v) engine::console::Error("FightCondition 参数配置错误: " + std::to_string(cond.Id) + " " + text);
  return v;
}

std::string Text(double v) { return engine::FormatNumber(v); }

// One clock (2) or action-count (6) condition is enough to move the whole group into the later
// passes of CheckBattleOver, even if its other conditions have no limit.
bool HasLimit(const std::vector<std::shared_ptr<FightConditionModel>>& group) {
  return std::any_of(group.begin(), group.end(), [](const auto& c) { return c->Type == 2 || c->Type == 6; });
}

}  // namespace

// An unset callback reads the same as an unknown fighter, so callers have just one empty case to
// handle.
std::optional<FighterState> BattleStateMgr::Find(int id) const {
  return battle.FindFighter ? battle.FindFighter(id) : std::nullopt;
}

// The second value of a dead-list entry marks a summoned unit, which is left out here. Side 0 is
// the player's; other values fall through to the enemy list. Without battle data the answer is 0.
int BattleStateMgr::NonSummonDeaths(int side) const {
  if (!battle.data) return 0;
  const auto& list = side == 0 ? battle.data->SelfDeadRoleIds : battle.data->EnemyDeadRoleIds;
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& e) { return !e.second; }));
}

// Direction 0 means "at most" and other values mean "at least", both including the wave itself.
// With wave 3, direction 0 holds at SettingRound 1 to 3 and direction 1 holds from 3 on. It reads
// the stage wave, not Round.
bool BattleStateMgr::CheckWaveCondition(int direction, int wave) const {
  if (Logger::Enable) Logger::Log("<<OvevrCheck: 8>> Target:" + std::to_string(wave) + " lessAndEqual:" +
                       (direction == 0 ? "True" : "False") + " Cur:" + std::to_string(battle.SettingRound) + " ");
  return direction == 0 ? battle.SettingRound <= wave : battle.SettingRound >= wave;
}

// One group that holds is enough, but inside a group every condition must hold. Failing is tried
// before winning at both levels, so a tie at the same level is a loss. If the last enemy falls
// just as a clock limit for losing is reached, the unlimited win group is found in the second pass
// and the battle is won. Reordering the four passes changes such outcomes.
std::pair<bool, bool> BattleStateMgr::CheckBattleOver() const {
  if (!battle.data) return {false, false};
  const auto& cfg = battle.data->CfgData;
  auto holds = [this](const std::vector<std::shared_ptr<FightConditionModel>>& group) {
    bool all = true;
    // The call stands left of && on purpose: swapped, a first false would short-circuit the rest
    // and their log lines would vanish.
    for (const auto& c : group) all = CheckFightOverCondition(*c) && all;  // every condition is evaluated
    return all;
  };
  auto pass = [&](const ConditionGroups& groups, bool limited) {
    // The limited flag picks which half of the groups this pass looks at, so a group is considered
    // in exactly one of the two passes over its list.
    for (const auto& g : groups)
      if (HasLimit(g) == limited && holds(g)) return true;
    return false;
  };
  if (pass(cfg.FailConditions, false)) return {true, false};
  if (pass(cfg.WinConditions, false)) return {true, true};
  if (pass(cfg.FailConditions, true)) return {true, false};
  if (pass(cfg.WinConditions, true)) return {true, true};
  return {false, false};
}

// Types 1 to 8 and 111 are understood here; an unknown type is false, so it keeps its group from
// holding. Star conditions have separate numbers and go through CheckStarCondition.
bool BattleStateMgr::CheckFightOverCondition(const FightConditionModel& cond) const {
  const auto* data = battle.data;
  switch (cond.Type) {
    case 1: {
      auto side = Parm(cond, cond.Parm1);
      if (!side || !battle.CampFighters) return false;
      auto camp = *side == 0 ? RoleCamp::FRIENDLY : RoleCamp::ENEMY;
      // Clearing the enemies ends the battle only on the last wave, as earlier waves are followed
      // by more. The friendly camp has no such wait: once nobody there is in battle, the condition
      // holds in whatever wave.
      if (camp == RoleCamp::ENEMY && (!data || battle.Round != data->CfgData.MaxRound)) return false;
      auto fighters = battle.CampFighters(camp);
      // Escaped fighters and those below 1 health do not count as standing, and a camp with no
      // fighters at all counts as beaten.
      return std::none_of(fighters.begin(), fighters.end(), [](const FighterState& f) { return f.InBattle(); });
    }
    case 2: {
      auto seconds = Parm(cond, cond.Parm1);
      if (!seconds) return false;
      if (Logger::Enable) Logger::Log("<<OverCheck: 2>> Target:" + std::to_string(*seconds) + " Cur:" + Text(battle.DeltaTime));
      return engine::mathf::Approximately(battle.DeltaTime, static_cast<float>(*seconds));
    }
    case 3: {
      auto side = Parm(cond, cond.Parm1);
      auto count = Parm(cond, cond.Parm2);
      if (!side || !count) return false;
      int cur = NonSummonDeaths(*side);
      if (Logger::Enable) Logger::Log("<<OverCheck: 3>> Target:" + std::to_string(*count) + " Cur:" + std::to_string(cur) + " ");
      return cur >= *count;
    }
    case 4: {
      auto id = Parm(cond, cond.Parm1);
      auto ratio = Parm(cond, cond.Parm2);
      if (!id || !ratio) return false;
      auto fighter = Find(*id);
      if (!fighter) {
        if (Logger::Enable) Logger::Log("<<OverCheck: 4>> Target:none Cur:none ");
        return false;
      }
      // The ratio is in ten-thousandths of the current maximum: Parm2 3000 on a MaxHp of 2500
      // gives 0.3 * 2500 = 750, and health of exactly 750 already meets it.
      double threshold = *ratio / 10000.0 * fighter->MaxHp;
      if (Logger::Enable) Logger::Log("<<OverCheck: 4>> Target:" + Text(threshold) + " Cur:" + Text(fighter->Hp) + " ");
      return fighter->Hp <= threshold;
    }
    case 5: {
      auto npcType = Parm(cond, cond.Parm1);
      auto count = Parm(cond, cond.Parm2);
      if (!npcType || !count || !data) return false;
      int cur = 0;
      auto npcs = NpcDB::gi();
      // Matches by the NPC row's Type. Unlike types 3 and 111, the summoned flag is not looked at,
      // so fallen summons count too; an id without a row is passed over.
      for (const auto& [id, summoned] : data->EnemyDeadRoleIds)
        if (auto row = npcs ? npcs->GetDataById(id) : nullptr; row && row->Type == *npcType) ++cur;
      if (Logger::Enable) Logger::Log("<<OverCheck: 5>> Target:" + std::to_string(*count) + " Cur:" + std::to_string(cur) + " ");
      return cur >= *count;
    }
    case 6: {
      auto count = Parm(cond, cond.Parm1);
      if (!count) return false;
      if (Logger::Enable) Logger::Log("<<OverCheck: 6>> Target:" + std::to_string(*count) + " Cur:" +
                           std::to_string(battle.ActionRoundCount) + " ");
      return battle.ActionRoundCount >= *count;
    }
    case 7: {
      if (!data) return false;
      // Parm1 is a list such as "12|15", which holds once 12 and 15 have both fallen. A piece that
      // is not a number rejects the whole list.
      std::vector<int> listed;
      for (const auto& piece : battle_text::Split(cond.Parm1, '|')) {
        if (auto v = Parm(cond, piece)) listed.push_back(*v);
        else return false;
      }
      std::vector<int> found;
      for (int id : listed) {
        auto dead = [id](const auto& e) { return e.first == id; };
        // Either dead list will do, so the listed ids may mix friendly and enemy units.
        bool isDead = std::any_of(data->SelfDeadRoleIds.begin(), data->SelfDeadRoleIds.end(), dead) ||
                      std::any_of(data->EnemyDeadRoleIds.begin(), data->EnemyDeadRoleIds.end(), dead);
        if (isDead && std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
      }
      if (Logger::Enable) Logger::Log("<<OvevrCheck: 7>> Target:" + nlohmann::json(listed).dump() + " Cur:" +
                           nlohmann::json(found).dump() + " ");
      return !listed.empty() && listed.size() == found.size();
    }
    case 8: {
      auto direction = Parm(cond, cond.Parm1);
      auto wave = Parm(cond, cond.Parm2);
      return direction && wave && CheckWaveCondition(*direction, *wave);
    }
    case 111: {
      auto side = Parm(cond, cond.Parm1);
      auto ratio = Parm(cond, cond.Parm2);
      if (!side || !ratio || !data) return false;
      const int64_t n = static_cast<int64_t>(data->GetCampUnitIds(*side == 0 ? RoleCamp::FRIENDLY : RoleCamp::ENEMY).size());
      // The share is rounded down: 7 units at 5000 give 35000 / 10000 = 3.5, so 3 deaths are
      // enough. A share below one unit becomes 0 and holds before anyone has fallen. The product
      // is taken in 64 bits, before the division.
      const int64_t target = static_cast<int64_t>(std::floor(static_cast<double>(n * *ratio) / 10000.0));
      int cur = NonSummonDeaths(*side);
      if (Logger::Enable) Logger::Log("<<OverCheck: 111>> Target:" + std::to_string(target) + " Cur:" + std::to_string(cur) + " ");
      return cur >= target;
    }
    default: return false;
  }
}

// Mostly the mirror of the over conditions: deaths, time and actions must stay at or under a limit
// and health at or above one.
bool BattleStateMgr::CheckStarCondition(const FightConditionModel& cond) const {
  const auto* data = battle.data;
  switch (cond.Type) {
    // Answered straight from the view, so isWin must already carry the outcome when stars are
    // asked for.
    case 101: return battle.isWin;
    case 102: {
      auto side = Parm(cond, cond.Parm1);
      auto count = Parm(cond, cond.Parm2);
      // The first two tests ask whether the parameters parsed, not whether they are nonzero, so
      // side 0 and a limit of 0 deaths both work.
      return side && count && NonSummonDeaths(*side) <= *count;
    }
    case 103: {
      auto seconds = Parm(cond, cond.Parm1);
      return seconds && battle.DeltaTime <= static_cast<float>(*seconds);
    }
    case 104: {
      auto id = Parm(cond, cond.Parm1);
      auto ratio = Parm(cond, cond.Parm2);
      if (!id || !ratio || !data) return false;
      // Reads the fighter at the moment of asking; one that cannot be found is not healthy. With a
      // ratio of 5000 and MaxHp 800, health must be 400 or more.
      auto healthy = [&]() {
        auto fighter = Find(*id);
        return fighter && fighter->Hp >= *ratio / 10000.0 * fighter->MaxHp;
      };
      auto own = data->GetCampUnitIds(RoleCamp::FRIENDLY);
      // A friendly unit is judged by its present health whatever the wave; only enemies need the
      // wave comparison below.
      if (std::find(own.begin(), own.end(), *id) != own.end()) return healthy();
      auto enemies = data->GetCampUnitIds(RoleCamp::ENEMY);
      if (std::find(enemies.begin(), enemies.end(), *id) != enemies.end()) {
        // Waves are numbered from 1 here to match Round, and 0 means not found yet. The first wave
        // holding the id is the one used.
        int wave = 0;
        const auto& waves = *data->CfgData.RoundEnemys;  // the id came from them
        for (size_t w = 0; w < waves.size() && wave == 0; ++w)
          for (const auto& npc : waves[w])
            if (npc && npc->Id == *id) wave = static_cast<int>(w + 1);
        // An enemy of a later wave has not been hurt yet, so the condition holds. One of an
        // earlier wave must have been beaten for the battle to move on, so only a ratio of 0 still
        // holds. For an enemy of wave 3, Round 2 gives true and Round 4 gives false at ratio 5000.
        if (wave != battle.Round) return battle.Round < wave || *ratio == 0;
        return healthy();
      }
      engine::console::Error("特定Id单位血量大于等于条件，单位Id配置不存在本关卡：" + std::to_string(*id));
      return false;
    }
    case 105: {
      auto count = Parm(cond, cond.Parm1);
      return count && battle.ActionRoundCount <= *count;
    }
    case 106: {
      auto direction = Parm(cond, cond.Parm1);
      auto wave = Parm(cond, cond.Parm2);
      return direction && wave && CheckWaveCondition(*direction, *wave);
    }
    default: return false;
  }
}

// The text is a kind followed by its values, joined by underscores: "2_1001_5000" holds when
// fighter 1001 is at half health or less. All pieces are parsed before the kind is looked at, so a
// bad piece rejects the text even where that kind would not read it. Empty text means no change
// and logs nothing.
bool BattleStateMgr::CheckBgmChangeCondition() const {
  if (!battle.data) return false;
  const std::string& text = battle.data->CfgData.BGMChangeCondition;
  if (text.empty()) return false;
  std::vector<int> parts;
  for (const auto& piece : battle_text::Split(text, '_')) {
    auto v = Utils::TryParseInt(piece);
    if (!v) {
      engine::console::Error("BGMChangeCondition 格式错误: " + text);
      return false;
    }
    parts.push_back(*v);
  }
  if (parts.size() < 2) {
    engine::console::Error("BGMChangeCondition 格式错误: " + text);
    return false;
  }
  switch (parts[0]) {
    case 1: return NonSummonDeaths(0) >= parts[1];
    case 2: {
      // This kind needs an id and a ratio besides its own number, one piece more than the common
      // check above guarantees.
      if (parts.size() < 3) {
        engine::console::Error("BGMChangeCondition 格式错误: " + text);
        return false;
      }
      auto fighter = Find(parts[1]);
      return fighter && fighter->Hp <= parts[2] / 10000.0 * fighter->MaxHp;
    }
    case 3: {
      if (!battle.CampFighters) return false;
      // Sums of whole health values: products in 64 bits before the division.
      int64_t maxSum = 0, curSum = 0;
      for (const auto& f : battle.CampFighters(RoleCamp::FRIENDLY)) {
        maxSum += static_cast<int64_t>(f.MaxHp);
        curSum += static_cast<int64_t>(f.Hp);
      }
      // Compares the whole team's health with a share of its maximum. For "3_4000" and two
      // fighters with 300 of 1000 and 600 of 1500, the limit is 2500 * 4000 / 10000 = 1000, and
      // 900 is under it. The fallen still add their maximum, so losses pull the share down.
      return static_cast<double>(maxSum * parts[1]) / 10000.0 >= static_cast<double>(curSum);
    }
    default: return false;
  }
}

}  // namespace varel::game
