/*
 * Raises vitality by one point at a time with a repeating coroutine. A
 * START_VITALITY_AUTO_RECOVER_JOB message starts it, replacing a job already running. The loop
 * goes on at the cap, where its ticks change nothing, so it resumes adding once vitality is spent.
 */
#include "game/notices/schedule_manager.h"

#include <algorithm>

#include "account/account_data_service.h"
#include "config/tables/character_tables.h"
#include "config/tables/reward_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "game/characters/character_service.h"

namespace varel::game {

void ScheduleManager::OnCreated() {
  // RecoverJob reaches the manager through gi(), so without this registration its ticks would do
  // nothing.
  Create(this);
  Messenger::AddEventListener("START_VITALITY_AUTO_RECOVER_JOB", this,
                              ENGINE_BIND(this, ScheduleManager::startVitalityRecoverJob));
}

void ScheduleManager::OnDestroyed() { Messenger::ClearListener(this); }

void ScheduleManager::startVitalityRecoverJob() {
  auto rules = ResourceRuleDB::gi();
  auto row = rules ? rules->GetDataById(1) : nullptr;
  if (!row || row->CoolDown <= 0) {
    engine::console::Error("ScheduleManager: no vitality cool-down, no regeneration job");
    return;
  }
  auto account = AccountDataService::gi();
  const int rest = account ? account->getAccountData().restRcvTime : 0;
  // Without the stop, each further start message would add a loop and points would come too fast.
  if (job_.running()) engine::StopRoutine(job_);
  job_ = engine::StartRoutine(this, RecoverJob(static_cast<float>(std::max(rest, 0)), static_cast<float>(row->CoolDown)));
}

// Looks the manager up on each tick instead of holding a pointer. With a rest of 90 and a
// cool-down of 360 the ticks fall at 90, 450 and 810 seconds.
engine::Routine ScheduleManager::RecoverJob(float first, float interval) {
  co_await engine::WaitSeconds(first);
  for (;;) {
    if (auto self = ScheduleManager::gi()) self->recoverVitality();
    co_await engine::WaitSeconds(interval);
  }
}

void ScheduleManager::recoverVitality() {
  auto account = AccountDataService::gi();
  auto levels = LevelInfoDB::gi();
  auto characters = CharacterService::gi();
  if (!account || !levels) return;
  // Without the character service level 0 is looked up; a level without a row gets no point.
  auto row = levels->GetDataById(characters ? characters->GetLevelById(1) : 0);
  if (!row) return;
  const auto& data = account->getAccountData();
  // The cool-down is passed back unchanged; only the vitality moves.
  if (data.vitality < row->MaxVitality) account->UpdateVitality(data.vitality + 1, data.vitalityCooldown);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ScheduleManager, engine::Component) {}
