#pragma once
// A fighter's card in the battle scene: it sets its fighter up and shows every change of it, HP and power
// (animated bars), a full power bar, the relation stage, buffs, hits, death and escape. The scene
// references come from the unit template.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace varel::game {

class BuffHandler;
class CombinedAnime;
class EnemyAI;
class Role;
class WaitRole;

class BattleUnit : public engine::Component {
 public:
  static constexpr const char* kLightFrameMaterial = "Materials/LightFrame";

  engine::Ref<engine::Canvas> Canvas;
  engine::Ref<engine::CanvasGroup> CanvasGroup;
  engine::Ref<engine::GameObject> clickArea;  // the touch area
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> bottomTrans;  // the body that shrinks on hits
  engine::Ref<engine::Image> bgMid;
  engine::Ref<engine::Image> bgFrame;
  engine::Ref<engine::GameObject> helperTips;
  engine::Ref<engine::Image> relationIcon;
  engine::Ref<engine::Image> Head;
  engine::Ref<engine::Image> hp;
  engine::Ref<engine::Image> mp;
  std::vector<engine::Ref<engine::Image>> buffIcons;
  std::vector<engine::Ref<BuffHandler>> showingBuffs;
  engine::Ref<engine::RectTransform> atkMark;
  engine::Ref<engine::GameObject> GrayMark;
  engine::Ref<engine::GameObject> effMgBlink;
  engine::Ref<engine::GameObject> effBgFlow;
  engine::Ref<engine::GameObject> effMgFull;
  engine::Ref<engine::GameObject> effRelationBlink;
  engine::Ref<varel::game::EnemyAI> enemyAI;  // the automatic ultimate trigger
  engine::Ref<varel::game::CombinedAnime> combinedAnime;
  engine::Ref<Role> role;
  engine::TweenRef hpTween;  // the running HP bar tween
  std::string dieEffName = "卡片死亡_光尘消散";
  // The enemy the player chose as focus target; one for all units.
  static inline engine::Ref<Role> AllFireRole;
  std::shared_ptr<WaitRole> curAction;
  bool autoSkillOn = false;  // the unit casts its ultimate by itself

  // Sets the card and its fighter up; a table fault throws.
  void Init(int id, int camp, int posIndex);
  void SwitchUI(bool open);
  void ResetUI();
  void AddListener();
  void RemoveListener();

  void UpdateHP(int val, float animTime);
  void UpdatePower(int val, bool pureAdd);
  void SwitchAutoSkill(bool isOpen);
  void SetRelationIcon();
  void SwitchUIOrderBottom(bool bottom);
  void RefreshBuffEffOrder();
  void OnRolePowerFullOrUsed(Role* target, bool isFull);
  // The shown bar, not the value.
  bool PowerIsFull() const;
  void CheckPowerFullHit();
  void OrbAbsorbHandler(int value);
  void SwichClickArea(bool open);
  void SwitchAtkMark(bool open);
  // Shakes the body for `time` seconds, fading out, and puts it back at rest.
  void StartShock(float time, float strength);
  void BeStunShock() { StartShock(0.35f, 40); }
  void StartBehited();
  void ResetBottomScale();

  void StartRoleDie(bool energyOrb);
  void RoleDie(bool energyOrb);
  // A fallen enemy's energy orbs (its NPC row's "Energy" kinds) for the battle view to make.
  void ProcessEnergyOrbGeneration();
  void RemoveAllBuffs();
  void StartRoleEscape();

  // The player's focus target: chooses this enemy, or drops it when it is the target already.
  void SetAllFire(engine::GameObject* go = nullptr);
  // Frees the fighters tied to this one by a pending combined skill.
  void RemoveLocks();

  // Asks for the fighter's ultimate; the main role gathers its partners for a combined skill.
  void SendActiveSkill(engine::GameObject* go = nullptr);
  // Plays one action the action order hands over, from the stun check to the cast.
  void DoAction(std::shared_ptr<WaitRole> wRole);
  void PlayActionAnimation(const std::shared_ptr<WaitRole>& action);
  // The attack animation calls SkillHandler at its hit; without an animator it is called at once.
  void DoSkillAnim(const std::shared_ptr<WaitRole>& action);
  void SkillHandler();
  void DoSkill(std::shared_ptr<WaitRole> wRole);

  // The buff panel for this card, in the top layer.
  void OpenBuffInfoPanel(engine::GameObject* go = nullptr);

  void UpdateBuffIcons();
  void SetBuffIconBlink(BuffHandler* buff);

 protected:
  void OnDestroyed() override;

 private:
  void PowerTweenDone();
  engine::TweenRef mpTween_;
  std::vector<engine::TweenRef> markTweens_;
  engine::TweenRef shockTween_;
  bool listening_ = false;
};

}  // namespace varel::game
