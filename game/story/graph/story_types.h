#pragma once
// The story graph records: one graph per story file (stage stories, dates, phone chats and calls, the
// speech game's scripts), the actor table its nodes name, and the per-language texts and paths. Stored as
// ".asset" data files and shared by every reader once loaded; only the fields marked runtime change while
// a story plays.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource_type.h"
#include "game/story/graph/wechat_item.h"
#include "resources/language_type.h"

namespace engine {
class Sprite;
}

namespace varel::game {

struct EngagementChoiceModel;

// The graph being played (GameStoryManager::CurStoryActions); null when none plays.
class StoryActions;
StoryActions* PlayingStoryGraph();

enum class StoryActionType : int32_t {
  None = 0,
  Dialog = 1,
  ClickChoice = 2,
  VoiceAside = 3,
  Event = 4,
  Condition = 5,
  MiniGame = 6
};
enum class StoryRelationType : int32_t { Mutual = 0, And = 1, Or = 2 };
enum class StoryActionEventType : int32_t {
  None = 0,
  AddExp = 1,
  AddLiking = 2,
  AddReputation = 3,
  AddInfo = 4,
  AddTemp = 5,
  ShowByOtherChoice = 6,
  SetOtherChoice = 7,
  JumpToOtherSystemFromThis = 8,
  JumpToThisFromOtherSystem = 9,
  ChangeBackground = 10,
  ChangeBGM = 11,
  AddSingleReward = 12,
  AddBoxReward = 13,
  ChangeClothing = 14,
  CanChangeFreeClothing = 15,
  SendGift = 16,
  GetResource = 17,
  StoryFailed = 18,
  ImageMessage = 19,
  EnterVCR = 20,
  SpeechQTE = 21,
  WordScreen = 22
};
enum class ConditionType : int32_t {
  None = 0,
  LikeGrade = 1,
  MiniGameGrade = 2,
  StoryChoice = 3,
  StoryParameters = 4,
  StoryParametersMax = 5,
  Stage = 6,
  SpeechGrade = 7,
  SpeechDressTag = 8,
  SpeechQTE = 9
};
enum class ChangeBgType : int32_t {
  Fade = 0,
  LeftToMiddle = 1,
  LeftTofRight = 2,
  RightToLeft = 3,
  BottomToTop = 4,
  TopToBottom = 5,
  None = 6,
  Switch = 7,
  VrLight = 8,
  VrLightLeak = 9,
  VrSphereDim = 10,
  VrColorLeak = 11,
  CrossDissolve = 12,
  OverlayDissolve = 13,
  Blink = 14,
  TV = 15
};
enum class ActorFadeType : int32_t { None = 0, FadeOut = 1, FadeIn = 2, AllFade = 3 };
enum class MouthVoiceType : int32_t { Normal = 0, Smile = 1, Sad = 2, None = 3, NoPara = 4 };
enum class WindowViewType : int32_t {
  None = 0,
  WeChatView = 1,
  MiniGameClothChangeView = 2,
  TailorView = 3,
  ClothingView = 4,
  UISoundCall = 5,
  FishGame = 6,
  BattleView = 7,
  MiniGameSpeech = 8
};
enum class StoryEffectLayer : int32_t { Low = 1, Middle = 2, High = 3, AbovePeople = 4 };
enum class StoryUnlockType : int32_t { None = 0, NodeID = 1, LikeValue = 2, Wiki = 3 };
enum class LockConditionType : int32_t { None = 0 };
enum class ActorType : int32_t { None = 0, MainActor = 1, MainActorMan = 2, NPC = 3, MainActorCopy = 4 };

// ---- Per-language records: a `type` (unread), then one slot per language; the `none` slot is unread.

struct LocationStrInfo {
  LanguageType type = LanguageType::zh;
  std::string none, zh, cht, en, jp, kor;

