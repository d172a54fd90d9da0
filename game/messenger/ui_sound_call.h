#pragma once
// A voice call: its two speakers (the player's character and the contact, as layered models), the
// background, each line's voice and the mouth that follows it. The script and auto play come with the call
// player; until then the call keeps what a story gave it and its close button hands the player back.
#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "frame/view/view.h"

namespace engine {
class Image;
}

namespace varel::game {

struct Actor;
struct StoryActionData;
class StoryActions;

class UISoundCall : public View {
  ENGINE_REFLECT(UISoundCall)

 public:
  int roleID = 0;
  std::string soundCallName;
  int mainRoleID = 0;
  bool isAuto = false;

  void SetModel(int roleID, const std::string& soundCallName, int mainRoleID, bool isAuto);

  static constexpr const char* PATH_HEADER = "WechatData/SoundCalls/";

  // The script of a `WeChatVoice` row, or at a path (without ".asset"); then the contact, the player's
  // character and the background. A missing row or script is logged and loads nothing.
  void LoadStoryData(int levelId);
  void LoadStoryData(const std::string& path);

  // ---- Speakers
  // From the view's template.
  engine::Ref<engine::Transform> goMainActorRoot;
  engine::Ref<engine::Transform> goModelRoot;
  engine::Ref<engine::Image> imgBackground;

  int mainRoleId = 0;
  int otherRoleId = 0;
  std::shared_ptr<StoryActions> storyActions;
  const StoryActionData* currentAction = nullptr;
  // Entries of the story actor table, which stays loaded once read.
  const Actor* mainActor = nullptr;
  const Actor* otherActor = nullptr;

  engine::Ref<engine::GameObject> mainActorL2dModel;
  engine::Ref<engine::GameObject> l2dModel;
  // The borrowed models' active flags as the stage had them, put back on return.
  bool mainRoleModelIsActive = false;
  bool otherRoleModelIsActive = false;
  bool isPlayingVoice = false;

  // Below 10 the contact is the stage's own model, below 100 the player's character is; others are made
  // from the actor's template. The contact is dressed up to 99, the player's character always.
  void InitOtherLive2DModel();
  void InitMainLive2DModel();
  // The first background change along the script's first branches.
  void InitBackground();
  // Plays the current line's voice, if any, and opens the mouth.
  void VoiceSound();
  void StopVoiceSound();
  void VoiceMouth(bool isOpen);
  // The contact holds still, eyes open, while the call rings; answered, it moves again.
  void PauseLive2D();
  void ResumeLive2D();
  // The current line's custom motion, for the player's own characters' calls.
  void PlayDialogMotion();
  // Gives borrowed models back to the stage and drops made ones.
  void ReturnModels();
  // Where auto play goes on after a line; the call player drives it.
  void CheckAuto(bool fromVoiceEnd);

 protected:
  // Hidden: the voice stops and the models go back.
  void OnDisabled() override;

 private:
  void OnVoiceEnd();
  // A missing picture leaves the background without one.
  void ShowBackground(const std::string& bgPath);
  engine::GameObject* TalkingModel(const Actor& talker) const;
};

}  // namespace varel::game
