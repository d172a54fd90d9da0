#pragma once
// Scheduled client jobs: the vitality regeneration between the server's updates.
#include "core/singleton.h"
#include "engine/loop/routine.h"

namespace varel::game {

class ScheduleManager : public SingleMonoBehaviour<ScheduleManager> {
 public:
  // Registers itself as the singleton (kept across scene loads) and listens for the job's start.
  void OnCreated() override;
  void OnDestroyed() override;

  // One point every "CoolDown" seconds of game time, the first after the account's rest time. A row
  // without a positive cool-down starts no job.
  void startVitalityRecoverJob();
  // One point while vitality is below the level's cap.
  void recoverVitality();

 private:
  static engine::Routine RecoverJob(float first, float interval);
  engine::RoutineHandle job_;
};

}  // namespace varel::game
