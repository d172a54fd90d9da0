/*
 * Waits in a routine and then plays the object's timeline; the wait starts on enabling or by an
 * explicit call.
 */
#include "ui/widgets/timeline_delay.h"

#include "engine/anim/timeline.h"
#include "engine/reflect/register.h"

namespace varel::game {

void TimelineDelay::OnCreated() { player = GetComponent<engine::TimelinePlayer>(); }

void TimelineDelay::OnEnabled() {
  if (NeedInit) return;
  // Drops a wait left from an earlier enabling, so that the timeline isn't played twice.
  StopRoutine(waiting_);
  waiting_ = StartRoutine(WaitAndPlay(DelayTime));
}

void TimelineDelay::InitDelayTimeAndPlay(float delayTime) {
  DelayTime = delayTime;
  waiting_ = StartRoutine(WaitAndPlay(DelayTime));
  // From now on each enabling starts the wait by itself, with the delay stored here.
  NeedInit = false;
}

engine::Routine TimelineDelay::WaitAndPlay(float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (engine::TimelinePlayer* timeline = player.get()) timeline->Play();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::TimelineDelay, engine::Component) {
  using varel::game::TimelineDelay;
  t.Field("NeedInit", &TimelineDelay::NeedInit);
  t.Field("DelayTime", &TimelineDelay::DelayTime);
  t.Method("InitDelayTimeAndPlay", &TimelineDelay::InitDelayTimeAndPlay);
}
