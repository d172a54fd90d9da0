// The story window's Event nodes: each event run in order, the node held by its waiting events, the
// scene changes (pictures and their transitions, camera filters, music and sounds, clothing, jumps), the
// reward tips that slide in one after another, and the word screen.
#include "config/story_db.h"
#include "config/tables/wiki_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/extension_transform.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/change_ui_effect_manager.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/role_clothing_data.h"
#include "game/story/camera_filter.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_effects.h"
#include "game/story/word_screen.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/rect_transform_scale.h"
#include "ui/widgets/scale_bg_with_screen.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_image_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {
namespace {

GameStoryManager* Runner() { return GameStoryManager::gi().get(); }

void SetText(engine::Transform* under, const std::string& path, const std::string& text) {
  engine::Transform* t = under ? under->Find(path) : nullptr;
  if (auto* label = t ? t->GetComponent<engine::Text>() : nullptr) label->text(text);
}

// Answers false when there is no node or runner, so a caller that skips finished nodes treats that
// as not finished.
bool FinishedHere(const StoryActionData* node) {
  GameStoryManager* runner = Runner();
  return node && runner && runner->StoryNodeIsFinishInTheStory(node->actionID);
}

// A picture may carry either fitting component, both or none, so each is looked for on its own. It
// is needed after a change of picture, because SetNativeSize overwrites the fitted size.
void RefreshFit(engine::Component* part) {
  if (!part) return;
  if (auto* fit = part->GetComponent<ui::ScaleBgWithScreen>()) fit->Refresh();
  if (auto* fit = part->GetComponent<RectTransformScale>()) fit->Refresh();
}

}  // namespace

// ---- Event node

void GameStoryWindow::EnterEvent() {
  // The events are posted in order and the node is left when no waiting one remains. The const is
  // cast away because posting writes isWaiting into the event itself.
  StoryActionData* node = const_cast<StoryActionData*>(curStoryActionData_);
  const int play = play_;
  waitingLeft_ = 0;
  finishedEarly_ = 0;
  // While this is set, EventDone only counts. Otherwise an event that ends inside its own posting
  // would take waitingLeft_ from 0 to -1 and leave the node before the remaining events were
  // posted.
  posting_ = true;
  for (StoryActionEvent& event : node->storyActionEvents) {
    PostStoryEvent(event);
    // The counters now belong to the newer play, so this older run stops without touching them or
    // posting the rest.
    if (play != play_) {  // an event moved the story on (or replayed the node) by itself
      posting_ = false;
      return;
    }
    // Read after the posting, because PostStoryEvent decides for several event types whether they
    // wait.
    if (event.isWaiting) ++waitingLeft_;
  }
  posting_ = false;
  // With three events of which two wait and one of those has already ended, 2 - 1 leaves one to
  // wait for.
  waitingLeft_ -= finishedEarly_;
  // Runs before the story can move on, since it looks at the current node.
  EnterSpeechStartBgm();
  if (play == play_ && waitingLeft_ <= 0) GetNextStoryAction(0);
}

// Each waiting event must end here exactly once. The play number it was started with tells whether
// it still belongs to the node on show.
void GameStoryWindow::EventDone(int play) {
  if (play != play_) return;  // an earlier node's event ends into a node that has its own
  if (posting_) {
    ++finishedEarly_;
    return;
  }
  if (--waitingLeft_ <= 0) GetNextStoryAction(0);
}

