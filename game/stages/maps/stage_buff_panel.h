#pragma once
// The stage-drop bonuses running for the stages the player looks at: one item per matching bonus row of an
// enterable bonus activity, with its icon, texts and the time its activity has left.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
class ActivityInfo;
struct StageDropActivityModel;
}  // namespace varel::game

namespace varel::game::ui {

class StageBuffPanelModel : public VModel {
 public:
  int StageType = 1;  // 1 normal main stages, 2 hard main stages, 3 daily stages
  int DailyType = 0;  // with StageType 3: the daily kind
  int ChapterID = 0;  // 0: every chapter
  float PosY = 0;     // world y of the panel's content
};

class StageBuffItemModel : public VModel {
 public:
  std::shared_ptr<game::ActivityInfo> ActivityInfo;
  std::shared_ptr<StageDropActivityModel> Cfg;
};

class StageBuffItem : public ViewComponent {
  ENGINE_REFLECT(StageBuffItem)

 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title, days, desc;
  std::shared_ptr<StageBuffItemModel> model;
  engine::TweenRef tween;

  void SetData(std::any value) override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void StopTween();
};

class StageBuffPanel : public View {
  ENGINE_REFLECT(StageBuffPanel)

 public:
  static constexpr const char* kItemTemplate = "Prefabs/UI/StageMap/StageBuffItem";

  engine::Ref<engine::Transform> viewTrans;
  engine::Ref<engine::Transform> buffParent;

  void OnSetData(std::any value) override;
  const std::shared_ptr<StageBuffPanelModel>& Model() const { return model; }

  // Whether a bonus row is for these stages: its stage type, the daily kind with type 3, and an empty or
  // '|'-separated chapter list holding the chapter (chapter 0: any).
  static bool RowMatches(const StageDropActivityModel& row, int stageType, int chapterID, int dailyType);
  // Whether one of the activity's bonus rows is for these stages.
  static bool ActivityMatches(const game::ActivityInfo& activity, int stageType, int chapterID, int dailyType);
  // Whether a bonus button for these stages shows: from the registry's enterable bonus activities (no
  // list), or from an updated list; none when that list holds no bonus activity (another type's update).
  static std::optional<bool> ButtonShown(const std::vector<std::shared_ptr<game::ActivityInfo>>* list, int stageType,
                                         int chapterID, int dailyType);

 private:
  std::shared_ptr<StageBuffPanelModel> model;
};

class StageBuffPanelController : public UIController<StageBuffPanel, StageBuffPanelModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
