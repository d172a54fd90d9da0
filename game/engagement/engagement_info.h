#pragma once
// One date of one character as the client holds it: its table row, its server state, and what the screens
// derive from the two (texts, pictures, both actors' clothing, the unlock item, the conditions that must
// hold before it can be unlocked, and the unlock conditions the unlock tip lists).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace varel::game {

class Resource;
struct EngagementModel;
class EquipItem;
class EngagementInfo;

// A text row with its "<p1>".. parameters filled; empty when the row is missing.
std::string FilledText(int id, const std::vector<std::string>& parms);

enum class EngagementType { None = 0, ConstDate = 1, SceneDate = 2, BranchDate = 3 };

enum class EngagementUnlockType { Level = 1, LikeGrade = 2, ClothingStar = 3, MainActorGrade = 4, GetClothing = 8 };

// A date's server state; -1 until the server has sent a record.
class EngagementSerData {
 public:
  int id = 0;
  int64_t unlockTime = 0;
  std::vector<int> nodeList;
  std::vector<int> unlockNodeList;
  int state = -1;

  bool unlocked() const { return state >= 0; }
  bool Enterd() const { return state > 0; }
  bool isFinish() const { return state > 1; }
  // The unlock day as year, month and day with their unit words. The seconds count from 1970-01-01 in the
  // device's zone as it stood then, so a zone's later changes of offset never move the day.
  std::string UnLockTime() const;
};

class EngageUnlockInfo {
 public:
  EngagementUnlockType type = EngagementUnlockType::Level;
  std::vector<int> values;
  std::string name;
  std::string des;
  EngagementInfo* info = nullptr;

  EngageUnlockInfo(EngagementUnlockType type, std::vector<int> values, EngagementInfo* info);
  int ClothingStar() const;
  int ClothingID() const;
  bool TheClothingIsGet() const;
  // The stage's display number: chapter, "-", position among the chapter's stages of its difficulty.
  static std::string GetLevelName(int stageId);
};

class EngagementInfo {
 public:
  std::shared_ptr<EngagementSerData> SerData = std::make_shared<EngagementSerData>();
  std::shared_ptr<EngagementModel> LocalData;
  int Index = 0;
  int Tag = 0;
  bool mainStageIDUnLocked = false;
  bool frontIDIsUnLocked = false, mainActorLevelIsUnLocked = false, favorabilityLevelIsUnLocked = false;

  std::string Name() const;
  std::string ClothName() const;
  std::string Des() const;
  std::string UnLockTime() const;
  std::string SceneDateRoleBgPath() const;
  std::string SceneDateRoleFastEnterBgPath() const;
  std::string StoryFileName() const;
  bool IsNeedJugePower() const;
  const std::vector<std::shared_ptr<EquipItem>>& MainActorClothing();
  const std::vector<std::shared_ptr<EquipItem>>& ManAcitorClothing();
  std::shared_ptr<Resource> UnlockItem();
  const engine::OrderedMap<EngagementUnlockType, std::vector<int>>& UnLockTip();
  const std::vector<std::shared_ptr<EngageUnlockInfo>>& UnLockInfos();
  std::shared_ptr<EngageUnlockInfo> GetUnLockInfo(EngagementUnlockType type, const std::vector<int>& values);
  bool ClothingUnlocked();

  int MainStageID() const { return Advance(1, 1); }
  int FavorabilityRoleID() const { return Advance(2, 1); }
  int FavorabilityLevel() const { return Advance(2, 2); }
  int MainActorLevel() const { return Advance(4, 1); }
  int FrontID() const { return Advance(5, 1); }
  int ConditionCount() const;
  bool FrontIDIsUnLocked();
  bool MainActorLevelIsUnLocked();
  bool FavorabilityLevelIsUnLocked();
  void MainStageIDUnLocked(std::function<void(bool)> callback);
  bool AdvanceConditionUnlock();
  std::string constDataLockTip() const;
  bool IsShowUnlockEffect() const;
  void SetShowUnlockEffectIsShow(bool shown);
  void CheckIsUnLocked();

 private:
  // Value `part` (from 0) of the first advance condition of `kind` with at least part + 1 parts; 0 when none.
  int Advance(int kind, size_t part) const;
  void ReadClothing();
  bool clothingRead = false;
  std::vector<std::shared_ptr<EquipItem>> mainActorClothing, manAcitorClothing;
  engine::OrderedMap<EngagementUnlockType, std::vector<int>> unLockTip;
  std::vector<std::shared_ptr<EngageUnlockInfo>> unLockInfos;
  std::shared_ptr<Resource> unlockItem;
};

}  // namespace varel::game