void GameStoryWindow::PostStoryEvent(StoryActionEvent& event) {
  // Copied into the callbacks below, so that each one reports the play it was started in and not
  // the one current when it ends.
  const int play = play_;
  const StoryActionData* node = curStoryActionData_;
  switch (event.actionEventType) {
    case StoryActionEventType::AddReputation:
      QueueReward(reputationReward.get());
      break;
    case StoryActionEventType::AddInfo:
      // The tip is for a first visit; a node already finished in this story gives none.
      if (!FinishedHere(node)) {
        QueueReward(infoReward.get());
        SetText(infoReward.get(), "Value", "+" + std::to_string(event.intValue));
      }
      break;
    case StoryActionEventType::AddTemp:
      QueueReward(tempReward.get());
      break;
    case StoryActionEventType::JumpToOtherSystemFromThis:
      // Each posting flips the flag. From false it becomes true, which opens the other screen and
      // holds the node; the next posting turns it back to false, does the work of coming back and
      // lets the node go on.
      event.isWaiting = !event.isWaiting;
      if (event.isWaiting)
        JumpOtherSystem(event);
      else
        ReturnFromOtherSystem(event);
      break;
    case StoryActionEventType::ChangeBackground:
      switch (event.changeBgType) {
        case ChangeBgType::Fade:
          ChangeBackgroundFade(event);
          break;
        case ChangeBgType::None:
          ChangeBackground(event);
          break;
        case ChangeBgType::Switch:
          // The picture stays; only a catch-up after a skip shows this event's one.
          event.isWaiting = true;
          // The second half of the transition starts when the first has ended, and the node is
          // released at that point without waiting for the second half.
          ChangeUIEffectManager::Run(true, CallBack<>([this, play] {
            ChangeUIEffectManager::Run(false, CallBack<>{});
            EventDone(play);
          }));
          break;
        default:
          // Relies on the order of the enum: values from VrLight to TV are camera filters, and
          // those not handled so far are wipes. A new type has to be placed inside or outside that
          // range accordingly.
          if (event.changeBgType >= ChangeBgType::VrLight && event.changeBgType <= ChangeBgType::TV)
            StartCameraFilter(event);
          else
            ChangeBackgroundLToM(event);
          break;
      }
      RefreshFit(backGround.get());
      RefreshFit(backGround_1.get());
      break;
    case StoryActionEventType::ChangeBGM:
      ChangeSound(event.bgmPath);
      break;
    case StoryActionEventType::ChangeClothing:
      ChangeClothing(event);
      break;
    case StoryActionEventType::GetResource: {
      GameStoryManager* runner = Runner();
      if (!FinishedHere(node) && runner) {
        if (event.resource == ResourceType::GOODFEELING) {
          // likingReward is one shared object, so it may stand in the queue only once; ShowReward
          // clears the mark when it takes the tip out.
          if (SetLikingReward(&event) && !likingQueued_) {
            likingQueued_ = true;
            QueueReward(likingReward.get());
          }
        } else {
          // Each reward entry gets its own copy of the tip, since the tips are shown one after
          // another and a shared one would carry the last entry's text throughout.
          for (const Resource& entry : runner->GetNodeRewardValue()) {
            engine::Transform* copy =
                CopyTip(event.resource == ResourceType::NationExp ? reputationReward.get() : tempReward.get());
            if (!copy) continue;
            if (event.resource == ResourceType::NationExp)
              SetNationExp(event, entry, copy);
            else
              SetOhterRewaard(event, entry, copy);
            QueueReward(copy);
          }
        }
      }
      // Not tied to the first visit: the animation plays, and holds the node, on a finished node
      // too.
      if (event.ShowGotAnim) {
        event.isWaiting = true;
        auto* overlay = gotItemAnim ? gotItemAnim->GetComponent<StoryGotItemAnim>() : nullptr;
        CallBack<> done([this, play] { EventDone(play); });
        if (!overlay) {
          engine::console::Error("GameStoryWindow: no got-item overlay");
          // Ending at once is fine here: posting_ is still set, so the end is counted early and
          // set off against isWaiting afterwards.
          done();
        } else if (event.resource != ResourceType::None && runner) {
          overlay->StartAnim(runner->GetNodeRewardValue(), done);
        } else {
          overlay->StartAnim(event, done);
        }
      }
      break;
    }
    case StoryActionEventType::StoryFailed:
      event.isWaiting = true;
      EnterStoryFailed(event);
      break;
    case StoryActionEventType::EnterVCR:
      if (vcrRoot) vcrRoot->gameObject()->SetActive(event.openVCR);
      break;
    case StoryActionEventType::WordScreen: {
      event.isWaiting = true;
      WordScreen* screen = wordScreen ? wordScreen->GetComponent<WordScreen>() : nullptr;
      // The component is added the first time it is needed and found again by later events.
      if (!screen && wordScreen) screen = wordScreen->gameObject()->AddComponent<WordScreen>();
      if (!screen) {
        engine::console::Error("GameStoryWindow: no word screen node");
        // With no screen to close, the event has to be ended from here, or the node would wait for
        // good.
        StartRoutine(DoneNextFrame(play));
        break;
      }
      // Each screen ends its own play: a late end of an earlier one moves nothing on.
      screen->ShowScreen(&event, CallBack<>([this, play] { EventDone(play); }));
      break;
    }
    default:
      break;  // the other event types are read elsewhere
  }
}

