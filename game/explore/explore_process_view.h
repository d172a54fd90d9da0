#pragma once
// The task screen: one exploration task in detail. An offer is planned here (character, skill cards) and
// started; a running or finished task shows its sub-events, its log and what it gathered, and is cancelled
// or collected.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
class TailorScrollRectSnap;
}  // namespace varel::game

namespace varel::game::ui {

class ExploreCard;

class ExploreProcessViewModel : public VModel {
 public:
  // Not a reflected field: the screen copies the record itself, so the opener's countdown stops at it.
  std::shared_ptr<ExplorationInfo> TaskInfo;
  int CurRoleID = 0;
  std::vector<int> CurUsingCards;
};

class ExploreSubTaskModel {
 public:
  std::shared_ptr<ExplorationInfo_ChildInfo> Info;
  std::vector<int> CardDropAdd;
  std::map<int, std::vector<int>> CountryDropAdd;
  std::function<void(int)> OnClick;
};

class ExploreSubTask : public ViewComponent {
  ENGINE_REFLECT(ExploreSubTask)

 public:
  static constexpr const char* kTemplate = "Prefabs/UI/Explore/ExploreSubTask";

  std::shared_ptr<ExploreSubTaskModel> model;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Image> picture, countryIcon;
  engine::Ref<engine::Text> title, level;
  std::vector<engine::Ref<engine::GameObject>> drops;
  engine::Ref<engine::GameObject> stateOver, stateRunning, over, mask, showEff;

  void Init() override;
  // A `std::shared_ptr<ExploreSubTaskModel>`.
  void SetData(std::any value) override;
  void CloseMask();
  // Whether a shown drop is raised by one of the given kinds.
  static bool DropRaised(int dropId, const std::vector<int>& kinds);

 protected:
  void OnDisabled() override;
};

class ExploreProcessView : public View {
  ENGINE_REFLECT(ExploreProcessView)

 public:
  static constexpr int kMaxCardSlots = 5;
  // Special log lines: the warm tone; the others grey.
  static constexpr float kSpecialColor[3] = {1.0f, 0.8901961f, 0.6666667f};
  static constexpr float kNormalColor[3] = {0.5333334f, 0.5490196f, 0.627451f};

  engine::Ref<engine::Button> btnBack, btnStart, btnCancel, btnCollect, btnConfirmCancel, btnConfirmOk, descPanel,
      descClose;
  engine::Ref<engine::GameObject> btnGray, confirmPanel, logPanel, dropsPanel, cardArea, rolesPanel;
  engine::Ref<engine::Text> title, desc, timeText, nextText, cardCount, descText;
  engine::Ref<engine::Image> head;
  engine::Ref<engine::ScrollRect> subTaskScroll, logScroll;
  engine::Ref<engine::RectTransform> subTaskContent, rolePanel, logContent, dropsContent;
  engine::Ref<engine::GameObject> logEntry;
  engine::Ref<TailorScrollRectSnap> roleSnap;
  std::vector<engine::Ref<ExploreCard>> cardSlots;
  // Carousel buttons by the character id their names carry.
  std::map<int, engine::Ref<engine::GameObject>> bottomRoleBtns;

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

  void UpdateUI(std::shared_ptr<ExplorationInfo> newInfo);
  void UpdateUsingCards();
  void OnChangedRole(int roleId);
  void RefreshSubTasks(int roleId, const std::vector<int>& cards);
  void RefreshUsingCards(bool isInit);
  void RefreshBottomRoleBtns();
  void RefreshLogs();
  void RefreshDrops();
  void OpenDescPanel(int eventId);
  void OnClickStart();
  void OnClickCollect();
  void OnConfirmCancel();

  const std::shared_ptr<ExploreProcessViewModel>& Model() const { return model; }
  bool NeedPlayAnim() const { return needPlayAnim; }
  // The drop text of one log line.
  static std::string DropText(const std::vector<ExplorationInfo_ExplorationElement>& merged);

 private:
  std::shared_ptr<ExploreProcessViewModel> model;
  bool needPlayAnim = true;
  engine::TweenRef timeCountdown, nextCountdown;
  void StopCountdowns();
  void Build();
  void EndTask(int endType);
  // A linear count from `seconds` to 0 writing `format` (a text id, "{0}" the time left) into `text`.
  engine::TweenRef CountDown(engine::Text* text, int seconds, int format, bool hideAtEnd);
};

class ExploreProcessViewController : public UIController<ExploreProcessView, ExploreProcessViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
