/*
 * Carries a stage's story from entry to settlement. Both entries note the stage and story here,
 * ask the server for a start and call GameStoryManager::EnterStory from its reply; the main-map
 * entry requests the stage's record first. On kExit, ExitStory checks that the story ending is the
 * one noted, sends a result built from the read nodes where one is due, and Exit loads MainStage.
 * These steps are asynchronous and share storyID: a reply compares its own story with it before
 * touching the record, and zero means that nothing is left to settle.
 */
#include "game/story/story_manager.h"

#include <algorithm>

#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/scene/scene_transition.h"
#include "game/items/tmp_static_data_save.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/story/graph/story_types.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// A missing table and a missing row both give null, so callers need one test.
std::shared_ptr<StoryModel> StoryRow(int storyID) {
  auto db = StoryDB::gi();
  return db ? db->GetDataById(storyID) : nullptr;
}

// A stage of both story and fight keeps its read nodes even when the story is left early.
constexpr int kStoryAndFight = 3;

// One body serves the main and the activity message, which share these setters. With no runner or
// stage the result is a default message, not null, so ExitStory can dereference it.
template <class Result>
std::shared_ptr<Result> BuildResult(const StageData* stage) {
  auto result = std::make_shared<Result>();
  auto runner = GameStoryManager::gi();
  if (!runner || !stage) return result;
  const std::vector<StoryActionData>& read = runner->GetReadWithType(StoryType::CommonStory);
  result->set_stage_id(stage->StageID);
  result->set_plot_complete(true);
  result->set_settlement(2);
  result->set_finshed_count(static_cast<int>(read.size()));
  if (stage->NodeIDs)
    for (int id : *stage->NodeIDs) result->add_nodes(id);
  // A read node's mark is added only if it is above 0 and not yet listed. With NodeIDs 3 and 5 and
  // read marks 5, 0 and 7, the result lists 3, 5, 7.
  for (const StoryActionData& node : read)
    if (node.nodeMark > 0 && std::find(result->nodes().begin(), result->nodes().end(), node.nodeMark) == result->nodes().end())
      result->add_nodes(node.nodeMark);
  for (const StoryActionData& node : read)
    for (int onlyID : node.mutuallyNodes) {
      // The ids are grouped by the stage they belong to, one entry per stage. If ids 11 and 12 map
      // to stage 4 and 21 to stage 7, entry 4 gets 11 and 12 and entry 7 gets 21; an id met twice
      // is added once.
      const int stageOf = runner->GetStageIDFromOnlyID(onlyID);
      MutexNode* entry = nullptr;
      for (MutexNode& m : *result->mutable_mutex_nodes())
        if (m.id() == stageOf) entry = &m;
      if (!entry) {
        entry = result->add_mutex_nodes();
        entry->set_type(MUTEX_NODE_TYPE_MAIN_STORY);
        entry->set_id(stageOf);
      }
      if (std::find(entry->nodes().begin(), entry->nodes().end(), onlyID) == entry->nodes().end())
        entry->add_nodes(onlyID);
    }
  return result;
}

}  // namespace

void StoryManager::OnCreated() {
  Messenger::AddEventListener(GameStoryManager::kExit, this,
                              CallBack<std::shared_ptr<StoryActions>>(
                                  [this](std::shared_ptr<StoryActions> actions) { ExitStory(std::move(actions)); }));
}

// The kExit callback holds a bare this, so the listener has to go when the manager does.
void StoryManager::OnDestroyed() { Messenger::ClearListener(this); }