// By the end of the frame EnterEvent has finished posting, so this end is counted the ordinary
// way. If the story has moved on meanwhile, EventDone drops it.
engine::Routine GameStoryWindow::DoneNextFrame(int play) {
  co_await engine::WaitEndOfFrame{};
  EventDone(play);
}

// ---- Reward tips

void GameStoryWindow::QueueReward(engine::Transform* tip) {
  // A tip that is not set is left out here, so callers can pass their members without a test.
  // Queuing shows nothing yet; ShowReward takes tips from the front in the order they were added.
  if (tip) rewardTrasforms.push(tip);
}

// The copy goes under the same parent with the template's position and scale, so it slides in from
// the same place. Returns null when there is no template.
engine::Transform* GameStoryWindow::CopyTip(engine::Transform* tip) {
  if (!tip) return nullptr;
  engine::GameObject* copy = engine::Instantiate(tip->gameObject(), tip->parent());
  copy->transform()->localPosition(tip->localPosition());
  copy->transform()->localScale(tip->localScale());
  return copy->transform();
}

void GameStoryWindow::AddInfo() {
  GameStoryManager* runner = Runner();
  const StoryActionData* node = curStoryActionData_;
  // Event nodes are left out here; they announce information through their own AddInfo event.
  if (!runner || !node || runner->openFromType != OpenFromType::None || node->actionType == StoryActionType::Event)
    return;
  const int id = EncyclopediaManager::StoryOnlyIDUnlockedCGID(node->nodeMark);
  // IDs start at 1, so anything lower means that the node unlocks no entry or has no mark.
  if (FinishedHere(node) || id < 1 || node->nodeMark < 1) return;
  auto infos = WikiInfoDB::gi();
  auto entry = infos ? infos->GetDataById(id) : nullptr;
  if (!entry) {
    engine::console::Error("找不到维基百科：" + std::to_string(id));
    return;
  }
  auto titles = WikiTitleDB::gi();
  auto title = titles ? titles->GetDataById(entry->TitleId) : nullptr;
  if (!title) {
    engine::console::Error("找不到维基百科主题名：" + std::to_string(entry->TitleId));
    return;
  }
  // Queued only after both the entry and its title are found, so the tip does not come up with
  // text from an earlier use.
  QueueReward(infoRewardBig.get());
  SetText(infoRewardBig.get(), "Txt", TextById(title->ShortName));
  SetText(infoRewardBig.get(), "Value", TextById(2536) + "+1");
}

// The event itself is not looked at; the values come from the rewards of the current node.
bool GameStoryWindow::SetLikingReward(const StoryActionEvent*) {
  GameStoryManager* runner = Runner();
  return runner && SetLikingReward(runner->GetNodeRewardValue());
}

// Starts at most one tip per call and none while another is on show. A tip passes through slide,
// key turn, a second's hold and fade; the end of that chain only clears isShowingOneReward, and
// the next tip starts with the next call.
void GameStoryWindow::ShowReward() {
  if (rewardTrasforms.empty() || isShowingOneReward) return;
  isShowingOneReward = true;
  engine::Ref<engine::Transform> tip = rewardTrasforms.front();
  rewardTrasforms.pop();
  // The shared tip has left the queue, so a later reward may queue it again.
  if (tip.get() == likingReward.get()) likingQueued_ = false;
  curShowTransform = tip;
  // The queued object may have been destroyed while it waited; the flag is cleared so the
  // following tips still get their turn.
  if (!tip) {
    isShowingOneReward = false;
    return;
  }
  tip->gameObject()->SetActive(true);
  engine::Transform* key = tip->Find("LockModel/Key");
  // A tip can be shown more than once, so the turned key and the alpha left by the last fade are
  // put back before it slides in.
  if (auto* keyTurn = key ? key->GetComponent<UIPositionEffect>() : nullptr) keyTurn->Reset();
  ExtensionTransform::SetAllChildAlpha(tip.get(), 1.f);
  auto* slide = tip->GetComponent<UIPositionEffect>();
  if (!slide) {
    StartTipHold(tip);
    return;
  }
  slide->StartEffect(CallBack<>([this, tip] { StartTipHold(tip); }), 0);
}

