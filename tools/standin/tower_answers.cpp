// The logic stand-in's answers to the towers, worked out from the request and the account's runs: the
// single-character tower's ladders ("singleTower", as l2c_single_combat_init has them) and the multi-character
// tower's run ("multiTower", as l2c_multi_tower_init has it). A new account's runs are the fixtures' lists, taken
// into the account with its first answer. A start or a result names the level the account stands on, or it is
// refused, and a result the fight the account started there (battle_record.h); a won level pays its table's
// gold (the multi tower's table names none: 50 coins) and opens the next, which the sample ladders set up as the
// one won. Last week's reward is paid once; a clothing skill is spent once. The multi tower's characters are
// the run's as the server holds them: a result names each at most once with a share of health from 0 to 1
// (anything else is refused), a dead one stays dead (named alive, refused), the share only falls (a higher one
// keeps the run's), and one left out keeps its state.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "proto/logic.pb.h"
#include "tools/standin/battle_record.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

using nlohmann::json;

namespace {

constexpr int kMultiTowerStages = 30;
constexpr int kMultiTowerCoins = 50;

// A run as the account keeps it: each character, award, clothing skill and wish offer once, of its table, and
// each reward of an award once by its kind and id, one that cannot be paid left out.
void KeepOnce(l2c_single_combat_init& ladders) {
  const auto role = state::InTable("Role");
  state::KeepOnce(*ladders.mutable_role_info(), [](const auto& r) { return r.role_id(); }, role);
  state::KeepOnce(*ladders.mutable_last_reward(), [](const auto& a) { return a.role_id(); }, role);
  for (auto& award : *ladders.mutable_last_reward())
    state::KeepPayable(*award.mutable_awards());
}
void KeepOnce(l2c_multi_tower_init& run) {
  state::KeepOnce(*run.mutable_role_info(), [](const auto& r) { return r.role_id(); }, state::InTable("Role"));
  state::KeepOnce(*run.mutable_cloth_info(), [](const auto& c) { return c.cloth_id(); },
                  state::InTable("ItemEquip"));
  state::KeepOnce(*run.mutable_stage_buff_info(), [](const auto& o) { return o.stage_id(); },
                  state::InTable("DeepDreamStageData"));
  for (auto& offer : *run.mutable_stage_buff_info())
    state::KeepOnce(*offer.mutable_buff_info(), [](const auto& b) { return b.buff_id(); },
                    state::InTable("DeepDreamWishBuff"));
}

// The run kept under `key`, or the fixtures' answer to `listing` for an account that has none yet; false for
// none, or for a kept one that cannot be read (no new account's: nothing of it is played or paid).
template <class Run>
bool RunOf(const FixtureTable& fixtures, json& player, const char* key, int listing, int reply, Run& run) {
  if (player.contains(key)) {
    if (!state::ReadMessage(player[key], run)) return false;
    KeepOnce(run);
    return true;
  }
  Envelope ask;
  ask.id = listing;
  if (auto fixture = fixtures.Find(ask))
    for (const auto& r : FixtureTable::RepliesFor(*fixture, ask))
      if (r.id == reply && run.ParseFromString(r.body)) {
        player[key] = state::WriteMessage(run, true);
        return true;
      }
  return false;
}

void AddCoins(google::protobuf::RepeatedPtrField<PTGameElement>& list, int64_t count) {
  if (count <= 0) return;
  PTGameElement* e = list.Add();
  e->set_etype(GAME_ELE_T_COIN);
  e->set_ncount(static_cast<int32_t>(count));
}

// The row of the single tower's level `level` of `role`; null past the ladder's top.
const json* LadderRow(int role, int level) {
  for (const json* row : tables::Rows("SingleStage"))
    if (tables::Number(row, "RoleId") == role && tables::Number(row, "StageNum") == level) return row;
  return nullptr;
}

}  // namespace

