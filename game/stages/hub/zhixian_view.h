#pragma once
// The side-stage hub: the daily raids, the single-character tower, the claw machine and the public-opinion
// entries with their counters from the server, the home character, and one button per running activity
// that has a place here (stage-map and fishing activities), laid out in a zig-zag down the scroll.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
class ActivityInfo;
struct ActivitySummaryModel;
}  // namespace varel::game

namespace varel::game {

class ZhixianViewModel : public VModel {
 public:
  std::shared_ptr<l2c_stage_branchmodel> constantModel;
};

// The hub's entries, bound to the template's buttons.
class Zhixian : public engine::Component {
  ENGINE_REFLECT(Zhixian)

 public:
  static constexpr int kDailyFunction = 700;
  static constexpr int kTowerFunction = 1000;
  static constexpr int kClawFunction = 2901;
  static constexpr int kOpinionFunction = 2000;
  static constexpr int kCountText = 2107;

  std::shared_ptr<l2c_stage_branchmodel> branchModel;
  engine::Ref<engine::CanvasGroup> goldStage, clothingStage, experienceStage, goIndividualTower, claw;
  engine::Ref<engine::GameObject> yulun;
  engine::Ref<engine::Text> goldStageNum, clohtingStageNUm, experienceStageNum, individualRoleNum;

  // Dims what is not available now; a dimmed entry can still be pressed.
  void RefreshZhixian();
  void EnterCoinsRaid();
  void EnterExpRaid();
  void EnterHechengRaid();
  void EnterIndividualTower();
  void EnterYuLun();
  void EnterClaw();
  void EnterPvp();
  void EnterXianshi();
  void Exit();

  // Monday 1 to Sunday 7 on the device clock.
  static int Weekday();

 private:
  void EnterRaid(int dailyType);
};

// Signals the tutorial when a template animation ends; called by the animations only.
class ZhixianAnimationHelper : public engine::Component {
  ENGINE_REFLECT(ZhixianAnimationHelper)

 public:
  void EmitFinishSignal();
};

class ZhixianView : public View {
  ENGINE_REFLECT(ZhixianView)

 public:
  static constexpr const char* kButtonTemplate = "Prefabs/UI/Zhixian/ActivityMapBtn";

  std::shared_ptr<ZhixianViewModel> model;
  engine::Ref<Zhixian> m_Zhixian;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;
  int btnCount = 0;
  std::map<int, engine::Ref<engine::GameObject>> createdBtns;
  engine::Vector3 startPos{0, -900, 0};
  std::vector<std::string> btnPaths{kButtonTemplate};

  void Init() override;
  void OnSetData(std::any data) override;
  void OnEnabled() override;
  void OnDisabled() override;

  void CreateActivityBtns();
  void UpdateActivityBtns();
  void OnClickActivity(std::shared_ptr<ActivitySummaryModel> row, std::shared_ptr<ActivityInfo> info);
  // A daily attempts push: the raid of that daily type takes the count, and the entries are redrawn.
  void SetRaidRemaining(int dailyType, int remaining);

  // Button k's place below `startPos`, and the content height for n buttons.
  static engine::Vector3 GetBtnPos(int k);
  static float ContentHeight(int n);

 private:
  void AddNewBtn2Content(int index, const std::shared_ptr<ActivityInfo>& info);
  void ShowHomeRole();
  static engine::Routine RebuildNextFrame(engine::Ref<ZhixianView> view);
  bool listening = false;
  bool rebuildQueued = false;
};

class ZhixianViewController : public UIController<ZhixianView, ZhixianViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
