/*
 * Brings the two speakers of a call on screen, moves their mouths with the voice lines, shows the
 * background and hands the models back at the end. The role id decides where a model comes from:
 * low ids borrow an object from Live2DCapture, higher ones instantiate a prefab. The Init methods
 * note whether a borrowed object was active, and ReturnModels relies on that to restore it. A
 * voice line runs from VoiceSound to OnVoiceEnd, with isPlayingVoice telling the mouth code
 * whether a clip is playing.
 */
#include "core/audio_manager.h"
#include "core/extension_transform.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/messenger/lookups.h"
#include "game/story/graph/script_walk.h"
#include "game/messenger/ui_sound_call.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/line_mouth.h"
#include "game/models/model_mouth.h"
#include "game/models/model_runtime.h"
#include "game/outfits/role_clothing_data.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// A fresh copy of a model template; null (logged) when there is none.
engine::GameObject* MakeModel(const Actor* actor) {
  // No actor or an empty path is a quiet null; a path that fails to load is the case that gets
  // logged.
  if (!actor || actor->modelPath.empty()) return nullptr;
  engine::GameObject* source = messenger::LoadOrNull<engine::GameObject>(actor->modelPath + ".prefab");
  if (!source) {
    engine::console::Error("UISoundCall: no model " + actor->modelPath);
    return nullptr;
  }
  return engine::Instantiate(source);
}

void SortBackToFront(engine::GameObject* model) {
  if (auto* order = model->GetComponent<CubismRenderController>()) {
    order->SortingMode(CubismSortingMode::BackToFrontZ);
    order->SortingMode(CubismSortingMode::BackToFrontOrder);
  }
}

void ParametersToDefaults(engine::GameObject* model) {
  engine::Transform* parameters = model->transform()->Find("Parameters");
  if (!parameters) return;
  for (ModelParameter* parameter : parameters->gameObject()->GetComponentsInChildren<ModelParameter>(true))
    parameter->Value = parameter->DefaultValue;
}

// A borrowed model can arrive with the position and scale of its last place, so both are reset
// under the new root. Rotation is left alone. Callers apply their own scale afterwards, so this
// has to run first.
void Hang(engine::GameObject* model, engine::Transform* root) {
  model->SetActive(true);
  model->transform()->SetParent(root, false);
  model->transform()->localPosition({0, 0, 0});
  model->transform()->localScale({1, 1, 1});
}

// Id 7 goes back to the stage in its earlier active state; id 250 is destroyed. The reference is
// cleared either way, so a second call finds no model to switch or destroy, though ids up to 99
// are still reported to the stage.
void GiveBack(engine::Ref<engine::GameObject>& model, int roleId, bool wasActive) {
  if (roleId <= 99) {
    if (model) model->SetActive(wasActive);
    // A made model of 10..99 is not the stage's: the stage ignores it and it goes with the view.
    if (auto stage = Live2DCapture::gi()) stage->ReturnRoleObject(roleId);
  } else if (model) {
    engine::Object::DestroyImmediate(model.get());
  }
  model = nullptr;
}

}  // namespace

void UISoundCall::InitOtherLive2DModel() {
  engine::GameObject* model = nullptr;
  // The other speaker is borrowed below 10, the main one below 100; from there up each gets a copy
  // of its own.
  if (otherRoleId < 10) {
    auto stage = Live2DCapture::gi();
    model = stage ? stage->GetRoleObject(otherRoleId) : nullptr;
    // Read before Hang, which switches the model on and would hide the earlier state.
    if (model) otherRoleModelIsActive = model->activeSelf();
  } else {
    model = MakeModel(otherActor);
    otherRoleModelIsActive = false;
  }
  l2dModel = model;
  if (!model) return;
  Hang(model, goModelRoot.get());
  if (otherActor) {
    // With the local scale at 1, lossyScale is what the parents impose, and dividing by it gives
    // the size wanted in the world: 2 under parents of 0.5 needs a local 4. A zero axis gives 0
    // instead of a division by zero, and z is flattened to 0.
    const engine::Vector3 world = model->transform()->lossyScale();
    model->transform()->localScale({world.x != 0 ? otherActor->scale.x / world.x : 0,
                                    world.y != 0 ? otherActor->scale.y / world.y : 0, 0});
  }
  if (goModelRoot) ExtensionTransform::SetLayContainChlids(goModelRoot.get(), goModelRoot->gameObject()->layer());
  // A world position, replacing the local zero that Hang set.
  if (otherActor) model->transform()->position(otherActor->postion);
  SortBackToFront(model);
  if (otherRoleId <= 99) RoleClothingData::ChangeToEquipingClothing(otherRoleId, model);
}