// Each way out of this step either clears isShowingOneReward or passes on to ShowDelay, which does
// so. A path that did neither would block the queue.
void GameStoryWindow::StartTipHold(engine::Ref<engine::Transform> tip) {
  if (!tip) {
    isShowingOneReward = false;
    return;
  }
  engine::Ref<UIAlphaEffect> alpha = tip->GetComponent<UIAlphaEffect>();
  engine::Transform* key = tip->Find("LockModel/Key");
  if (auto* keyTurn = key ? key->GetComponent<UIPositionEffect>() : nullptr) {
    // The second of holding starts after the key has turned, so a tip with a key stays up longer
    // than one without.
    keyTurn->StartEffect(CallBack<>([this, alpha] { StartRoutine(ShowDelay(alpha)); }), 0);
    return;
  }
  StartRoutine(ShowDelay(alpha));
}

engine::Routine GameStoryWindow::ShowDelay(engine::Ref<UIAlphaEffect> alpha) {
  co_await engine::WaitSeconds{1};
  // The tip may have been destroyed during the wait or may have no fade; either way there is no
  // end callback to clear the flag, so it is cleared here.
  if (!alpha) {
    isShowingOneReward = false;
    co_return;
  }
  alpha->StartEffect(CallBack<>([this] { isShowingOneReward = false; }));
}

// ---- Handlers that let the story go on

void GameStoryWindow::JumpOtherSystem(StoryActionEvent& event) {
  GameStoryManager* runner = Runner();
  if (!runner) return;
  switch (event.windowViewType) {
    case WindowViewType::WeChatView:
      // Chats and official accounts have separate IDs; the item type decides which one is sent
      // along.
      runner->EnterWeChat(event.wechatItem == WechatItem::Message ? event.messageID : event.oaID, event.wechatItem);
      break;
    case WindowViewType::MiniGameClothChangeView:
      // Actor 1 is hidden while the mini-game is open; ReturnFromOtherSystem updates the dress of
      // the same actor afterwards.
      if (engine::GameObject* heroine = runner->ActorModel(1)) heroine->SetActive(false);
      runner->EnterMiniGameClothChangeView(event.miniGameID);
      break;
    case WindowViewType::TailorView:
      runner->EnterTailorView();
      break;
    case WindowViewType::ClothingView:
      runner->EnterClothingView(event.windowRoleID);
      break;
    case WindowViewType::UISoundCall:
      runner->EnterSoundCall(event.roleID, event.soundCallName, event.mainRoleId);
      break;
    case WindowViewType::FishGame:
      runner->EnterFishView();
      break;
    case WindowViewType::BattleView:
      // The battle is passed over and the story moves on from inside the posting, which EnterEvent
      // notices by the changed play_.
      if (isJumpBattle || runner->isJumpBattle) {
        GetNextStoryAction(0);
        return;
      }
      runner->EnterBattleView();
      break;
    case WindowViewType::MiniGameSpeech:
      runner->EnterMiniGameSpeech(event.speechID);
      break;
    default:
      // Nothing to open: as a screen closed at once.
      engine::console::Warning("GameStoryWindow: the jump to screen " +
                               std::to_string(static_cast<int>(event.windowViewType)) + " opens nothing");
      if (!runner->isJumping) {
        // The event already counts as waiting, so with no screen to open something must still
        // bring the story back. The jump is marked as under way and then closed like an ordinary
        // one.
        runner->isJumping = true;
        HandOffClosedAtOnce();
      }
      break;
  }
  // Applies the window's stored bloom values again once the other screen has been asked for.
  SetBloomParam(bloomParam.x, bloomParam.y);
}

void GameStoryWindow::ReturnFromOtherSystem(const StoryActionEvent& event) {
  GameStoryManager* runner = Runner();
  if (!runner) return;
  if (event.windowViewType == WindowViewType::ClothingView) {
    // Dresses the model in what the role now wears, as that may have changed on the screen just
    // left.
    if (engine::GameObject* model = runner->ActorModel(event.windowRoleID))
      RoleClothingData::ChangeToEquipingClothing(event.windowRoleID, model);
  } else if (event.windowViewType == WindowViewType::MiniGameClothChangeView) {
    if (engine::GameObject* heroine = runner->ActorModel(1)) ClothChanging::UpdateRoleDressToMiniGame(heroine);
  }
}

// The close is put off to the end of the frame, so it does not reach the runner while the events
// are still being posted.
void GameStoryWindow::HandOffClosedAtOnce() { StartRoutine(HandOffClosedNextFrame(play_)); }

