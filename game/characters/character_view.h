/*
 * Lays out the character screen as one view, its model and controller, and two panel components,
 * one for the male roles and one for the female. The view reaches both panels through references,
 * and each panel keeps a role id of its own beside the view's. The screen's current role goes
 * through the CurRoleID pair, which reads the model when there is one and a private field until
 * then. Three free functions at the end turn levels and names into display strings.
 */
#pragma once
// The character screen: the select panel of the player's own character and the male characters, and the
// role panels that lead to each character's feature screens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
// Forward declarations are enough for these types, since they appear here just as arguments of
// engine::Ref. A source file that calls into one of them has to include its full header.
class CanvasGroup;
class Image;
class RawImage;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

class CharacterHeart;
class ClothingRoleSelectBtn;
class FemaleCharacterPanelControl;
class MaleCharacterPanelControl;
class PanelController;
class RoleSkillDetail;
class RoleUpgradeControl;
class RoleUpgradeEXPItemControl;
class ShowAtMainBtn;
class SpawnImpressionReward;
class TailorScrollRectSnap;

// The screen's state apart from its widgets: the role being shown, 0 until one is set.
class CharacterViewModel : public VModel {
 public:
  int CurRoleID = 0;
};

class CharacterView : public View {
  ENGINE_REFLECT(CharacterView)

 public:
  engine::Ref<engine::RawImage> MaleRoleRawImage, FemaleRoleRawImage;
  engine::Ref<PanelController> CharacterSelectPanel, CharacterMalePanel, CharacterFemalePanel;
  engine::Ref<SpawnImpressionReward> spawnImpressionReward;
  engine::Ref<MaleCharacterPanelControl> maleCharacterPanelControl;
  engine::Ref<FemaleCharacterPanelControl> femaleCharacterPanelControl;
  engine::Ref<TailorScrollRectSnap> tailorScrollRectSnap;
  engine::Ref<engine::GameObject> BlockMask;
  engine::Ref<engine::Transform> FemaleCover, FemaleCoverHandle;
  engine::Ref<engine::RectTransform> r8;
  float wwwwait = 0.2f;
  engine::Ref<engine::TimelinePlayer> CharacterSelectPanelSwitchDirector;
  bool svNeedRefresh = true;

  // Read the role through this accessor, not through curRoleID: once a model is set, its value
  // wins, even while it is still the initial 0.
  int CurRoleID() const { return model ? model->CurRoleID : curRoleID; }
  // Writes both copies, so they agree after each call and the role survives if the model is later
  // dropped. With no model, CurRoleID(3) puts 3 in curRoleID alone; the accessors don't carry it
  // over to a model that arrives afterwards, so the role must be set again then.
  void CurRoleID(int role) {
    curRoleID = role;
    if (model) model->CurRoleID = role;
  }

  void Back();
  // The role comes in as an argument, so one handler can serve several male buttons; the female
  // handler below takes none.
  void OnMaleRoleCharBtnClicked(int roleID);
  void OnFemaleRoleCharBtnClicked();
  void OnBackToSelectPanelBtnClicked();
  void OpenCGListView();
  void InitSelectPanel();
  void EnterFemaleRoleUI();

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // Null until a model is given to the screen, so code using it directly needs the same test the
  // accessors make.
  std::shared_ptr<CharacterViewModel> model;

 private:
  void ShowRoleModel(int role);
  void OnLevelUpdate(int /*roleId*/, int /*level*/) {}
  int curRoleID = 0;  // while no controller has given the screen its model
};

