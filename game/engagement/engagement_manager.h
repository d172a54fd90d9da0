#pragma once
// Dates.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "frame/view/opening.h"
#include "game/engagement/engagement_info.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace varel::game {

class BaseView;
namespace ui {
class EngagementView;
}

class EngagementFateInfo;
class Resource;
class StorySendGiftsList;

// One server record as received, before it is written into its date's entry.
struct UnLocksEngagement {
  int ID = 0;
  int state = -1;
  int64_t unLockTime = 0;
  std::vector<int> finishNodes;
  std::vector<int> unlocknodes;
};

// One role's records grouped together; a record shape of the protocol's, which nothing here builds.
struct UnlockedEngagement {
  int32_t roleid = 0;
  std::vector<UnLocksEngagement> unlocks;
};

class EngagementManager : public SingleMonoBehaviour<EngagementManager> {
 public:
  // Some character who can date has a new fixed or scene date.
  bool haveNewEngagement();
  // The date being played or shown; 0 while none is.
  int SelectEngagementID = 0;
  using InfoList = std::vector<std::shared_ptr<EngagementInfo>>;
  using RoleMap = engine::OrderedMap<int, InfoList>;
  // Each role's dates of one kind, by role id; clothing groups (the first scene date of each row Tag, by
  // Tag) and branch groups likewise.
  RoleMap constData, sceneData, branchData, clothings, branchs;
  engine::OrderedMap<int, std::vector<std::string>> cgLists;  // each role's date pictures, each path once
  int SelectRoleID = 0;
  int tempItemID = 0;
  engine::OrderedMap<int, EngagementType> selectTypeDic;
  InfoList constTemp, constClothTemp, notFinish, finish;
  engine::OrderedMap<int, int> SelectSceneClothingIndexDic;  // role to the chosen clothing entry's date id

  // Background pictures of the selected role's scene dates, per clothing group (row Tag).
  engine::OrderedMap<int, std::vector<engine::Sprite*>> sprites;

  void OnEnabled() override;
  void OnDisabled() override;

  EngagementType GetSelectType(int roleID);
  void SetSelectType(int roleID, EngagementType type) { selectTypeDic.Set(roleID, type); }
  void InitLocalDates();
  void UpdateLocalData(int roleID, RoleMap& map, std::shared_ptr<EngagementModel> model);
  void UpdateClothingData(int roleID, std::shared_ptr<EngagementInfo> info);
  void UpdateBranchData(int roleID, std::shared_ptr<EngagementInfo> info);
  const InfoList& GetRoleConstData(int roleID);
  const InfoList& GetCurConstData();
  const InfoList& GetCurConstClothData();
  const InfoList& GetRoleSceneData();
  InfoList GetRoleSceneData(int roleID, int clothingIndex, bool isLocalTag);
  InfoList GetCurSceneData(int clothingIndex, bool isLocalTag);
  int CurClothingIndexAllFinish(const EngagementInfo& info);
  // Null when the selected role has no clothing groups.
  const InfoList* CurRoleClothingData();
  int RoleClothingCount() const;
  int SelectSceneClothingIndex();
  void SelectSceneClothingIndex(int value);
  // The date's entry in the list of its kind and role, or null.
  std::shared_ptr<EngagementInfo> GetInfo(int engagementID) const;
  bool HaveEngagementServerData(int engagementID) const { return GetInfo(engagementID) != nullptr; }
  int itemID();
  // Loads the selected role's scene-date pictures, group by group.
  void InitData();
  const std::vector<engine::Sprite*>& GetClothingSprites(int tag);
  void ClearResources() override { sprites = {}; }
  void ClearData();
  void UpdateCgLists();
  bool IsLoaded(int) const { return false; }
  void SaveLoadCacha(int roleID);
  bool HaveNewEngagementWithRole(int roleID);
  bool HaveNewEngagemntWithType(int roleID, EngagementType type);
  void CheckSomeEngagementUnlock(int engagementID);
  // Writes each record into the entry of its date (lists built first when their kind is still empty).
  void SetEngagement(const std::vector<UnLocksEngagement>& unlocks);
  void UpdateEngagement(RoleMap& dic, const UnLocksEngagement& data);
  void UpdateUnlockNodeList(int nodeID, int engagementID);
  bool IsNeedShowTip(const EngagementInfo& info);
  // Loads the selected role's records again, then `callBack`.
  void RequesUnlockedEngagement(CallBack<> callBack);

  // Opens the dating screen of the role after `origin` (on its own when null) once its pictures are there.
  void EnterEngagementView(BaseView* origin, int roleID);
  void EnterEngagementView(engine::GameObject* origin, int roleID);
  // Checks the role's date pictures (offering their download); `callBack(true)` once they are there,
  // `callBack(false)` at once during the tutorial; never for a role without date pictures or a cancel.
  void EnterEngagementWithLoadRes(int roleID, CallBack<bool> callBack);
  void ExitEngagementView() { SelectRoleID = -1; }

  // ---- Playing a date
  int storyID = 0;  // the date's story while one is played or settled; 0 once back on the dating screen
  std::string storyFile;
  std::shared_ptr<StorySendGiftsList> tempStorySendGiftsList;
  // One entry per item given in this date, its amount the run's sum; null until the first gift.
  std::shared_ptr<std::vector<std::shared_ptr<Resource>>> curSendGiftResource;
  engine::OrderedMap<int, std::vector<std::shared_ptr<EngagementFateInfo>>> fates;  // by role

  // Starts the selected date (`SelectEngagementID`, `engagementID`'s entry) through the server; its story plays
  // only while `asker`'s opening (the date's cell; none: on its own) is shown when the start is answered.
  void EnterStory(int storyID, int engagementID, Opening<engine::Component> asker = {});
  // "STORY_EXIT": the gift step, the end report, or (no actions) the way back.
  void ExitStory(bool hasActions, const std::string& resName);
  void RequesSendGiftsList();
  void SendGift(std::shared_ptr<Resource> res, int amount);
  // Ends the date; the window always gets a settlement, the saved level and exp when none came.
  void RequesStoryAccountReward();
  void InitEnagementFateInfos(const std::vector<int>& fateIDs);
  std::vector<std::shared_ptr<EngagementFateInfo>> GetEnagementFateInfos(int roleID) const;
  std::shared_ptr<EngagementFateInfo> GetEnagementFateInfo(int roleID, int id) const;

  // Whether the date is unlocked, once its main stage's data are in; false for an unknown date.
  void IsUnLock(int engagementID, CallBack<bool> action);

  // The dating screen opened on the chapter or fixed date that holds a date group.
  void EnterEngagementViewWithCG(BaseView* origin, int roleID, int groupId);
  void EnterEngagementViewWithCG(engine::GameObject* origin, int roleID, int groupId);

 private:
  // Opens the screen after `origin` (alone when null) and hands it to `opened`.
  void OpenScreen(engine::Ref<BaseView> origin, std::function<void(ui::EngagementView&)> opened);
};

}  // namespace varel::game
