// The hand-offs into other features' screens and the way back into the story, and the story's battles.
#include <string>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/base_view.h"
#include "game/items/tmp_static_data_save.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

// The battle kinds the battle manager knows a story's fights by.
constexpr int kStoryFight = 0;
constexpr int kActivityStoryFight = 5;

GameStoryWindow* HandOffWindow(const GameStoryManager& runner) {
  return runner.storyWindow ? runner.storyWindow->GetComponent<GameStoryWindow>() : nullptr;
}

}  // namespace

void GameStoryManager::isMiniGameClothClickClose(bool value) {
  isMiniGameClothClickCloseTemp_ =
      value && CurStoryModel && CurStoryModel->Type == static_cast<int>(StoryType::Speech);
}

void GameStoryManager::HandedOff(BaseView* opened, const char* what) {
  if (!opened) {
    // Nothing to wait for: the story goes on as if the screen had closed at once.
    engine::console::Warning(std::string("GameStoryManager: no ") + what + " screen; the story goes on");
    view.reset();
    if (GameStoryWindow* window = HandOffWindow(*this))
      window->HandOffClosedAtOnce();
    else
      ViewAllCloseHandler(nullptr);
    return;
  }
  view = opened;
  // Heard once, whichever way the screen closes: a close through the view manager alone raises no close
  // handler, and one through the screen raises both.
  if (!closeHandler_)
    closeHandler_ = CallBack<engine::GameObject*>([this](engine::GameObject* closed) {
      if (view) ViewAllCloseHandler(closed);
    });
  if (!viewClosed_)
    viewClosed_ = CallBack<engine::GameObject*>([this](engine::GameObject* closed) {
      if (view && closed == view->gameObject()) ViewAllCloseHandler(closed);
    });
  opened->allCloseHandler.Add(closeHandler_);
  Messenger::RemoveEventListener(Notif::VIEW_CLOSE, viewClosed_);
  Messenger::AddEventListener(Notif::VIEW_CLOSE, this, viewClosed_);
}

void GameStoryManager::EnterWeChat(int id, WechatItem type) {
  if (isJumping) return;
  isJumping = true;
  auto& open = StoryJoins::Get().weChat;
  if (!open) return HandedOff(nullptr, "messenger");
  open(type, id, [this](BaseView* opened) { HandedOff(opened, "messenger"); });
}

void GameStoryManager::EnterMiniGameClothChangeView(int miniGameID) {
  if (isJumping) return;
  isJumping = true;
  auto& open = StoryJoins::Get().clothChange;
  if (!open) return HandedOff(nullptr, "dress-up challenge");
  open(miniGameID, StoryReviewName(), StoryReview(), [this](BaseView* opened) {
    // Seen through, not hidden: the challenge plays over the story's scene.
    if (opened && storyWindow)
      if (auto* group = storyWindow->GetComponent<engine::CanvasGroup>()) group->alpha(0);
    HandedOff(opened, "dress-up challenge");
  });
}

void GameStoryManager::EnterTailorView() {
  if (isJumping) return;
  isJumping = true;
  TmpStaticDataSave::ForceCloseTailor(1);
  auto& open = StoryJoins::Get().tailor;
  if (!open) return HandedOff(nullptr, "tailor");
  open([this](BaseView* opened) { HandedOff(opened, "tailor"); });
}

void GameStoryManager::EnterClothingView(int roleID) {
  if (isJumping) return;
  isJumping = true;
  TmpStaticDataSave::FromAVGToClothChange(1);
  TmpStaticDataSave::ClothingChangeRoleID(roleID);
  TmpStaticDataSave::CharacterRoleID(roleID);
  TmpStaticDataSave::isBattleClothingView = false;
  SetStoryWindowCanvasGroup(false);
  auto& open = StoryJoins::Get().clothing;
  if (!open) return HandedOff(nullptr, "wardrobe");
  open(roleID, [this](BaseView* opened) { HandedOff(opened, "wardrobe"); });
}

void GameStoryManager::EnterSoundCall(int roleID, const std::string& soundCallName, int mainRoleID) {
  if (isJumping) return;
  isJumping = true;
  auto& open = StoryJoins::Get().soundCall;
  HandedOff(open ? open(roleID, soundCallName, mainRoleID, StoryIsAuto()) : nullptr, "voice call");
}

void GameStoryManager::EnterFishView() {
  if (isJumping) return;
  isJumping = true;
  auto& open = StoryJoins::Get().fishing;
  if (!open) return HandedOff(nullptr, "fishing");
  open([this](BaseView* opened) { HandedOff(opened, "fishing"); });
}

