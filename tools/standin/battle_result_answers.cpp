// The logic stand-in's answers to the battle results: each reward is worked out from the request, so a test
// can tell what reached the server from what came back. A won main or activity stage pays the stage's coins
// and experience (stage id x 10 of each); a lost one pays nothing. A daily stage pays one item per enemy
// killed (its id) and 100 coins for the stage; a tower stage 50 coins, the single-character tower then pushing
// the character's next level, the multi tower answering with its next stage (and a third stage's wishes) and
// the roles' state as sent. A main or activity stage's id outside 1 to kMaxStageId is refused with l2c_error.
// A fixture for the request answers instead (tests script refusals and level-ups so).
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

// Beyond the tables' ids, and low enough that a stage's pay (ten times its id) is counted safely.
constexpr int kMaxStageId = 9'999'999;

bool KnownStage(int stageId) { return stageId >= 1 && stageId <= kMaxStageId; }

void Add(google::protobuf::RepeatedPtrField<PTGameElement>& list, GameElementType type, int id, int count) {
  PTGameElement* e = list.Add();
  e->set_etype(type);
  e->set_nid(id);
  e->set_ncount(count);
}

template <class Reward>
void StageReward(Reward& reward, const CombatInfo& combat, int stageId) {
  if (!combat.win()) return;
  Add(*reward.mutable_elements(), GAME_ELE_T_COIN, 0, stageId * 10);
  Add(*reward.mutable_elements(), GAME_ELE_T_PROTAGONIST_EXP, 0, stageId * 10);
}

// The push after a won level of the single-character tower: the level passed and the character's next one open,
// on the sample ladders (level n of character r is stage r x 1000 + n, 30 levels); the last stays, passed.
std::string TowerLevelPassed(int stageId) {
  constexpr int kLevels = 30;
  const int role = stageId / 1000, level = stageId % 1000;
  l2c_single_stage_upd push;
  push.set_stage_id(stageId);
  push.set_is_finish(true);
  SingleStageInfo* next = push.mutable_stage_info();
  next->set_role(role);
  const bool last = level >= kLevels;
  next->set_stage_idx(last ? level : level + 1);
  next->set_stage_id(last ? stageId : stageId + 1);
  next->set_is_finish(last);
  next->set_cfg_round(1);
  next->set_cfg_npcset("1001");
  next->set_cfg_npc_display("10001");
  return push.SerializeAsString();
}

}  // namespace

namespace state {

void MultiTowerStagePassed(l2c_multi_tower_result& result, int stageId, bool won) {
  constexpr int kStages = 30;
  MultiTowerStageInfo* stage = result.mutable_stage_info();
  const bool last = stageId >= kStages;
  stage->set_stage_id(won && !last ? stageId + 1 : stageId);
  stage->set_is_finish(won && last);
  stage->set_cfg_round(1);
  stage->set_cfg_npcset("1001");
  stage->set_cfg_npc_display("10001");
  if (!won || stageId % 3 != 0) return;
  MultiTowerStageBuffInfo* offer = result.mutable_buff_info();
  offer->set_stage_id(stageId);
  for (int wish = 1; wish <= 3; ++wish) offer->add_buff_info()->set_buff_id(wish);
}

}  // namespace state

bool LogicServer::AnswerBattleResult(Connection& connection, const Envelope& envelope) {
  switch (envelope.id) {
    case LOGIC_MSG_C2L_STORY_RESULT: {
      c2l_story_result request;
      if (!request.ParseFromString(envelope.msg) || request.settlement() != 1) return false;
      if (!KnownStage(request.stage_id())) {
        AnswerError(connection, envelope);
        return true;
      }
      l2c_story_reward reward;
      StageReward(reward, request.combate_result(), request.stage_id());
      Answer(connection, envelope, {{LOGIC_MSG_L2C_STORY_REWARD, reward.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_ACTIVITY_STORY_RESULT: {
      c2l_activity_story_result request;
      if (!request.ParseFromString(envelope.msg) || request.settlement() != 1) return false;
      if (!KnownStage(request.stage_id())) {
        AnswerError(connection, envelope);
        return true;
      }
      l2c_activity_story_result reward;
      if (request.combate_result().win()) {
        Add(*reward.mutable_reward(), GAME_ELE_T_COIN, 0, request.stage_id() * 10);
        Add(*reward.mutable_reward(), GAME_ELE_T_PROTAGONIST_EXP, 0, request.stage_id() * 10);
      }
      Answer(connection, envelope, {{LOGIC_MSG_L2C_ACTIVITY_STORY_RESULT, reward.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_DAILY_RESULT: {
      c2l_daily_result request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_daily_result result;
      auto* stage = result.add_npc_element();
      Add(*stage->mutable_reward(), GAME_ELE_T_COIN, 0, 100);
      for (int npc : request.killnpcid()) {
        auto* drop = result.add_npc_element();
        drop->set_id(npc);
        Add(*drop->mutable_reward(), GAME_ELE_T_ITEM, npc, 1);
      }
      Answer(connection, envelope, {{LOGIC_MSG_L2C_DAILY_RESULT, result.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT: {
      c2l_single_combat_result request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_single_combat_result result;
      result.set_stage_id(request.stage_id());
      Replies replies;
      if (request.result()) Add(*result.mutable_reward(), GAME_ELE_T_COIN, 0, 50);
      replies.emplace_back(LOGIC_MSG_L2C_SINGLE_COMBAT_RESULT, result.SerializeAsString());
      if (request.result()) replies.emplace_back(LOGIC_MSG_L2C_SINGLE_STAGE_UPD, TowerLevelPassed(request.stage_id()), true);
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_MULTI_TOWER_RESULT: {
      c2l_multi_tower_result request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_multi_tower_result result;
      result.set_stage_id(request.stage_id());
      state::MultiTowerStagePassed(result, request.stage_id(), request.result());
      *result.mutable_role_info() = request.role_info();
      if (request.result()) Add(*result.mutable_reward(), GAME_ELE_T_COIN, 0, 50);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_MULTI_TOWER_RESULT, result.SerializeAsString()}});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace varel::standin
