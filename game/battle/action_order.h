#pragma once
// Who acts next: every fighter's chain of queued actions on the action-time line, kept sorted and long
// enough to fill the action bar, rebuilt after every change (a finished action, an ultimate, an extra or
// inserted action, a control effect, a speed change, a push or pull, a revival). It also counts the
// battle's actions (`round`), gives the natural power gain before each action and runs the automatic
// skills at a wave's first action.
#include <map>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "game/battle/wait_role.h"

namespace varel::game {

class ATBuffBar;
class BattleBar;
class Role;

class ActionOrder : public engine::Component {
 public:
  using List = std::vector<WaitRole::Ptr>;

  int ShowCount = 11;
  float speed = 0.25f;
  engine::Ref<varel::game::BattleBar> BattleBar;
  engine::Ref<varel::game::ATBuffBar> ATBuffBar;
  bool isAction = false;
  int round = 0;  // the public round: actions started in the battle, never reset
  std::map<int, int> actionTypeIndexs;
  int autoSkillSum = 0;
  int baseRound = 0;
  int baseId = 0;  // never reset, so action ids stay unique for the component's life
  List allRoles;

  ~ActionOrder() override { Unbind(); }

  void Init(int atBuffType);
  void Execute();
  void DoNext();
  void Next(int curRound);
  void RoundCompletedHandler(WaitRole::Ptr wRole, int curRound);
  void AutoSkillHandler();
  void RemoveWaiter(const WaitRole::Ptr& wr, bool unLock);
  void UnLock(const WaitRole::Ptr& wr);

  WaitRole::Ptr Add2Waiting(WaitRole::Ptr wr);
  void AddNewOrder(const WaitRole::Ptr& wRole);
  WaitRole::Ptr InsertImmutableAction(Role* role, int skillId, int baseAt);
  void AddFirstOrder(Role* role);
  void ReSetOrderByStun(const WaitRole::Ptr& wRole);
  void RemoveCrystalStateHandler(const WaitRole::Ptr& wRole);
  void UpdateActionBySpeed(Role* role, int oldSpeed, int newSpeed);
  void ResetActionsByAdjustBar(Role* role, float adjsutATPercent);
  bool HasWaitingSkill();

  void Reset();
  List UpdateActions(const List& oldActions);
  void UpdateActions();
  void InitActions();
  void RecordRoleActions();
  WaitRole::Ptr GetNextActionObj(List& oldActions, const WaitRole::Ptr& baseAction);
  WaitRole::Ptr SetNextAction(WaitRole::Ptr nextAction, const WaitRole::Ptr& baseAction);
  static void ResetIndex(List& wRoles);
  // Total: ids are unique, so a sort's result does not depend on the algorithm.
  static int ComparerAT(const WaitRole& a, const WaitRole& b);
  void DebugInfo(const List* list) const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Unbind();
  void Sort(List& list) const;
  // The common end of every queue change: rebuild, keep a running head first, show it.
  void Tail(const WaitRole::Ptr& oldHead);
  WaitRole::Ptr Head() const { return allRoles.empty() ? nullptr : allRoles.front(); }
  int NextTypeIndex(int type) { return ++actionTypeIndexs[type]; }
  bool listening_ = false;
};

}  // namespace varel::game
