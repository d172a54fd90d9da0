#pragma once
// What the pre-battle screen shows for one stage, and the start and sweep of that stage. One model is built
// per opening; the builders per kind of stage fill it, so that the screen never asks which kind it shows
// (but for the team layout). Only RestCount and BuyCount change after creation.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/view/vmodel.h"
#include "game/battle/fight_type.h"

namespace varel::game {

class StageData;
class RandomStageClientInfo;

class UIPreBattleModel : public VModel {
 public:
  // The error codes of CanEnter.
  static constexpr int kLevelTooLow = 1;
  static constexpr int kNoVitality = 2;
  static constexpr int kNoAttempts = 3;

  int StageID = 0;
  bool FixedTeam = false;
  FightType EnterType = FightType::Story;
  std::string TitleTxt;
  std::string DescTxt;
  bool ShowStar = false;
  std::vector<bool> Stars;
  std::vector<int> StarCondIDs;
  int HardLevel = 0;
  std::vector<std::vector<int>> WinCondIDs;
  std::vector<std::vector<int>> FailCondIDs;
  bool HideEnemy = false;
  std::vector<int> MainEnemyIDs;
  std::vector<int> EnemyIDs;
  int EnemyDescID = 0;
  bool IsFirstDrop = false;
  std::vector<int> DropShowIDs;
  int TeamType = 1;  // 1 six-slot team, 2 individual tower, 3 multi tower
  std::array<int, 6> AssistantRolePos{};
  std::vector<int> MustRoleIds;
  int CostVatality = 0;
  int ReconmendLevel = 0;
  int ReconmendRoleNum = 0;  // 0: count the battle team
  int MaxCount = 0;          // 0: unlimited
  int RestCount = 0;
  int TotalWave = 0;
  int MaxWave = 0;
  int RestWave = 0;
  int BuyCount = 0;
  std::optional<std::vector<int>> ReconmendClothes;
  bool CanJumpBattle = false;
  // Empty when the stage cannot be swept.
  std::function<void(int)> DoSweep;
  std::function<void(bool)> DoStart;

  UIPreBattleModel();
  // A main or activity stage-map stage.
  explicit UIPreBattleModel(std::shared_ptr<StageData> stage);
  UIPreBattleModel(int dailyStageID, std::vector<bool> stars, int maxCount, int restCount);
  explicit UIPreBattleModel(std::shared_ptr<RandomStageClientInfo> info);

  int MaxSweepCount() const;

  // 0 when the stage may be entered (the vitality left after paying is noted for the popups), else the
  // first failing check: kLevelTooLow, kNoVitality, kNoAttempts. maxCount 0 never fails on attempts.
  static int CanEnter(int limitLevel, int costVatality, int maxCount, int restCount);
  static void ShowEnterTips(int errorCode, int limitLevel);

  void StageMapStartFight(const std::shared_ptr<StageData>& stageData, bool jumpBattle);
  void StageMapSweep(const std::shared_ptr<StageData>& stageData, int sweepNum);
  void SetReconmend(const std::string& text);
  void SetWaveInfo(const StageData& stageData);

  // floor(sum of the enemies' NPC levels / their number); 0 without enemies.
  static int AverageEnemyLevel(const std::vector<int>& enemyIds);

 private:
  void StageMapInit(const std::shared_ptr<StageData>& stage);
  void DailyInit(int id, std::vector<bool> stars, int maxCount, int restCount);
  void RandomStageInit(const std::shared_ptr<RandomStageClientInfo>& info);
  // The extra-attempt offer of a stage whose attempts are used up.
  void OfferPurchase();
  // Asks the open screen to read the counts again.
  static void RefreshScreen();

  // Completions of requests hold this, not the model, so a model dropped before the answer is left alone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace varel::game
