/*
 * Collects what each action did during a battle and turns the collection into protobuf messages
 * for the verification upload. InitRecordRoundRet must open an action's record first, because the
 * three recording methods look it up through Find and otherwise log an error and drop the data.
 * They add to that one record: the initial and final health changes per target go to BeHitInfos,
 * the fighters' state and buff effects to RoleInfos. GetAllCombatInfos then walks the records
 * without changing them, so it can be called again. Fighter state is copied in at recording time,
 * and later changes to a fighter don't reach an older snapshot.
 */
#include "game/battle/battle_runtime_mgr.h"

#include <nlohmann/json.hpp>

#include "core/logger.h"
#include "engine/base/log.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

nlohmann::json BuffsJson(const std::vector<BattleBuffRet>& buffs) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& b : buffs)
    out.push_back({{"SenderId", b.SenderId}, {"BuffId", b.BuffId}, {"RestRound", b.RestRound}, {"DeltaHP", b.DeltaHP}});
  return out;
}

// Built only when the log is on: a long battle writes one per hit.
std::string RecordJson(const BattleRoundRet& r) {
  nlohmann::json hits = nlohmann::json::array();
  for (const auto& h : r.BeHitInfos)
    hits.push_back({{"RoleId", h.RoleId}, {"InitialDeltaHp", h.InitialDeltaHp}, {"FianlDeltaHp", h.FianlDeltaHp},
                    {"IsCrit", h.IsCrit}, {"IsMiss", h.IsMiss}});
  nlohmann::json roles = nullptr;
  if (r.RoleInfos) {
    roles = nlohmann::json::array();
    for (const auto& i : *r.RoleInfos)
      roles.push_back({{"RoleId", i.RoleId}, {"CurHp", i.CurHp}, {"TotalHp", i.TotalHp}, {"AllBuffs", BuffsJson(i.AllBuffs)},
                       {"EffBuffs", i.EffBuffs ? BuffsJson(*i.EffBuffs) : nlohmann::json(nullptr)}});
  }
  return nlohmann::json{{"PublicRound", r.PublicRound}, {"AttackerId", r.AttackerId}, {"SkillId", r.SkillId},
                        {"BeHitInfos", hits}, {"IsControl", r.IsControl}, {"RoleInfos", roles}}
      .dump();
}

// Finds the target's entry or appends one, so a target hit several times in an action keeps a
// single entry. The reference points into a vector: use it before the next call, which may append
// and move the entries.
BattleBeHitRet& HitEntry(BattleRoundRet& record, int roleId) {
  for (auto& e : record.BeHitInfos)
    if (e.RoleId == roleId) return e;
  auto& e = record.BeHitInfos.emplace_back();
  e.RoleId = roleId;
  return e;
}

}  // namespace

BattleRoundRet* BattleRuntimeMgr::Find(int publicRound, int actionId) {
  auto* round = RuntimeDatas.Find(publicRound);
  return round ? round->Find(actionId) : nullptr;
}

// Overwrites the id, health and buff list but leaves EffBuffs as passed in. The snapshot code
// depends on this to carry earlier effects over.
BattleRoleInfoRet BattleRuntimeMgr::Fill(BattleRoleInfoRet entry, const RoundFighter& fighter) {
  entry.RoleId = fighter.Id;
  entry.CurHp = fighter.CurHp;
  entry.TotalHp = fighter.TotalHp;
  entry.AllBuffs = fighter.buffs;
  return entry;
}

void BattleRuntimeMgr::InitRecordRoundRet(int publicRound, const RoundAction& action, int skillId) {
  if (Logger::Enable)
    Logger::Log("===InitRecordRoundRet===" + std::to_string(publicRound) + "==" + std::to_string(action.id) + "==" +
                std::to_string(skillId));
  auto& round = RuntimeDatas[publicRound];
  // A repeated call must not reset the record, or the hits already gathered for the action would
  // be lost.
  if (round.Contains(action.id)) return;
  BattleRoundRet& record = round[action.id];
  record.PublicRound = publicRound;
  record.AttackerId = action.roleId;
  record.SkillId = skillId;
  // True for a buff's own action; it is sent as if_control.
  record.IsControl = action.isStable;
}