engine::Routine GameStoryWindow::HandOffClosedNextFrame(int play) {
  co_await engine::WaitEndOfFrame{};
  // The story has moved on since the hand-off, so closing now would act on a later node.
  if (play != play_) co_return;
  if (GameStoryManager* runner = Runner()) runner->ViewAllCloseHandler(nullptr);
}

engine::Routine GameStoryWindow::ContinueNextFrame(int play) {
  co_await engine::WaitEndOfFrame{};
  // The same rule as for the hand-off: only the play that asked for it is continued.
  if (play == play_) ContinueCurAction();
}

void GameStoryWindow::ChangeBackground(const StoryActionEvent& event) {
  // An empty path means no change of picture. If the picture fails to load, the old one stays and
  // the error is logged.
  if (!backGround || event.bgPath.empty()) return;
  GameStoryManager* runner = Runner();
  if (auto* picture = runner ? runner->LoadStoryResource<engine::Sprite>(event.bgPath + ".jpg") : nullptr) {
    backGround->sprite(picture);
    backGround->SetNativeSize();
  } else {
    engine::console::Error("GameStoryWindow: no background " + event.bgPath);
  }
}

void GameStoryWindow::ChangeBackgroundFade(StoryActionEvent& event) {
  const StoryActionData* node = curStoryActionData_;
  // A start node takes its picture at once, without a fade, and does not hold the story.
  if (node && node->IsStartNode()) {
    event.isWaiting = false;
    ChangeBackground(event);
    return;
  }
  event.isWaiting = true;
  const int play = play_;
  // A copy, because the lambda runs later, when the caller's reference may no longer be good.
  const StoryActionEvent change = event;
  const bool endNode = node && node->IsEndNode();
  const auto onBlack = [this, play, change, endNode] {
    if (play != play_) return;  // a late fade: the story has moved on already
    // On an end node the cover stays black and the picture is left alone.
    if (!endNode) {
      if (auto* fade = changeBlackBgm ? changeBlackBgm->GetComponent<UIAlphaEffect>() : nullptr) {
        engine::Ref<engine::Image> cover = changeBlackBgm;
        // The cover is switched off only after it has faded back to clear; it is held by Ref
        // because the window may be gone by then.
        fade->StartEffect(1, 0, CallBack<>([cover] {
          if (cover) cover->gameObject()->SetActive(false);
        }));
      } else if (changeBlackBgm) {
        changeBlackBgm->gameObject()->SetActive(false);
      }
      // Changed while the cover still hides the picture, as its fade-out has only just begun.
      ChangeBackground(change);
    }
    // The node is released at full black, so the next one starts while the cover is still
    // clearing.
    EventDone(play);
  };
  // Run outside the fade's own end call: the fade-out restarts that same effect, and the next node may too.
  auto black = CallBack<>([this, onBlack] { engine::Tweens::DelayedCall(0, onBlack)->SetTarget(this); });
  auto* fade = changeBlackBgm ? changeBlackBgm->GetComponent<UIAlphaEffect>() : nullptr;
  if (!fade) {
    engine::console::Warning("GameStoryWindow: no black cover to fade through");
    // No cover means no wait: the picture is changed and the event ended within the posting, which
    // EventDone counts as early.
    onBlack();
    return;
  }
  // Switched on before the effect starts, so the cover is there to be seen while its alpha goes
  // from 0 to 1.
  changeBlackBgm->gameObject()->SetActive(true);
  fade->StartEffect(0, 1, std::move(black));
}

void GameStoryWindow::ChangeBackgroundLToM(const StoryActionEvent& event) {
  using Mode = UIImageAlphaEffect::Mode;
  // Bottom to top is the fallback for wipe types without a case below.
  Mode mode = Mode::BottomToUp;
  switch (event.changeBgType) {
    case ChangeBgType::LeftTofRight:
      mode = Mode::LeftToRight;
      break;
    case ChangeBgType::RightToLeft:
      mode = Mode::RightToLeft;
      break;
    case ChangeBgType::TopToBottom:
      mode = Mode::UpToBottom;
      break;
    default:
      break;
  }
  auto* wipe = backGround_1 ? backGround_1->GetComponent<UIImageAlphaEffect>() : nullptr;
  if (backGround_1 && backGround) {
    // The old picture is copied to the overlay before ChangeBackground replaces it; the other way
    // round, the overlay would show the new one.
    engine::Sprite* old = backGround->sprite();
    backGround_1->texture(old ? old->texture() : nullptr);
    backGround_1->gameObject()->SetActive(true);
    backGround_1->SetNativeSize();
    RefreshFit(backGround_1.get());
    backGround_1->color(engine::Color::black());
  }
  ChangeBackground(event);
  if (!backGround_1) return;
  engine::Ref<engine::RawImage> overlay = backGround_1;
  // The overlay is switched off when the wipe ends, or at once if it has no wipe effect, so it
  // does not stay over the new picture.
  CallBack<> hide([overlay] {
    if (overlay) overlay->gameObject()->SetActive(false);
  });
  if (wipe)
    wipe->StartEffect(mode, std::move(hide));
  else
    hide();
}

