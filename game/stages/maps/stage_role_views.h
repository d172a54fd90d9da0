#pragma once
// The screens around a chapter that belongs to characters: the choice of character when the player moves
// on to such a chapter, and the screen the main map opens a character's branch under.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/stages/maps/stage_map_view_models.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace varel::game {
class TextLocalization;
}

namespace varel::game::ui {

class StageRoleChooseView : public View {
  ENGINE_REFLECT(StageRoleChooseView)

 public:
  // The first button stands for character 2, the next for 3, and so on; a missing entry is not offered.
  static constexpr int kFirstRole = 2;

  engine::Ref<engine::Button> btnBack;
  engine::Ref<TextLocalization> titleEn, titleCn;
  std::vector<engine::Ref<engine::Button>> roleBtns;
  std::vector<engine::Ref<engine::CanvasGroup>> roleBtnCGs;
  std::vector<engine::Ref<engine::GameObject>> roleOverTips;
  std::shared_ptr<StageRoleChooseViewModel> model;

  void Init() override;
  void OnSetData(std::any data) override;
  void OnSelectRole(int roleId);
  void OnClickBack();
};

class StageRoleMapViewModel : public StageMapBaseViewModel {};

// Draws nothing of its own: its template carries the map that shows the branch.
class StageRoleMapView : public View {
  ENGINE_REFLECT(StageRoleMapView)

 public:
  std::shared_ptr<StageRoleMapViewModel> model;

  void OnSetData(std::any data) override;
};

class StageRoleChooseViewController : public UIController<StageRoleChooseView, StageRoleChooseViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class StageRoleMapViewController : public UIController<StageRoleMapView, StageRoleMapViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
