#pragma once
// The panel a long press on a unit opens: the unit's head, name, health and energy, its combat attributes,
// its skills with their cooldowns and its visible buffs with what they do. The battle holds still while it
// is open; a tap that does not end a drag closes it.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

namespace varel::game {

class BattleUnit;
class BuffHandler;
class Role;
struct BuffModel;
struct SkillModel;

struct BattleBuffPanelModel : VModel {
  engine::Ref<BattleUnit> BattleRole;
};

class BuffInfoItem : public ViewComponent {
 public:
  engine::Ref<engine::Image> TitleBg;
  engine::Ref<engine::Image> BuffIcon;
  engine::Ref<engine::Text> BuffName;
  engine::Ref<engine::Text> RemainingRounds;
  engine::Ref<engine::Text> BuffDesc;
  engine::Color DebuffTitle, BuffTitle, DebuffRounds, BuffRounds;
  engine::Ref<BuffHandler> buffInfo;

  void Init() override {}
  void SetData(std::any value) override;
  void SetUIColor(const BuffModel& cfg);
  // The row's description with its "#column_index_position_divisor#" pieces filled in from the row.
  static std::string SetBuffDescTxt(const BuffModel& buffCfg);
  // The remaining-rounds text; empty from 91 rounds on.
  static std::string RemainingText(const BuffModel& cfg, int remaining);
};

class BattleBuffPanel : public View {
 public:
  static constexpr const char* kBuffInfoPrefab = "Prefabs/UI/Battle/BuffInfo.prefab";
  static constexpr const char* kPanelSound = "sound_effect_Cancel.ogg";

  std::shared_ptr<BattleBuffPanelModel> model;
  engine::Ref<engine::RectTransform> panelTrans;
  engine::Ref<engine::Image> roleHead;
  engine::Ref<engine::Text> roleName;
  engine::Ref<engine::Text> roleHpRatio;
  engine::Ref<engine::Text> roleMpRatio;
  engine::Ref<engine::Toggle> tglSkill;
  engine::Ref<engine::Toggle> tglBuff;
  engine::Ref<engine::Transform> skillItemParent;
  engine::Ref<engine::GameObject> skillItemGo;
  engine::Ref<engine::Text> rolePhyAtk, rolePhyDef, roleMagicDef, roleSpeed, roleCritProb, roleCritDamage,
      roleHitProb, roleDodgeProb;
  engine::Ref<engine::Transform> contennt;
  engine::Ref<engine::GameObject> noBuffBg;
  std::vector<engine::Ref<BuffInfoItem>> buffInfoItems;  // idle entries
  bool isDragged = false;
  bool noBuffs = false;
  std::vector<int> shownSkills;  // the skill rows listed, in order

  // Closes an open panel that shows this unit (its unit died).
  static void CloseFor(const BattleUnit* unit);

  void Init() override;
  void OnSetData(std::any value) override;
  void ResetBuffInfoItem();
  BuffInfoItem* GetBuffInfoItem();
  void SetBuffInfoItems(BattleUnit& battleRole);
  void SetRoleSkills(Role& role);
  // Lists the skill when it is one (not 0) and its row has an icon.
  void AddRoleSkill(int skillId);
  // `skillCd` -1: the unit counts no cooldown of the skill.
  void SetRoleSkill(engine::Transform& itemTrans, const SkillModel& skillCfg, int skillCd);
  void SetRoleProps(Role& role);
  void SetPanelPos(BattleUnit& battleRole);
  void SwitchPanel() {}

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool paused_ = false;
};

// No notifications: it hands the panel the unit it was opened for.
class BattleBuffPanelController : public UIController<BattleBuffPanel, BattleBuffPanelModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
