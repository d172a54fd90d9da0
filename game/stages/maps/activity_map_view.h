#pragma once
// An activity's stage map on the common map screen: the activity's chapters from the activity stage map
// service, its own backgrounds, positions and node templates, the fishing spots that passed stages unlock,
// the activity store's button, and the way back to the side-stage hub, taken too when the activity ends.
#include <memory>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/stages/maps/stage_map_base_view.h"
#include "game/stages/maps/stage_map_view_models.h"

namespace engine {
class Button;
}

namespace varel::game {
class ActivityInfo;
struct ActivityChapterInfoModel;
}  // namespace varel::game

namespace varel::game::ui {

class ActivityMapView : public StageMapBaseView {
  ENGINE_REFLECT(ActivityMapView)

 public:
  static constexpr int kHardClosedText = 2154;
  static constexpr int kActivityOverText = 2620;

  std::shared_ptr<ActivityMapViewModel> model;
  std::vector<std::shared_ptr<ActivityChapterInfoModel>> ShowingChapterInfos;
  engine::Ref<engine::Button> shopBtn;
  int fishSpaceCount = 0;

  void Init() override;
  void InitListener() override;
  void CloseCompleted() override;
  void OnSetData(std::any data) override;

  engine::GameObject* GetStageNodeItemPrefab() override;
  void OnClickBtnBack() override;
  void OnClickBtn2Hard() override;
  void OnClickBtn2Normal() override;
  void Refresh() override;
  void SetModel(std::any data) override;
  std::vector<int> GetOpenedMapBgPartIndex() override;
  // The activity in the upper 32 bits: two activities' chapter 1 never share a background.
  int64_t GetMapIndex() override;
  engine::GameObject* LoadMapPrefab() override;
  void RefreshScreenEffect() override;
  std::shared_ptr<StageMapLocation> GetMapNodePosInfo() override;
  std::shared_ptr<std::vector<std::shared_ptr<StageData>>> GetShowingChapterNodeData() override;
  void OnCreaetMapNodeView(const std::shared_ptr<StageData>& stage) override;
  int GetFinalStageSorting() override;
  void SetTitle() override;
  void SetNormalHardBtn() override;
  void RefreshChapterList() override;
  void ListSwitchChapter(int index) override;

  void RefreshShopBtn();
  void OnClickShopBtn();
  // On an update of the stage-map activities: the shown activity no longer enterable sends the player
  // back to the side-stage hub.
  void ShowActivityOverTips(const std::vector<std::shared_ptr<ActivityInfo>>* list);

 private:
  int ActivityId() const;
  int Diff() const { return model && model->IsHard ? 2 : 1; }
  std::shared_ptr<ActivityMapViewModel> NextModel(bool isHard, int roleId, bool setLastPos) const;
  void BackToHub();
};

class ActivityMapViewController : public UIController<ActivityMapView, ActivityMapViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// Keeps its data; nothing opens it.
class ActivityRoleMapViewModel : public StageMapBaseViewModel {};

class ActivityRoleMapView : public View {
  ENGINE_REFLECT(ActivityRoleMapView)

 public:
  std::shared_ptr<ActivityRoleMapViewModel> model;
  void OnSetData(std::any data) override;
};

class ActivityRoleMapViewController : public UIController<ActivityRoleMapView, ActivityRoleMapViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
