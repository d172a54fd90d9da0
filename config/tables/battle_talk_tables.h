#pragma once
// Battle lines, cut-ins and defeat tips.
#include <vector>

#include "config/table_decl.h"

#define VAREL_COLS_FightTalk(C) \
  C(int, Id) \
  C(int, StageId) \
  C(int, Round) \
  C(int, RoleId) \
  C(int, TalkType) \
  C(int, TargetId) \
  C(int, Parm1) \
  C(string, Content) \
  C(int, HeadType) \
  C(string, Expression) \
  C(int, FavorLevel) \
  C(int, CutInId) \
  C(string, Voice)
#define VAREL_COLS_CutInConfig(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, RoleId) \
  C(string, TalkPos) \
  C(string, HeadPos) \
  C(string, ResultPos) \
  C(string, SkillPos) \
  C(string, CombinedSkillPos) \
  C(string, Live2DModel)
#define VAREL_COLS_CutInDialog(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, FavorLevel) \
  C(int, ContentType) \
  C(string, Content) \
  C(string, Voice)
#define VAREL_COLS_BattleFailTips(C) \
  C(int, Id) \
  C(int, MinLevel) \
  C(int, MaxLevel) \
  C(int, Title) \
  C(int, Content) \
  C(string, Icon)

namespace varel::game {

// The kinds of battle line (FightTalk.TalkType).
enum class FightTalkType { START = 1, DIE = 2, INTERVENE = 3, ACTION = 4, WIN = 5, LOSE = 6, HP_LOW = 7, ESCAPE = 8,
                           COMPLETE_WIN = 9, COMPLETE_LOSE = 10 };

// A battle unit as the low-health lines see it: its id, its maximum and current health.
struct FightTalkUnit {
  int id = 0;
  float maxHp = 0;
  float hp = 0;
};

VAREL_TABLE_PARTS(FightTalk)
struct FightTalkModel {
  VAREL_COLUMNS(FightTalk)
};
// The lines picked at random come from the shared random source; lists are new and the caller's.
class FightTalkDB : public BaseDB<FightTalkDB, FightTalkModel, FightTalkData> {
 public:
  // A line of the speaker, kind and wave (the wave counts for START and ESCAPE only, -1 otherwise); for
  // INTERVENE also of the speaker's favourability stage. The stage's own lines come before the general
  // ones (StageId -1).
  std::shared_ptr<FightTalkModel> GetModel(int stageId, int round, int roleId, FightTalkType fightTalkType);
  std::shared_ptr<FightTalkModel> GetActionTalk(int stageId, int roleId, int skillId);
  std::shared_ptr<FightTalkModel> GetBattleOverViewTalk(int roleId, bool isWin);
  std::vector<std::shared_ptr<FightTalkModel>> GetBattleCompleteTalk(int stageId, bool isWin);
  // Main-story battles only; empty otherwise.
  std::vector<std::shared_ptr<FightTalkModel>> GetCurRoundDialog(int stageId, int round, FightTalkType fightTalkType);
  std::vector<std::shared_ptr<FightTalkModel>> GetRoleHpLowDialogs(int stageId, const std::vector<FightTalkUnit>& roles,
                                                                  FightTalkType fightTalkType);
};
VAREL_TABLE(CutInConfig)
VAREL_TABLE_PARTS(CutInDialog)
struct CutInDialogModel {
  VAREL_COLUMNS(CutInDialog)
};
class CutInDialogDB : public BaseDB<CutInDialogDB, CutInDialogModel, CutInDialogData> {
 public:
  // Null for the player's own character (1); an enemy's or an NPC assistant's first row; a character's
  // first row of its favourability stage.
  std::shared_ptr<CutInDialogModel> GetCutInDialogCfg(int roleId);
};

VAREL_TABLE_PARTS(BattleFailTips)
struct BattleFailTipsModel {
  VAREL_COLUMNS(BattleFailTips)
};
class BattleFailTipsDB : public BaseDB<BattleFailTipsDB, BattleFailTipsModel, BattleFailTipsData> {
 public:
  // The first row, or every row, whose MinLevel..MaxLevel holds the level, in file order.
  std::shared_ptr<BattleFailTipsModel> GetTipsDataByLv(int lv);
  std::vector<std::shared_ptr<BattleFailTipsModel>> GetTipsCfgs(int playerLevel);
};

}  // namespace varel::game
