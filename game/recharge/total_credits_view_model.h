#pragma once
// The accumulated-recharge screen: one tier of the running activity per page, its threshold, what is
// missing, the end date, the rewards with an outfit preview, and the button that claims the tier or leads
// to the top-up view while its threshold is ahead.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/gradient.h"
#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Transform;
class GameObject;
class Button;
class Image;
class Text;
class Tween;
}  // namespace engine

namespace varel::game {

struct AccumulatingRechargeRewardModel;
struct RewardModel;

class TotalCreditsViewModel : public VModel {
 public:
  enum State { Ahead = 0, Claimable = 1, Claimed = 2 };

  int activityID = -1;
  std::string endTime;  // "yyyy-MM-dd"; empty without the activity's time row
  std::vector<std::pair<std::shared_ptr<AccumulatingRechargeRewardModel>, int>> rewards;

  // The running accumulated-recharge activity has rewards reached and not collected.
  static bool NeedRedDot();
  void RefreashData();
};

class TotalCreditsView : public View {
  ENGINE_REFLECT(TotalCreditsView)

 public:
  static constexpr const char* PATH = "Atlas/UI/TotalCredit/";
  static constexpr const char* PATH_QUA = "Atlas/UI/TotalCredit/quality/";
  static constexpr int kEndedTip = 2395;

  int currentPage = 0;
  engine::Ref<engine::GameObject> animator;  // the panel intro (PlayP1, ResetP1)
  std::shared_ptr<TotalCreditsViewModel> model;
  engine::Ref<engine::Image> collectBg;
  engine::Ref<engine::Image> previewIcon;
  engine::Ref<engine::GameObject> live2dRaw;
  engine::Ref<engine::Text> targetMoney, remainMoney, endTime, collectText;
  engine::Ref<engine::GameObject> remainText;
  engine::Ref<engine::GameObject> btn_L, btn_R, btn_l2d;
  engine::Ref<engine::Transform> bgRoot;
  engine::Ref<engine::Transform> rewardScroll;  // the scroll content holding the reward cells
  engine::Ref<engine::GameObject> progressBG, progress;
  engine::Gradient gradient_Active, gradient_Inactive;
  std::vector<std::shared_ptr<RewardModel>> rewards;
  int curState = -1;
  float bgFadeTime = 0.5f;
  float timer = 0;
  float bgSwitchTime = 5;
  std::vector<std::string> bgPaths;
  int bgIndex = 0;
  int secondSuitIndex = -1;

  void Show(int index);
  void Refresh();
  void TryCollect();
  void ShowItemDetail(int index);
  void GoNext();
  void GoPrev();
  void ShowLive2D();
  void OpenSecLive2d();
  void live2dBtnOnClick();
  void CloseLive2d();
  void LoadBg(const std::string& path);
  void Close() override;
  // A reward name as the cells show it: more than 6 characters cut to 5 and "…".
  static std::string CellName(const std::string& name);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void Preview(size_t roleIndex);
  bool PreviewShown() const;
  bool listening_ = false;
  std::shared_ptr<engine::Tween> bgSwitcher_;
};

class TotalCreditsViewController : public UIController<TotalCreditsView, TotalCreditsViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
