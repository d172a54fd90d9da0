#pragma once
// The mission screen: a stack of pages with a tab each (the enterable activity quests, then the main-stage
// achievements, the daily and the weekly tasks), their cells, the activeness bars with their boxes, the
// activity banners with their count-downs and shop buttons, and the collect-alls. The screen keeps no
// mission state: it shows the mission and achievement services' state objects.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/gradient.h"
#include "frame/view/opening.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/missions/mission_service.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

class ActivityInfo;
struct DailyActiveValueRewardModel;

namespace ui {

class AchievementItemRenderModel;
class AchievementViewModel;
class MissionAnimator;
class MissionItemRenderer;
class TrophyProgressBar;

// The activeness bar of the daily page and of an activity page: today's count, the fill and the boxes.
class MissionTips : public engine::Component {
  ENGINE_REFLECT(MissionTips)

 public:
  static constexpr int kRewardListText = 2801;
  static constexpr const char* kReachedColor = "#FAFAFA";
  static constexpr const char* kNotReachedColor = "#525674";

  engine::Ref<engine::Text> numberText;
  engine::Ref<TrophyProgressBar> progressBar;
  // Children in order: the claimed mark, the claimable mark, the not-reached mark; and a text "target".
  std::vector<engine::Ref<engine::GameObject>> rewards;
  int id = -1;  // 0 the daily activeness, else an activity id
  std::vector<std::shared_ptr<const DailyActiveValueRewardModel>> cfgs;

  void Init(int activityId);
  void UpdateData(int activityId, int activeNum, const std::vector<int>& collected);
  void TryCollect(int index);
  void PreviewReward(int index);
};

class MissionView : public View {
  ENGINE_REFLECT(MissionView)

 public:
  static constexpr const char* ITEMRENDERER_PATH = "Prefabs/UI/Mission/MissionItem_Type";
  static constexpr const char* ENDFIX = ".prefab";
  static constexpr const char* PAGE_PATH = "Prefabs/UI/Mission/";
  static constexpr const char* TYPE_1_ICON_PATH = "Atlas/UI/Mission/typeIcon_1/";
  static constexpr const char* TYPE_2_ICON_PATH = "Atlas/UI/Mission/typeIcon_2/";
  static constexpr const char* TITLE_IMAGE_PATH = "Atlas/UI/Mission/titleImage_";
  static constexpr int kTimeLeftText = 2418, kActivityEndedText = 2620, kEmptyText = 2662;
  static constexpr int kFunctionMissions = 1700, kFunctionMainStage = 2601, kFunctionActivities = 3501;

  // Set in the template.
  engine::Ref<engine::Transform> tapRoot, titleRoot, pageRoot;
  std::vector<engine::Ref<engine::Sprite>> activeSp, inActiveSp;  // by tab type 0 to 3
  engine::Ref<engine::Image> titleImage;
  engine::Color activeColor_A, activeColor_B, inActiveColor_A, inActiveColor_B;

  // Set by the code.
  std::vector<engine::Ref<engine::GameObject>> prefab_Types, pagePrefabs;
  std::vector<engine::Ref<engine::GameObject>> pages;
  std::vector<engine::Ref<engine::ScrollRect>> scrolls;
  std::vector<engine::Ref<engine::Text>> titles;
  std::vector<std::vector<engine::Ref<MissionItemRenderer>>> itemListArray;
  std::vector<std::shared_ptr<ActivityInfo>> activities;
  std::vector<std::pair<engine::Ref<engine::Text>, std::shared_ptr<ActivityInfo>>> refreshWidgets;
  std::map<int, int> shopItemRefreshDic;
  bool needToRefreash = false;
  int currentTap = 0;
  std::shared_ptr<MissionModel> model;
  std::shared_ptr<AchievementViewModel> achieveModel;
  engine::Ref<MissionAnimator> animator;
  engine::Gradient gradient_Active, gradient_Inactive;

  int pageCount() const { return static_cast<int>(activities.size()) + 3; }
  // Tab taps wait while a page switch runs.
  bool isLocked() const { return static_cast<bool>(switching); }

  void SetTap(int index, bool needAnimation);
  // The back control: closing the screen reopens the home screen.
  void BackToMain();
  void MarkRefreash() { needToRefreash = true; }
  void Refreash();
  void LoadAllPages();
  void LoadPage(int pageType, int pageIndex, int activityId);
  void BuildAItem(int pageType, int pageIndex, int itemIndex, std::shared_ptr<MissionItemRendererModel> entry);
  void BuildAItem(int pageType, int pageIndex, int itemIndex, std::shared_ptr<AchievementItemRenderModel> entry);
  void SetRedDot();
  void SetCollectBtnStatus(int type, int index, int activityId);
  void CollectAll(int type, int activityId);
  void SetTitle(int type);
  int FindTapType(int index) const;
  int GetTapIndex(int index) const;
  void RegisterShopItem(int shopId, int pageIndex) { shopItemRefreshDic[shopId] = pageIndex; }
  void ShopItemRefresh();
  void JumpToShop(int id);
  void ActivityEnd(std::shared_ptr<ActivityInfo> info);

  static engine::Sprite* GetTypeIcon_1(const std::string& name);
  static engine::Sprite* GetTypeIcon_2(const std::string& name);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void InitWidgets();
  void InitTaps();
  MissionItemRenderer* CellAt(int pageType, int pageIndex, int itemIndex);
  engine::GameObject* CollectMask() const;
  // The opening a page switch runs in. A close stops the switch's routine before the end that frees the
  // tabs, so the hold ends with its opening.
  Opening<MissionView> switching;
  static inline std::map<std::string, engine::Sprite*> icon_type1, icon_type2;
};

class MissionViewController : public UIController<MissionView, MissionModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace ui
}  // namespace varel::game
