/*
 * Gives callers a buff manager they can use without a null test, and supplies the hooks that do
 * nothing. The join is asked again on each gi() call, so a manager that appears or goes away there
 * takes effect at the next call. The task hooks reach co_return without awaiting anything.
 */
#include "game/battle/buff_manager.h"

#include "game/battle/battle_joins.h"

namespace varel::game {

BuffManager& BuffManager::gi() {
  static BuffManager base;
  const auto& join = BattleJoins::Get().buffManager;
  // The join may be unset, or set and still return null; both cases end at base, one shared
  // instance built on first use.
  BuffManager* manager = join ? join() : nullptr;
  return manager ? *manager : base;
}

engine::Task<void> BuffManager::SetBuff(std::shared_ptr<WaitRole>, std::shared_ptr<WaitRole>,
                                        std::shared_ptr<BuffModel>, std::shared_ptr<Skill>, bool, std::any) {
  co_return;
}
engine::Task<void> BuffManager::OnRoundStartTogether(std::shared_ptr<WaitRole>) { co_return; }
engine::Task<void> BuffManager::OnRoundStart(std::shared_ptr<WaitRole>) { co_return; }
engine::Task<void> BuffManager::OnRoundEnd(std::shared_ptr<WaitRole>, std::shared_ptr<Skill>) { co_return; }
engine::Task<void> BuffManager::BuffTryDoEndEffect(std::shared_ptr<WaitRole>, std::shared_ptr<Skill>) {
  co_return;
}
void BuffManager::BuffLifeUpdate(std::shared_ptr<WaitRole>, std::shared_ptr<Skill>) {}
engine::Task<void> BuffManager::OnBeforeRoleDead(engine::Ref<Role>, engine::Ref<Role>) { co_return; }
engine::Task<void> BuffManager::OnAfterRoleDead(engine::Ref<Role>, engine::Ref<Role>) { co_return; }
void BuffManager::OnBeforeDoSkill(std::shared_ptr<WaitRole>) {}
void BuffManager::OnAfterCalST(std::shared_ptr<WaitRole>, std::shared_ptr<WaitRole>, int&) {}

}  // namespace varel::game
