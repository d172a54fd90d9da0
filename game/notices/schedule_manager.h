#pragma once
// Scheduled jobs such as vitality recovery.
#include "core/callback.h"
#include "core/messenger.h"
#include "core/singleton.h"

namespace varel::game {

class ScheduleManager : public SingleMonoBehaviour<ScheduleManager> {
 public:
  // Vitality recovery jobs asked for; running them belongs to the notices feature.
  int vitalityJobRequests = 0;

  // Registers itself as the singleton (kept across scene loads) and listens for the recovery job.
  void OnCreated() override {
    Create(this);
    engine::Ref<ScheduleManager> self(this);
    Messenger::AddEventListener("START_VITALITY_AUTO_RECOVER_JOB", this, CallBack<>([self] {
                                  if (self) ++self->vitalityJobRequests;
                                }));
  }
  void OnDestroyed() override { Messenger::ClearListener(this); }
};

}  // namespace varel::game
