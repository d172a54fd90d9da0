#pragma once
// The fishing screen's smaller parts: a caught fish in the result list and on the catch panel, the tool
// page's entries, the fishing activity's rounds panel and its round entries, and the rare-fish panel. Each
// finds its parts by name under its own object the first time it is used, so a copy made from an inactive
// template entry works before it was ever shown.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "frame/items/fishing_result.h"
#include "game/fishing/fish.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Sprite;
class Text;
class TimelinePlayer;
class Transform;
}  // namespace engine

namespace varel::game {

class PanelControlWithActive;
struct ActivitySummaryModel;
struct FishingActivityModel;

// Binding once: the parts a component reads are found by name on first use.
class FishingPart : public engine::Component {
 protected:
  void EnsureBound();
  virtual void Bind() = 0;

 private:
  bool bound_ = false;
};

class FishResultListObj : public FishingPart {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> GoldText, SizeText;
  engine::Ref<engine::Transform> ItemLoadTarget;
  engine::Ref<engine::GameObject> UIItem;

  void Init(const Fish& fish, const std::vector<FishingReward>& itemList);

 protected:
  void Bind() override;
};

class FishGotPanel : public FishingPart {
 public:
  static constexpr float kNewSoundDelay = 0.8666667f;

  engine::Ref<engine::GameObject> NormalGroup, FishDropGroup, FishShareObj, UIItemPrefab;
  engine::Ref<engine::Transform> FishDropContent;
  engine::Ref<engine::Text> ItemNameText, ItemDescText, TitleText, EngTitleText, FishSizeText, FishLengthText;
  engine::Ref<engine::Image> ItemIcon, RalityTagImage;
  // Rarity tags of qualities 1 to 5 (template assets).
  engine::Ref<engine::Sprite> NTagSp, RTagSp, SRTagSp, SSRTagSp, URTagSp;
  engine::Ref<engine::GameObject> flash, FishSizeTag, MaxSizeTag, NewFishTag, RefreshRecordFishTag;
  engine::Ref<engine::CanvasGroup> blackBG;
  engine::Ref<engine::TimelinePlayer> showFishGotPanelTimeline;

  void LoadFish(int ItemID, const std::string& sizeText, bool maxSize, bool newFish, bool refreshRecord, int length,
                const SingleFishingResult& fishDropList);
  void closeFishGotPanel();

 protected:
  void Bind() override;
};

class FishingToolBtn : public FishingPart {
 public:
  engine::Ref<engine::Image> MatIcon, QualityImage, SelectedImage;
  std::vector<engine::Ref<engine::Sprite>> ObtainMatQualitySP;
  engine::Ref<engine::GameObject> SelectedOutline, ToolManBg, FavorLevel, NomanImage, CountObj;
  engine::Ref<engine::Text> ItemNameText, ToolDescText, CountText, FavorLevelText;
  int _matID = 0;
  int _roleID = 0;
  bool _onClickSendMsg = false;
  bool _onClickUnSelectOtherChildren = false;
  int _matCount = 0;
  std::string _m_messenger;

  void Init(int matID, int matCount, bool OnClickSendMsg, bool OnClickUnSelectOtherChildren);
  void InitToolMan(int roleID, bool OnClickSendMsg, bool OnClickUnSelectOtherChildren);
  void SetMessenger(const std::string& messenger) { _m_messenger = messenger; }
  void OnClickThisBtn();
  void OnclickMessenger();
  void OnClickUnSelectOtherChildren();
  void SelectThis();
  void UnSelectThis();

 protected:
  void Bind() override;
};

class FishActRoundItem : public FishingPart {
 public:
  enum class FishRoundState { NotReached = 0, Reached = 1, Acting = 2, ActingAndReached = 3, Future = 4 };

  engine::Ref<engine::Text> RoundNumText, TitleText, StartTimeText;
  engine::Ref<engine::Transform> ItemContent;
  engine::Ref<engine::GameObject> ItemPrefab, CurrentRound, ReachedObj, NotReachedObj;
  engine::Ref<engine::CanvasGroup> fadeGroup;

  void InitItem(int roundNum, int roundTitle, int rewardGroupId, int64_t startTimeStamp, FishRoundState curState);
  // "MM.dd", a line break, "HH:mm" of the local time, then the caption.
  static std::string StartText(int64_t startTimeStamp, const std::string& caption);

 protected:
  void Bind() override;
};

class FishActivityPanel : public FishingPart {
 public:
  engine::Ref<PanelControlWithActive> FishActPanel;
  engine::Ref<engine::Text> ActTitleText1, ActTitleText2, ActTitleText3, DesText;
  engine::Ref<engine::Transform> RoundContent, ExtraRewardContent;
  engine::Ref<engine::GameObject> RoundItemPrefab, ExtraRewardItemPrefab;
  int64_t startTimeStamp = 0;
  std::map<int, int> RoundTextDic, RoundDuration, RoundRewardDic;
  std::map<int, int64_t> RoundStartTimeStamp;
  std::map<int, FishActRoundItem::FishRoundState> RoundFinishDic;

  void InitAndShow(int actID);
  void InitRoundStartTimeStamp(int totalRound);
  void InitRoundState(int totalRound);
  void HideFishActPanel();

 protected:
  void Bind() override;
};

class FishGuancePanel : public FishingPart {
 public:
  engine::Ref<PanelControlWithActive> _panelControlWithActive;
  engine::Ref<engine::Text> DesText, RemainTimeText;
  engine::Ref<engine::Transform> UpContent;
  engine::Ref<engine::GameObject> UpPrefab;
  int64_t _expireTimeStamp = 0;
  bool counting = false;
  std::string remainString;
  int desTextid = 2610;
  std::string DAY, HOUR, MIUNITE, SEC;
  int64_t lastTime = -1;

  void InitAndShow(const std::string& fishingSpaceName, const std::vector<int>& upTextIDs, int64_t expireTime);
  void InitPanel(const std::string& fishingSpaceName, const std::vector<int>& upTextIDs, int64_t expireTime);
  void GetString();
  void HidePanel();
  // The count-down's text for `remaining` seconds; empty below 1 (the panel closes).
  std::string RemainText(int64_t remaining) const;

 protected:
  void Bind() override;
  void OnFrame() override;
};

// Texts of the fishing screens by id; a missing row gives an empty text.
std::string FishingText(int id);

}  // namespace varel::game
