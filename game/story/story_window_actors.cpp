// The story window's stage work for each node: the speaker's model, fades, motions, the figure, background
// and actor movement, shakes, bloom and the node's screen effects.
#include <algorithm>

#include "core/extension_transform.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/post_processing.h"
#include "engine/ui/image.h"
#include "engine/ui/graphic.h"
#include "game/models/custom_animation_player.h"
#include "game/models/model_runtime.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_dialog_ui.h"
#include "game/story/story_effects.h"
#include "resources/resource_manager.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_partical_hd.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/ui_scale_effect.h"
#include "ui/widgets/ui_shake_effect.h"

namespace varel::game {
namespace {

GameStoryManager* Runner() { return GameStoryManager::gi().get(); }

// The root that carries the actors other than the main one; null with fewer than two roots. The
// position and scale effects below act on this root, so they move every model under it.
engine::Transform* Middle(const GameStoryWindow& w) {
  return w.otherActorModelRoots.size() > 1 ? w.otherActorModelRoots[1].get() : nullptr;
}

// Only the first dialog's clip counts; a null node or one without dialogs gives an empty string.
std::string FirstClip(const StoryActionData* node) {
  return node && !node->dialogs.empty() ? node->dialogs.front().localclipPath() : std::string();
}

// Loads a motion asset and hands it over when it has loaded; null when there is none.
void LoadMotion(const std::string& path, std::function<void(std::shared_ptr<CAT2SO>)> then) {
  auto resources = ResourceManager::gi();
  if (!resources) {
    then(nullptr);
    return;
  }
  // The same handler serves failure and completion, so a failed load reaches the caller as null,
  // just like an asset of the wrong type.
  auto done = [then](LoadResourcePtr r, std::any) {
    auto* asset = r ? dynamic_cast<engine::DataAsset*>(r->data.get()) : nullptr;
    then(asset ? asset->As<CAT2SO>() : nullptr);
  };
  try {
    resources->LoadResourceWithCallBack(path + ".asset", typeid(engine::DataAsset), {}, {},
                                        ResourceManager::FailedHandler(done), ResourceManager::CompleteHandler(done),
                                        true);
  } catch (const std::exception& e) {
    // A path the loader refuses counts as missing.
    engine::console::Error(std::string("GameStoryWindow: ") + e.what());
    then(nullptr);
  }
}

}  // namespace

// Puts the node's speaker on the stage: hides the other models, finds or creates the speaker's,
// starts its motion, then shows it at once or through a fade. A node without a speaker or model
// stops after the hiding and the preparation of the next actors.
void GameStoryWindow::ShowActor(bool) {
  const StoryActionData* node = curStoryActionData_;
  if (!node) return;
  const Actor* speaker = node->TalkActor();
  engine::Transform* root = node->IsMainActor() ? mainActorRoot.get() : Middle(*this);
  // Without a speaker the id is 0, so every model filed under another id is hidden.
  HideOtherModel(speaker ? speaker->acttorID : 0, false);
  if (adpterBg) adpterBg->gameObject()->SetActive(speaker && speaker->acttorID != 1);
  // Cleared first so that a node without a speaker cannot animate or fade the model of the node
  // before it.
  curTalkingModel = nullptr;
  if (speaker) {
    // Models are looked up by object name, which has to equal the actor's Chinese name.
    // GetPeopleModel strips the clone suffix, so a model it placed can be matched here.
    const std::string zhName = speaker->locationActorName ? speaker->locationActorName->GetLocationStr(LanguageType::zh)
                                                          : std::string();
    if (root)
      for (int i = 0; i < root->childCount(); ++i)
        if (root->GetChild(i)->gameObject()->name() == zhName) {
          curTalkingModel = root->GetChild(i);
          break;
        }
    if (!curTalkingModel && !speaker->modelPath.empty()) curTalkingModel = GetPeopleModel(speaker->acttorID);
  }
  // Has to follow HideOtherModel, which would switch these models off again. One that was hidden
  // there is active from here on but keeps its zero opacity.
  for (int id : node->NextActionActors())
    if (engine::Transform* next = GetPeopleModel(id)) next->gameObject()->SetActive(true);
  if (!curTalkingModel) return;
  PlayAnimation();
  engine::Color tint = otherActorRenderTex ? otherActorRenderTex->color() : engine::Color::white();
  tint.a = 1;
  ExtensionTransform::SetAllPersonModelOpacity(curTalkingModel.get(), tint);
  if (node->actorFade == ActorFadeType::FadeIn || node->actorFade == ActorFadeType::AllFade) {
    // The model itself is already opaque; the fade runs on the alpha of the picture that displays
    // it.
    SetModelShowFade(true, {});
  } else {
    if (otherActorRenderTex) {
      // An earlier fade-out leaves the picture at alpha 0, so without this reset a node that does
      // not fade in would show nothing.
      engine::Color c = otherActorRenderTex->color();
      c.a = 1;
      otherActorRenderTex->color(c);
    }
    SetEffectObj(curTalkingModel.get(), true);
  }
}

// Returns the actor's model. The first request has the runner create it if needed, then names,
// parents, scales and places it; later requests skip the placing. Null when there is no runner or
// the actor has no model.
engine::Transform* GameStoryWindow::GetPeopleModel(int roleID) {
  GameStoryManager* runner = Runner();
  if (!runner) return nullptr;
  // An entry whose model is gone is placed again like a new one. The count test comes first
  // because indexing the map would add an empty entry.
  if (!actors.count(roleID) || !actors[roleID]) {
    const Actor* actor = StoryActors::GetActor(roleID);
    engine::Transform* root =
        actor && actor->actorType == ActorType::MainActor ? mainActorRoot.get() : Middle(*this);
    if (!runner->ActorModel(roleID)) runner->GetOneActorModel(roleID);
    engine::GameObject* model = runner->ActorModel(roleID);
    if (!model) return nullptr;  // the actor plays without a model
    std::string name = model->name();
    // Instantiated objects carry this seven-character suffix. ShowActor compares the plain name
    // with the actor's, so the suffix would break the match.
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    model->name(name);
    if (root) {
      model->transform()->SetParent(root, false);
      model->transform()->localPosition({0, 0, 0});
      const engine::Vector3 scale = actor ? actor->scale : engine::Vector3{1, 1, 1};
      model->transform()->localScale({scale.x, scale.y, 0});
      ExtensionTransform::SetLayContainChlids(root, root->gameObject()->layer());
    }
    // Replaces the zero position set above, which therefore remains only for a model without an
    // actor record.
    if (actor) model->transform()->localPosition(actor->postion);
    if (auto* order = model->GetComponent<CubismRenderController>()) {
      // The second mode is the one that stays. Going through the first makes setting it a change
      // even for a model that already sorts by order.
      order->SortingMode(CubismSortingMode::BackToFrontZ);
      order->SortingMode(CubismSortingMode::BackToFrontOrder);
    }
    actors[roleID] = model->transform();
  }
  // The answer comes from the runner and not from the actors map, so a model the runner no longer
  // holds gives null even though it was placed before.
  engine::GameObject* cached = runner->ActorModel(roleID);
  return cached ? cached->transform() : nullptr;
}

// Goes through the runner's models, not just those placed by this window. The one filed under
// roleID is left exactly as it is, so callers still have to show it themselves.
void GameStoryWindow::HideOtherModel(int roleID, bool) {
  GameStoryManager* runner = Runner();
  if (!runner) return;
  for (auto& [id, model] : runner->actorDic) {
    if (!model || id == roleID) continue;
    SetModelShow(false, model->transform());
    // A model without an actor record is only made transparent; it stays active and its animator
    // is not reset.
    if (!StoryActors::GetActor(id)) continue;
    if (auto* animator = model->GetComponent<engine::Animator>())
      for (int i = 0; i < 4; ++i) animator->Rebind();
    model->SetActive(false);
  }
}

// Changes opacity and the part effect only. The object's active state is left to the caller.
void GameStoryWindow::SetModelShow(bool isShow, engine::Transform* actor) {
  if (!actor) return;
  ExtensionTransform::SetAllPersonModelOpacity(actor, isShow ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 0});
  SetEffectObj(actor, isShow);
}