void GameStoryManager::EnterBattleView() {
  if (isJumping) return;
  isJumping = true;
  EnterBattleViewWithoutJuge();
}

void GameStoryManager::EnterMiniGameSpeech(int miniGameID) {
  if (isJumping) return;
  isJumping = true;
  auto& open = StoryJoins::Get().speech;
  if (!open) return HandedOff(nullptr, "speech game");
  open(miniGameID, [this](BaseView* opened) { HandedOff(opened, "speech game"); });
}

void GameStoryManager::ViewAllCloseHandler(engine::GameObject*) {
  SetStoryWindowCanvasGroup(true);
  if (GameStoryWindow* window = HandOffWindow(*this)) window->SetBtnAuto();
  isJumping = false;
  // The story has its wardrobe back however it closed (its photo mode closes it too): a wardrobe opened later,
  // from another screen, leaves by that screen's way.
  TmpStaticDataSave::FromAVGToClothChange(0);
  if (view && closeHandler_) view->allCloseHandler.Remove(closeHandler_);
  if (viewClosed_) Messenger::RemoveEventListener(Notif::VIEW_CLOSE, viewClosed_);
  view.reset();
  if (isMiniGameClothClickClose())
    BackToPublicOpinionView();
  else
    Messenger::DispatchEvent(kContinue);
}

void GameStoryManager::SetStoryWindowCanvasGroup(bool flag) {
  if (!storyWindow) return;
  auto* group = storyWindow->GetComponent<engine::CanvasGroup>();
  if (!group) return;
  group->alpha(flag ? 1.0f : 0.0f);
  group->blocksRaycasts(flag);
  group->interactable(flag);
}

void GameStoryManager::BackToStory() {
  Restore();
  isJumping = false;
  Messenger::DispatchEvent(kContinue);
}

void GameStoryManager::BackToPublicOpinionView() {
  auto loaded = [](engine::Scene*, std::any) {
    if (auto& open = StoryJoins::Get().publicOpinion)
      open();
    else
      engine::console::Warning("GameStoryManager: no public-opinion screen to go back to");
    if (auto audio = AudioManager::gi()) {
      audio->StopAll();
      audio->PlayFolderBgm(UIBgmName::Main, true);
    }
    if (auto runner = GameStoryManager::gi()) runner->isVoice = false;
  };
  if (auto transition = SceneTransition::gi())
    transition->ToScene("MainStage", engine::LoadSceneMode::Single, {}, SceneTransition::SceneCallBack(loaded));
  else
    loaded(nullptr, {});
}

int GameStoryManager::StoryFightType() const {
  if (!StoryJoins::Get().fight) return -1;
  if (MapType == StageMapType::Main) return kStoryFight;
  if (MapType == StageMapType::Activity) return kActivityStoryFight;
  return -1;
}

void GameStoryManager::EnterBattleViewWithoutJuge() {
  if (isNeedTempSave) SaveLocalReadedNodeID();
  const int fightType = StoryFightType();
  auto& fight = StoryJoins::Get().fight;
  if (fightType < 0) {
    engine::console::Warning("GameStoryManager: no battle for stage " + std::to_string(StageID) + "; the story goes on");
    if (isJumping) HandedOff(nullptr, "battle");
    return;
  }
  fight(StageID, fightType);
}

void GameStoryManager::EnterStoryFromBattleView() {
  if (CurStoryActionData && CurStoryActionData->IsEndNode()) {
    ExitStoryActionFromNormal(CurStoryActions, false);
    return;
  }
  const int ticket = entryTicket_;
  auto loaded = [this, ticket](engine::Scene*, std::any) {
    if (ticket != entryTicket_ || !CurStoryActions) return;
    CollectAllActor(*CurStoryActions);
    if (!storyWindow) {
      auto* source = LoadStoryResource<engine::GameObject>(windowPath);
      engine::GameObject* parent = engine::GameObject::Find("EventSystem");
      if (source) storyWindow = engine::Instantiate(source, parent ? parent->transform() : nullptr);
    }
    if (storyWindow) storyWindow->SetActive(true);
    BackToStory();
  };
  if (auto transition = SceneTransition::gi())
    transition->ToScene("Story", engine::LoadSceneMode::Single, {}, SceneTransition::SceneCallBack(loaded));
  else
    loaded(nullptr, {});
}

}  // namespace varel::game
