#pragma once
// The dress-up challenge's screen as a story opens it: the hint panel with the story's recap, the live
// score gauge and the countdown bar over the rules of MiniGameClothChangeManager, the tag filter of the
// wardrobe lists, and the result panel with the server's score, the tags to improve and the rewards.
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frame/view/opening.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class Sprite;
class Text;
class TimelinePlayer;
class Transform;
}  // namespace engine

namespace varel::game {

class BarSwap;
class PanelController;

// A score gauge: its width follows the ratio, its sprite and label the grade the ratio falls in.
class HeartPercentage : public engine::Component {
 public:
  static constexpr int normalTextId = 60, sosoTextId = 61, goodTextId = 62, excellentTextId = 63;
  engine::Ref<engine::Image> TargetImage;
  float TargetImageOriginalWidth = 0;
  engine::Ref<engine::Sprite> HighPercentSprite, LowPercentSprite;
  std::vector<engine::Ref<engine::GameObject>> ResultText;
  engine::Ref<engine::TimelinePlayer> perfectTimeline;
  float m_normal = 0, m_soso = 0.6f, m_good = 0.8f, m_excellent = 1;
  float preRatio = 0;

  // The grade label of a ratio (0 normal .. 3 excellent), -1 outside the thresholds.
  static int GradeOf(float ratio, float normal, float soso, float good, float excellent);
  void SetPercentage(float ratio, float transTime);
  void SetInterval(float normal, float soso, float good, float excellent);
  void showTargetResultText(int num);
  void OnCreated() override;
};

class CountDownBar : public engine::Component {
 public:
  engine::Ref<engine::Image> ClockImage, BarImage;
  engine::Ref<engine::Sprite> RedClockSp, BlueClockSp, RedBarSp, BlueBarSp;
  float DefaultBarLength = 0;
  void SetPercentage(float ratio);
  void OnCreated() override;
};

// A best or worst tag of the stage: its name, and for tags 1 to 8 the background and colours of its pair.
class DressTagInit : public engine::Component {
 public:
  engine::Ref<engine::Text> TagName;
  engine::Ref<engine::Image> TagBg;
  engine::Ref<engine::Sprite> Sp701704, Sp706708, Sp702707, Sp703705;
  void Init(int TagID);
};

// A reward of the result panel: an item (or coins, id 0) with its quality frame and count.
class ObtainMaterialBtn : public engine::Component {
 public:
  engine::Ref<engine::RawImage> MatIcon;
  engine::Ref<engine::Image> QualityImage;
  engine::Ref<engine::Text> MatCount;
  std::vector<engine::Ref<engine::Sprite>> ObtainMatQualitySP;  // by item quality
  int _matID = 0;
  int _matCount = 0;

  void Init(int matID, int matCount);
  void InitQuality();
  void LoadMatIcon();
  void InitCount();
  void OnMatItemClicked();
};

class MiniGameClothChangeViewModel : public VModel {
 public:
  int miniGameID = 0;
};

class MiniGameClothChangeView : public View {
  ENGINE_REFLECT(MiniGameClothChangeView)

 public:
  struct HintLine {
    std::string actorName;
    std::string dialog;
  };

  engine::Ref<BarSwap> m_barSwap;
  engine::Ref<engine::Text> StoryReviewTitleText, StoryReviewContentText;
  engine::Ref<PanelController> HintPanel;
  engine::Ref<engine::CanvasGroup> HintPanelBlackBg;
  engine::Ref<engine::RectTransform> HintPanelWindow;
  engine::Ref<engine::Transform> TagLayoutTransform, WorstTagLayoutTransform;
  engine::Ref<engine::GameObject> TagPrefab;
  engine::Ref<engine::RawImage> FemaleRoleRawImage;
  engine::Ref<HeartPercentage> heartPercentage;
  engine::Ref<CountDownBar> countDownBar;
  engine::Ref<engine::GameObject> ResultPanel;  // with a PanelController
  engine::Ref<engine::GameObject> ResultRoleRenderTexture;
  engine::Ref<HeartPercentage> RsultHeartPercentage;
  engine::Ref<engine::GameObject> NeedToImproveObj;
  std::vector<engine::Ref<engine::GameObject>> ResultTags;  // index = tag id - 1
  engine::Ref<engine::Transform> RewardContentLocation;
  engine::Ref<engine::GameObject> RewardItemPrefab;
  engine::Ref<engine::TimelinePlayer> ResultPanelAnime;
  engine::Ref<engine::Image> ResultTitle, ResultTitleAddon1, ResultTitleAddon2;
  engine::Ref<engine::Sprite> ResultTitlePerfect, ResultTitleNormal, ResultTitleAddonPerfect, ResultTitleAddonNormal;
  engine::Ref<engine::GameObject> resultItemsZhuangshiXianImage;
  engine::Ref<PanelController> TagSPanel;
  engine::Ref<engine::CanvasGroup> TagSPanelBlackBg;
  engine::Ref<engine::RectTransform> TagSPanelWindow;
  std::array<engine::Ref<engine::CanvasGroup>, 8> TagBtnCanvasGroups{};
  std::array<engine::Ref<engine::GameObject>, 8> TagBtnGous{};
  engine::Ref<engine::Button> TagResetBtn;  // takes taps only while some tag is unselected
  std::array<bool, 8> tagBtnSelected{true, true, true, true, true, true, true, true};
  std::set<int> tmphashSet;
  int miniGameID = 0;

  // The title, then one line per recap entry: speaker, "：", text, "\n".
  void LoadHintText(const std::string& TitleText, const std::vector<HintLine>& storyReviews);
  void OnBackBtnClick();
  void OnMiniGameConfirmBtnClick();
  void OnResultPanelConfirmBtnClick();
  void OnHintBtnClick();
  void OnShowTagSelectBtnClick();
  void OnTagSelectPanelTagClick(int tagID);
  void OnResetTagSelectBtnClick();
  void OnComfirmTagSelectBtnClick();
  void OnCancelTagSelectBtnClick();
  void UpdateRankScore();
  void CountDownBarUpdate();
  void SetAndShowResultPanel();
  void InitHintTags();
  void InitCountDownBar();

  void InitListener() override;
  void RemoveListener() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<MiniGameClothChangeViewModel> model;
  // The opening that started the challenge in play: its answer changes the screen only while that opening
  // is shown (left by Back, the outfit is still submitted and its answer comes to a closed screen).
  Opening<MiniGameClothChangeView> challenge;
  void CloseAs(bool byBack);
  void CloseWithoutResult();
  void ShowTag(int tagID, bool selected);
  void AddChips(engine::Transform* row, const std::vector<int>& tags);
};

class MiniGameClothChangeViewController : public UIController<MiniGameClothChangeView, MiniGameClothChangeViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
