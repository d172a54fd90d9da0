#pragma once
// The word screen: a timeline template played over the story window, whose texts appear character by
// character with a typing sound; the story goes on when its timeline stops. Also the empty story screen
// kept for the view framework.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/tween/tween.h"
#include "engine/ui/effects.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class AudioClip;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

struct StoryActionEvent;

class WordScreen : public engine::Component {
  ENGINE_REFLECT(WordScreen)

 public:
  engine::Ref<engine::GameObject> wordScreenGo;
  CallBack<> onEnd;  // the end action of the screen shown last

  void ShowScreen(const StoryActionEvent* eventData, CallBack<> onEnd);
  // The stopped handler of a shown screen's timeline: its own screen ends, with its own end action.
  void OnPlayEnd(engine::TimelinePlayer* player);

 private:
  struct Shown {
    engine::Ref<engine::GameObject> instance;
    engine::Ref<engine::TimelinePlayer> director;
    engine::DelegateBase handler;
    CallBack<> onEnd;
  };
  std::vector<Shown> shown_;
};

// Reveals a template text character by character; `wordsIndex` picks the event's line it shows.
class WordScreenTextUI : public engine::BaseMeshEffect {
  ENGINE_REFLECT(WordScreenTextUI)

 public:
  int wordsIndex = -1;
  float wordTime = 0.05f;
  bool randomWordSound = false;
  std::vector<engine::Ref<engine::AudioClip>> wordSounds;
  int curWordIdx = -1;  // characters shown; -1 shows all

  engine::Routine StartWordsShow();
  void ModifyMesh(engine::VertexHelper& vh) override;
  void PlayWordSound();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::TweenRef tween_;
  engine::RoutineHandle reveal_;
};

class StoryViewModel : public VModel {};

class StoryView : public View {
  ENGINE_REFLECT(StoryView)

 private:
  std::shared_ptr<StoryViewModel> model;
};

class StoryViewController : public UIController<StoryView, StoryViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