  // The slot of the current text language, the zh text when that slot is empty.
  std::string locationStr() const;
  // Stores into the current text language's slot.
  void locationStr(const std::string& value);
  // The slot of `type` (cht, en, jp, kor; zh for any other), falling back to zh when empty.
  std::string GetLocationStr(LanguageType type) const;
  // Stores into the slot of zh..kor when the text differs; false when nothing was stored.
  bool SetLocationStr(LanguageType type, const std::string& value);
  std::string GetLocationStrWithoutJugeEmpty(LanguageType type) const;
};

// Motion paths; the cht slot holds the Japanese-voice variant.
struct LocationClipPathInfo {
  LanguageType type = LanguageType::zh;
  std::string none, zh, cht, en, jp, kor;

  // Voice JP: cht, falling back to zh; any other voice language: zh.
  std::string locationClip() const;
  void locationClip(const std::string& value);
  std::string GetLocationClipPath(LanguageType type) const;
  bool SetLocationClipPath(LanguageType type, const std::string& value);
  std::string GetLocationClipPathWithoutJugeEmpty(LanguageType type) const;
};

// Voice recording paths; the cht slot holds the Japanese-voice variant.
struct LocationRecordingPathInfo {
  LanguageType type = LanguageType::zh;
  std::string none, zh, cht, en, jp, kor;

  // Voice JP: cht; ZH: zh; NONE: empty; no fallback. Given in the base "AudioClip" form.
  std::string locationStr() const;
  // JP stores into cht, ZH into zh, NONE stores nothing.
  void locationStr(const std::string& value);
  std::string GetLocationRecordingPath(LanguageType type) const;
  bool SetLocationRecordingPath(LanguageType type, const std::string& value);
  std::string GetLocationRecordingPathWithoutJugeEmpty(LanguageType type) const;
};

struct ActorLocationGain {
  LanguageType type = LanguageType::zh;
  float none = 0, zh = 0, cht = 0, en = 0, jp = 0, kor = 0;

  // The slot the record's own type names; zh for zh, none and anything else.
  float gain() const;
};

// ---- Actor table ("StoryData/StoryActors.asset").

struct Actor {
  int acttorID = 0;
  std::string name;
  ActorType actorType = ActorType::None;
  std::string actorName;
  std::shared_ptr<LocationStrInfo> locationActorName = std::make_shared<LocationStrInfo>();
  std::string modelPath;
  engine::Vector3 postion{};
  engine::Vector3 scale{};
  std::string animatorPath;
  std::vector<float> mouthOpenPara;
  std::shared_ptr<ActorLocationGain> locationGain = std::make_shared<ActorLocationGain>();
  float smoothing = 0.3f;
  MouthVoiceType sendMouthVoiceType = MouthVoiceType::Normal;

  float gain() const { return locationGain ? locationGain->gain() : 0.f; }
};

class StoryActors : public engine::Reflected {
 public:
  static constexpr int mainRoleID = 1;
  static constexpr const char* resPath = "StoryData/StoryActors.asset";
  static constexpr const char* eidtorResPath = "Assets/Resources/StoryData/StoryActors.asset";

  std::vector<Actor> actors;

  // Loaded on first use and kept; null (tried again next time) while the asset is missing.
  static std::shared_ptr<StoryActors> storyActors();
  static std::shared_ptr<StoryActors> editorStoryActors() { return nullptr; }
  // Null without the table; a positive id that no actor has is logged.
  static const Actor* GetActor(int roleID);
  static bool CanChangeClothing(int roleID);
  // The role table's short name of the role; empty without the row.
  static std::string GetActorName(int roleID);
};

// ---- Node payload records.

struct StoryDialog {
  static constexpr const char* replaceName = "[name|roleID=1]";

  std::shared_ptr<LocationStrInfo> locationDialog = std::make_shared<LocationStrInfo>();
  std::string clipPath;
  std::shared_ptr<LocationClipPathInfo> locationClipPathInfo = std::make_shared<LocationClipPathInfo>();
  float showRate = 0;

  // The line in the current text language.
  std::string dialog() const;
  void dialog(const std::string& value);
  std::string localclipPath() const;
  void localclipPath(const std::string& value);
  // The line with the player-name placeholder replaced (see ReplaceName).
  std::string Dialog() const;
  // The history form: the marked segments alone when the line has any, else the whole line.
  std::string DialogNoneRegex() const;
  // Every "[name|roleID=1]" replaced by the account name, trimmed, and every space removed.
  static std::string ReplaceName(const std::string& content);
  StoryDialog Clone() const { return *this; }
};

struct StoryChoiceUnlock {
  StoryUnlockType storyUnlockType = StoryUnlockType::None;
  int needUnlockID = 0;
  int needLikeValue = 0;
  int roleID = 0;
  int wikiID = 0;
  StoryChoiceUnlock Clone() const { return *this; }

