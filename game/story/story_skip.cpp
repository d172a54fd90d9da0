// The history the window lists and the skip over nodes read in earlier plays.
#include <algorithm>
#include <set>
#include <vector>

#include "account/account_data_service.h"
#include "config/tables/stage_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_records.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

std::vector<StoryActionData> GameStoryManager::historyActionData() const {
  std::vector<StoryActionData> out;
  for (const StoryActionDataInfo& info : actionDataReaded) {
    const StoryActionType type = info.data.actionType;
    if (type == StoryActionType::Event || type == StoryActionType::Condition) continue;
    if (openFromType != OpenFromType::None &&
        (info.type != StoryType::CommonStory ||
         std::find(isSkipedNodes.begin(), isSkipedNodes.end(), info.data.actionID) != isSkipedNodes.end()))
      continue;
    out.push_back(info.data);
  }
  return out;
}

std::vector<StoryReviewLine> GameStoryManager::StoryReview() const {
  const std::vector<StoryActionData> history = historyActionData();
  std::vector<StoryReviewLine> out;
  const size_t from = history.size() > 3 ? history.size() - 3 : 0;
  for (size_t i = from; i < history.size(); ++i) {
    const StoryActionData& node = history[i];
    StoryReviewLine line{node.ShowName(), node.CurHistoryDialogText()};
    const Actor* actor = node.TalkActor();
    if (actor && actor->actorType == ActorType::MainActor)
      if (auto account = AccountDataService::gi()) line.actorName = account->getAccountData().name;
    out.push_back(line);
  }
  return out;
}

std::string GameStoryManager::StoryReviewName() const {
  if (!CurStoryModel) return "";
  if (CurStoryModel->Type == static_cast<int>(StoryType::Main)) {
    auto stages = StageDataDB::gi();
    auto row = stages ? stages->GetDataById(StageID) : nullptr;
    if (!row) {
      engine::console::Log("ID为：" + std::to_string(StageID) + "的数据为空");
      return "";
    }
    return TextById(row->Title);
  }
  return "";  // a date's name comes with the dates
}

void GameStoryManager::Skip(StoryActionData* node, int index) {
  if (!node || !CurStoryActions || isExiting) return;
  // What a walk changes, kept so that a refused skip can put it back.
  const std::vector<StoryActionDataInfo> read = actionDataReaded;
  const std::vector<int> finished = nolyNodeIDList;
  const std::vector<StoryParameter> params = curStoryParameList;
  const auto background = backGroundNode, bgm = bgmNode, frame = vcr;
  engine::Object* const figure = spineAnimation;
  const bool figureHidden = isHideSpineAnimation;
  std::vector<std::tuple<StoryActionData*, int, int>> links;
  std::set<int> walked{node->actionID};
  std::vector<StoryActionEvent> clothing;
  heldClothing = &clothing;
  struct Release {
    std::vector<StoryActionEvent>*& held;
    ~Release() { held = nullptr; }
  } release{heldClothing};

  auto land = [this, &clothing](StoryActionData* at) {
    heldClothing = nullptr;
    for (const StoryActionEvent& event : clothing) ChangeClothingPart(event);
    Restore();
    CurStoryActionData = at;
    Messenger::DispatchEvent<StoryActionData*>(kStartCurAction, at);
  };
  while (true) {
    if (isJumping) return;
    links.emplace_back(node, node->curNextSelectID, node->curAdvanceSelectID);
    bool broken = false;
    StoryActionData* next = GetNextStoryAction(node, index, &broken);
    if (broken) {
      engine::console::Error("GameStoryManager: story " + std::to_string(StoryID) + " cannot go on; left");
      ExitStoryAction(nullptr, false);
      return;
    }
    if (!next) {
      ExitStoryAction(CurStoryActions, true);
      return;
    }
    links.emplace_back(next, next->curNextSelectID, next->curAdvanceSelectID);
    if (reviewEndID > 0 && reviewEndID == next->actionID) {
      ExitStoryAction(nullptr, false);
      return;
    }
    // A cycle of read nodes would never end: the node met again is where the skip stops.
    if (!next->CanSkip() || !walked.insert(next->actionID).second) {
      land(next);
      return;
    }
    if (GetLocalNodeIDIsReaded(next->actionID) || openFromType != OpenFromType::None) {
      index = next->actionType == StoryActionType::Condition ? JugeCondition(*next) : 0;
      node = next;
      continue;
    }
    // Refused: the walk is undone, the window stays where it was.
    actionDataReaded = read;
    nolyNodeIDList = finished;
    curStoryParameList = params;
    backGroundNode = background;
    bgmNode = bgm;
    vcr = frame;
    spineAnimation = figure;
    isHideSpineAnimation = figureHidden;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
      std::get<0>(*it)->curNextSelectID = std::get<1>(*it);
      std::get<0>(*it)->curAdvanceSelectID = std::get<2>(*it);
    }
    if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::Cancle);
    PopupMessageManager::ShowInfo(2162);
    return;
  }
}

void GameStoryManager::Restore() {
  GameStoryWindow* window = storyWindow ? storyWindow->GetComponent<GameStoryWindow>() : nullptr;
  if (!window) return;
  window->ChangeBackgroundWhenSkip(backGroundNode.get());
  window->ChangeBgmWhenSkip(bgmNode.get());
  window->ChangeVCRWhenSkip(vcr.get());
  window->SpineAnimation();
}

void GameStoryManager::JumpToStoryAction(int actionid) {
  if (!CurStoryActionData || !CurStoryActions || CurStoryActionData->IsStartNode()) return;
  StoryActionData* node = CurStoryActions->GetStoryActionData(actionid);
  if (!node) return;
  CurStoryActionData = node;
  Messenger::DispatchEvent<StoryActionData*>(kStartCurAction, node);
}

}  // namespace varel::game
