/*
 * Declares two independent slot components, which hold references to their visual parts and are
 * told what to show by their owner. The multi-tower slot also shares ownership of the role info it
 * displays.
 */
#pragma once
// The team positions the pre-battle screen shows: a plain slot of the six-slot team, and a multi-tower
// slot that also shows the role's remaining health in the run.
#include <memory>

#include "engine/object/game_object.h"
#include "frame/view/view_component.h"
#include "proto/logic_fwd.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace varel::game {

class PreBattleActorItem : public engine::Component {
  ENGINE_REFLECT(PreBattleActorItem)

 public:
  // Shown in place of imgAvatar for an assistant; SetAvatar turns on at most one of the two.
  engine::Ref<engine::Image> imgAsistantAvatar;
  engine::Ref<engine::GameObject> goUIAsistant;
  engine::Ref<engine::Text> txtLevel;
  engine::Ref<engine::Transform> transLevel;
  engine::Ref<engine::Image> imgAvatar;

  void SetHasCharacter(bool flag);
  void SetAvatar(int characterId);
  void SetLevel(int level);

  void OnCreated() override;
};

class PreBattleMultiTowerActor : public ViewComponent {
  ENGINE_REFLECT(PreBattleMultiTowerActor)

 public:
  // The kind of buff being handed out, which decides whether living or dead roles can be picked.
  enum class OptionalBuffType { None = 0, Reborn = 1, Cure = 2 };

  engine::Ref<engine::Toggle> TglSelect;
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::Image> head;
  engine::Ref<engine::GameObject> levelGo;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::Image> hp;
  engine::Ref<engine::GameObject> noHpMask, noHpTips;

  // Null until SetData has been given an info.
  const std::shared_ptr<const MultiTowerRoleInfo>& RoleInfo() const { return roleInfo_; }

  void SetData(std::shared_ptr<const MultiTowerRoleInfo> roleInfo);
  void ResetUI();
  void SetHead(int roleId);
  void SetLevel(int roleId);
  void SetHP(bool alive, float fraction);
  void SetOpntionState(OptionalBuffType buffType);
  void SetCheckState(bool onlyCheck);

  // Blanks the slot, so it needs a new SetData after being enabled again.
  void OnDisabled() override;

 protected:
  void Init() override;

 private:
  // Const, because the slot only reads the info.
  std::shared_ptr<const MultiTowerRoleInfo> roleInfo_;
};

}  // namespace varel::game