  // Each test holds for a condition of another type.
  bool LikeValueIsEnough() const;
  bool NodeIsUnLocked() const;
  bool WikiIsUnlocked() const;
  // None: the outfit item roleID is owned (with at least needLikeValue stars when that is not 0); a
  // roleID below 1 is always open.
  bool ClothIsOwned() const;
  bool UnLocked() const;
  // The lock that holds the condition back, tested LikeValue, NodeID, Wiki; None for an outfit lock.
  StoryUnlockType LockType() const;
};

struct StoryChoice {
  int nextActionID = 0;
  std::shared_ptr<LocationStrInfo> locationChoiceText = std::make_shared<LocationStrInfo>();
  std::shared_ptr<LocationStrInfo> locationFullText = std::make_shared<LocationStrInfo>();
  std::vector<StoryChoiceUnlock> storyChoiceUnlock;
  std::vector<int> needUnlockID;
  std::shared_ptr<LocationStrInfo> locationChoiceDes = std::make_shared<LocationStrInfo>();
  // runtime
  bool ConfigureUnlock = false;
  std::shared_ptr<EngagementChoiceModel> engagementChoiceModel;

  std::string choiceText() const;
  std::string fullText() const;
  std::string choiceDes() const;
  std::string FullText() const { return StoryDialog::ReplaceName(fullText()); }
  // Every lock condition open (stopping at the first closed one) and the date configuration lets it open.
  bool UnLocked() const;
  bool NeedUnLock() const;
  int JugeUnlocked() const;
  // The button text: the choice text when open; the description, else "......", when locked.
  std::string ChoiceText() const;
  // Queues the tip that names the lock holding the choice.
  void LockTip() const;
  // Every id of needUnlockID finished by `isFinished` (stops at the first that is not); true when empty.
  bool NodeIsUnlocked(const std::function<bool(int onlyID)>& isFinished) const;
  StoryChoice Clone() const;
};

struct ChoiceLockCondition {
  int actionID = 0;
  int index = 0;
  int nodeOnlyID = 0;
  ChoiceLockCondition Clone() const { return *this; }
};

struct SendGiftRoleFeel {
  std::string tip;
  std::string clipPath;
  SendGiftRoleFeel Clone() const { return *this; }
};

struct WordScreenText {
  std::shared_ptr<LocationStrInfo> locationText = std::make_shared<LocationStrInfo>();
};

struct StoryActionEvent {
  bool isWaiting = false;  // runtime
  int likeActorID = 0;     // runtime
  StoryActionEventType actionEventType = StoryActionEventType::None;
  int intValue = 0;
  ChangeBgType changeBgType = ChangeBgType::Fade;
  std::string bgPath;
  bool bgEffOpen = true;
  std::string bgmPath;
  int clothingActorID = 0;
  int clothingID = 0;
  ResourceType resource = ResourceType::None;
  bool ShowGotAnim = false;
  std::string iconPath;
  WindowViewType windowViewType = WindowViewType::None;
  int windowRoleID = 0;
  int miniGameID = 0;
  int speechID = 0;
  int roleID = 0;
  int mainRoleId = 1;
  std::string soundCallName;
  WechatItem wechatItem = WechatItem::Voice;
  int oaID = 0;
  int messageID = 0;
  std::vector<ChoiceLockCondition> choiceLock;
  int sendActorID = 0;
  std::vector<SendGiftRoleFeel> feels;
  std::shared_ptr<LocationStrInfo> locationFailedTip = std::make_shared<LocationStrInfo>();
  std::string failedClipPath;
  std::string imageMessagePath;
  int imageMessageRoleID = 0;
  float imageMessageWaitTime = 0.8f;
  bool openVCR = false;
  std::string wordScreenPreabPath;
  std::vector<WordScreenText> wordScreenTexts;

