#pragma once
// Small screen pieces around the roster: the favour heart, the levels and states of the role buttons, the
// five-attribute shape drawn through its child points, the role chooser's button and the show-at-home button.
#include <functional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace engine {
class Button;
class Image;
class Material;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class CharacterHeart : public engine::Component {
 public:
  engine::Ref<engine::Image> TargetImage;
  float TargetImageOriginalWidth = 210;
  engine::Ref<engine::Sprite> HighPercentSprite;
  engine::Ref<engine::Sprite> LowPercentSprite;
  engine::Ref<engine::Text> FavorLevelText;
  engine::Ref<engine::Text> EXPText;
  float m_normal = 0;
  float m_soso = 0.6f;
  float m_good = 0.8f;
  float m_excellent = 1;
  float preRatio = 0;
  bool widthInited = false;

  void InitCharacterHeart(int roleId, float transTime);
  void SetPercentage(float ratio, float transTime);
  void SetInterval(float normal, float soso, float good, float excellent);

 private:
  engine::TweenRef widthTween;
};

// One male role button of the character select panel.
class RoleInTeamAndLevelText {
 public:
  int roleID = 0;
  engine::Ref<engine::Button> MaleRoleBtn;
  engine::Ref<engine::Text> RoleLevelText;
  engine::Ref<engine::Text> RoleNotInTeamText;
  engine::Ref<engine::Text> RoleFavorLevelText;
  engine::Ref<engine::Image> MaleImage;
  engine::Ref<engine::Image> Mask;
};

class CharacterLevelInit : public engine::Component {
 public:
  engine::Ref<engine::Text> Role1LevelText;
  engine::Ref<engine::Material> purpleMat;
  std::vector<RoleInTeamAndLevelText> RoleInTeamAndLevelTexts;

  void InitLevelText();
  void RefreshLevelText(int roleId, int level);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// Child 0 is the centre, children 1 to 3 the corners of the filled shape.
class RoleAttr5D : public engine::Graphic {
 protected:
  void OnFrame() override { SetVerticesDirty(); }
  void OnPopulateMesh(engine::VertexHelper& vh) override;
};

class ClothingRoleSelectBtn : public engine::Component {
 public:
  engine::Ref<engine::Image> HeadIcon;
  engine::Ref<engine::Image> SelectedImage;
  engine::Ref<engine::Text> NameText;
  int m_roleID = 0;
  CallBack<> callb;

  void InitBtn(int roleID);
  void InitWithAction(int roleID, CallBack<> callback);
  void OnlySelectThis();
  void SelectThis();
  void UnSelect();
  void OnRoleSelectedBtnClickedCallBack();
  void OnRoleSelectedBtnClicked();

  // Fills `target` with a button of `prefab` for each role of `roles` that can battle, `current` selected;
  // a tap calls `onPick` with its role.
  static void FillRoleSelect(engine::Transform* target, engine::GameObject* prefab, const std::vector<int>& roles,
                             int current, std::function<void(int role)> onPick);
};

class ShowAtMainBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> showAtMainBtn;
  engine::Ref<engine::Image> showAtMainBtnCenterImage;
  engine::Ref<engine::Sprite> showAtMainBtnCenterImageActing, showAtMainBtnCenterImageNotActing;
  engine::Ref<engine::Sprite> acting, actingPressed, notActing, notActingPressed;

  void showActing();
  void showNotActing();

 private:
  void Show(engine::Sprite* face, engine::Sprite* pressed, engine::Sprite* center);
};

}  // namespace varel::game