bool LogicServer::AnswerTowerInit(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const bool single = envelope.id == LOGIC_MSG_C2L_SINGLE_COMBAT_INIT;
  std::string body;
  bool known = false;  // Update tells a change, not a run
  bool unread = false;  // a run kept that cannot be read: answered blank
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_single_combat_init ladders;
    l2c_multi_tower_init run;
    const char* key = single ? "singleTower" : "multiTower";
    if (single ? !RunOf(fixtures, player, key, envelope.id, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, ladders)
               : !RunOf(fixtures, player, key, envelope.id, LOGIC_MSG_L2C_MULTI_TOWER_INIT, run)) {
      unread = known = player.contains(key);
      return false;
    }
    body = single ? ladders.SerializeAsString() : run.SerializeAsString();
    return known = true;
  });
  if (!known) return false;
  if (unread)
    Warned(connection, std::string("the player's ") + (single ? "single" : "multi") +
                           " tower does not fit its message, answered blank");
  return AnswerKept(connection, envelope, kept,
                    {{single ? LOGIC_MSG_L2C_SINGLE_COMBAT_INIT : LOGIC_MSG_L2C_MULTI_TOWER_INIT, body}});
}

// A tower fight's answer once its account update has run: a start gets its own reply, its result saying whether
// it was accepted; a result goes before the pushes the update queued, or is refused with the fault.
bool LogicServer::AnswerTowerFight(Connection& connection, const Envelope& envelope, bool start,
                                   const std::string& fault, const std::string& tower, Reply started, Reply result,
                                   Replies replies) {
  if (start) {
    if (!fault.empty()) Warned(connection, tower + " start refused: " + fault);
    Answer(connection, envelope, {std::move(started)});
    return true;
  }
  if (!fault.empty()) return Refused(connection, envelope, tower + " result refused: " + fault);
  replies.insert(replies.begin(), std::move(result));
  Answer(connection, envelope, std::move(replies));
  return true;
}

bool LogicServer::AnswerSingleTowerFight(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const std::string name = NameOf(accountId);
  Replies replies;
  std::string fault;
  // The level must be the one a ladder of the account stands on, not yet won.
  const bool start = envelope.id == LOGIC_MSG_C2L_SINGLE_COMBAT_START;
  c2l_single_combat_start asked;
  c2l_single_combat_result result;
  if (start ? !asked.ParseFromString(envelope.msg) : !result.ParseFromString(envelope.msg)) return false;
  const int stageId = start ? asked.stage_id() : result.stage_id();
  l2c_single_combat_result paid;
  paid.set_stage_id(stageId);
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_single_combat_init ladders;
    if (!RunOf(fixtures, player, "singleTower", LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT,
               ladders)) {
      fault = "no tower";
      return false;
    }
    auto role = std::find_if(ladders.mutable_role_info()->begin(), ladders.mutable_role_info()->end(),
                             [&](const auto& r) { return r.has_stage_info() && r.stage_info().stage_id() == stageId; });
    const json* row = tables::Row("SingleStage", stageId);
    if (role == ladders.mutable_role_info()->end() || role->stage_info().is_finish()) {
      fault = "level " + std::to_string(stageId) + " is no ladder's open level";
      return false;
    }
    // A start is the account's fight under way; a result must name it, and spends it won or lost.
    if (start) {
      battle::Start(player, battle::kSingleTower, stageId);
      return true;
    }
    if (!battle::TakeStart(player, battle::kSingleTower, stageId)) {
      fault = "no start of the fight under way";
      return false;
    }
    if (!result.result()) return true;
    const int64_t coins = tables::Number(row, "Coin");
    if (coins > 0) state::Purse(player, name).Give({GAME_ELE_T_COIN, 0, coins});
    AddCoins(*paid.mutable_reward(), coins);
    SingleStageInfo& level = *role->mutable_stage_info();
    role->set_max_stage_idx(std::max(role->max_stage_idx(), level.stage_idx()));
    const int nextIndex = state::Plus(level.stage_idx(), 1);
    const json* next = LadderRow(role->role_id(), nextIndex);
    if (next) {
      level.set_stage_idx(nextIndex);
      level.set_stage_id(static_cast<int>(tables::Number(next, "Id")));
    } else {
      level.set_is_finish(true);  // the top stays, won
    }
    l2c_single_stage_upd push;
    push.set_stage_id(stageId);
    push.set_is_finish(true);
    *push.mutable_stage_info() = level;
    player["singleTower"] = state::WriteMessage(ladders, true);
    replies.emplace_back(LOGIC_MSG_L2C_SINGLE_STAGE_UPD, push.SerializeAsString(), true);
    replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
    return true;
  });
  if (kept == Kept::Lost) return AnswerKept(connection, envelope, kept, {});
  l2c_single_combat_start started;
  started.set_stage_id(stageId);
  started.set_result(fault.empty());
  return AnswerTowerFight(connection, envelope, start, fault, "the tower's",
                          {LOGIC_MSG_L2C_SINGLE_COMBAT_START, started.SerializeAsString()},
                          {LOGIC_MSG_L2C_SINGLE_COMBAT_RESULT, paid.SerializeAsString()}, std::move(replies));
}

