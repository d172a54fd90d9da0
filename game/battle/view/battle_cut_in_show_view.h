#pragma once
// The win screen's share screen: the team's characters one at a time, rendered live with their cut-in line,
// switched with two arrows that slide the picture out and the next one in, and a share of the screen.
#include <map>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

struct BattleRT;

class BattleCutInShowViewModel : public VModel {};

class BattleCutInShowView : public View {
  ENGINE_REFLECT(BattleCutInShowView)

 public:
  static constexpr float kSlideX = 1500, kSlideTime = 0.3f;

  engine::Ref<engine::Image> FightBg;
  engine::Ref<engine::RectTransform> RoleMoveTrans;
  engine::Ref<engine::RawImage> RoleImg;
  engine::Ref<engine::GameObject> Words;
  engine::Ref<engine::Text> OneWords, TwoWords1, TwoWords2;
  engine::Ref<engine::Button> LeftBtn, RightBtn, ConfirmBtn;
  std::map<int, std::vector<engine::Ref<engine::Text>>> typeTextDict;  // content type → its text slots
  int curRoleIdx = 0;
  std::vector<int> canShowRoleIds;  // kept across showings
  std::shared_ptr<BattleRT> curRT;

  void OnStart() override;
  void SetDialog(int roleId);
  void DoChangeRoleAnim(bool isLeft, int newRoleIdx);
  void OnClickLeft();
  void OnClickRight();
  void OnClickConfirm();

 protected:
  void Init() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void ShowRole(int roleId);
  void GiveBackRT();
  void SetArrows(bool on);
  void SetButtons(bool on);

  std::shared_ptr<BattleCutInShowViewModel> model;
  engine::TweenRef slide_;
};

class BattleCutInShowViewController : public UIController<BattleCutInShowView, BattleCutInShowViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
