#pragma once
// The enemy info screen of the pre-battle screen: an enemy's level, picture, main values, elemental
// weaknesses and resistances and skills, with one tab per enemy of the stage. Unrevealed enemies show
// question marks and unknown skills.
#include <map>
#include <memory>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

class UIEnemyInfoViewModel : public VModel {
  ENGINE_REFLECT(UIEnemyInfoViewModel)

 public:
  bool UnkownEnemy = false;
  int EnemyId = 0;
  std::vector<int> EnemyIds;
};

namespace ui {

class UIEnemyInfoItem : public ItemRenderer {
  ENGINE_REFLECT(UIEnemyInfoItem)

 public:
  static constexpr int kUnknownSkill = 99999;

  engine::Ref<engine::Image> imgSkillIcon;
  engine::Ref<engine::Text> txtSkillName, txtSkillIntro;

  void SetData(std::any value) override;

 protected:
  void Init() override;
};

// One element entry: its index (0 physical, 1 to 7 the elements) and its value in ten-thousandths.
struct EnemyElement {
  int index = 0;
  int value = 0;
};

class UIEnemyInfoView : public View {
  ENGINE_REFLECT(UIEnemyInfoView)

 public:
  engine::Ref<engine::Button> blackMask;
  engine::Ref<engine::Text> enemyName, enemyLevel;
  engine::Ref<engine::Image> enemyImg;
  engine::Ref<engine::Text> txtHpValue, txtAtkValue, txtPhyDefValue, txtMagicDefValue;
  engine::Ref<engine::GameObject> weaknessTitle;
  engine::Ref<engine::Transform> weaknessParent;
  engine::Ref<engine::GameObject> resistnessTitle;
  engine::Ref<engine::Transform> resistnessParent;
  engine::Ref<engine::GameObject> elementValueItem;
  engine::Ref<engine::Text> weaknessTxt;
  engine::Ref<engine::GameObject> goSkillItem;
  engine::Ref<engine::Transform> skillParent;
  engine::Ref<engine::GameObject> goTglItem;
  engine::Ref<engine::Transform> tglParent;
  std::vector<engine::Ref<engine::GameObject>> allTglItems;

  std::shared_ptr<UIEnemyInfoViewModel> Model() const { return model; }

  // The weaknesses (negative) and resistances (positive) of an enemy, elements 1 to 7 then physical.
  static std::pair<std::vector<EnemyElement>, std::vector<EnemyElement>> Elements(int enemyId);
  // The shown values: ceil(v / 100) for a weakness, floor(v / 100) for a resistance.
  static std::string WeaknessValue(int value);
  static std::string ResistanceValue(int value);

  void OnCreated() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

 private:
  void ShowEnemy();
  void ShowElements();
  void ShowTabs();
  void FreeTabs();

  std::shared_ptr<UIEnemyInfoViewModel> model;
};

class UIEnemyInfoViewController : public UIController<UIEnemyInfoView, UIEnemyInfoViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace ui
}  // namespace varel::game
