#pragma once
// The workshop's character filter: a drop-down of the unlocked characters' icons and an all-characters
// entry (the last). Its open state is the arrow's turn: 0 closed, 180 open; the list slides in 0.5 s.
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
}  // namespace engine

namespace varel::game {

class UpgradeRoleSelect : public engine::Component {
 public:
  static constexpr float animeDuration = 0.5f;
  static constexpr float kEntryHeight = 120;

  engine::Ref<engine::Image> RoleSelectedImage;
  engine::Ref<engine::RectTransform> RoleList;
  // Entry i is character i + 1's; the last is the all-characters entry.
  std::vector<engine::Ref<engine::GameObject>> RoleObjs;
  std::vector<engine::Ref<engine::Image>> RoleIconImages;
  engine::Ref<engine::Transform> DropDownBtnArrow;
  engine::Ref<engine::Sprite> noneSelectRoleSP;

  void InitRoleSelected();
  // The tailoring screen's filter: its choice `chosen`, no red dots; a choice goes to the screen as
  // "SelectTailorRole" (int character id, 0 for all).
  void InitRoleSelectedAtTailor(int chosen);
  void OnTailorRoleBtnClick(int roleID);
  void OnDropDownBtnClicked();
  void ShowRoleList();
  void HideRoleList();
  void OnRoleBtnClicked(int roleID);
  void RefreshLive2DSprite(int id);

 private:
  // The entries of the unlocked characters and their icons, the choice shown, the list closed.
  void Fill(int chosen);
  void ShowChoice(int roleID);
};

}  // namespace varel::game
