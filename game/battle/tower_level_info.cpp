/*
 * Turns a tower stage message into the flat TowerLevelInfo record. Both constructors pass the
 * settings the two messages share through one template, which relies on the accessors having the
 * same names in each, and then add the fields specific to their own tower. A null message returns
 * before any copy, so the passed state is ignored too.
 */
#include "game/battle/tower_level_info.h"

#include <string>

#include "core/utils/cells.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

// The battle settings both towers' stage messages carry.
template <class Stage>
void CopyTowerSettings(TowerLevelInfo& level, const Stage& stage, TowerLevelState state) {
  level.StageID = stage.stage_id();
  level.State = state;
  level.RoundCount = stage.cfg_round();
  level.ATType = stage.cfg_attype();
  level.NpcSet = stage.cfg_npcset();
  level.NpcDisplay = stage.cfg_npc_display();
  level.WinCondition = stage.cfg_win_condition();
  level.FailCondition = stage.cfg_fail_condition();
  level.SpeBuff = stage.cfg_special_buff();
  level.BGMChangeCondition = stage.cfg_bgm_change_condition();
}

}  // namespace

TowerLevelInfo::TowerLevelInfo(const SingleStageInfo* stage, TowerLevelState state) {
  if (!stage) return;
  CopyTowerSettings(*this, *stage, state);
  RoleID = stage->role();
  StageIdx = stage->stage_idx();
  SpecialText = stage->cfg_special_text();
}

TowerLevelInfo::TowerLevelInfo(const MultiTowerStageInfo* stage, TowerLevelState state) {
  // Set before the null check, so an empty multi-tower level still counts as one.
  IsIndividual = false;
  if (!stage) return;
  CopyTowerSettings(*this, *stage, state);
  StageIdx = stage->stage_id();
  // Text that is not a number becomes 0.
  Desc = Utils::TryParseInt(stage->cfg_desc()).value_or(0);
  Recommend = stage->cfg_recommend();
  Parm1 = stage->cfg_parm1();
  Parm2 = stage->cfg_parm2();
  Parm3 = stage->cfg_parm3();
}

}  // namespace varel::game