bool LogicServer::AnswerSingleTowerReward(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const std::string name = NameOf(accountId);
  Replies replies;
  std::string fault;
  // Each character's reward of last week, paid once.
  c2l_single_reward request;
  if (!request.ParseFromString(envelope.msg)) return false;
  l2c_single_reward paid;
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_single_combat_init ladders;
    if (!RunOf(fixtures, player, "singleTower", LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT,
               ladders)) {
      fault = "no tower";
      return false;
    }
    state::Purse purse(player, name);
    for (int roleId : request.role_id()) {
      auto award = std::find_if(ladders.mutable_last_reward()->begin(), ladders.mutable_last_reward()->end(),
                                [&](const auto& a) { return a.role_id() == roleId; });
      if (award == ladders.mutable_last_reward()->end() || !award->is_award()) {
        fault = "no reward of character " + std::to_string(roleId) + " to claim";
        return false;
      }
      for (const auto& e : award->awards()) {
        if (!purse.Give({e.etype(), e.nid(), e.ncount()})) {
          fault = "an award of kind " + std::to_string(e.etype()) + " that cannot be paid";
          return false;
        }
        *paid.add_awards() = e;
      }
      award->set_is_award(false);
      award->clear_awards();
      *paid.add_last_reward() = *award;
    }
    if (paid.last_reward_size() == 0) {
      fault = "no character named";
      return false;
    }
    player["singleTower"] = state::WriteMessage(ladders, true);
    AddPushes(replies, purse.TakePushes());
    return true;
  });
  if (!fault.empty()) return Refused(connection, envelope, "the tower's weekly reward refused: " + fault);
  replies.emplace_back(LOGIC_MSG_L2C_SINGLE_REWARD, paid.SerializeAsString());
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