void StoryManager::EnterMainMapStory(int stage, bool isJumpBattle, Opening<engine::Component> asker) {
  auto runner = GameStoryManager::gi();
  if (!runner) return;
  if (stage < 1) {
    engine::console::Error("stageID=" + std::to_string(stage));
    return;
  }
  const int story = runner->GetStoryIDFromMainStageID(stage);
  auto row = StoryRow(story);
  if (!row) {
    // A stage without a story row has nothing to play or settle.
    engine::console::Error("StoryManager: stage " + std::to_string(stage) + " has no story");
    return;
  }
  // Set before the request, because the reply compares its story with storyID to tell whether it
  // is still wanted.
  storyID = story;
  stageID = stage;
  storyFile = row->StoryFile;
  auto chapters = ChapterService::gi();
  if (!chapters) {
    engine::console::Error("StoryManager: no stage records to enter stage " + std::to_string(stage));
    return;
  }
  const std::string what = "StoryManager: the story of stage " + std::to_string(stage);
  chapters->RequestSpeStageData({stage}, [story, stage, isJumpBattle, asker, what](auto) {
    auto self = StoryManager::gi();
    auto runner = GameStoryManager::gi();
    if (!self || !runner || story != self->storyID) return;  // a later entry took over
    if (!asker.OpensFor(what)) {
      self->storyID = 0;  // no story of it plays: nothing to settle
      return;
    }
    // The record is fetched through the runner only now, once the request has been answered; the
    // reply's own argument is ignored.
    self->stageData = runner->GetStageDataFromStoryID(story);
    if (!self->stageData) {
      engine::console::Error("StoryManager: no record of stage " + std::to_string(stage) + "; not entered");
      return;
    }
    const StageData& record = *self->stageData;
    // A record without NodeIDs passes an empty list.
    runner->SetNolyNodeIDList(record.NodeIDs.value_or(std::vector<int>{}));
    auto stageRow = StageDataDB::gi() ? StageDataDB::gi()->GetDataById(stage) : nullptr;
    if (!record.StoryIsComleted && stageRow) PopupMessageManager::RefreshVitalityBefore(stageRow->Cost);
    // True only for a row of type 3; a missing row counts as false.
    const bool tempSave = stageRow && stageRow->Type == kStoryAndFight;
    auto service = GameStoryService::gi();
    if (!service) return;
    auto onStart = [story, stage, isJumpBattle, tempSave, asker, what](const l2c_story_start&) {
      // Asked a second time, since the opening may have ended while the server's start was
      // awaited.
      if (!asker.OpensFor(what)) {
        // Cleared only while it still names this story, so that a later entry's storyID isn't
        // wiped.
        if (auto self = StoryManager::gi(); self && self->storyID == story) self->storyID = 0;
        return;
      }
      if (auto runner = GameStoryManager::gi())
        runner->EnterStory(story, StageMapType::Main, stage, isJumpBattle, tempSave, asker);
    };
    service->RequesStoryNode(stage, onStart);
  });
}

// The caller brings the record, so unlike the main-map entry this one needs no request for it and
// goes straight to the server's start.
void StoryManager::EnterActivityMapStory(std::shared_ptr<StageData> data, bool isJumpBattle,
                                         Opening<engine::Component> asker) {
  auto runner = GameStoryManager::gi();
  if (!runner || !data) return;
  const int stage = data->StageID;
  const int story = runner->GetStoryIDFromActivityStageID(stage);
  auto row = StoryRow(story);
  if (!row) {
    engine::console::Error("StoryManager: activity stage " + std::to_string(stage) + " has no story");
    return;
  }
  stageID = stage;
  storyID = story;
  storyFile = row->StoryFile;
  // Shared with the caller, not copied: a change made through either pointer shows in both.
  stageData = data;
  runner->SetNolyNodeIDList(stageData->NodeIDs.value_or(std::vector<int>{}));
  auto stageRow = ActivityStageDataDB::gi() ? ActivityStageDataDB::gi()->GetDataById(stage) : nullptr;
  if (!stageData->StoryIsComleted && stageRow) PopupMessageManager::RefreshVitalityBefore(stageRow->Cost);
  const bool tempSave = stageRow && stageRow->Type == kStoryAndFight;
  auto service = GameStoryService::gi();
  if (!service) return;
  // Captures plain values and the asker, and looks both managers up again when the reply comes, as
  // either may be gone by then.
  auto onStart = [story, stage, isJumpBattle, tempSave, asker](const l2c_activity_story_start&) {
    if (!asker.OpensFor("StoryManager: the story of activity stage " + std::to_string(stage))) {
      if (auto self = StoryManager::gi(); self && self->storyID == story) self->storyID = 0;
      return;
    }
    if (auto runner = GameStoryManager::gi())
      runner->EnterStory(story, StageMapType::Activity, stage, isJumpBattle, tempSave, asker);
  };
  service->RequesActivityStoryNode(stage, onStart);
}

