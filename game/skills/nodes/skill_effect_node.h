#pragma once
// The effect of a step: under the prepare, attack or be-hit node it reads the row's effect text at its
// start and, asked by its step, shows the effect and wires the effect's moments to the steps: the prepare
// step ends at the prepare effect's finished moment, the segments' numbers show at the attack effect's
// segment moments, each unit's hit reaction starts at its be-hit effect's delay moment, and the be-hit step
// ends once the effects have run.
#include <functional>
#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "game/skills/nodes/node.h"

namespace varel::game {
class Role;
class Effect;
class EffectDelay;
class SegmentAttack;
class WaitRole;
struct SkillModel;
}  // namespace varel::game

namespace varel::game::node {

class SkillNode;
class SkillInitNode;
enum class SkillNodeType : int32_t;

class SkillEffectNode : public FieldNode {
 public:
  using SetBeAttack = std::function<void(Role* target, int32_t index)>;

  std::string assetName;
  std::weak_ptr<SkillNode> skillNode;
  std::weak_ptr<SkillInitNode> initNode;
  engine::Ref<Role> sender;
  std::shared_ptr<SkillModel> skillModel;
  std::string effectStr;
  int32_t skillNodeType = -1;
  int targetType = 0;
  engine::Ref<engine::GameObject> hitHolder;
  engine::Ref<Effect> effect;
  engine::Ref<EffectDelay> effectDelay;
  engine::Ref<SegmentAttack> segmentAttack;

  void BeAddNodeHandler(const NodePtr& parent) override;
  // The effect named for a step type in the effect text; empty when there is none.
  std::string GetAssetName(int32_t skillEffectType) const;
  void DoAction(const std::any& param) override;
  void SetPreEffect();
  void SetAttackEffect();
  void SetBeHitEffect(Role* target, SetBeAttack setBeAttack);
  void SingleBehitedEffect(Role* target, SetBeAttack setBeAttack);

 protected:
  void StartHandler() override;

 private:
  void MultiCreateEffect(Role* target, int32_t index, int32_t count, const SetBeAttack& setBeAttack);
  Effect* Create(Role* target, engine::Transform* point, bool onlyTarget);
  void SetAngle();
  engine::Transform* HitPoint(const std::string& name) const;
  std::shared_ptr<WaitRole> curSenderWaitRole() const;
};

}  // namespace varel::game::node