void GameStoryWindow::SetEffectObj(engine::Transform* actor, bool isShow) {
  if (!actor) return;
  if (engine::Transform* effect = actor->Find("PartEffect")) effect->gameObject()->SetActive(isShow);
}

// True only if a fade was started. On false, because the model, picture or effect is missing or a
// fade is still running, the callback is not called, so a caller waiting for it must check the
// result.
bool GameStoryWindow::SetModelShowFade(bool isShow, CallBack<> callBack) {
  if (!curTalkingModel || !otherActorRenderTex) return false;
  auto* alpha = otherActorRenderTex->GetComponent<UIAlphaEffect>();
  if (!alpha || alpha->isStartEffect) return false;
  const float rate = curStoryActionData_ ? curStoryActionData_->actorFadeRate : 1;
  // A rate of zero or below is replaced by 1.
  alpha->rate = rate > 0 ? rate : 1;
  if (isShow) {
    alpha->StartEffect(0, 1, CallBack<>{});
    // A fade-in calls back as soon as it has started, while a fade-out hands the callback to the
    // effect together with the fade.
    if (callBack) callBack();
  } else {
    alpha->StartEffect(1, 0, std::move(callBack));
  }
  SetEffectObj(curTalkingModel.get(), isShow);
  return true;
}

void GameStoryWindow::PlayAnimation() {
  if (!curTalkingModel) return;
  // Set before the clip is checked, so animationPlayer follows the talking model even on a node
  // without a motion.
  animationPlayer = curTalkingModel->GetComponent<CustomAnimationPlayer>();
  const std::string clip = FirstClip(curStoryActionData_);
  // A path of "0" means no motion, just like an empty one.
  if (clip.empty() || clip == "0") return;
  const int actionID = curStoryActionData_->actionID;
  // Remembered so that the callback can tell whether the window has moved on while the motion was
  // loading.
  const int play = play_;
  engine::Ref<CustomAnimationPlayer> player = animationPlayer;
  engine::Ref<GameStoryWindow> self = this;
  LoadMotion(clip, [self, player, play, actionID, clip](std::shared_ptr<CAT2SO> cat) {
    if (!cat) {
      engine::console::Error("找不到动作：" + std::to_string(actionID) + ":" + clip);
      return;
    }
    // The motion belongs to the model and the node that asked; a later node has its own.
    if (!self || self->play_ != play || !player) return;
    player->m_CAT2SO = cat;
    self->PlayAnimationDelay();
  });
}