void UISoundCall::InitMainLive2DModel() {
  engine::GameObject* model = nullptr;
  if (mainRoleId < 100) {
    auto stage = Live2DCapture::gi();
    model = stage ? stage->GetRoleObject(mainRoleId) : nullptr;
    if (model) mainRoleModelIsActive = model->activeSelf();
  } else {
    model = MakeModel(mainActor);
    mainRoleModelIsActive = false;
  }
  mainActorL2dModel = model;
  if (!model) return;
  Hang(model, goMainActorRoot.get());
  // The main speaker takes a fixed local scale; its actor row's scale and position are not used
  // here.
  model->transform()->localScale({11, 11, 11});
  if (goMainActorRoot)
    ExtensionTransform::SetLayContainChlids(goMainActorRoot.get(), goMainActorRoot->gameObject()->layer());
  SortBackToFront(model);
  RoleClothingData::ChangeToEquipingClothing(mainRoleId, model);
}

void UISoundCall::InitBackground() {
  if (!storyActions) return;
  // Looks ahead for the first background change, following the first successor of each action, so
  // one that lies on another branch is not found. Returning 0 ends the walk, either at the change
  // or at an action without successors.
  WalkScript(*storyActions, storyActions->GetStartStoryActionData(), [this](StoryActionData& action) {
    if (action.actionType == StoryActionType::Event)
      for (const StoryActionEvent& event : action.storyActionEvents)
        if (event.actionEventType == StoryActionEventType::ChangeBackground) {
          ShowBackground(event.bgPath);
          return 0;
        }
    return action.nextIDs.empty() ? 0 : action.nextIDs.front();
  });
}

engine::Sprite* UISoundCall::SpriteAt(const std::string& path) {
  engine::Sprite* picture = messenger::LoadOrNull<engine::Sprite>(path);
  if (!picture) engine::console::Error("UISoundCall: no picture " + path);
  return picture;
}

void UISoundCall::ShowBackground(const std::string& bgPath) {
  engine::Sprite* picture = SpriteAt(bgPath + ".jpg");
  // A picture that failed to load is assigned as null, so the previous background does not stay.
  if (imgBackground) imgBackground->sprite(picture);
}

void UISoundCall::VoiceSound() {
  // Cleared first, so a line without a recording, with sound muted or with a missing clip reaches
  // VoiceMouth as a silent one.
  isPlayingVoice = false;
  const std::string voice = currentAction ? currentAction->localDialogRecordingPath() : std::string();
  auto audio = AudioManager::gi();
  if (!voice.empty() && audio && !audio->Mute()) {
    engine::AudioClip* clip = messenger::LoadOrNull<engine::AudioClip>(audio->CombineUniformSuffix(voice));
    if (clip) {
      isPlayingVoice = true;
      // The clip may outlast the view, so the callback holds a Ref and does nothing once the view
      // is gone.
      engine::Ref<UISoundCall> self = this;
      audio->PlayVoice(clip, false, false, [self] {
        if (self) self->OnVoiceEnd();
      }, MixerGroup::Main);
    } else {
      engine::console::Error("找不到语音文件：" + voice);
    }
  }
  VoiceMouth(true);
}

