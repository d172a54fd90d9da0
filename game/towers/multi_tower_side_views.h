/*
 * Declares two screens, each as a model with the data of one opening, a view that acts on it and a
 * controller tying the two together. The controllers ask for no notifications: the views talk to
 * the tower service directly and through Messenger events. Whoever opens a screen decides its mode
 * by what it puts in the model, and both models default to showing without a choice.
 */
#pragma once
// The multi tower's side screens: the characters' state in the run (also where a wish or a clothing skill
// that works on one character gets its character), and the clothing skills, checked or picked for a battle.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
// Names are enough here, as the members below hold these types through engine::Ref or shared_ptr;
// the full headers are included where they are used.
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
}  // namespace engine

class MultiTowerClothesInfo;

namespace varel::game {
class PreBattleMultiTowerActor;
struct DeepDreamEquipBuffModel;
}  // namespace varel::game

namespace varel::game::ui {

class TowerClothingSkill;

class MultiTowerRoleStateViewModel : public VModel {
 public:
  // The role whose toggle is on, 0 for none; confirming with 0 sends nothing.
  int seletedRoleId = 0;
  // Set this or selectBuffId to ask for a role. Leaving both 0 makes the screen show-only.
  int usingClothingId = 0;
  int selectBuffId = 0;
};

class MultiTowerRoleStateView : public View {
  ENGINE_REFLECT(MultiTowerRoleStateView)

 public:
  // The values equal the type numbers in the skill and wish tables and are cast to the actor's own
  // enum, so they cannot be renumbered alone.
  enum class OptionalBuffType : int { None = 0, Reborn = 1, Cure = 2 };
  static constexpr const char* kPickFirst = "请选择一位角色使用。";

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> btnClose, btnConfirm;
  engine::Ref<engine::ToggleGroup> tglGroup;
  std::vector<engine::Ref<PreBattleMultiTowerActor>> actors;

  void Init() override;
  void InitListener() override;
  void OnSetData(std::any value) override;
  void CloseCompleted() override;
  void OnActorSeleted(bool isOn, PreBattleMultiTowerActor* tglActor);
  void OnConfirmUsingSkill();
  OptionalBuffType UsingBuffType() const;
  // Null until OnSetData has accepted a model.
  const std::shared_ptr<MultiTowerRoleStateViewModel>& Model() const { return model; }

 private:
  std::shared_ptr<MultiTowerRoleStateViewModel> model;
};

class MultiTowerRoleStateViewController : public UIController<MultiTowerRoleStateView, MultiTowerRoleStateViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class MultiTowerClothesViewModel : public VModel {
 public:
  bool OnlyCheck = true;
  std::shared_ptr<MultiTowerClothesInfo> curClothingSkillInfo;
  // The table row of curClothingSkillInfo. It can be null while a skill is picked, if the skill
  // has no row.
  std::shared_ptr<DeepDreamEquipBuffModel> curClothingSkillCfg;
};

class MultiTowerClothesView : public View {
  ENGINE_REFLECT(MultiTowerClothesView)

 public:
  engine::Ref<engine::Button> closeMask, BtnCurSelectionCancle, tipsCloseMask, tipsConfirm;
  engine::Ref<engine::Transform> clothingSkillParent;
  engine::Ref<engine::GameObject> CurSelection, CurSelectionAdd, ConfrimTips;
  engine::Ref<engine::Image> CurSelectionIcon, tipsIcon;
  engine::Ref<engine::Text> CurSelectionName, tipsName, tipsDesc;
  engine::Ref<engine::ToggleGroup> tglGroup;
  // In the order of the service's SkillClothings, and refilled by each Build.
  std::vector<engine::Ref<TowerClothingSkill>> clothingSkillItems;

  void Init() override;
  void OnEnabled() override;
  void OnSetData(std::any value) override;
  void CloseCompleted() override;
  void OnToggleClothingSkill(bool seletedOrCancle, std::shared_ptr<MultiTowerClothesInfo> clothingInfo);
  void RefreshClothes();
  void OnClickClose();
  const std::shared_ptr<MultiTowerClothesViewModel>& Model() const { return model; }

 private:
  std::shared_ptr<MultiTowerClothesViewModel> model;
  void Build();
  void AllOff();
  void ClearPick();
  void Confirm();
};

class MultiTowerClothesViewController : public UIController<MultiTowerClothesView, MultiTowerClothesViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
