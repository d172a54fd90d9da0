#pragma once
// Runs story assets: which story plays, the walk from node to node with its branches and bookkeeping, the
// way in up to the first node and the way out. Draws nothing: the story window plays each node announced
// on the bus and asks for the next one.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "config/story_db.h"
#include "core/callback.h"
#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/stages/chapter_service.h"
#include "game/story/story_joins.h"
#include "ui/widgets/claim_gate.h"

namespace engine {
class GameObject;
class Object;
class Texture2D;
}  // namespace engine

namespace varel::game {

struct StoryConditionFacts;

class BaseView;
class StoryActions;
struct StoryActionData;
struct StoryActionEvent;
struct StoryConditionInfo;
struct StoryParameter;
struct StoryActionDataInfo;
enum class StoryType : int32_t;
enum class WechatItem : int32_t;
struct CGListModel;
struct ActivityStageDataModel;

enum class OpenFromType { None = 0, CG = 1, Wiki = 2 };

class GameStoryManager : public SingleClass<GameStoryManager> {
 public:
  static constexpr const char* windowPath = "Prefabs/UI/Story/StoryWindow.prefab";
  static constexpr const char* sendGiftVoice = "AudioClip/Present/";
  static constexpr const char* sendGiftEffect = "Prefabs/StoyEffects/";
  static constexpr const char* atlasPath = "Atlas/UI/Story/Story";
  // Bus events.
  static constexpr const char* kStartCurAction = "STORY_STARTCURACTION";  // StoryActionData*
  static constexpr const char* kExit = "STORY_EXIT";                      // shared_ptr<StoryActions>, null: left early
  static constexpr const char* kContinue = "STORY_CONTINUE";

  GameStoryManager();
  ~GameStoryManager();

  // Nothing to set up before a story runs.
  void Init() {}
  // A story's entry is under way: from its start until its scene change or its hand-over to the battle.
  bool EntryUnderWay() const { return entering_.AnyAwaited(); }
  bool IsEditor() const { return false; }
  bool IsCloseEditorWin() const { return false; }
  void Release();

  // The Story row of the story being played; null when none plays.
  std::shared_ptr<StoryModel> CurStoryModel;
  // The story being played and its graph; 0 and null when none plays.
  int StoryID = 0;
  std::shared_ptr<StoryActions> CurStoryActions;
  // The node being played; points into CurStoryActions.
  StoryActionData* CurStoryActionData = nullptr;
  StageMapType MapType = StageMapType::Main;
  OpenFromType openFromType = OpenFromType::None;
  int StageID = 0;
  bool isJumpBattle = false;
  bool isNeedTempSave = false;
  bool isSystemClothing = true;
  bool isVoice = false;
  bool isMainStageSpeech = false;
  bool isExiting = false;
  bool isJumping = false;
  // The dress-up challenge of a speech-game story was left by its back button: stored only while the story
  // is a speech-game story (false otherwise).
  bool isMiniGameClothClickClose() const { return isMiniGameClothClickCloseTemp_; }
  void isMiniGameClothClickClose(bool value);
  int reviewEndID = 0;
  std::vector<StoryParameter> curStoryParameList;
  std::vector<int> nolyNodeIDList;
  std::vector<int> onlyIDs, stageIDs;
  // The last background, music and VCR events met along the path; null when none.
  std::shared_ptr<StoryActionEvent> backGroundNode, bgmNode, vcr;
  // The figure animation in force; null when none.
  engine::Object* spineAnimation = nullptr;
  bool isHideSpineAnimation = false;
  // While a skip walks: the clothing changes met, put on only where it lands.
  std::vector<StoryActionEvent>* heldClothing = nullptr;
  engine::Ref<engine::GameObject> storyWindow;
  engine::Texture2D* texture2DAlta = nullptr;
  // The read list of the current play, and the list GetReadWithType fills.
  std::vector<StoryActionDataInfo> actionDataReaded;
  std::vector<StoryActionData> readList;