void UISoundCall::OnVoiceEnd() {
  // The mouth is closed while isPlayingVoice still has the value it was opened with; the flag
  // drops before CheckAuto runs.
  VoiceMouth(false);
  isPlayingVoice = false;
  CheckAuto(true);
}

// Closes the mouth itself and leaves isPlayingVoice as it is; VoiceSound clears the flag when the
// next line starts.
void UISoundCall::StopVoiceSound() {
  if (auto audio = AudioManager::gi()) audio->StopVoice(false);
  VoiceMouth(false);
}

engine::GameObject* UISoundCall::TalkingModel(const Actor& talker) const {
  return talker.acttorID == mainRoleId ? mainActorL2dModel.get() : l2dModel.get();
}

void UISoundCall::VoiceMouth(bool isOpen) {
  const Actor* talker = currentAction ? currentAction->TalkActor() : nullptr;
  if (!talker) return;
  // Gain and smoothing come from the action's talker, the mouth-open parameter from the actor
  // table's row, or null without a row.
  const Actor* row = StoryActors::GetActor(talker->acttorID);
  SetLineMouth(TalkingModel(*talker), isPlayingVoice, isOpen, static_cast<int>(currentAction->mouthVoiceType),
               {true, talker->gain(), talker->smoothing, row ? &row->mouthOpenPara : nullptr});
}

// Freezes the other speaker; the main one is not touched. A model without the harmonic motion
// component just has its parameters reset, and its animator and blinking go on. The eyes are set
// open before blinking stops, so they do not freeze half shut.
void UISoundCall::PauseLive2D() {
  engine::GameObject* model = l2dModel.get();
  if (!model) return;
  ParametersToDefaults(model);
  auto* sway = model->GetComponent<CubismHarmonicMotionController>();
  if (!sway) return;
  sway->enabled(false);
  if (auto* animator = model->GetComponent<engine::Animator>()) animator->enabled(false);
  if (auto* blink = model->GetComponent<CubismEyeBlinkController>()) {
    blink->EyeOpening = 1;
    blink->enabled(false);
  }
}

void UISoundCall::ResumeLive2D() {
  engine::GameObject* model = l2dModel.get();
  if (!model) return;
  if (auto* animator = model->GetComponent<engine::Animator>()) {
    animator->enabled(true);
    for (const char* layer : {"Animation", "Body", "Emo", "Face"}) animator->SetInteger(layer, 0);
    // Runs the animator 5.5 seconds ahead in one step with its layers at 0. The defaults are
    // written after it, so parameter values left by that step do not stay.
    animator->Update(5.5f);
  }
  ParametersToDefaults(model);
  if (auto* sway = model->GetComponent<CubismHarmonicMotionController>()) {
    sway->enabled(true);
    if (auto* blink = model->GetComponent<CubismEyeBlinkController>()) {
      blink->EyeOpening = 1;
      blink->enabled(true);
    }
  }
}

void UISoundCall::PlayDialogMotion() {
  if (mainRoleId > 9 || !currentAction) return;
  const Actor* talker = currentAction->TalkActor();
  // A line without a talker falls to the other speaker's model.
  engine::GameObject* model =
      talker && talker->acttorID == mainRoleId ? mainActorL2dModel.get() : l2dModel.get();
  auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
  if (!player) return;
  const std::string clip = currentAction->dialogs.empty() ? std::string() : currentAction->dialogs.front().localclipPath();
  // A line without a clip clears the player's asset and starts no motion.
  player->m_CAT2SO = clip.empty() ? nullptr : CAT2SO::Load(clip);
  if (player->m_CAT2SO) player->PlayACustomAnimation(player->m_CAT2SO->customAnimation);
}

void UISoundCall::ReturnModels() {
  GiveBack(mainActorL2dModel, mainRoleId, mainRoleModelIsActive);
  GiveBack(l2dModel, otherRoleId, otherRoleModelIsActive);
}

}  // namespace varel::game