// Plays what the load callback stored in the player, so m_CAT2SO must be set before this is
// called.
void GameStoryWindow::PlayAnimationDelay() {
  if (FirstClip(curStoryActionData_).empty()) return;
  if (!animationPlayer || !animationPlayer->m_CAT2SO) {
    engine::console::Error("空的名字:");
    return;
  }
  // HideOtherModel may have switched the model off on an earlier node, so it is activated before
  // its motion starts.
  if (!animationPlayer->gameObject()->activeSelf()) animationPlayer->gameObject()->SetActive(true);
  animationPlayer->PlayACustomAnimation(animationPlayer->m_CAT2SO->customAnimation);
}

// Plays a motion on a given actor, independent of the current node. Unlike PlayAnimation it does
// not compare play_, so a motion that loads late still plays as long as the player exists.
void GameStoryWindow::PlayAniamtoin(engine::Transform* actor, const std::string& clipPath) {
  if (!actor) return;
  animationPlayer = actor->GetComponent<CustomAnimationPlayer>();
  if (clipPath.empty()) return;
  engine::Ref<CustomAnimationPlayer> player = animationPlayer;
  LoadMotion(clipPath, [player](std::shared_ptr<CAT2SO> cat) {
    if (!cat) {
      engine::console::Error("空的名字:");
      return;
    }
    if (!player) return;
    player->m_CAT2SO = cat;
    player->PlayACustomAnimation(cat->customAnimation);
  });
}