  // The last '/'-separated segment of the path; empty for an empty path.
  std::string bgName() const;
  std::string iconName() const;
  std::string failedTip() const {
    return locationFailedTip ? locationFailedTip->locationStr() : std::string();
  }
  const Actor* imageMessageRole() const { return StoryActors::GetActor(imageMessageRoleID); }
  const Actor* ClothingActor() const;
  // The picture at imageMessagePath + ".jpg", else + ".png"; null when neither is there.
  engine::Sprite* ImageMessage() const;
  StoryActionEvent Clone() const;
};

struct StoryConditionInfo {
  enum class SpeechGrade : int32_t { fail = 0, success = 1, perfect = 2 };
  enum class SpeechDressTag : int32_t { AllBest_NoBanned = 0, HasBanned = 1, Other = 2 };
  enum class SpeechQTEResult : int32_t { fail = 1, win = 2, prerfect = 3 };

  ConditionType type = ConditionType::None;
  int actorID = 0;
  int likeDegree = 0;
  int speechId = 0;
  SpeechGrade speechGrade = SpeechGrade::fail;
  float speechRandomRatio = 0;
  int _speechId = 0;
  SpeechDressTag speechDressTag = SpeechDressTag::AllBest_NoBanned;
  int speechQTENodeId = 0;
  SpeechQTEResult speechQTEResult = static_cast<SpeechQTEResult>(0);
  int nodeOnlyID = 0;
  int storyParameterIndex = 0;
  int storyParameters = 0;
  int storyParameterMaxIndex = 0;
  int stageID = 0;
  StoryConditionInfo Clone() const { return *this; }
};

struct StoryParameter {
  std::string name;
  int value = 0;
  int delta = 0;
  StoryParameter Clone() const { return *this; }
};

struct StoryEffect {
  int storyEffectStartDialogIndex = 0;
  std::string storyEffectPath;
  bool isShowStoryEffect = false;
  StoryEffectLayer storyEffectLayer = StoryEffectLayer::Low;
  bool setHdValue = false;
  int hdValue = 0;
  engine::Ref<engine::Object> obj;  // runtime
  StoryEffect Clone() const { return *this; }
};

struct SoundEffect {
  int soundEffectStartDialogIndex = 0;
  std::string soundEffectPath;
  bool isShowSoundEffect = false;
  int soundUid = 0;  // runtime
  SoundEffect Clone() const { return *this; }
};

class StoryActions;

// One node of a graph.
struct StoryActionData {
  engine::Rect rect{};
  engine::Rect constrect{};
  int curNextSelectID = 0;     // runtime: the node left to
  int curAdvanceSelectID = 0;  // runtime: the node come from
  int nodeMark = 0;
  StoryActionType actionType = StoryActionType::None;
  std::vector<int> advanceIDs;
  std::vector<int> nextIDs;
  int actionID = 0;
  std::vector<int> mutuallyNodes;
  int storyParameterDelta = 0;
  std::shared_ptr<LocationRecordingPathInfo> locationRecordingPath =
      std::make_shared<LocationRecordingPathInfo>();
  std::string dialogRecordingPath;
  std::vector<StoryDialog> dialogs;
  int actorID = 0;
  std::shared_ptr<LocationStrInfo> locationShowName = std::make_shared<LocationStrInfo>();
  float actorFadeRate = 1;
  ActorFadeType actorFade = ActorFadeType::None;
  MouthVoiceType mouthVoiceType = MouthVoiceType::Normal;
  std::vector<engine::Vector3> actorPositionEffect;
  std::vector<engine::Vector3> actorScaleEffect;
  std::string skeletonGraphicPath;
  bool isHideSpineAnimation = false;
  bool isShake = false;
  bool isCameraShake = false;
  engine::Vector3 bgInitPosition{};
  std::vector<engine::Vector3> bgPositionEffect;
  std::vector<StoryEffect> storyEffects;
  std::vector<SoundEffect> soundEffects;
  float selectTime = 0;
  bool isKeyChoice = false;
  std::vector<StoryChoice> choices;
  std::shared_ptr<LocationStrInfo> locationChoiceTip = std::make_shared<LocationStrInfo>();
  std::vector<StoryActionEvent> storyActionEvents;
  std::vector<StoryParameter> storyParameters;
  StoryRelationType conditionRelationType = StoryRelationType::Mutual;
  std::vector<StoryConditionInfo> conditions;
  mutable std::vector<int> actorLists;  // runtime scratch behind NextActionActors

