#pragma once
// Last week's single-character tower: one card per character with the level reached and its reward box;
// the rewards of one card or of every collectable card are claimed from here.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/towers/individual_tower_service.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace varel::game::ui {

class IndividualWeekRewardsViewModel : public VModel {};

class IndividualWeekRewardsView : public View {
  ENGINE_REFLECT(IndividualWeekRewardsView)

 public:
  class WeekRewardsItem {
   public:
    explicit WeekRewardsItem(engine::Transform* root);

    engine::Ref<engine::Transform> Trans;
    engine::Ref<engine::CanvasGroup> CanvasG;
    engine::Ref<engine::Button> Btn;
    engine::Ref<engine::Image> Box, Role;
    engine::Ref<engine::Text> LastIdx;
    engine::Ref<engine::GameObject> GetGo, GotGo;
    TowerWeekRewards RewardsInfo;

    void SetData(const TowerWeekRewards& rewardsInfo);
    void SwitchState(bool canGet);
  };

  // The box picture of a stage number: the last (box, threshold) group whose threshold is below it; 1 when none.
  static int BoxOf(int stageNum, const std::vector<std::vector<int>>& groups);

  engine::Ref<engine::Button> btnGetAll;
  std::vector<std::shared_ptr<WeekRewardsItem>> RoleRewardsItems;

  void Init() override;
  void InitListener() override;
  void OnStart() override;
  void OnEnabled() override;
  void Close() override;
  void Refresh();

 private:
  std::shared_ptr<IndividualWeekRewardsViewModel> model;
  // Claims these roles' rewards; the reward panel shows what came, then the cards refresh.
  void Claim(const std::vector<int>& roleIds);
};

class IndividualWeekRewardsViewController
    : public UIController<IndividualWeekRewardsView, IndividualWeekRewardsViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
