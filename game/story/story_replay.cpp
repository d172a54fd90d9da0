// Replays of stories from the gallery and the encyclopedia: played without the server, left back to the
// screen they came from.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "config/activity_stage_data_db.h"
#include "config/story_db.h"
#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "frame/scene/scene_transition.h"
#include "game/collection/encyclopedia_manager.h"
#include "frame/view/view_mgr.h"
#include "game/story/cg_list_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_download.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

bool ToInt(const std::string& s, int& out) {
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

struct ReplayRange {
  std::string file;
  int startID = 0, endID = 0;
};

// A row's "file#first#last"; nothing when it has fewer parts or an id is not a number.
std::optional<ReplayRange> RangeOf(const std::string& config) {
  std::vector<std::string> parts = engine::Split(config, '#');
  ReplayRange range;
  if (parts.size() < 3 || !ToInt(parts[1], range.startID) || !ToInt(parts[2], range.endID)) return std::nullopt;
  range.file = parts[0];
  return range;
}

std::shared_ptr<StoryModel> StoryOf(const std::string& file) {
  auto stories = StoryDB::gi();
  return stories ? stories->GetDataByProperty("StoryFile", file) : nullptr;
}

// What every way back from a replay does once scene "MainStage" is there.
void BackOnMainStage() {
  PopupMessageManager::ClearTip(PanelType::SmallTip);
  if (auto audio = AudioManager::gi()) {
    audio->StopAll();
    audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
  }
  if (auto runner = GameStoryManager::gi()) {
    runner->isVoice = false;
    runner->UnLoadTexture();
  }
}

void ToMainStage(std::function<void()> then) {
  auto loaded = [then](engine::Scene*, std::any) { then(); };
  auto transition = SceneTransition::gi();
  if (!transition)
    loaded(nullptr, {});
  else if (!transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                SceneTransition::SceneCallBack(loaded)))
    engine::console::Warning(
        "GameStoryManager: the replay's way out was refused: another scene change is under way");
}

}  // namespace

void GameStoryManager::EnterStoryWithReviewID(int reviewID, int cgPage, Opening<engine::Component> asker) {
  openFromType = OpenFromType::CG;
  auto table = CGListDB::gi();
  reviewCGCfg = table ? table->GetDataById(reviewID) : nullptr;
  reviewCGPage = cgPage;
  isSkipedNodes.clear();
  if (!reviewCGCfg) {
    engine::console::Error("GameStoryManager: no CGList row " + std::to_string(reviewID));
    return;
  }
  const std::optional<ReplayRange> range = RangeOf(reviewCGCfg->ReviewConfig);
  if (!range) {
    engine::console::Error("错误的配置：CGListModel");
    return;
  }
  const int startID = range->startID, endID = range->endID;
  auto row = StoryOf(range->file);
  if (!row) {
    engine::console::Error("StoryModel找不到剧情文件名：" + range->file);
    return;
  }
  StoryID = row->Id;
  CurStoryModel = row;
  texture2DAlta = engine::resources::Load<engine::Texture2D>(atlasPath);
  isVoice = false;
  const int ticket = ++entryTicket_;
  const int storyID = StoryID;
  entryAsker_ = asker;
  CheckStoryFiles(row->StoryFile, [this, ticket, storyID, startID, endID](bool ready) {
    if (!ready || ticket != entryTicket_ || EntryAskerLeft()) return;
    auto index = GameStory::gameStory();
    if (!index) return;
    index->GetStoryActions(storyID, [this, ticket, startID, endID](std::shared_ptr<StoryActions> graph) {
      if (!graph || ticket != entryTicket_ || EntryAskerLeft()) return;
      const StoryActionData* end = graph->GetStoryActionData(endID);
      if (!end || !graph->GetStoryActionData(startID)) {
        // A range naming nothing would replay the wrong lines or never stop.
        engine::console::Error("GameStoryManager: CGList range " + std::to_string(startID) + "#" +
                               std::to_string(endID) + " names no node of " + graph->resName);
        return;
      }
      CurStoryActions = graph;
      reviewEndID = end->nextIDs.empty() ? end->actionID : end->nextIDs.front();
      CollectOnlyIDServerData(*graph, [this, ticket, startID] {
        if (ticket != entryTicket_ || EntryAskerLeft()) return;
        EnterStoryAfterGetServerData([this, startID] { SkipInStoryReview(CurStoryActionData, startID); });
      });
    });
  });
}

bool GameStoryManager::HasReplay(const CGListModel& row) {
  const std::optional<ReplayRange> range = RangeOf(row.ReviewConfig);
  return range && StoryOf(range->file) != nullptr;
}

bool GameStoryManager::SkipInStoryReview(StoryActionData* node, int toID) {
  if (!node) return false;
  for (size_t i = 0; i < node->nextIDs.size(); ++i) {
    StoryActionData* next = GetNextStoryAction(node, static_cast<int>(i));
    if (!next) {
      engine::console::Error("不存在的节点");
      continue;
    }
    if (std::find(isSkipedNodes.begin(), isSkipedNodes.end(), node->actionID) == isSkipedNodes.end())
      isSkipedNodes.push_back(node->actionID);
    if (std::find(isSkipedNodes.begin(), isSkipedNodes.end(), next->actionID) != isSkipedNodes.end()) continue;
    if (next->actionID == toID) {
      CurStoryActionData = next;
      Messenger::DispatchEvent<StoryActionData*>(kStartCurAction, next);
      return true;
    }
    if (SkipInStoryReview(next, toID)) return true;
  }
  return false;
}

void GameStoryManager::ExitStoryActionFromReview() {
  std::shared_ptr<CGListModel> row = reviewCGCfg;
  const int page = reviewCGPage;
  ToMainStage([row, page] {
    BackOnMainStage();
    if (!row) return;
    // The gallery on the page it was left on, the replayed picture full screen.
    auto model = VModel::New<CGListViewModel>();
    model->RoleID = row->RoleId;
    model->CurPage = page;
    if (auto* gallery = ViewMgr::ShowView<CGListView>(model)) gallery->OpenFullScreen(row);
  });
}

void GameStoryManager::EnterStoryFromWiki(const ActivityStageDataModel& activityStageCfg,
                                          Opening<engine::Component> asker) {
  EnterStory(activityStageCfg.StoryId, asker);
  openFromType = OpenFromType::Wiki;
}

void GameStoryManager::ExitStoryActionFromWiki() {
  ToMainStage([] {
    BackOnMainStage();
    auto wiki = EncyclopediaManager::gi();
    if (!wiki) return;
    wiki->OpenView(EncyclopediaType::Activiy, CallBack<>([] {
                     if (auto opened = EncyclopediaManager::gi()) opened->OpenLastWikiActivityStoryView();
                   }));
  });
}

}  // namespace varel::game