// Ties the view type to its model type. It asks for no notifications, as its list is empty, and
// its handler ignores what it is passed.
class CharacterViewController : public UIController<CharacterView, CharacterViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// The role to show is passed to InitCharPanel, so the same component can be filled again for
// another male role.
class MaleCharacterPanelControl : public engine::Component {
 public:
  float outtime1 = 0, outtime2 = 0;
  // Way back from the panel to the screen; the female panel has no such field.
  engine::Ref<CharacterView> _characterView;
  engine::Ref<engine::Text> RoleNameText, RoleEngNameText, RoleLevelText;
  engine::Ref<engine::RawImage> RenderTexture;
  engine::Ref<CharacterHeart> characterHeart;
  engine::Ref<RoleUpgradeControl> roleUpgradeControl;
  engine::Ref<RoleUpgradeEXPItemControl> roleUpgradeEXPItemControl;
  engine::Ref<SpawnImpressionReward> spawnImpressionReward;
  engine::Ref<ShowAtMainBtn> _showAtMainBtn;
  engine::Ref<engine::TimelinePlayer> CharacterMalePanelSwitchDirector, RoleLevelUpPanelSwitchDirector;
  engine::Ref<PanelController> RewardPanel, MaleRoleOrgPanel, RoleLevelUpPanel;
  engine::Ref<engine::GameObject> VoiceRedDot;
  engine::Ref<engine::Image> NormalAttackIcon;
  engine::Ref<engine::Text> NormalAttackLevelText;
  engine::Ref<engine::Image> ActiveSkillIcon;
  engine::Ref<engine::Text> ActiveSkillLevelText;
  engine::Ref<RoleSkillDetail> m_RoleSkillDetail;
  engine::Ref<engine::CanvasGroup> RewardBlackBG;
  engine::Ref<engine::Transform> RewardWindow;
  engine::Ref<engine::Text> shengming_Text, gongji_Text, wufang_Text, mofang_Text;
  engine::Ref<engine::GameObject> hejiSkillObj;
  engine::Ref<engine::Text> hejiSkillLevel_Text;
  engine::Ref<engine::Image> hejiSkillImage;
  engine::Ref<PanelController> RoleSelectPanel;
  engine::Ref<engine::CanvasGroup> RoleSelectPanelBlackBg;
  engine::Ref<engine::Transform> RoleSelectPanelWindow;
  engine::Ref<engine::Transform> RoleSelectLoadTarget;
  engine::Ref<engine::GameObject> RoleSelectBtnPrefab;
  int roleAtMain = 0;
  int _roleID = 0;
  bool roleCanBattle = true;

  void InitCharPanel(int roleid);
  void RefreshLevelText(int roleId, int level);
  void RefreshSkillBtn(int roleId, int level);
  void InitRoleSelect();

  void OnClothingChangeBtnClicked();
  void OnLevelUpBtnClicked();
  void OnRoleLevelUpPanelBackBtnClicked();
  void OpenVoiceReview();
  void OpenMemoryForceView();
  void OnDateBtnClicked();
  void OnNormalAttackBtnClick();
  void OnActiveSkillBtnClick();
  void OnMysticCodeBtnClicked() {}
  void OnShowAtMainBtnClicked();
  void OnRewardBtnClicked();
  void OnRoleSelectBtnClick();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void PrepareLevelUp();
};

// Unlike the male panel, it takes no role in InitCharPanel, and it overrides OnCreated alone, so
// it adds no work of its own when enabled or disabled.
class FemaleCharacterPanelControl : public engine::Component {
 public:
  engine::Ref<ShowAtMainBtn> _showAtMainBtn;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::TimelinePlayer> CharacterFemalePanelSwitchDirector;
  engine::Ref<engine::Text> RoleNameText, RoleLevelText;
  engine::Ref<engine::Image> NormalAttackIcon;
  engine::Ref<engine::Text> NormalAttackLevelText;
  engine::Ref<engine::Image> ActiveSkillIcon;
  engine::Ref<engine::Text> ActiveSkillLevelText;
  engine::Ref<RoleSkillDetail> m_RoleSkillDetail;
  int _roleID = 0;
  int roleAtMain = 0;

  void InitCharPanel();
  void OnClothingChangeBtnClicked();
  void OnLevelUpBtnClicked() {}
  void OpenMemoryForceView();
  void OnDateBtnClicked() {}
  void OnNormalAttackBtnClick();
  void OnActiveSkillBtnClick();
  void OnMysticCodeBtnClicked() {}
  void OnShowAtMainBtnClicked();

 protected:
  void OnCreated() override;
};

// Texts the panels build.
std::string CharacterLevelText(int level);
// Takes the skill's level, while CharacterLevelText takes the character's; both are plain ints, so
// a mixed-up call still compiles.
std::string CharacterSkillLevelText(int skillLevel);
std::string MaleRoleNameText(const std::string& name);

}  // namespace varel::game