  bool IsStartNode() const { return advanceIDs.empty(); }
  bool IsEndNode() const { return nextIDs.empty(); }
  // Null when actorID is below 1.
  const Actor* TalkActor() const;
  bool IsMainActor() const;
  std::string showName() const;
  std::string choiceTip() const;
  std::string localDialogRecordingPath() const;
  void localDialogRecordingPath(const std::string& value);
  // The speaker name: the voice-over name, the shown name, the account name for the main actor, the
  // actor's name.
  std::string ShowName() const;
  // A line's text; a choice node's chosen text (curNextSelectID); empty otherwise.
  std::string CurDialogText() const;
  std::string CurHistoryDialogText() const;
  // The node come from in the graph being played; null at a start node.
  const StoryActionData* AdvanceStoryActionData() const;
  // The actors that may speak next in the graph being played (see GetAllActor).
  const std::vector<int>& NextActionActors() const;
  // Whether the line continues the previous node's speaker, in the graph being played.
  bool CurDialogIsSameToAdvance() const;
  bool ContainBgm() const;
  bool IsStoryFailed() const;
  bool CanSkip() const;
  bool IsCanSkip() const;
  bool IsNeedSetNodeMark(const StoryActions& storyActions) const;
  // The skeletal-animation reference at skeletonGraphicPath + ".asset"; null when empty or missing.
  engine::Object* SpineAnmation() const;
  StoryActionData Clone() const;

  // Applies a date's choice configuration: a choice whose target's unique id has a row with a limit or an
  // item cost opens only when `unlockList` holds that id, and keeps the row; any other choice is open by
  // configuration. Targets are looked up in the graph being played.
  void UpdateChoiceUnlock(const std::vector<int>& unlockList,
                          const std::vector<std::shared_ptr<EngagementChoiceModel>>& models);
  // Every choice open by configuration (a story that is not a date).
  void UpdateChoiceUnlockNoEngagement();

  bool HasEvent(StoryActionEventType type) const;
  // Appends to `out` the talk-actor ids of the Dialog nodes reached from `data` through Event, Condition and
  // ClickChoice nodes of `graph`, depth first; each node is looked through once, so a cycle ends.
  static void GetAllActor(const StoryActions& graph, const StoryActionData& data, std::vector<int>& out);
};

// A lock of a whole graph; not stored, so graphs read back with none.
struct LockConditon {
  LockConditionType type = LockConditionType::None;
  float conditionValue = 0;
};

// One graph.
class StoryActions : public engine::Reflected {
 public:
  std::string resPath;
  std::string resName;
  std::vector<LockConditon> lockConditions;
  std::vector<StoryActionData> actionDatas;
  // runtime: built from the story row's ClothingIndex (null until built)
  std::shared_ptr<std::vector<EquipItem>> mainActorClothing;
  std::shared_ptr<std::vector<EquipItem>> manAcitorClothing;

  StoryActionData* GetStoryActionData(int id);
  const StoryActionData* GetStoryActionData(int id) const;
  // Null for an id below 1.
  StoryActionData* GetStoryActionDataWithOnlyId(int onlyID);
  StoryActionData* GetStartStoryActionData();

  // The main actor's outfit for the story being played, built once.
  std::shared_ptr<std::vector<EquipItem>> MainActorClothing();
  // The outfit the story row prescribes for one role.
  std::shared_ptr<std::vector<EquipItem>> GetActtorClothing(int roleID, int storyID);
  bool CanChangeFreeClothing(int storyID) const;

  // The node `index` leads to from `node`: nextIDs[index] looked up in this graph; null (logged) when the
  // index is past nextIDs or the id names no node.
  StoryActionData* NextOf(const StoryActionData& node, int index);
};

}  // namespace varel::game
