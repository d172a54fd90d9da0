#pragma once
// The behaviours an effect template may carry that the skill code drives: the multi-hit timer, the fixed
// placement, the rotation and the combined-skill timeline, with the sound player the timeline plays its
// entry through, and the release of an extra action's battlefield mark.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioClip;
class TimelineAsset;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

class Effect;
class Role;
struct SegmentEffect {
  float playeTime = 0;  // seconds of game time after the timer's start
};

class SegmentAttack : public engine::Component {
 public:
  std::vector<SegmentEffect> segmentEffect;
  std::vector<engine::Ref<Role>> targets;
  std::function<void(engine::GameObject*, int32_t, const std::vector<engine::Ref<Role>>&)> callBack;
  int32_t index = 0;

  // One call of `DoAttack` per segment at its play time, then one `Shock` per segment; the calls run even
  // if the effect is released.
  void StartDelayCall();
  void DoAttack();
  // The targets' cards shake and play their hit reaction.
  void Shock();
};

// Puts `target` at `fixedPos` of the behaviour's parent space, at world depth `fixedLocalZ`.
class EffectFixedPos : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 fixedPos;
  float fixedLocalZ = 0;
  engine::Vector3 newPos;
  int32_t setCount = 0;  // calls of Set
  void Set();

 protected:
  void OnCreated() override { Place(); }
  void OnEnabled() override { Place(); }

 private:
  void Place();
};

// Turns `target` upright, then by `offset` + `direction` x the cast angle about its own forward axis.
class EffectRotation : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  float offset = 0;
  int32_t direction = 1;
  float angle = 0;  // the last angle set
  void SetAngle(float value);

 protected:
  void OnEnabled() override;
};

struct EffectSoundSetting {
  engine::Ref<engine::AudioClip> Clip;
  float PlayDelay = 0;
  float StopDelay = 0;
  bool IsLoop = false;
  int32_t group = 9;  // MixerGroup::Skill
};

// Plays its settings, each after its delay (a skill-music setting not at the fast battle speed), and stops
// what it started.
class EffectSound : public engine::Component {
 public:
  static inline bool isEditing = false;
  engine::Ref<Effect> effect;
  bool autoPlay = true;
  std::vector<EffectSoundSetting> Sounds = {EffectSoundSetting{}};
  std::vector<EffectSoundSetting> playingSounds;
  std::map<size_t, int32_t> soundUids;  // index in `playingSounds` to the playing sound's id

  void Play() { Play(Sounds); }
  void Play(std::vector<EffectSoundSetting> sounds);
  void Stop();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  bool PoolReady() const;
  uint32_t plays_ = 0;  // a delayed start of an earlier play that was stopped does nothing
};

// The combined skill's timeline: the members' frames and balls at their slots, the tracks of slots no
// member takes silenced, the entry of its sound for the member count.
class EffOrderSkillSet : public engine::Component {
 public:
  engine::Ref<engine::TimelinePlayer> timeLineDirector;
  std::vector<std::string> controlTracks;
  std::set<std::string> controlTracksSet;
  engine::Ref<engine::Transform> framePool, ballPool;
  std::vector<engine::Ref<engine::Transform>> frames, balls, framePos, ballsPos;
  std::vector<engine::Ref<engine::GameObject>> roleCountActiveGos;
  engine::Ref<EffectSound> effSound;
  std::vector<std::pair<int32_t, int32_t>> combineInfo;  // (combinePos, role id) of the members, in order

  void SetTimeLine(std::vector<std::pair<int32_t, int32_t>> info);
  void SetActionEffects(int32_t roleCount);
  void PlaySound(int32_t maxEffect);

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  engine::Ref<engine::TimelineAsset> fullTimeline_;  // the authored timeline; each play gets a muted copy
};

// Releases the battlefield mark of the action under way, at the effect's end or after `DelayTime`.
class EffectStopActionEff : public engine::Component {
 public:
  float DelayTime = 0;
  engine::TweenRef delayTween;
  engine::Ref<Effect> effect;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

}  // namespace varel::game
