/*
 * Selects battle lines, cut-in dialogs and defeat tips by filtering table rows. The FightTalkDB
 * queries for a single line gather the fitting rows and let Pick draw one at random; the others
 * return a list. Favourability levels and the main-story check come through hooks in ConfigJoins,
 * which may be unset. FavorStage throws without its table or row, so GetModel for INTERVENE and
 * GetCutInDialogCfg can throw as well.
 */
#include "config/tables/battle_talk_tables.h"

#include "config/config_manager.h"
#include "config/table_info.h"
#include "config/config_joins.h"
#include "config/tables/character_tables.h"
#include "engine/base/random.h"

VAREL_TABLE_INFO(FightTalk)
VAREL_TABLE_INFO(CutInConfig)
VAREL_TABLE_INFO(CutInDialog)
VAREL_TABLE_INFO(BattleFailTips)

namespace varel::game {

namespace {
// Returns null for an empty list, without drawing a random number.
template <class M>
std::shared_ptr<M> Pick(const std::vector<std::shared_ptr<M>>& rows) {
  if (rows.empty()) return nullptr;
  return rows[static_cast<size_t>(engine::SharedRandom().Range(0, static_cast<int32_t>(rows.size())))];
}

int FavorLevel(int roleId) {
  auto& hook = ConfigJoins::Get().favorLevel;
  // Level 1 stands in when no hook is set.
  return hook ? hook(roleId) : 1;
}

// The favourability stage of a character's level; ConfigError without the level's row.
int FavorStage(int roleId, bool byKey) {
  auto db = FavorabilityExpDB::gi();
  if (!db) throw ConfigError("the favourability table is not loaded");
  int level = FavorLevel(roleId);
  // With byKey the level is looked up as the row's key, otherwise as the value of its Level
  // column.
  auto row = byKey ? db->GetDataById(level) : db->GetDataByProperty("Level", level);
  if (!row) throw ConfigError("no favourability row for level " + std::to_string(level));
  return row->Stage;
}

bool MainStoryBattle() {
  auto& hook = ConfigJoins::Get().mainStoryBattle;
  return hook && hook();
}
}  // namespace

std::shared_ptr<FightTalkModel> FightTalkDB::GetModel(int stageId, int round, int roleId, FightTalkType fightTalkType) {
  const int kind = static_cast<int>(fightTalkType);
  // Other kinds are searched with Round -1, so their rows match only if they carry -1, whatever
  // round the caller passes.
  if (fightTalkType != FightTalkType::START && fightTalkType != FightTalkType::ESCAPE) round = -1;
  const bool intervene = fightTalkType == FightTalkType::INTERVENE;
  // Looked up just for INTERVENE, so the other kinds do not need the favourability table.
  const int stage = intervene ? FavorStage(roleId, false) : 0;
  std::vector<std::shared_ptr<FightTalkModel>> own, general;
  for (const auto& row : GetAllData()) {
    if (row->Round != round || row->RoleId != roleId || row->TalkType != kind) continue;
    if (intervene && row->FavorLevel != stage) continue;
    if (row->StageId == stageId) own.push_back(row);
    else if (row->StageId == -1) general.push_back(row);
  }
  // General lines count only when the stage has none of its own: with one own row and five general
  // ones, the own row is returned.
  return Pick(own.empty() ? general : own);
}

// Unlike GetModel, puts the stage's lines and the general ones into one pool: one own row and five
// general ones make six candidates.
std::shared_ptr<FightTalkModel> FightTalkDB::GetActionTalk(int stageId, int roleId, int skillId) {
  std::vector<std::shared_ptr<FightTalkModel>> found;
  for (const auto& row : GetDatasByProperty("RoleId", roleId))
    if (row->TalkType == static_cast<int>(FightTalkType::ACTION) && row->Parm1 == skillId &&
        (row->StageId == -1 || row->StageId == stageId))
      found.push_back(row);
  return Pick(found);
}

std::shared_ptr<FightTalkModel> FightTalkDB::GetBattleOverViewTalk(int roleId, bool isWin) {
  std::vector<std::shared_ptr<FightTalkModel>> found;
  for (const auto& row : GetDatasByProperty("TalkType", static_cast<int>(isWin ? FightTalkType::WIN : FightTalkType::LOSE)))
    if (row->RoleId == roleId) found.push_back(row);
  return Pick(found);
}

std::vector<std::shared_ptr<FightTalkModel>> FightTalkDB::GetBattleCompleteTalk(int stageId, bool isWin) {
  std::vector<std::shared_ptr<FightTalkModel>> found;
  const int kind = static_cast<int>(isWin ? FightTalkType::COMPLETE_WIN : FightTalkType::COMPLETE_LOSE);
  for (const auto& row : GetAllData())
    if (row->TalkType == kind && row->StageId == stageId) found.push_back(row);
  return found;
}

std::vector<std::shared_ptr<FightTalkModel>> FightTalkDB::GetCurRoundDialog(int stageId, int round,
                                                                            FightTalkType fightTalkType) {
  std::vector<std::shared_ptr<FightTalkModel>> found;
  if (!MainStoryBattle()) return found;
  // The round is compared as given; it is not replaced by -1 for some kinds as in GetModel.
  for (const auto& row : GetAllData())
    if (row->StageId == stageId && row->Round == round && row->TalkType == static_cast<int>(fightTalkType))
      found.push_back(row);
  return found;
}

std::vector<std::shared_ptr<FightTalkModel>> FightTalkDB::GetRoleHpLowDialogs(int stageId,
                                                                             const std::vector<FightTalkUnit>& roles,
                                                                             FightTalkType fightTalkType) {
  std::vector<std::shared_ptr<FightTalkModel>> found;
  if (!MainStoryBattle()) return found;
  // Parm1 is a share of maximum health in ten-thousandths: 3000 with a maxHp of 500 gives 150, so
  // the row fits at 150 health or less. A unit listed twice adds its rows twice.
  for (const FightTalkUnit& unit : roles)
    for (const auto& row : GetDatasByProperty("TargetId", unit.id))
      if (row->StageId == stageId && row->TalkType == static_cast<int>(fightTalkType) &&
          static_cast<float>(row->Parm1) / 10000.0f * unit.maxHp >= unit.hp)
        found.push_back(row);
  return found;
}

std::shared_ptr<CutInDialogModel> CutInDialogDB::GetCutInDialogCfg(int roleId) {
  if (roleId == 1) return nullptr;
  auto roles = RoleDB::gi();
  // Ids above 9999 skip the role table and are matched directly against RoleId, with no
  // favourability stage.
  auto role = roleId > 9999 || !roles ? nullptr : roles->GetDataById(roleId);
  if (roleId > 9999 || (role && role->Type == 3 && role->RoleId == 0)) return GetDataByProperty("RoleId", roleId);
  // A role of Type 3 borrows the lines and the stage of the character in its RoleId; other roles,
  // and ids without a role row, use their own id.
  const int character = role && role->Type == 3 ? role->RoleId : roleId;
  const int stage = FavorStage(character, true);
  for (const auto& row : GetDatasByProperty("RoleId", character))
    if (row->FavorLevel == stage) return row;
  return nullptr;
}

// Both bounds belong to the range: level 10 fits rows for 1 to 10 and for 10 to 20. The earlier
// one is returned here, while GetTipsCfgs gives both.
std::shared_ptr<BattleFailTipsModel> BattleFailTipsDB::GetTipsDataByLv(int lv) {
  for (const auto& row : GetAllData())
    if (row->MinLevel <= lv && lv <= row->MaxLevel) return row;
  return nullptr;
}

std::vector<std::shared_ptr<BattleFailTipsModel>> BattleFailTipsDB::GetTipsCfgs(int playerLevel) {
  std::vector<std::shared_ptr<BattleFailTipsModel>> found;
  for (const auto& row : GetAllData())
    if (row->MinLevel <= playerLevel && playerLevel <= row->MaxLevel) found.push_back(row);
  return found;
}

void RegisterBattleTalkTables(ConfigManager& manager) {
  manager.Register<FightTalkDB>();
  manager.Register<CutInConfigDB>();
  manager.Register<CutInDialogDB>();
  manager.Register<BattleFailTipsDB>();
}

}  // namespace varel::game