void BattleRuntimeMgr::RecordRoundTargetInitialRets(int publicRound, const RoundAction& action, int targetId,
                                                    const DamageModel& damage) {
  BattleRoundRet* record = Find(publicRound, action.id);
  if (!record) {
    engine::console::Error("没初始化就记录伤害数据");
    return;
  }
  BattleBeHitRet& entry = HitEntry(*record, targetId);
  // The flags are overwritten while the health change adds up. A critical hit of 30 followed by a
  // plain hit of 20 leaves InitialDeltaHp at -50 and IsCrit false.
  entry.IsCrit = damage.Has(DamageInfo::Crit);
  entry.IsMiss = damage.Has(DamageInfo::Miss);
  entry.InitialDeltaHp -= damage.TotalDamage;
  const int initial = entry.InitialDeltaHp;

  // A new snapshot: the fallen drop out, the living keep the buff effects recorded on them so far.
  std::vector<BattleRoleInfoRet> snapshot;
  // With no aliveFighters installed the list is empty, and the new snapshot then replaces the old
  // one with nothing.
  for (const auto& fighter : aliveFighters ? aliveFighters() : std::vector<RoundFighter>{}) {
    BattleRoleInfoRet old;
    if (record->RoleInfos)
      for (const auto& e : *record->RoleInfos)
        if (e.RoleId == fighter.Id) {
          // Copied whole, but Fill renews everything except EffBuffs, so the effects are what
          // survives.
          old = e;
          break;
        }
    snapshot.push_back(Fill(std::move(old), fighter));
  }
  record->RoleInfos = std::move(snapshot);
  if (Logger::Enable) {
    Logger::Log("===Record IIIIIInitial=== " + std::to_string(initial) + " " + std::to_string(-damage.TotalDamage));
    Logger::LogError(RecordJson(*record));
  }
}

void BattleRuntimeMgr::RecordRoundTargetRets(int publicRound, const RoundAction& action,
                                             const std::vector<std::pair<int, DamageModel>>& damages) {
  BattleRoundRet* record = Find(publicRound, action.id);
  if (!record) {
    engine::console::Error("没初始化就记录伤害数据");
    return;
  }
  if (Logger::Enable) {
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& [id, d] : damages) shown.push_back({{"RoleId", id}, {"TotalDamage", d.TotalDamage}, {"info", d.info}});
    Logger::Log("==RecordRoundTargetRets==" + shown.dump());
  }
  // Uses the same entries as the initial pass, so a target carries both sums: 50 initial and 35
  // final damage give -50 and -35. The flags of this pass replace the earlier ones. A target
  // without an initial entry gets one here, with InitialDeltaHp 0.
  for (const auto& [id, damage] : damages) {
    BattleBeHitRet& entry = HitEntry(*record, id);
    entry.IsCrit = damage.Has(DamageInfo::Crit);
    entry.IsMiss = damage.Has(DamageInfo::Miss);
    entry.FianlDeltaHp -= damage.TotalDamage;
  }
}

