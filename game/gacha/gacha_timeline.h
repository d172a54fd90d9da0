#pragma once
// Gacha clips on the effect scene's timelines: each clip sends its `GachaEvent` to the effect controller
// when it starts, when it ends, or on every frame it plays.
//
// A gacha timeline file is the engine's timeline form with one more list:
//   "gachaClips": [ {"start": 0.5, "end": 0.6, "event": "BeginShowCard", "type": "OnBegin"} ]
// ("type": OnBegin, OnEnd or OnUpdate). Clips that name no event or type are logged and left out.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "game/gacha/gacha_effect_controller.h"

namespace engine {
class TimelineAsset;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

class GachaTLBehaviour {
 public:
  GachaEvent gachaEvent = GachaEvent::BeginShowCard;
  GachaEventType eventType = GachaEventType::OnBegin;
  engine::Ref<GachaEffectController> controller;
  bool isPlaying = false;

  void OnBehaviourPlay();
  void OnBehaviourPause();
  void ProcessFrame();

 private:
  void Send() const;
};

struct GachaTLAsset {
  double start = 0, end = 0;
  GachaEvent gachaEvent = GachaEvent::BeginShowCard;
  GachaEventType eventType = GachaEventType::OnBegin;

  // The per-clip behaviour, reporting to `controller`. The clips blend, loop and speed nothing.
  std::unique_ptr<GachaTLBehaviour> CreatePlayable(engine::Ref<GachaEffectController> controller) const;
};

// Sits beside a timeline player: builds the player's timeline from `timelinePath` (a gacha timeline file
// under the resources, without extension) and turns the clips' start and end, reached by the player's
// signals, into the behaviours' hooks.
class GachaTimeline : public engine::Component {
  ENGINE_REFLECT(GachaTimeline)

 public:
  std::string timelinePath;
  engine::Ref<GachaEffectController> controller;  // the controller above when not set

  // Reads a gacha timeline file: the engine timeline and its clips. Throws engine::TimelineError for text
  // the engine's form refuses.
  static engine::TimelineAsset* Parse(const std::string& text, const std::string& source,
                                      std::vector<GachaTLAsset>& clips);
  // Builds once; false when the file is missing or unreadable (logged).
  bool Ensure();
  // Clips taken from code (tests, tools): replaces the player's timeline.
  void Build(engine::TimelineAsset* timeline, std::vector<GachaTLAsset> clips);
  const std::vector<GachaTLAsset>& clips() const { return clips_; }

  void GachaClipPlay(int index);
  void GachaClipPause(int index);

 protected:
  void OnCreated() override;
  void OnLateFrame() override;

 private:
  engine::TimelinePlayer* player() const;
  std::vector<GachaTLAsset> clips_;
  std::vector<std::unique_ptr<GachaTLBehaviour>> behaviours_;
  bool built_ = false;
};

}  // namespace varel::game
