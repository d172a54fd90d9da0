#pragma once
// One date of one character as the client holds it: its table row, its server state, and what the screens
// derive from the two (texts, pictures, both actors' clothing, the unlock item, the conditions that must
// hold before it can be unlocked, and the unlock conditions the unlock tip lists).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/join.h"
#include "engine/base/ordered_map.h"

class l2c_ends_engagement;

namespace engine {
class Sprite;
class Transform;
}  // namespace engine

namespace varel::game {

class Resource;
class ResourceServerData;
class StorySendGiftsList;
class StoryAccountReward;
struct EngagementModel;
class EquipItem;
class EngagementInfo;
class EngagementManager;

// One played node of a date's run as the story player recorded it, its exclusions already resolved to
// the dates that hold them (-1 where none was found).
struct PlayedNode {
  int mark = 0;
  struct Excluded {
    int mark = 0;
    int dateId = -1;
  };
  std::vector<Excluded> excluded;
};

// What the dates need from above them (the chapters, the story player); the start-up fills them.
struct EngagementHooks {
  // (Whether the main stage is passed: FrameJoins::loadStages, then stagePassed.)
  // The lock text of a fixed date from its first unlock group's parts.
  static inline engine::RequiredJoin<std::string(const std::vector<std::string>&)> unlockTip{
      "EngagementHooks::unlockTip"};
  // The story player: the node marks a date reached before, playing its story, the nodes read in this
  // play (their exclusions resolved to dates), and leaving it for the dating screen (`back` once there).
  static inline engine::RequiredJoin<void(const std::vector<int>&)> reachedNodes{
      "EngagementHooks::reachedNodes"};
  static inline engine::RequiredJoin<void(int storyID)> playStory{"EngagementHooks::playStory"};
  static inline engine::RequiredJoin<std::vector<PlayedNode>()> readNodes{"EngagementHooks::readNodes"};
  static inline engine::RequiredJoin<void(std::function<void()> back)> leaveStory{
      "EngagementHooks::leaveStory"};
  // The running story takes a choice node the server has just unlocked, so its choice opens at once.
  static inline engine::RequiredJoin<void(int nodeMark)> choiceUnlocked{"EngagementHooks::choiceUnlocked"};
  // "STORY_EXIT" heard by the manager: whether the story came with its actions, and its file name.
  static inline engine::RequiredJoin<void(EngagementManager*)> listenStoryExit{
      "EngagementHooks::listenStoryExit"};
  // The story window's gift list from owned gift items, dropping an entry from it, and the settlement it
  // shows (from the end report, or with `reply` null the level and exp given and no rewards).
  static inline engine::RequiredJoin<std::shared_ptr<StorySendGiftsList>(
      std::vector<std::shared_ptr<ResourceServerData>>)>
      giftsList{"EngagementHooks::giftsList"};
  static inline engine::RequiredJoin<void(StorySendGiftsList&, const std::shared_ptr<Resource>&)> dropGift{
      "EngagementHooks::dropGift"};
  static inline engine::RequiredJoin<std::shared_ptr<StoryAccountReward>(const l2c_ends_engagement* reply,
                                                                         int level, int exp)>
      settlement{"EngagementHooks::settlement"};
  // The dating screen's pieces that belong to the story player: the choice-unlock panel on `holder` opened
  // on a fixed date, a chapter card's picture loop on `holder` (null sprites: emptied), a character's
  // short name.
  static inline engine::RequiredJoin<void(engine::Transform* holder, const EngagementModel& date)>
      openConstUnlockTip{"EngagementHooks::openConstUnlockTip"};
  static inline engine::RequiredJoin<void(engine::Transform* holder,
                                          const std::vector<engine::Sprite*>* sprites)>
      loopPictures{"EngagementHooks::loopPictures"};
  static inline engine::RequiredJoin<std::string(int roleID)> actorName{"EngagementHooks::actorName"};
  // The home screen, shown with its bond entrance: the way out of a dating screen that has nothing behind it.
  static inline engine::RequiredJoin<void()> homeWithDates{"EngagementHooks::homeWithDates"};
};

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
