#pragma once
// The exploration screen: a map with one marker per task (an offer's badge, or the sent character at work),
// the list of task cells with their countdowns and red dots, and the ways to the rules, the overview, the
// prestige shop and a map-only mode. Its cells and markers show the service's records once a task has been
// pushed, and their countdowns write the live remaining seconds into the record they show.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "game/explore/explore_view_model.h"
#include "proto/logic_fwd.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class SkeletonAnimation;
class Text;
}  // namespace engine

class UIPositionEffect;

namespace varel::game::ui {

// One task of the list.
class ExploreTask : public ViewComponent {
  ENGINE_REFLECT(ExploreTask)

 public:
  static constexpr const char* kTemplate = "Prefabs/UI/Explore/ExploreTask";
  static constexpr int kClosedText = 2755;

  std::shared_ptr<ExplorationInfo> model;
  engine::Ref<engine::Image> head, ring;
  engine::Ref<engine::GameObject> noHead, timeBg, over, redDot;
  engine::Ref<engine::Text> title, time;
  engine::Ref<UIPositionEffect> showEff;

  void Init() override;
  // A `std::shared_ptr<ExplorationInfo>`: the record the cell shows and counts down.
  void SetData(std::any value) override;
  void OnClick();

 protected:
  void DestroyHandler() override;

 private:
  engine::TweenRef countdown;
  void StopCountdown();
  // A linear count from `seconds` to 0 on the unscaled clock; `step` gets each whole second left.
  void CountDown(int seconds, std::function<void(int)> step);
};

// A task's place on the map.
class ExploreMapItem : public ViewComponent {
  ENGINE_REFLECT(ExploreMapItem)

 public:
  std::shared_ptr<ExplorationInfo> model;
  engine::Ref<engine::GameObject> task, anim, timeBg, startEff;
  engine::Ref<UIPositionEffect> taskEffect;
  engine::Ref<engine::CanvasGroup> taskGroup;
  engine::Ref<engine::Image> taskHead;
  engine::Ref<engine::SkeletonAnimation> figure;
  engine::Ref<engine::Text> time;
  // The character's animation data the figure shows ("Role{id}/role{id}_SkeletonData").
  std::string skeletonData;
  int curAnimCount = 0;
  std::pair<std::string, int> counter;

  void Init() override;
  // A `std::shared_ptr<ExplorationInfo>`.
  void SetData(std::any value) override;
  static std::string SkeletonDataName(int characterId);

 protected:
  void OnDisabled() override;

 private:
  enum class Loop { None, Start, Working };
  Loop loop = Loop::None;
  engine::TweenRef countdown;
  void Play(const std::string& name, bool looping);
  void OnAnimationComplete(const std::string& name);
  void StopCountdown();
};

class ExploreView : public View {
  ENGINE_REFLECT(ExploreView)

 public:
  static constexpr const char* kTipsKey = "ExploreViewTips";
  static constexpr int kShopLockedText = 234;

  engine::Ref<engine::GameObject> titleGo, rulesGlow, shopEntry;
  engine::Ref<engine::Button> btnBack, btnHide, btnShop, btnRules, btnInfo;
  engine::Ref<engine::Image> arrowLeft, arrowRight;
  engine::Ref<engine::RectTransform> mapContent, listContent;
  engine::Ref<engine::CanvasGroup> listGroup;
  // The markers among the map's children, in child order: `Discovery.Position` counts them from 1.
  std::vector<engine::Ref<ExploreMapItem>> mapItems;
  std::map<int, engine::Ref<ExploreMapItem>> mapItemsDict;
  // By task index.
  std::vector<engine::Ref<ExploreTask>> taskItems;
  bool isHide = false;

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

  // The "UPDATE_EXPLORE_TASK" handler: the task's cell and marker.
  void UpdateTask(std::shared_ptr<ExplorationInfo> task);
  // Scrolls the map to the task's marker, when it has one.
  void SetMapPos2MapItem(int index);
  void SwitchUI(bool hide);
  void OnBack();
  void OnShop();
  void OnRules();
  void OnInfo();
  // "{refresh_time}_{mission_id}": where an offer's chosen map place is kept.
  static std::string PositionKey(const ExplorationInfo& task);

 private:
  std::shared_ptr<ExploreViewModel> model;
  std::vector<engine::TweenRef> pulses;
};

class ExploreViewController : public UIController<ExploreView, ExploreViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