  // ---- Entry
  // Any failure on the way (no row, no files, no graph, no start node) is logged and leaves the story
  // unentered; so does `asker`'s opening (the screen whose tap asked; none: it enters on its own) ended
  // while the files, the graph or the records were awaited.
  void EnterStory(int storyID, Opening<engine::Component> asker = {});
  void EnterStory(int storyID, StageMapType mapType, int stageID, bool isJumpBattle, bool isNeedTempSave,
                  Opening<engine::Component> asker = {});
  void EnterStoryContainSpeechGame(int storyID, bool isMainStageSpeech,
                                   Opening<engine::Component> asker = {});
  void EnterStoryAfterGetServerData(std::function<void()> callback);
  void InitStoryData(StoryActions* storyActions);
  void EnterStoryAction();

  // ---- Stepping
  // The window's request for the next node along branch `index`.
  void GetNextStoryAction(int index);
  // One step from `node` without touching CurStoryActionData; null at the end of the graph. `broken` is set
  // when the step could not be taken (no node, an index past nextIDs, a next id naming no node).
  StoryActionData* GetNextStoryAction(StoryActionData* node, int index, bool* broken = nullptr);
  void SetEveryNodeInfo(StoryActionData& node);
  void Record(const StoryActionData& node);
  void ClearStoreCache();
  int JugeCondition(const StoryActionData& node);
  bool JugeConditon(const StoryConditionInfo& condition, int position);

  // The stored auto-play choice of the account (a preference above 0: on).
  bool StoryIsAuto() const;
  void StoryIsAuto(bool on);

  // ---- Read list of the current play
  void RecordReadedActionData(const StoryActionData& data, StoryType storyType);
  // The nodes recorded as CommonStory, in order; the same list object on every call.
  std::vector<StoryActionData>& GetReadWithType(StoryType type);
  // The stored ids of read nodes of the current story, per account; an unreadable value counts as none.
  void SaveLocalReadedNodeID();
  bool GetLocalNodeIDIsReaded(int node);
  bool AllReaded();
  // The read nodes without Event and Condition nodes; in a replay only the story's own nodes not passed
  // over on the way to its first node.
  std::vector<StoryActionData> historyActionData() const;
  // The last three history lines, oldest first.
  std::vector<StoryReviewLine> StoryReview() const;
  std::string StoryReviewName() const;

  // ---- Skip
  // Passes over nodes read in an earlier play up to the next node the player must see. A refused skip
  // (a node not read before) leaves everything as it was: read list, finished ids, parameters, the
  // remembered scene events, the links between the nodes walked and the actors' clothing (a walk's clothing
  // changes are held until it lands).
  void Skip(StoryActionData* storyActionData, int index);
  // Rebuilds the scene of the node landed on: background, music, playback frame and figure.
  void Restore();
  void JumpToStoryAction(int actionid);

  // ---- Exit
  void ExitStoryAction(std::shared_ptr<StoryActions> storyActions, bool saveLocalNode);
  void ExitStoryActionFromNormal(std::shared_ptr<StoryActions> storyActions, bool saveLocalNode);
  void InitStoryDataBeforeExit();

  // ---- Actors and node rewards
  // One model per actor for the whole story; a model gone with its scene counts as absent.
  std::map<int, engine::Ref<engine::GameObject>> actorDic;
  void CollectAllActor(const StoryActions& actions);
  // A dressed, hidden model in actorDic for the actor; left absent (logged) when none can be made.
  void GetOneActorModel(int acttorID);
  void ChangeToRoleSystemClothing(int roleID);
  void ChangeClothingPart(const StoryActionEvent& actionEvent);
  // The live model of an actor; null when none is cached.
  engine::GameObject* ActorModel(int acttorID) const;
  void ClearModel();
  void UnLoadTexture();
  // The Story row's Reward column: "mark_group|mark_group"; malformed entries are skipped, logged.
  int GetNodeRewardID();
  std::vector<Resource> GetNodeRewardValue();
  std::vector<Resource> GetReward(int rewardGroup);
  Resource GetResource(int rewardID);

  // ---- Hand-offs to other screens (StoryJoins)
  // The screen the current hand-off opened; its close brings the story back.
  engine::Ref<BaseView> view;
  // Each does nothing while a hand-off is open; a screen that cannot be opened acts as one closed at once.
  void EnterWeChat(int id, WechatItem type);
  void EnterMiniGameClothChangeView(int miniGameID);
  void EnterTailorView();
  void EnterClothingView(int roleID);
  void EnterSoundCall(int roleID, const std::string& soundCallName, int mainRoleID);
  void EnterFishView();
  void EnterBattleView();
  void EnterMiniGameSpeech(int miniGameID);
  void ViewAllCloseHandler(engine::GameObject* closed);
  void SetStoryWindowCanvasGroup(bool flag);
  void BackToStory();
  void BackToPublicOpinionView();
  // The stage's battle by map type (Main: a story fight, Activity: an activity story fight).
  void EnterBattleViewWithoutJuge();
  // After a won story battle: the story ends on an end node, else comes back into scene "Story".
  void EnterStoryFromBattleView();