void StoryManager::ExitStory(std::shared_ptr<StoryActions> storyActions) {
  auto row = StoryRow(storyID);
  // Only a story whose row is of type Main is settled here; for others the listener logs and
  // leaves the record as it is.
  if (!row || row->Type != static_cast<int>(StoryType::Main)) {
    engine::console::Log((row ? row->StoryFile : std::string("null")) + ":" + std::to_string(storyID));
    return;
  }
  auto runner = GameStoryManager::gi();
  if (!runner || runner->StoryID != storyID) {
    // A record left behind (the stage's story was left through a lost battle): the story ending now is
    // another one, and an old stage must not be settled with its nodes.
    engine::console::Warning("StoryManager: drops the record of stage " + std::to_string(stageID));
    storyID = 0;
    stageData.reset();
    return;
  }
  if (!storyActions) {
    Exit();
    return;
  }
  const std::vector<StoryActionData>& read = runner->GetReadWithType(StoryType::CommonStory);
  // With no stage record, or when the last node read marks the story as failed, the player goes
  // back and no result is sent.
  if (!stageData || (!read.empty() && read.back().IsStoryFailed())) {
    Exit();
  } else {
    auto service = GameStoryService::gi();
    // The flag is ignored, so the return to the map doesn't depend on what the reply reports.
    auto back = [](bool) {
      if (auto self = StoryManager::gi()) self->Exit();
    };
    // The record's MapType picks the message: Activity sends the activity result, any other value
    // the main one.
    if (!service)
      Exit();
    else if (stageData->MapType == StageMapType::Activity)
      service->SendActivityStoryNode(*SetData2ActivityResult(), back);
    else
      service->SendStoryNode(*SetData2MainResult(), back);
  }
  if (storyActions->resName != storyFile) {
    engine::console::Error(storyActions->resName + ":" + storyFile);
    Exit();
  }
}

std::shared_ptr<c2l_story_result> StoryManager::SetData2MainResult() {
  return BuildResult<c2l_story_result>(stageData.get());
}

std::shared_ptr<c2l_activity_story_result> StoryManager::SetData2ActivityResult() {
  return BuildResult<c2l_activity_story_result>(stageData.get());
}

void StoryManager::Exit() {
  // Copied because the callback runs after the scene has loaded, when a new entry may have changed
  // stageID.
  const int stage = stageID;
  auto loaded = [stage](engine::Scene*, std::any) {
    // A pending jump enters this stage's node from a newly requested record instead of showing the
    // last map, and returns before the audio and texture steps below.
    if (TmpStaticDataSave::needJump()) {
      if (auto chapters = ChapterService::gi())
        chapters->RequestSpeStageData({stage}, [stage](std::map<int, std::shared_ptr<StageData>> stages) {
          auto found = stages.find(stage);
          auto map = StageMapManager::gi();
          if (found != stages.end() && map) map->EnterNode(found->second);
        });
      return;
    }
    if (auto map = StageMapManager::gi())
      map->EnterLastStageMap(false);
    else
      engine::console::Warning("StoryManager: no stage map to go back to");
    PopupMessageManager::ClearTip(PanelType::SmallTip);
    if (auto audio = AudioManager::gi()) {
      audio->StopAll();
      audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
    }
    if (auto runner = GameStoryManager::gi()) {
      runner->isVoice = false;
      runner->UnLoadTexture();
    }
  };
  auto transition = SceneTransition::gi();
  if (transition && !transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                         SceneTransition::SceneCallBack(loaded))) {
    // The change under way takes the player on (a fight the story started): the story's record stays.
    engine::console::Warning("StoryManager: stage " + std::to_string(stage) +
                             " keeps its story: another scene change is under way");
    return;
  }
  // Reset only once the scene change is accepted, or when there is no transition at all; a refused
  // change returns above with the record intact.
  storyID = 0;
  // Without a transition the callback runs at once; it uses neither argument, so a null scene will
  // do.
  if (!transition) loaded(nullptr, {});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StoryManager, engine::Component) {}
