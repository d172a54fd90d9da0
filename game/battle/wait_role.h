#pragma once
// One queued action of a fighter on the action-time line: who acts and when, with which skill, of which
// kind, what controls it, and the other actions of a combined skill. It also picks a plain action's skill
// from the cooldowns it predicts along the fighter's chain, and keeps the lock table that stops a fighter
// with a pending ultimate or combined part from asking for another.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace varel::game {

class Role;
struct SkillModel;

// Flags of `WaitRole::Type`.
struct ActionType {
  enum : int { Normal = 0, Continue = 1, Stable = 2, Active = 4 };
};

class WaitRole;

// What the actions read of the running battle. The action order binds its id counter and queue while it
// exists, the battle manager its wave; unbound, new actions have id 0, no queue is searched and casts are
// of wave 0.
struct WaitRoleBinding {
  int* baseId = nullptr;
  const std::vector<std::shared_ptr<WaitRole>>* queue = nullptr;
  const int* wave = nullptr;
};

class WaitRole : public std::enable_shared_from_this<WaitRole> {
 public:
  using Ptr = std::shared_ptr<WaitRole>;

  using Binding = WaitRoleBinding;
  static inline Binding bound{};

  WaitRole();
  virtual ~WaitRole() = default;

  int32_t id = 0;
  engine::Ref<engine::Component> moveTarget;  // its icon on the action bar
  int32_t index = 0;
  int32_t curAt = 0;
  int32_t baseAt = 0;
  int32_t deltaAT = 0;
  bool started = false;  // the action has begun running
  bool isRoleLastAction = true;
  int skillType = 1;  // SkillType::NORMAL
  CallBack<engine::Component*> OnEnd;
  std::vector<engine::Ref<Role>> cutin;
  int32_t combinePos = 0;
  // Combined-skill links: on the main role's action its partners' actions, on a partner's the main role's.
  // Held weakly, since each side names the other; the queue and the lock table own pending actions.
  std::vector<std::weak_ptr<WaitRole>> members;
  engine::Ref<engine::Component> FromFlag;  // the buff that inserted it
  int Type = ActionType::Normal;
  int32_t ActionTypeIndex = 0;
  int ControlInfo = 0;
  engine::Ref<engine::Component> WaitingEff;
  bool DoAttackAnim = true;
  std::map<int32_t, int32_t> skill_cd;  // predicted: skill id to remaining actions

  // Fighter uid to the actions that lock it; shared by all actions.
  static inline std::map<int64_t, std::vector<Ptr>> locks;

  Role* role() const { return role_.get(); }
  // Also puts the action at the fighter's first-action time.
  void role(Role* fighter);
  const std::shared_ptr<SkillModel>& skillModel() const { return skillModel_; }
  // Also sets `skillType` from the row (NONE for null).
  void skillModel(std::shared_ptr<SkillModel> row);

  // Picks a plain action's skill, continuing the cooldowns of `action` (null: the fighter's own).
  void SetSkill(const WaitRole* action);
  std::shared_ptr<SkillModel> SetSkill(int type);
  std::shared_ptr<SkillModel> GetSkill(int type) const;
  std::shared_ptr<SkillModel> GetTriggerSkill() const;
  bool IsCanPlay(int skillId) const;
  void SetPreCDs(const WaitRole* preRole);
  void UpdateCD(const SkillModel* curSkill);
  void SendSkill(int skillId, Role* selectTarget, CallBack<engine::Component*> onEnd);

  static bool IsMaxSkill(const WaitRole& wr);
  // The fighter's first queued action (NONE), or its first of that kind.
  static Ptr GetWaitRole(const Role* r, int skillType);

  static bool HasLock(const Role* role);
  static void AddLock(const Ptr& wRole);
  static void RemoveLock(const Ptr& wRole);
  static bool CanUnLock(const Ptr& wRole);

 private:
  engine::Ref<Role> role_;
  std::shared_ptr<SkillModel> skillModel_;
};

}  // namespace varel::game