void GameStoryWindow::StartCameraFilter(const StoryActionEvent& event) {
  // The filter may outlive this call's window state; the blocker is held by reference.
  const auto setBlocker = [blocker = stopClickMask](bool on) {
    if (blocker) blocker->gameObject()->SetActive(on);
  };
  CameraFilter_Test* filter = cameraFilter_Test.get();
  if (!filter) engine::console::Warning("GameStoryWindow: the window camera has no filter");
  switch (event.changeBgType) {
    case ChangeBgType::VrSphereDim:
      // Taps are blocked while the effect runs. Each branch has to lift the blocker again,
      // including the one without a filter, or the player could no longer tap.
      setBlocker(true);
      if (filter)
        filter->StartEffect(event.changeBgType, CallBack<>{}, CallBack<>([setBlocker] { setBlocker(false); }));
      else
        setBlocker(false);
      if (event.bgPath.empty()) return;
      break;
    case ChangeBgType::Blink:
      setBlocker(true);
      if (filter)
        filter->StartEffect(event.changeBgType, CallBack<>([setBlocker] { setBlocker(false); }), true);
      else
        setBlocker(false);
      break;
    case ChangeBgType::TV:
      // Unlike the other filters this one is switched on or off by the event, through bgEffOpen.
      if (filter) filter->StartEffect(event.changeBgType, CallBack<>{}, event.bgEffOpen);
      break;
    default:
      if (filter) filter->StartEffect(event.changeBgType, CallBack<>{}, true);
      break;
  }
  // A filter event with no picture path leaves the background as it is, since ChangeBackground
  // returns on an empty path.
  ChangeBackground(event);
}

void GameStoryWindow::ChangeSound(const std::string& soundPath) {
  if (soundPath == audioPath) return;  // the music goes on
  audioPath = soundPath;
  // The raised number makes the end callback of the earlier clip stale, and the pending replay is
  // stopped next. Without both, the old loop could start the new clip again over itself.
  ++musicPlay_;
  StopMusicReplay();
  GameStoryManager* runner = Runner();
  curAudio = runner && !soundPath.empty() ? runner->LoadStoryResource<engine::AudioClip>(soundPath + ".mp3") : nullptr;
  auto audio = AudioManager::gi();
  if (!curAudio) {
    // Reached for an empty path, which is how an event asks for silence, and also when the clip
    // cannot be loaded.
    if (audio) audio->StopBgm(true);
    return;
  }
  PlayCurAudio(musicPlay_);
}

void GameStoryWindow::PlayCurAudio(int musicPlay) {
  auto audio = AudioManager::gi();
  if (!audio || !curAudio) return;
  // Played once; its end starts a quiet pause and then the same clip again, until the music changes. The music
  // outlives the window when its scene goes (a battle), so the end holds the window weakly.
  engine::Ref<GameStoryWindow> self(this);
  audio->PlayBgm(curAudio.get(), false, true, CallBack<>([self, musicPlay] {
                   GameStoryWindow* window = self.get();
                   // The loop ends here if the window is gone or inactive, or if the music has
                   // changed since this clip started.
                   if (!window || musicPlay != window->musicPlay_ || !window->isActiveAndEnabled()) return;
                   window->StopMusicReplay();
                   // A clip of 60 seconds thus starts again at 63. The same checks are made once
                   // more after the pause, since the music or the window may have changed during
                   // it.
                   window->delayTween = engine::Tweens::DelayedCall(3.0f, [self, musicPlay] {
                     GameStoryWindow* later = self.get();
                     if (!later) return;
                     // Cleared before playing again, because this tween has just run and must not
                     // be killed later through the stale pointer.
                     later->delayTween = nullptr;
                     if (musicPlay == later->musicPlay_ && later->isActiveAndEnabled()) later->PlayCurAudio(musicPlay);
                   });
                   window->delayTween->SetTarget(window);
                 }));
}

