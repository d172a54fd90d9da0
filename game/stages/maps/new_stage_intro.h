#pragma once
// The new-chapter title sequence the main map plays before a chapter entered for the first time opens: the
// chapter's number picture, a timeline of playTime game seconds at time scale 1.3, its sound, and the music
// that played before it back at the end. Touches are blocked while it plays.
#include <string>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/view_component.h"

namespace engine {
class GameObject;
class TimelinePlayer;
}  // namespace engine

namespace varel::game::ui {

class NewStageIntro : public ViewComponent {
  ENGINE_REFLECT(NewStageIntro)

 public:
  static constexpr const char* IMAGEPATH = "Atlas/UI/StageMap/NewChapter/titles/";
  static constexpr const char* kTemplate = "Prefabs/UI/StageMap/StageIntro";
  static constexpr const char* kSound = "StageMap/NewStage.mp3";
  static constexpr float kTimeScale = 1.3f;

  engine::Ref<engine::TimelinePlayer> timeline;
  engine::Ref<engine::GameObject> raycastBlocker;
  float playTime = 10.0f;
  float soundDelay = 0.0f;

  void SetStage(int stage);
  // Returns at once; `callback` when the sequence has played.
  void PlayAni(CallBack<> callback);
  void Reset();
  bool playing() const { return playing_; }

 private:
  engine::TimelinePlayer* Timeline();
  engine::Routine Play(CallBack<> callback);
  engine::Routine Sound();
  bool playing_ = false;
};

}  // namespace varel::game::ui