void BattleRuntimeMgr::RecordRoundTargetBuffRet(int publicRound, int actionId, int targetId, int senderId, int buffId,
                                                int deltaHp) {
  BattleRoundRet* record = Find(publicRound, actionId);
  if (!record) {
    engine::console::Error("没初始化就记录伤害数据 " + std::to_string(publicRound) + " " + std::to_string(actionId) + " " +
                           std::to_string(buffId) + " " + std::to_string(deltaHp));
    return;
  }
  // A buff can take effect before any hit has made a snapshot, so the list may not exist yet.
  if (!record->RoleInfos) record->RoleInfos.emplace();
  BattleRoleInfoRet* entry = nullptr;
  for (auto& e : *record->RoleInfos)
    if (e.RoleId == targetId) {
      entry = &e;
      break;
    }
  // The target may be absent from the snapshot, for instance when it had already fallen. It is
  // then looked up by id among the registered fighters, which need not be alive.
  if (!entry) {
    auto fighter = findFighter ? findFighter(targetId) : std::nullopt;
    if (!fighter) {
      // Nobody to hold the effect: an unknown fighter is logged, not invented.
      engine::console::Error("RecordRoundTargetBuffRet: no fighter " + std::to_string(targetId));
      return;
    }
    entry = &record->RoleInfos->emplace_back(Fill({}, *fighter));
  }
  if (!entry->EffBuffs) entry->EffBuffs.emplace();
  // RestRound stays 0 here, so an effect is sent with remain_round 0. The remaining rounds travel
  // with the entries of AllBuffs.
  BattleBuffRet effect;
  effect.SenderId = senderId;
  effect.BuffId = buffId;
  effect.DeltaHP = deltaHp;
  // Effects are appended, not merged: two ticks of -5 from one buff stay two entries.
  entry->EffBuffs->push_back(effect);
  if (Logger::Enable) {
    Logger::Log("===RecordRoundTargetBuffRet=== publicRound:" + std::to_string(publicRound) + " actionId:" +
                std::to_string(actionId) + " targetId:" + std::to_string(targetId) + " senderId:" +
                std::to_string(senderId) + " buffId:" + std::to_string(buffId) + " deltaHp:" + std::to_string(deltaHp));
    Logger::LogError(RecordJson(*record));
  }
}

// The order of the result is the order of upload. The action id is not passed on, so two actions
// of one public round produce two messages with the same nidx.
std::vector<CombatRountInfo> BattleRuntimeMgr::GetAllCombatInfos() const {
  std::vector<CombatRountInfo> infos;
  for (const auto& [publicRound, records] : RuntimeDatas)
    for (const auto& [actionId, record] : records) infos.push_back(BattleRoundRet2RountInfo(publicRound, record));
  return infos;
}

CombatRountInfo BattleRuntimeMgr::BattleRoundRet2RountInfo(int publicRound, const BattleRoundRet& roundRet) {
  CombatRountInfo info;
  info.set_nidx(publicRound);
  info.set_source_id(roundRet.AttackerId);
  info.set_skill_id(roundRet.SkillId);
  info.set_if_control(roundRet.IsControl);
  for (const auto& hit : roundRet.BeHitInfos) {
    auto* target = info.add_target_info();
    target->set_nid(hit.RoleId);
    target->set_if_crit(hit.IsCrit);
    target->set_if_miss(hit.IsMiss);
    target->set_init_delt_hp(hit.InitialDeltaHp);
    target->set_skill_delt_hp(hit.FianlDeltaHp);
  }
  // A missing list and an empty one look the same in the message: no actor_info.
  if (roundRet.RoleInfos)
    for (const auto& role : *roundRet.RoleInfos) *info.add_actor_info() = BattleRoleInfoRet2ActorInfo(role);
  return info;
}

CombatRountInfo_ActorInfo BattleRuntimeMgr::BattleRoleInfoRet2ActorInfo(const BattleRoleInfoRet& roleRet) {
  CombatRountInfo_ActorInfo actor;
  actor.set_actor_id(roleRet.RoleId);
  actor.set_cur_hp(roleRet.CurHp);
  actor.set_total_hp(roleRet.TotalHp);
  auto put = [](CombatRountInfo_ActorInfo_BuffInfo* to, const BattleBuffRet& b) {
    to->set_buff_id(b.BuffId);
    to->set_source_id(b.SenderId);
    to->set_remain_round(b.RestRound);
    to->set_buff_delt_hp(b.DeltaHP);
  };
  // The two lists share one layout but go to different fields: buffs held to attr_buff, effects
  // that took place to hp_buff.
  for (const auto& b : roleRet.AllBuffs) put(actor.add_attr_buff(), b);
  if (roleRet.EffBuffs)
    for (const auto& b : *roleRet.EffBuffs) put(actor.add_hp_buff(), b);
  return actor;
}

}  // namespace varel::game