void GameStoryWindow::StopMusicReplay() {
  // Can be called with nothing pending; the pointer is cleared so that a tween is not killed
  // twice.
  if (delayTween) delayTween->Kill();
  delayTween = nullptr;
}

void GameStoryWindow::ChangeClothing(const StoryActionEvent& event) {
  GameStoryManager* runner = Runner();
  if (!runner) return;
  // Actor IDs start at 1; a lower one is logged and changes nothing.
  if (event.clothingActorID < 1) {
    engine::console::Error("找不到角色");
    return;
  }
  runner->ChangeClothingPart(event);
  // An actor first seen here gets its model placed now, as when it first speaks.
  if (!actors.count(event.clothingActorID) || !actors[event.clothingActorID]) GetPeopleModel(event.clothingActorID);
}

void GameStoryWindow::ClickClothingGray() {
  std::string text = TextById(2046);
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // The text table holds line breaks as a backslash followed by r or n. The pair becomes one
    // control character and the extra step skips the letter; any other backslash is dropped, so
    // a\tb comes out as atb.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      shown += text[i + 1] == 'r' ? '\r' : '\n';
      ++i;
    } else if (text[i] != '\\') {
      shown += text[i];
    }
  }
  PopupMessageManager::ShowInfo(shown);
}

void GameStoryWindow::EnterSpeechStartBgm() {
  GameStoryManager* runner = Runner();
  const StoryActionData* node = curStoryActionData_;
  // Steps in only at the start node, and only if that node brings no music of its own.
  if (!runner || !node || !node->IsStartNode() || node->ContainBgm()) return;
  auto db = StoryDB::gi();
  auto row = db ? db->GetDataById(runner->StoryID) : nullptr;
  // Other story types start without this default music.
  if (!row || row->Type != static_cast<int>(StoryType::Speech)) return;
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
}

void GameStoryWindow::ChangeBackgroundWhenSkip(const StoryActionEvent* event) {
  if (event) ChangeBackground(*event);
}

void GameStoryWindow::ChangeBgmWhenSkip(const StoryActionEvent* event) {
  // An unchanged path lets the music run on, as ChangeSound compares it with the one playing.
  if (event) ChangeSound(event->bgmPath);
}

void GameStoryWindow::ChangeVCRWhenSkip(const StoryActionEvent* event) {
  // Unlike the two handlers above, no event here means something: the frame is switched off.
  if (vcrRoot) vcrRoot->gameObject()->SetActive(event && event->openVCR);
}

void GameStoryWindow::SetSoundEffect(int index) {
  if (!curStoryActionData_) return;
  std::vector<SoundEffect>& entries = const_cast<StoryActionData*>(curStoryActionData_)->soundEffects;
  // One mark per entry, so an effect runs once even if its dialog line comes up again. Marks are
  // rebuilt here only when the count differs, so a new node with an equal count needs them cleared
  // beforehand.
  if (soundsRun_.size() != entries.size()) soundsRun_.assign(entries.size(), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (soundsRun_[i] || entries[i].soundEffectStartDialogIndex != index) continue;
    soundsRun_[i] = true;
    SetOneSoundEffect(entries[i]);
  }
}

void GameStoryWindow::SetOneSoundEffect(SoundEffect& effect) {
  if (effect.soundEffectPath.empty()) return;
  GameStoryManager* runner = Runner();
  auto* clip = runner ? runner->LoadStoryResource<engine::AudioClip>(effect.soundEffectPath + ".mp3") : nullptr;
  if (!clip) return;
  auto audio = AudioManager::gi();
  // One ID is kept per path, across nodes, so an entry that only stops a sound can find the one an
  // earlier entry started. A path not played yet gets 0, which means nothing to stop.
  int& uid = soundEffect.try_emplace(effect.soundEffectPath, 0).first->second;
  if (effect.isShowSoundEffect) {
    effect.soundUid = audio ? audio->PlaySound(clip, false, {}, MixerGroup::UI) : 0;
    // Playing the same path again replaces the ID, so a later stop reaches the newest playback.
    uid = effect.soundUid;
  } else if (audio && uid != 0) {
    audio->StopSound(uid);
  }
}

}  // namespace varel::game
