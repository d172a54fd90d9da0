// The story window's Event nodes: each event run in order, the node held by its waiting events, and the
// reward tips that slide in one after another. The reward contents, scene changes, jumps and the word
// screen come later; their handlers here apply what they can at once and let the story go on.
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/audio_manager.h"
#include "core/extension_transform.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/role_clothing_data.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_effects.h"
#include "ui/widgets/rect_transform_scale.h"
#include "ui/widgets/scale_bg_with_screen.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {
namespace {

GameStoryManager* Runner() { return GameStoryManager::gi().get(); }

void SetText(engine::Transform* under, const std::string& path, const std::string& text) {
  engine::Transform* t = under ? under->Find(path) : nullptr;
  if (auto* label = t ? t->GetComponent<engine::Text>() : nullptr) label->text(text);
}

std::string TextOf(int id) {
  auto db = TextDB::gi();
  auto row = db ? db->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

bool FinishedHere(const StoryActionData* node) {
  GameStoryManager* runner = Runner();
  return node && runner && runner->StoryNodeIsFinishInTheStory(node->actionID);
}

void RefreshFit(engine::Component* part) {
  if (!part) return;
  if (auto* fit = part->GetComponent<ui::ScaleBgWithScreen>()) fit->Refresh();
  if (auto* fit = part->GetComponent<RectTransformScale>()) fit->Refresh();
}

}  // namespace

// ---- Event node

void GameStoryWindow::EnterEvent() {
  StoryActionData* node = const_cast<StoryActionData*>(curStoryActionData_);
  const int play = play_;
  waitingLeft_ = 0;
  finishedEarly_ = 0;
  posting_ = true;
  for (StoryActionEvent& event : node->storyActionEvents) {
    PostStoryEvent(event);
    if (play != play_) {  // an event moved the story on (or replayed the node) by itself
      posting_ = false;
      return;
    }
    if (event.isWaiting) ++waitingLeft_;
  }
  posting_ = false;
  waitingLeft_ -= finishedEarly_;
  EnterSpeechStartBgm();
  if (play == play_ && waitingLeft_ <= 0) GetNextStoryAction(0);
}

void GameStoryWindow::EventDone(int play) {
  if (play != play_) return;  // an earlier node's event ends into a node that has its own
  if (posting_) {
    ++finishedEarly_;
    return;
  }
  if (--waitingLeft_ <= 0) GetNextStoryAction(0);
}

void GameStoryWindow::PostStoryEvent(StoryActionEvent& event) {
  const int play = play_;
  const StoryActionData* node = curStoryActionData_;
  switch (event.actionEventType) {
    case StoryActionEventType::AddReputation:
      QueueReward(reputationReward.get());
      break;
    case StoryActionEventType::AddInfo:
      if (!FinishedHere(node)) {
        QueueReward(infoReward.get());
        SetText(infoReward.get(), "Value", "+" + std::to_string(event.intValue));
      }
      break;
    case StoryActionEventType::AddTemp:
      QueueReward(tempReward.get());
      break;
    case StoryActionEventType::JumpToOtherSystemFromThis:
      event.isWaiting = !event.isWaiting;
      if (event.isWaiting)
        JumpOtherSystem(event);
      else
        ReturnFromOtherSystem(event);
      break;
    case StoryActionEventType::ChangeBackground:
      if (event.changeBgType == ChangeBgType::Switch) {
        event.isWaiting = true;
        ChangeBackground(event);
        StartRoutine(DoneNextFrame(play));
      } else {
        ChangeBackground(event);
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
          if (SetLikingReward(&event) && !likingQueued_) {
            likingQueued_ = true;
            QueueReward(likingReward.get());
          }
        } else {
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
      if (event.ShowGotAnim) {
        event.isWaiting = true;
        auto* overlay = gotItemAnim ? gotItemAnim->GetComponent<StoryGotItemAnim>() : nullptr;
        CallBack<> done([this, play] { EventDone(play); });
        if (!overlay) {
          engine::console::Error("GameStoryWindow: no got-item overlay");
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
    case StoryActionEventType::WordScreen:
      event.isWaiting = true;
      engine::console::Warning("GameStoryWindow: the word screen of node " + std::to_string(node ? node->actionID : 0) +
                               " is passed");
      StartRoutine(DoneNextFrame(play));
      break;
    default:
      break;  // the other event types are read elsewhere
  }
}

engine::Routine GameStoryWindow::DoneNextFrame(int play) {
  co_await engine::WaitEndOfFrame{};
  EventDone(play);
}

// ---- Reward tips

void GameStoryWindow::QueueReward(engine::Transform* tip) {
  if (tip) rewardTrasforms.push(tip);
}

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
  if (!runner || !node || runner->openFromType != OpenFromType::None || node->actionType == StoryActionType::Event)
    return;
  const int id = EncyclopediaManager::StoryOnlyIDUnlockedCGID(node->nodeMark);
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
  QueueReward(infoRewardBig.get());
  SetText(infoRewardBig.get(), "Txt", TextOf(title->ShortName));
  SetText(infoRewardBig.get(), "Value", TextOf(2536) + "+1");
}

bool GameStoryWindow::SetLikingReward(const StoryActionEvent*) {
  GameStoryManager* runner = Runner();
  return runner && SetLikingReward(runner->GetNodeRewardValue());
}

void GameStoryWindow::ShowReward() {
  if (rewardTrasforms.empty() || isShowingOneReward) return;
  isShowingOneReward = true;
  engine::Ref<engine::Transform> tip = rewardTrasforms.front();
  rewardTrasforms.pop();
  if (tip.get() == likingReward.get()) likingQueued_ = false;
  curShowTransform = tip;
  if (!tip) {
    isShowingOneReward = false;
    return;
  }
  tip->gameObject()->SetActive(true);
  engine::Transform* key = tip->Find("LockModel/Key");
  if (auto* keyTurn = key ? key->GetComponent<UIPositionEffect>() : nullptr) keyTurn->Reset();
  ExtensionTransform::SetAllChildAlpha(tip.get(), 1.f);
  auto* slide = tip->GetComponent<UIPositionEffect>();
  if (!slide) {
    StartTipHold(tip);
    return;
  }
  slide->StartEffect(CallBack<>([this, tip] { StartTipHold(tip); }), 0);
}

void GameStoryWindow::StartTipHold(engine::Ref<engine::Transform> tip) {
  if (!tip) {
    isShowingOneReward = false;
    return;
  }
  engine::Ref<UIAlphaEffect> alpha = tip->GetComponent<UIAlphaEffect>();
  engine::Transform* key = tip->Find("LockModel/Key");
  if (auto* keyTurn = key ? key->GetComponent<UIPositionEffect>() : nullptr) {
    keyTurn->StartEffect(CallBack<>([this, alpha] { StartRoutine(ShowDelay(alpha)); }), 0);
    return;
  }
  StartRoutine(ShowDelay(alpha));
}

engine::Routine GameStoryWindow::ShowDelay(engine::Ref<UIAlphaEffect> alpha) {
  co_await engine::WaitSeconds{1};
  if (!alpha) {
    isShowingOneReward = false;
    co_return;
  }
  alpha->StartEffect(CallBack<>([this] { isShowingOneReward = false; }));
}

// ---- Handlers that let the story go on

bool GameStoryWindow::SetLikingReward(const std::vector<Resource>& rewards) {
  if (rewards.empty() || rewards.front().RoleID <= 0) return false;
  SetText(likingReward.get(), "Text", "+" + std::to_string(rewards.front().Amount));
  return true;
}

void GameStoryWindow::SetNationExp(const StoryActionEvent&, const Resource& entry, engine::Transform* tip) {
  SetText(tip, "Text", entry.Name() + "+" + std::to_string(entry.Amount));
}

void GameStoryWindow::SetOhterRewaard(const StoryActionEvent&, const Resource& entry, engine::Transform* tip) {
  SetText(tip, "Text", entry.Name() + "+" + std::to_string(entry.Amount));
}

void GameStoryWindow::EnterStoryFailed(StoryActionEvent& event) {
  engine::console::Warning("GameStoryWindow: the failure panel is passed: " + event.failedTip());
  StartRoutine(DoneNextFrame(play_));
}

void GameStoryWindow::JumpOtherSystem(StoryActionEvent& event) {
  GameStoryManager* runner = Runner();
  if (!runner) return;
  switch (event.windowViewType) {
    case WindowViewType::WeChatView:
      runner->EnterWeChat(event.wechatItem == WechatItem::Message ? event.messageID : event.oaID, event.wechatItem);
      break;
    case WindowViewType::MiniGameClothChangeView:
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
        runner->isJumping = true;
        HandOffClosedAtOnce();
      }
      break;
  }
  SetBloomParam(bloomParam.x, bloomParam.y);
}

void GameStoryWindow::ReturnFromOtherSystem(const StoryActionEvent& event) {
  GameStoryManager* runner = Runner();
  if (!runner) return;
  if (event.windowViewType == WindowViewType::ClothingView) {
    if (engine::GameObject* model = runner->ActorModel(event.windowRoleID))
      RoleClothingData::ChangeToEquipingClothing(event.windowRoleID, model);
  } else if (event.windowViewType == WindowViewType::MiniGameClothChangeView) {
    if (engine::GameObject* heroine = runner->ActorModel(1)) ClothChanging::UpdateRoleDressToMiniGame(heroine);
  }
}

void GameStoryWindow::HandOffClosedAtOnce() { StartRoutine(HandOffClosedNextFrame(play_)); }

engine::Routine GameStoryWindow::HandOffClosedNextFrame(int play) {
  co_await engine::WaitEndOfFrame{};
  if (play != play_) co_return;
  if (GameStoryManager* runner = Runner()) runner->ViewAllCloseHandler(nullptr);
}

engine::Routine GameStoryWindow::ContinueNextFrame(int play) {
  co_await engine::WaitEndOfFrame{};
  if (play == play_) ContinueCurAction();
}

void GameStoryWindow::ChangeBackground(const StoryActionEvent& event) {
  if (!backGround || event.bgPath.empty()) return;
  GameStoryManager* runner = Runner();
  if (auto* picture = runner ? runner->LoadStoryResource<engine::Sprite>(event.bgPath + ".jpg") : nullptr) {
    backGround->sprite(picture);
    backGround->SetNativeSize();
  } else {
    engine::console::Error("GameStoryWindow: no background " + event.bgPath);
  }
}

void GameStoryWindow::ChangeSound(const std::string& bgmPath) {
  if (bgmPath.empty()) return;
  if (auto audio = AudioManager::gi()) audio->PlayBgm(bgmPath, true);
}

void GameStoryWindow::ChangeClothing(const StoryActionEvent& event) {
  // The runner dressed the model when it reached the node; what is shown follows it.
  (void)event;
}

void GameStoryWindow::EnterSpeechStartBgm() {}

void GameStoryWindow::ChangeBackgroundWhenSkip(const StoryActionEvent* event) {
  if (event) ChangeBackground(*event);
}

void GameStoryWindow::ChangeBgmWhenSkip(const StoryActionEvent* event) {
  if (event) ChangeSound(event->bgmPath);
}

void GameStoryWindow::ChangeVCRWhenSkip(const StoryActionEvent* event) {
  if (vcrRoot) vcrRoot->gameObject()->SetActive(event && event->openVCR);
}

void GameStoryWindow::SetSoundEffect() {}

}  // namespace varel::game