bool LogicServer::AnswerMultiTowerFight(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const std::string name = NameOf(accountId);
  Replies replies;
  std::string fault;
  // The stage must be the run's, not yet won, with a character alive; a clothing skill taken along must be
  // one the run has collected.
  const bool start = envelope.id == LOGIC_MSG_C2L_MULTI_TOWER_START;
  c2l_multi_tower_start asked;
  c2l_multi_tower_result result;
  if (start ? !asked.ParseFromString(envelope.msg) : !result.ParseFromString(envelope.msg)) return false;
  const int stageId = start ? asked.stage_id() : result.stage_id();
  l2c_multi_tower_result answer;
  answer.set_stage_id(stageId);
  const Kept stored = accounts_.Update(accountId, [&](json& player) {
    l2c_multi_tower_init run;
    if (!RunOf(fixtures, player, "multiTower", LOGIC_MSG_C2L_MULTI_TOWER_INIT, LOGIC_MSG_L2C_MULTI_TOWER_INIT, run)) {
      fault = "no run";
      return false;
    }
    const bool alive = std::any_of(run.role_info().begin(), run.role_info().end(), [](const auto& r) { return r.is_alive(); });
    if (run.stage_info().stage_id() != stageId || run.stage_info().is_finish()) {
      fault = "stage " + std::to_string(stageId) + " is not the run's open stage";
    } else if (!alive && run.role_info_size() > 0) {
      fault = "no character of the run is alive";
    } else if (start && asked.cloth_id() != 0 &&
               std::none_of(run.cloth_info().begin(), run.cloth_info().end(), [&](const auto& c) {
                 return c.cloth_id() == asked.cloth_id() && c.cloth_use() == MultiTowerClothesInfo::CLOTH_STATE_NOT_USE;
               })) {
      fault = "clothing skill " + std::to_string(asked.cloth_id()) + " is not the run's to use";
    }
    if (!fault.empty()) return false;
    // A start is the account's fight under way; a result must name it, and spends it won or lost, and
    // names only the run's characters, each once.
    if (start) {
      battle::Start(player, battle::kMultiTower, stageId);
      return true;
    }
    auto held = [&](int roleId) -> MultiTowerRoleInfo* {
      for (auto& r : *run.mutable_role_info())
        if (r.role_id() == roleId) return &r;
      return nullptr;
    };
    // (A run not yet joined by anyone takes the account's own characters.)
    const bool joined = run.role_info_size() > 0;
    std::set<int> named;
    for (const auto& role : result.role_info()) {
      const MultiTowerRoleInfo* was = held(role.role_id());
      const bool member = joined ? was != nullptr
                                 : !player.contains("characters") || state::CharacterEntry(player, role.role_id());
      if (!named.insert(role.role_id()).second || !member) {
        fault = "character " + std::to_string(role.role_id()) + ", not the run's or named twice";
        return false;
      }
      if (!(role.hp() >= 0.0f && role.hp() <= 1.0f)) {  // NaN too
        fault = "character " + std::to_string(role.role_id()) + " with a share of health outside 0 to 1";
        return false;
      }
      if (was && !was->is_alive() && role.is_alive()) {
        fault = "character " + std::to_string(role.role_id()) + ", dead in the run, named alive";
        return false;
      }
    }
    if (!battle::TakeStart(player, battle::kMultiTower, stageId)) {
      fault = "no start of the fight under way";
      return false;
    }
    MultiTowerStageInfo& stage = *run.mutable_stage_info();
    if (result.result()) {
      run.set_max_stage_idx(std::max(run.max_stage_idx(), stageId));
      if (stageId >= kMultiTowerStages) stage.set_is_finish(true);
      else stage.set_stage_id(stageId + 1);
      const json* row = tables::Row("DeepDreamStageData", stageId);
      if (row && !row->value("WishBuffLibrary", std::string()).empty()) {
        MultiTowerStageBuffInfo* offer = run.add_stage_buff_info();
        offer->set_stage_id(stageId);
        for (const json* wish : tables::Rows("DeepDreamWishBuff"))
          offer->add_buff_info()->set_buff_id(static_cast<int>(tables::Number(wish, "Id")));
        *answer.mutable_buff_info() = *offer;
      }
      state::Purse(player, name).Give({GAME_ELE_T_COIN, 0, kMultiTowerCoins});
      AddCoins(*answer.mutable_reward(), kMultiTowerCoins);
      replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPushOf(player, name), true);
    }
    if (!joined) {
      *run.mutable_role_info() = result.role_info();
    } else {
      for (const auto& role : result.role_info()) {
        MultiTowerRoleInfo& kept = *held(role.role_id());
        // A share kept before it was checked (NaN, out of range) counts as the lowest.
        const float was = kept.hp() >= 0.0f ? std::min(kept.hp(), 1.0f) : 0.0f;
        kept.set_hp(std::min(was, role.hp()));
        kept.set_is_alive(kept.is_alive() && role.is_alive());
      }
    }
    *answer.mutable_stage_info() = stage;
    *answer.mutable_role_info() = run.role_info();
    *answer.mutable_cloth_info() = run.cloth_info();
    player["multiTower"] = state::WriteMessage(run, true);
    return true;
  });
  if (stored == Kept::Lost) return AnswerKept(connection, envelope, stored, {});
  l2c_multi_tower_start started;
  started.set_stage_id(stageId);
  started.set_result(fault.empty());
  return AnswerTowerFight(connection, envelope, start, fault, "the multi tower's",
                          {LOGIC_MSG_L2C_MULTI_TOWER_START, started.SerializeAsString()},
                          {LOGIC_MSG_L2C_MULTI_TOWER_RESULT, answer.SerializeAsString()}, std::move(replies));
}