void GameStoryWindow::SpineAnimation() {
  GameStoryManager* runner = Runner();
  if (!skeletonGraphic || !runner) return;
  if (engine::Object* reference = runner->spineAnimation) {
    auto* figure = skeletonGraphic->GetComponent<engine::SkeletonAnimation>();
    if (!figure) figure = skeletonGraphic->gameObject()->AddComponent<engine::SkeletonAnimation>();
    const std::string name = reference->name();
    if (!figure->animations.count(name)) figure->animations[name] = 1;  // the reference's skeleton data
    bool fresh = false;
    if (!figure->GetCurrent(0) && figure->AnimationName().empty()) {
      // On a figure that has played nothing yet, the name is set first and the flag then skips
      // clearing a track below, as there is no earlier animation to remove.
      figure->AnimationName(name);
      fresh = true;
    }
    skeletonGraphic->gameObject()->SetActive(true);
    const engine::SkeletonAnimation::TrackEntry* current = figure->GetCurrent(0);
    // An animation that is already current is not restarted, so several calls in a row with the
    // same reference let it run on.
    if (!current || current->name != name) {
      if (!fresh) figure->ClearTrack(0);
      figure->SetAnimation(0, name, false);
    }
  }
  // Outside the block above, so the hide flag takes effect even when there is no animation
  // reference.
  SetSpineAnimation(!runner->isHideSpineAnimation);
}

// Hides through alpha and leaves the object active, so the figure's current track is not touched.
void GameStoryWindow::SetSpineAnimation(bool show) {
  if (!skeletonGraphic) return;
  if (auto* graphic = skeletonGraphic->GetComponent<engine::Graphic>()) {
    engine::Color c = graphic->color();
    c.a = show ? 1 : 0;
    graphic->color(c);
  }
}

// Runs the node's movements one after another, each finished one starting the next index until the
// list ends. Entries are offsets from where the background stands: from x 100, entries of 50 and
// -20 lead to 150 and then 130.
void GameStoryWindow::StartBgPositionEffect(int index) {
  const StoryActionData* node = curStoryActionData_;
  if (!node || !backGround || index >= static_cast<int>(node->bgPositionEffect.size())) return;
  auto* effect = backGround->GetComponent<UIPositionEffect>();
  if (!effect) return;
  const engine::Vector3 from = backGround->transform()->localPosition();
  const int play = play_;
  effect->StartEffect(from, from + node->bgPositionEffect[index], CallBack<>([this, index, play] {
                        // A movement that ends after play_ has changed must not go on with the
                        // list of another node.
                        if (play == play_) StartBgPositionEffect(index + 1);
                      }),
                      0);
}

void GameStoryWindow::StartActorPositionEffect(int index) {
  const StoryActionData* node = curStoryActionData_;
  engine::Transform* middle = Middle(*this);
  if (!node || !middle || index >= static_cast<int>(node->actorPositionEffect.size())) return;
  auto* effect = middle->GetComponent<UIPositionEffect>();
  if (!effect) return;
  const int play = play_;
  // Entries here are target positions, not offsets as for the background: from x 100, an entry of
  // 50 moves the root to 50.
  effect->StartEffect(middle->localPosition(), node->actorPositionEffect[index], CallBack<>([this, index, play] {
                        if (play == play_) StartActorPositionEffect(index + 1);
                      }),
                      0);
}

void GameStoryWindow::StartActorScaleEffect(int index) {
  const StoryActionData* node = curStoryActionData_;
  engine::Transform* middle = Middle(*this);
  if (!node || !middle || index >= static_cast<int>(node->actorScaleEffect.size())) return;
  const engine::Vector3 entry = node->actorScaleEffect[index];
  // An entry whose x is zero or below means no scaling.
  if (entry.x <= 0) return;
  auto* effect = middle->GetComponent<UIScaleEffect>();
  if (!effect) return;
  // The x value alone picks the direction: 1.5 grows the root from 1 to 1.5, while 0.8 starts it
  // at 0.8 and brings it back to 1. The empty callback means that only this index runs, with no
  // chain as in the position effects.
  if (entry.x > 1)
    effect->StartEffect({1, 1, 1}, entry, CallBack<>{});
  else
    effect->StartEffect(entry, {1, 1, 1}, CallBack<>{});
}

void GameStoryWindow::ShakeEffect() {
  if (!curShowDialogUI) return;
  auto* shake = curShowDialogUI->GetComponent<UIShakeEffect>();
  if (!shake) shake = curShowDialogUI->gameObject()->AddComponent<UIShakeEffect>();
  // The delegate holds its own reference to this box, so the shake stays with it if another dialog
  // becomes current and stops writing once the box is gone.
  engine::Ref<engine::Transform> box = curShowDialogUI;
  shake->StartShakeEffect(engine::Delegate<engine::Vector2>([box](engine::Vector2 end) {
    if (box) box->localPosition({end.x, end.y, 0});
  }));
}