  // ---- Replays (no server, no exit event, no read record)
  std::shared_ptr<CGListModel> reviewCGCfg;
  int reviewCGPage = 0;
  std::vector<int> isSkipedNodes;
  // Plays the node range a gallery row names ("file#first#last"), then goes back to the gallery.
  void EnterStoryWithReviewID(int reviewID, int cgPage, Opening<engine::Component> asker = {});
  // Whether the row names a range of a story the table knows, so that a replay can start; the gallery offers
  // the replay only then.
  static bool HasReplay(const CGListModel& row);
  // Searches depth first from `node` for `toID`, booking what it passes; announces it when found.
  bool SkipInStoryReview(StoryActionData* node, int toID);
  void ExitStoryActionFromReview();
  void EnterStoryFromWiki(const ActivityStageDataModel& activityStageCfg, Opening<engine::Component> asker = {});
  void ExitStoryActionFromWiki();

  // ---- Finished unique ids and lookups
  // Gathers the unique ids the graph's tests read, applies the choice configuration, and calls back once the
  // stages holding those ids have their records (at once when none is needed; also when the answer fails).
  void CollectOnlyIDServerData(StoryActions& actions, std::function<void()> callback);
  void SetNolyNodeIDList(const std::vector<int>& list);
  void UpdateNodeIDList(int nodeMark);
  bool StoryNodeIsFinish(int nodeOnlyID);
  bool StoryNodeIsFinishInTheStory(int actionID);
  bool StoryNodeIsFinishWithNodeID(int actionID);
  bool GetEngagementState(int storyID, int nodeMark);
  // The date's choice configuration on a choice node; a story that is no date opens every choice.
  void UpdateChoiceUnlock(StoryActionData& node);
  // After a date choice was unlocked: the choice node in front of the node marked `nodeID` again.
  void UpdateChoiceUnlockWithNodeId(int nodeID);
  int GetStageIDFromOnlyID(int onlyID);
  int GetStageIDFromStoryID(int storyID);
  int GetStoryIDFromMainStageID(int stageID);
  int GetStoryIDFromActivityStageID(int stageID);
  std::shared_ptr<StageData> GetStageDataFromStoryID(int storyID);
  std::shared_ptr<StageData> GetStageDataFromStageID(int stageID);
  int GetEngagementID(int onlyID);
  void HaveTheTypeNode(const StageData& stageData, int windowVieweType, const std::function<void(bool)>& callBack);

  // Loads a story asset synchronously through the resource manager, cached; null when missing.
  template <class T>
  T* LoadStoryResource(const std::string& path) {
    return dynamic_cast<T*>(LoadStoryResource(path, typeid(T)));
  }
  engine::Object* LoadStoryResource(const std::string& path, std::type_index type);

 private:
  // Set while an entry waits on a download, a server answer or a scene load; a later entry voids it.
  int entryTicket_ = 0;
  // The story whose entry is under way: entering it again meanwhile is the same entry. A later entry of
  // another story takes over; a new session ends one left waiting on the server.
  ClaimGate entering_;
  // The opening that asked for the entry under way; an answer that finds it ended drops the entry.
  Opening<engine::Component> entryAsker_;
  bool EntryAskerLeft();
  bool isMiniGameClothClickCloseTemp_ = false;
  // On the close notification of `view` while a hand-off is open.
  CallBack<engine::GameObject*> closeHandler_;
  // The view manager's close of the handed-off screen, for screens that close without their close handler.
  CallBack<engine::GameObject*> viewClosed_;
  // The hand-off's screen once it is open: listened to, or treated as closed at once when there is none.
  void HandedOff(BaseView* opened, const char* what);
  // The battle kind of this story's stage; -1 when it can fight none (no battles here, or a map kind other
  // than Main and Activity).
  int StoryFightType() const;
};

}  // namespace varel::game