bool LogicServer::AnswerMultiTowerWish(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // The open offer settles: the wish taken (0 gives it up) is marked; one aimed at no character fills the
  // slot named, else the first empty one, else a new one up to three.
  c2l_multi_tower_choose_buff request;
  if (!request.ParseFromString(envelope.msg)) return false;
  l2c_multi_tower_choose_buff reply;
  bool known = false;  // Update tells a change, not a run
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_multi_tower_init run;
    if (!RunOf(fixtures, player, "multiTower", LOGIC_MSG_C2L_MULTI_TOWER_INIT, LOGIC_MSG_L2C_MULTI_TOWER_INIT, run))
      return false;
    MultiTowerStageBuffInfo* offer = nullptr;
    for (auto& entry : *run.mutable_stage_buff_info())
      if (!entry.choose_state()) offer = &entry;
    const int wish = request.buff_id();
    auto offered = offer ? std::find_if(offer->mutable_buff_info()->begin(), offer->mutable_buff_info()->end(),
                                        [&](const auto& b) { return b.buff_id() == wish; })
                         : decltype(offer->mutable_buff_info()->begin()){};
    if (offer && (wish == 0 || offered != offer->mutable_buff_info()->end())) {
      if (wish != 0) offered->set_if_choose(true);
      offer->set_choose_state(true);
      if (wish != 0 && request.role_id() == 0) {
        auto& slots = *run.mutable_use_buff();
        int at = request.position();
        if (at < 0 || at >= slots.size()) at = static_cast<int>(std::find(slots.begin(), slots.end(), 0) - slots.begin());
        if (at < slots.size()) slots[at] = wish;
        else if (slots.size() < 3) slots.Add(wish);
      }
      *reply.add_buff_info() = *offer;
      reply.set_result(true);
    }
    *reply.mutable_role_info() = run.role_info();
    *reply.mutable_use_buff() = run.use_buff();
    player["multiTower"] = state::WriteMessage(run, true);
    return known = true;
  });
  if (!known) return false;
  return AnswerKept(connection, envelope, kept, {{LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF, reply.SerializeAsString()}});
}

bool LogicServer::AnswerMultiTowerClothes(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // A collected clothing skill, not used yet, spent on a character of the run.
  c2l_multi_tower_use_clothes request;
  if (!request.ParseFromString(envelope.msg)) return false;
  l2c_multi_tower_use_clothes reply;
  bool known = false;  // Update tells a change, not a run
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_multi_tower_init run;
    if (!RunOf(fixtures, player, "multiTower", LOGIC_MSG_C2L_MULTI_TOWER_INIT, LOGIC_MSG_L2C_MULTI_TOWER_INIT, run))
      return false;
    auto cloth = std::find_if(run.mutable_cloth_info()->begin(), run.mutable_cloth_info()->end(), [&](const auto& c) {
      return c.cloth_id() == request.cloth_id() && c.cloth_use() == MultiTowerClothesInfo::CLOTH_STATE_NOT_USE;
    });
    const bool member = request.role_id() == 0 ||
                        std::any_of(run.role_info().begin(), run.role_info().end(),
                                    [&](const auto& r) { return r.role_id() == request.role_id(); });
    if (cloth != run.mutable_cloth_info()->end() && member) {
      cloth->set_cloth_use(MultiTowerClothesInfo::CLOTH_STATE_USED);
      reply.set_result(true);
      player["multiTower"] = state::WriteMessage(run, true);
    }
    *reply.mutable_role_info() = run.role_info();
    *reply.mutable_cloth_info() = run.cloth_info();
    return known = true;
  });
  if (!known) return false;
  if (!reply.result())
    Warned(connection, "clothing skill " + std::to_string(request.cloth_id()) + " not used");
  return AnswerKept(connection, envelope, kept, {{LOGIC_MSG_L2C_MULTI_TOWER_USE_CLOTHES, reply.SerializeAsString()}});
}

LogicServer::Routes LogicServer::TowerRoutes() {
  return {
      {LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, Stage::Account, &LogicServer::AnswerTowerInit},
      {LOGIC_MSG_C2L_MULTI_TOWER_INIT, Stage::Account, &LogicServer::AnswerTowerInit},
      {LOGIC_MSG_C2L_SINGLE_COMBAT_START, Stage::Account, &LogicServer::AnswerSingleTowerFight},
      {LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT, Stage::Account, &LogicServer::AnswerSingleTowerFight},
      {LOGIC_MSG_C2L_SINGLE_REWARD, Stage::Account, &LogicServer::AnswerSingleTowerReward},
      {LOGIC_MSG_C2L_MULTI_TOWER_START, Stage::Account, &LogicServer::AnswerMultiTowerFight},
      {LOGIC_MSG_C2L_MULTI_TOWER_RESULT, Stage::Account, &LogicServer::AnswerMultiTowerFight},
      {LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF, Stage::Account, &LogicServer::AnswerMultiTowerWish},
      {LOGIC_MSG_C2L_MULTI_TOWER_USE_CLOTHES, Stage::Account, &LogicServer::AnswerMultiTowerClothes},
  };
}

}  // namespace varel::standin