// Needs a shake component already on the camera, whereas ShakeEffect adds one to the dialog. The
// shake's value is written as the whole local position with z 0, not added to it.
void GameStoryWindow::StartCameraShake() {
  if (!windowCamera) return;
  auto* shake = windowCamera->GetComponent<UIShakeEffect>();
  if (!shake) return;
  engine::Ref<engine::Camera> camera = windowCamera;
  shake->StartShakeEffect(engine::Delegate<engine::Vector2>([camera](engine::Vector2 end) {
    if (camera) camera->transform()->localPosition({end.x, end.y, 0});
  }));
}

void GameStoryWindow::SetBloomParam(float x, float y) {
  auto* volume = windowCamera ? windowCamera->GetComponent<engine::PostProcessVolume>() : nullptr;
  if (!volume) return;
  volume->bloomIntensity(x);
  volume->bloomThreshold(y);
}

void GameStoryWindow::SetStoryEffect() {
  if (!curStoryActionData_) return;
  // A copy: the records are read while instances are made.
  const std::vector<StoryEffect> effects = curStoryActionData_->storyEffects;
  for (const StoryEffect& effect : effects) SetOneStoryEffect(effect);
}

// Keeps one instance per effect path. The first use loads and creates it; each later use finds it
// in storyEffect and applies only the visibility, layer and HD value of the record passed in.
void GameStoryWindow::SetOneStoryEffect(const StoryEffect& effect) {
  if (effect.storyEffectPath.empty()) return;
  auto found = storyEffect.find(effect.storyEffectPath);
  // An entry whose object has been destroyed counts as missing, so the effect is created again and
  // the entry replaced.
  if (found == storyEffect.end() || !found->second->obj) {
    GameStoryManager* runner = Runner();
    auto* source = runner ? runner->LoadStoryResource<engine::GameObject>(effect.storyEffectPath + ".prefab") : nullptr;
    if (!source) {
      engine::console::Error("特效为空：" + effect.storyEffectPath);
      return;
    }
    engine::GameObject* made = engine::Instantiate(source, storyEffectRoot.get());
    made->transform()->localPosition({0, 0, 0});
    made->transform()->localScale({1, 1, 1});
    if (storyEffectRoot) ExtensionTransform::SetLayContainChlids(made->transform(), storyEffectRoot->gameObject()->layer());
    // The instance is stored in a copy, so the node's own record is not changed.
    auto record = std::make_shared<StoryEffect>(effect);
    record->obj = made;
    storyEffect[effect.storyEffectPath] = record;
    // Starts switched off, so that only the visibility step below decides whether it appears.
    made->SetActive(false);
    found = storyEffect.find(effect.storyEffectPath);
  }
  auto* instance = dynamic_cast<engine::GameObject*>(found->second->obj.get());
  if (!instance) return;
  // With a director, hiding is left to its Hide mode and the object is not deactivated here;
  // without one, the object is simply switched on or off.
  if (auto* director = instance->GetComponent<StoryPlayableDirector>()) {
    if (effect.isShowStoryEffect) {
      instance->SetActive(true);
      director->showType(StoryPlayableDirector::ShowType::Show);
    } else {
      director->showType(StoryPlayableDirector::ShowType::Hide);
    }
  } else {
    instance->SetActive(effect.isShowStoryEffect);
  }
  SetEffectLayer(instance->transform(), static_cast<int>(effect.storyEffectLayer));
  if (effect.setHdValue)
    if (auto* hd = instance->GetComponent<UIParticalHD>()) hd->SetHdrValue(static_cast<float>(effect.hdValue));
}

void GameStoryWindow::SetEffectLayer(engine::Transform* effect, int layerValue) {
  if (!effect) return;
  // Inactive children are included, so an effect that is currently hidden has the right order when
  // it is shown later.
  for (auto* renderer : effect->gameObject()->GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
    if (renderer->gameObject() == effect->gameObject()) continue;  // the root keeps its own order
    renderer->sortingOrder(layerValue);
    renderer->sortingLayerName("Default");
  }
}

}  // namespace varel::game
