// The hand-offs into other features' screens and the way back into the story, and the story's battles.
#include <string>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/base_view.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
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

// The wardrobe's way to its photo mode, and photo mode's way back, each close one screen as they open the
// other: the two are one hand-off, which lasts until one closes without the other taking its place. The
// screen that may take the closed one's place; none for every other screen.
std::string RoundTripPartner(const std::string& closed) {
  if (closed == ViewMap::ClothingView) return ViewMap::PhotographView;
  if (closed == ViewMap::PhotographView) return ViewMap::ClothingView;
  return {};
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
  // The screen has closed. One of the wardrobe's round trip lets the end of the frame tell: its partner shown
  // by then carries the hand-off on, the story's wardrobe state with it (the upgrade stays off); else the
  // story goes on.
  auto screenClosed = [this](engine::GameObject* closed) {
    const std::string partner = RoundTripPartner(view->name());
    GameStoryWindow* window = HandOffWindow(*this);
    if (partner.empty() || !window || !window->gameObject()->activeInHierarchy())
      return ViewAllCloseHandler(closed);
    view->allCloseHandler.Remove(closeHandler_);
    Messenger::RemoveEventListener(Notif::VIEW_CLOSE, viewClosed_);
    view.reset();
    auto follow = [](GameStoryManager* runner, std::string next,
                     engine::Ref<engine::GameObject> left) -> engine::Routine {
      co_await engine::WaitEndOfFrame{};
      if (runner != GameStoryManager::gi().get() || !runner->isJumping || runner->view) co_return;
      engine::GameObject* shown = ViewMgr::GetShownView(next);
      BaseView* screen = shown && shown->activeInHierarchy() ? shown->GetComponent<BaseView>() : nullptr;
      if (screen) runner->HandedOff(screen, "wardrobe");
      else runner->ViewAllCloseHandler(left.get());
    };
    if (!engine::StartRoutine(window, follow(this, partner, engine::Ref<engine::GameObject>(closed))))
      ViewAllCloseHandler(closed);
  };
  // Heard once, whichever way the screen closes: a close through the view manager alone raises no close
  // handler, and one through the screen raises both.
  if (!closeHandler_)
    closeHandler_ = CallBack<engine::GameObject*>([screenClosed, this](engine::GameObject* closed) {
      if (view) screenClosed(closed);
    });
  if (!viewClosed_)
    viewClosed_ = CallBack<engine::GameObject*>([screenClosed, this](engine::GameObject* closed) {
      if (view && closed == view->gameObject()) screenClosed(closed);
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
  // The hand-off is over (the wardrobe left by its way back, or closed with no photo mode in its place): a
  // wardrobe opened later, from another screen, leaves by that screen's way.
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
  auto transition = SceneTransition::gi();
  if (!transition)
    loaded(nullptr, {});
  else if (!transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                SceneTransition::SceneCallBack(loaded)))
    engine::console::Warning(
        "GameStoryManager: not back to the public-opinion screen: another scene change is under way");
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
  auto transition = SceneTransition::gi();
  if (!transition)
    loaded(nullptr, {});
  else if (!transition->ToScene("Story", engine::LoadSceneMode::Single, {},
                                SceneTransition::SceneCallBack(loaded)))
    engine::console::Warning("GameStoryManager: story " + std::to_string(StoryID) +
                             " not gone back into: another scene change is under way");
}

}  // namespace varel::game
