/*
 * Takes a story from the request to play it, through its walk from node to node, to its exit, and
 * answers which nodes a player has finished. An entry is a chain of callbacks (story files, graph,
 * stage records, scene load), and each link compares the ticket it captured with entryTicket_ and
 * stops when a later entry has raised it. Once the scene is up, a node is booked into the read
 * list, the remembered scene events and the parameters before it is announced on the bus, and the
 * window replies by asking for the next one. CurStoryActionData points into the graph that
 * CurStoryActions owns, so the pointer is only good while that graph is held. The lookups at the
 * end translate between unique node ids, story files, Story rows, stages and dates by way of the
 * config tables.
 */
#include "game/story/game_story_manager.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/render/texture.h"
#include "frame/scene/scene_transition.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_manager.h"
#include "net/auth_processor.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_node_only_name.h"
#include "game/story/graph/story_step.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_download.h"
#include "game/story/story_records.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The Story row naming `file`; null (logged) when none does.
std::shared_ptr<StoryModel> StoryRowOfFile(const std::string& file) {
  auto db = StoryDB::gi();
  auto row = db ? db->GetDataByProperty("StoryFile", file) : nullptr;
  if (!row) engine::console::Error("StoryModel找不到剧情文件名：" + file);
  return row;
}

// The story file holding a unique id; null (logged) when the index has none.
const NodeNameInOneStory* StoryOfOnlyID(int onlyID) {
  auto table = StoryNodeOnlyName::storyNodeOnlyName();
  const NodeNameInOneStory* story = StoryNodeOnlyName::GetNodeNameInOneStory(table.get(), onlyID);
  if (!story) engine::console::Error("找不到剧情的唯一ID：" + std::to_string(onlyID));
  return story;
}

// Account 7 and story 1203 give "7_1203", so accounts sharing a device keep separate read lists.
std::string ReadKey(int storyID) { return std::to_string(AuthProcessor::ID) + "_" + std::to_string(storyID); }

// The stored read ids of a story; none when nothing is stored or the value is not a list of ids.
std::optional<std::vector<int>> StoredReadIDs(int storyID) {
  const std::string key = ReadKey(storyID);
  if (!engine::Prefs::HasKey(key)) return std::nullopt;
  // With exceptions turned off, text that does not parse yields a discarded value, which fails the
  // array test below instead of throwing.
  auto json = nlohmann::json::parse(engine::Prefs::GetString(key), nullptr, false);
  if (!json.is_array()) return std::nullopt;
  std::vector<int> ids;
  for (const auto& id : json) {
    auto read = engine::JsonToInt<int>(id);
    // One unusable element voids the whole list instead of giving a partial one; the next save
    // that has a read node to add then starts a fresh list.
    if (!read) return std::nullopt;
    ids.push_back(*read);
  }
  return ids;
}

// The date's record as the dates keep it; null when they have none.
// The date's server state as the dates manager holds it; null for a date it does not list.
std::shared_ptr<EngagementSerData> DateOf(int engagementID) {
  auto dates = EngagementManager::gi();
  auto info = dates ? dates->GetInfo(engagementID) : nullptr;
  return info ? info->SerData : nullptr;
}

void LogNoStage(int id) { engine::console::Error("找不到剧情：" + std::to_string(id) + "对应的地图配置数据"); }

}  // namespace

GameStoryManager::GameStoryManager() = default;
GameStoryManager::~GameStoryManager() = default;

void GameStoryManager::Release() {
  // The node pointer aims into this graph, so both go together. A scene callback still to come
  // then finds a null node, and EnterStoryAction returns at once.
  CurStoryActions.reset();
  CurStoryActionData = nullptr;
}

engine::Object* GameStoryManager::LoadStoryResource(const std::string& path, std::type_index type) {
  auto resources = ResourceManager::gi();
  if (!resources) return nullptr;
  try {
    return resources->LoadResources(path, type, {}, true);
  } catch (const std::exception& e) {
    // A path the loader refuses (one climbing out of the asset tree) counts as missing.
    engine::console::Error("GameStoryManager: " + path + " " + e.what());
    return nullptr;
  }
}

// ---- Entry

namespace {

// An entry waits on its files, its graph and its nodes' records (the story's key), then on its scene (the
// scene's key).
std::string EntryKey(int storyID) { return "story:" + std::to_string(storyID); }
std::string SceneKey(int storyID) { return "scene:" + std::to_string(storyID); }

// A second start answer, or a second tap that reached the entry, must not take the first entry's ticket: its
// scene change would be refused as one under way while the first entry's scene callback returned early. The
// scene is under way while the transition still holds the entry's completion: a load that failed drops it.
bool AlreadyEntering(const ClaimGate& entering, int storyID) {
  auto transition = SceneTransition::gi();
  // An awaited scene key is not proof enough. If the load for story 5 failed, "scene:5" is still
  // in the gate but the transition has dropped its callback, so this is false and story 5 can be
  // asked for again.
  const bool sceneUnderWay = entering.Awaited(SceneKey(storyID)) &&
                             (!transition || (transition->sceneCompletedCallBack &&
                                              SceneTransition::sceneName() == SceneMgr::STORY));
  if (!entering.Awaited(EntryKey(storyID)) && !sceneUnderWay) return false;
  engine::console::Warning("GameStoryManager: story " + std::to_string(storyID) + " is already being entered");
  return true;
}

}  // namespace

void GameStoryManager::EnterStory(int storyID, StageMapType mapType, int stageID, bool jumpBattle,
                                  bool needTempSave, Opening<engine::Component> asker) {
  // Tested before the fields below are written, although the inner overload tests again: a second
  // tap would otherwise change the stage, map type and battle flag of the entry already running.
  if (AlreadyEntering(entering_, storyID)) return;
  MapType = mapType;
  openFromType = OpenFromType::None;
  StageID = stageID;
  isJumpBattle = jumpBattle;
  isNeedTempSave = needTempSave;
  EnterStory(storyID, asker);
}

void GameStoryManager::EnterStoryContainSpeechGame(int storyID, bool mainStageSpeech,
                                                   Opening<engine::Component> asker) {
  // As above, the test comes first so that a repeated request cannot change the speech flag of the
  // running entry.
  if (AlreadyEntering(entering_, storyID)) return;
  isMainStageSpeech = mainStageSpeech;
  EnterStory(storyID, asker);
}

// The asker left: the entry ends as one whose scene change was refused, and no story plays.
bool GameStoryManager::EntryAskerLeft() {
  // Asked after the ticket check at each awaited step up to the stage records, so only the entry
  // still current is undone. The scene load does not ask: once it has begun, the story plays even
  // if the asker is gone.
  if (entryAsker_.OpensFor("GameStoryManager: story " + std::to_string(StoryID))) return false;
  entering_.Clear();
  StoryID = 0;
  CurStoryActions.reset();
  CurStoryActionData = nullptr;
  return true;
}

void GameStoryManager::EnterStory(int storyID, Opening<engine::Component> asker) {
  if (AlreadyEntering(entering_, storyID)) return;
  openFromType = OpenFromType::None;
  auto db = StoryDB::gi();
  auto row = db ? db->GetDataById(storyID) : nullptr;
  if (!row) {
    // Entering without a row would play a graph nothing can settle.
    engine::console::Error("GameStoryManager: no Story row for story " + std::to_string(storyID));
    return;
  }
  StoryID = storyID;
  CurStoryModel = row;
  texture2DAlta = engine::resources::Load<engine::Texture2D>(atlasPath);
  isVoice = false;
  // Raising the counter voids every older callback. If story 10 waits with ticket 3 and story 12
  // enters with ticket 4, story 10's late answer compares 3 with 4 and returns without touching
  // the gate, which now belongs to story 12.
  const int ticket = ++entryTicket_;
  entryAsker_ = asker;
  // Drops the keys of an entry this one takes over; without it the older story would go on
  // counting as being entered.
  entering_.Clear();
  entering_.Enter(EntryKey(storyID));
  auto loadGraph = [this, storyID, ticket](bool ready) {
    // The ticket is compared before `ready` is looked at, because the failure of an outdated
    // download must not clear the gate of the newer entry.
    if (ticket != entryTicket_) return;
    if (!ready) {
      entering_.Clear();
      return;
    }
    if (EntryAskerLeft()) return;
    auto index = GameStory::gameStory();
    if (!index) {
      engine::console::Error("GameStoryManager: no story index for story " + std::to_string(storyID));
      entering_.Clear();
      return;
    }
    index->GetStoryActions(storyID, [this, storyID, ticket](std::shared_ptr<StoryActions> graph) {
      if (ticket != entryTicket_) return;
      if (!graph) {
        engine::console::Error("GameStoryManager: story " + std::to_string(storyID) + " has no graph");
        entering_.Clear();
        return;
      }
      if (EntryAskerLeft()) return;
      CurStoryActions = graph;
      CollectOnlyIDServerData(*graph, [this, ticket] {
        if (ticket == entryTicket_ && !EntryAskerLeft()) EnterStoryAfterGetServerData({});
      });
    });
  };
  CheckStoryFiles(row->StoryFile, loadGraph);
}

// Picks the start node, then either hands over to the battle or loads the story scene. `callback`
// runs only after the scene is up and the first node was announced: a missing graph or start node,
// a hand-over to the battle and a refused scene change all end without it.
void GameStoryManager::EnterStoryAfterGetServerData(std::function<void()> callback) {
  if (!CurStoryActions) {
    entering_.Clear();
    return;
  }
  CurStoryActionData = CurStoryActions->GetStartStoryActionData();
  if (!CurStoryActionData) {
    engine::console::Error("GameStoryManager: story " + std::to_string(StoryID) + " has no start node");
    entering_.Clear();
    return;
  }
  // Must come before the loop below, since it sets isWaiting to false on every event of the graph
  // and would wipe the mark put on the battle event.
  InitStoryData(CurStoryActions.get());
  for (StoryActionEvent& event : CurStoryActionData->storyActionEvents) {
    if (event.windowViewType != WindowViewType::BattleView) continue;
    // Only the first battle event of the start node gets the mark; the loop ends after it. The
    // mark is set even when the battle is skipped.
    event.isWaiting = true;
    // The battle comes first; the story scene opens after a won battle. Replays fight no battle.
    if (!isJumpBattle && openFromType == OpenFromType::None) {
      if (StoryFightType() >= 0) {
        entering_.Clear();  // handed to the battle
        EnterBattleViewWithoutJuge();
        return;
      }
      engine::console::Warning("GameStoryManager: story " + std::to_string(StoryID) +
                               " cannot fight its start node's battle; it opens without");
    }
    break;
  }
  // Reads the current ticket without raising it: this is a continuation of the same entry, and an
  // entry begun during the load raises the counter and so voids the callback.
  const int ticket = entryTicket_;
  auto loaded = [this, ticket, callback](engine::Scene*, std::any) {
    if (ticket != entryTicket_) return;
    entering_.Clear();
    EnterStoryAction();
    if (callback) callback();
  };
  // The wait moves from the story key to the scene key. When there is no transition service the
  // gate stays empty and the story starts at once in the scene already open.
  entering_.Clear();
  if (auto transition = SceneTransition::gi()) {
    // Entered before ToScene is called: if the callback ran inside that call it would clear the
    // gate, and a key entered afterwards would stay awaited.
    entering_.Enter(SceneKey(StoryID));
    if (!transition->ToScene(SceneMgr::STORY, engine::LoadSceneMode::Single, {},
                             SceneTransition::SceneCallBack(loaded))) {
      // The player stays where the story was asked from, free to ask again; no story plays, so a battle won
      // later does not go on into this one.
      entering_.Clear();
      engine::console::Warning("GameStoryManager: story " + std::to_string(StoryID) +
                               " not entered: another scene change is under way");
      StoryID = 0;
      CurStoryActions.reset();
      CurStoryActionData = nullptr;
    }
  } else {
    loaded(nullptr, {});
  }
}

// Puts the state of one play back to its start; a null graph is allowed and only skips the event
// flags. nolyNodeIDList is left alone, so unique ids finished earlier still count.
void GameStoryManager::InitStoryData(StoryActions* storyActions) {
  actionDataReaded.clear();
  curStoryParameList.clear();
  ClearStoreCache();
  isJumping = false;
  isExiting = false;
  isSystemClothing = true;
  if (!storyActions) return;
  // The waiting flags live in the graph itself, so a graph that is played again would otherwise
  // bring along those of its previous play.
  for (StoryActionData& node : storyActions->actionDatas)
    for (StoryActionEvent& event : node.storyActionEvents) event.isWaiting = false;
}

void GameStoryManager::EnterStoryAction() {
  if (!CurStoryActionData) return;
  // A window that is still alive is reused. When none can be loaded the error is logged and the
  // node is booked and announced all the same.
  if (!storyWindow) {
    auto* source = LoadStoryResource<engine::GameObject>(windowPath);
    engine::GameObject* parent = engine::GameObject::Find("EventSystem");
    if (!source)
      engine::console::Error(std::string("GameStoryManager: no story window at ") + windowPath);
    else
      storyWindow = engine::Instantiate(source, parent ? parent->transform() : nullptr);
  }
  if (StageID == 1)
    if (auto sdk = SDKManager::gi()) sdk->UploadDeviceInfo(DeviceUpload::FirstStoryStart);
  isMiniGameClothClickClose(false);
  // The actors come before the node is booked, because booking a start node that holds a clothing
  // event changes an actor's clothing right away.
  CollectAllActor(*CurStoryActions);
  // Stepping books the node it moves to, so the start node, which no step leads to, is booked
  // here.
  SetEveryNodeInfo(*CurStoryActionData);
  engine::console::Log(std::to_string(StageID) + ":" + std::to_string(StoryID) + CurStoryActions->resName);
  // Shown before the dispatch, so that the window is active when its first node is announced.
  if (storyWindow) storyWindow->SetActive(true);
  Messenger::DispatchEvent<StoryActionData*>(kStartCurAction, CurStoryActionData);
}

// ---- Stepping

StoryActionData* GameStoryManager::GetNextStoryAction(StoryActionData* node, int index, bool* broken) {
  // Null is returned both at a proper end and on a failed step; `broken` tells them apart, and it
  // is reset first so that a caller's old value cannot leak through.
  if (broken) *broken = false;
  if (!node || !CurStoryActions) {
    engine::console::Error("进入这里说明流程出错了");
    if (broken) *broken = true;
    return nullptr;
  }
  // The unique id counts as finished when the node is left, not when it is reached. This stands
  // before the end test so that the mark of an end node is kept too.
  UpdateNodeIDList(node->nodeMark);
  if (node->IsEndNode()) return nullptr;
  StoryActionData* next = CurStoryActions->NextOf(*node, index);  // logs a bad index or id
  if (!next) {
    if (broken) *broken = true;
    return nullptr;
  }
  SetEveryNodeInfo(*next);
  // Links the path taken in both directions. With next ids 7 and 9 on node 4, index 1 leads to
  // node 9: node 4 then notes 9 as its chosen next, and node 9 notes 4 as the node it was reached
  // from.
  node->curNextSelectID = next->actionID;
  next->curAdvanceSelectID = node->actionID;
  return next;
}

void GameStoryManager::GetNextStoryAction(int index) {
  // A tap on the window while its story is on its way out would end the story a second time.
  if (isJumping || isExiting) return;
  bool broken = false;
  // Afterwards the current node is null both at the end and on a broken step, so `broken` has to
  // be tested first; otherwise a faulty graph would be saved and settled like a finished story.
  CurStoryActionData = GetNextStoryAction(CurStoryActionData, index, &broken);
  if (broken) {
    // A graph that leads nowhere is left like the close button: neither saved nor settled.
    engine::console::Error("GameStoryManager: story " + std::to_string(StoryID) + " cannot go on; left");
    ExitStoryAction(nullptr, false);
  } else if (!CurStoryActionData) {
    // The proper end passes the graph along, which tells listeners of the exit event that the
    // story was played through, and saves the read ids.
    ExitStoryAction(CurStoryActions, true);
  } else if (reviewEndID > 0 && reviewEndID == CurStoryActionData->actionID) {
    // A reviewEndID of 0 means no limit. On reaching the limit node the story is left: that node
    // has been booked by the step but is not announced.
    ExitStoryAction(nullptr, false);
  } else {
    Messenger::DispatchEvent<StoryActionData*>(kStartCurAction, CurStoryActionData);
  }
}

// Everything that reaching a node changes goes through here, for the start node as well as for
// each step, so parameters and remembered events follow the path really walked.
void GameStoryManager::SetEveryNodeInfo(StoryActionData& node) {
  RecordReadedActionData(node, StoryType::CommonStory);
  Record(node);
  StoryStep::ApplyParameters(node, curStoryParameList);
}

// Keeps the latest of each kind of scene event: a path that passes background A and then
// background B leaves B. The events are copied, so later changes to the graph's own events do not
// reach them.
void GameStoryManager::Record(const StoryActionData& node) {
  if (node.actionType == StoryActionType::Event) {
    for (const StoryActionEvent& event : node.storyActionEvents) {
      switch (event.actionEventType) {
        case StoryActionEventType::ChangeBackground:
          backGroundNode = std::make_shared<StoryActionEvent>(event);
          break;
        case StoryActionEventType::ChangeBGM:
          bgmNode = std::make_shared<StoryActionEvent>(event);
          break;
        case StoryActionEventType::EnterVCR:
          vcr = std::make_shared<StoryActionEvent>(event);
          break;
        case StoryActionEventType::ChangeClothing:
          // While a list is set, clothing changes queue up in walking order and no model is
          // touched, which lets a refused skip drop them.
          if (heldClothing)
            heldClothing->push_back(event);
          else
            ChangeClothingPart(event);
          break;
        default:
          break;
      }
    }
  }
  // A node with a figure replaces the remembered one. A node without keeps it, unless the node
  // before it hid its figure. So a node that shows and hides a figure still has it remembered, and
  // the following node without one clears it.
  if (engine::Object* figure = node.SpineAnmation()) {
    spineAnimation = figure;
  } else if (const StoryActionData* previous = node.AdvanceStoryActionData();
             previous && previous->isHideSpineAnimation) {
    spineAnimation = nullptr;
  }
  // Worked out anew for each node: having no figure counts as hidden, even when the node does not
  // ask for hiding.
  isHideSpineAnimation = node.isHideSpineAnimation || spineAnimation == nullptr;
}

void GameStoryManager::ClearStoreCache() {
  isHideSpineAnimation = false;
  spineAnimation = nullptr;
  backGroundNode.reset();
  bgmNode.reset();
  vcr.reset();
}

namespace {

// Bundles the lookups that condition tests may need. The runner is captured by reference, so the
// facts must not outlive it; the callers here build them for a single test.
StoryConditionFacts RunnerFacts(GameStoryManager& runner) {
  StoryConditionFacts facts;
  facts.favourLevel = [](int roleID) {
    auto characters = CharacterService::gi();
    // Without the character service the favour level counts as 1.
    return characters ? characters->GetFavorabilityLevelByCharacterId(roleID) : 1;
  };
  facts.nodeFinished = [&runner](int onlyID) { return runner.StoryNodeIsFinish(onlyID); };
  // An optional hook: when it is set it adds the mini-game lookups, otherwise those facts keep
  // their defaults.
  if (auto& miniGames = StoryJoins::Get().miniGameFacts) miniGames(facts);
  return facts;
}

}  // namespace

int GameStoryManager::JugeCondition(const StoryActionData& node) {
  return StoryStep::JugeCondition(node, curStoryParameList, RunnerFacts(*this));
}

bool GameStoryManager::JugeConditon(const StoryConditionInfo& condition, int position) {
  return StoryStep::JugeConditon(condition, position, curStoryParameList, RunnerFacts(*this));
}

bool GameStoryManager::StoryIsAuto() const {
  return engine::Prefs::GetInt(std::to_string(AuthProcessor::ID) + "_StoryAuto") > 0;
}

void GameStoryManager::StoryIsAuto(bool on) {
  engine::Prefs::SetInt(std::to_string(AuthProcessor::ID) + "_StoryAuto", on ? 1 : 0);
}

// ---- Read list

void GameStoryManager::RecordReadedActionData(const StoryActionData& data, StoryType storyType) {
  // A node met twice, as in a loop of the graph, stays listed once, at the place of its first
  // visit.
  for (const StoryActionDataInfo& info : actionDataReaded)
    if (info.type == storyType && info.data.actionID == data.actionID) return;
  actionDataReaded.push_back({storyType, data});
}

std::vector<StoryActionData>& GameStoryManager::GetReadWithType(StoryType) {
  // The shared list is rebuilt on each call, so iterators and element references from an earlier
  // call no longer hold.
  readList.clear();
  for (const StoryActionDataInfo& info : actionDataReaded)
    if (info.type == StoryType::CommonStory) readList.push_back(info.data);
  return readList;
}

// Merges this play into the stored ids. With 1 and 2 stored and nodes 2 and 3 read, "[1,2,3]" is
// written; a play that brings nothing new writes nothing.
void GameStoryManager::SaveLocalReadedNodeID() {
  std::optional<std::vector<int>> ids = StoredReadIDs(StoryID);
  bool added = false;
  for (const StoryActionData& node : GetReadWithType(StoryType::CommonStory)) {
    // The list is created only when there is a read node to put in it, so a play without any
    // leaves an unreadable stored value as it is.
    if (!ids) ids.emplace();
    if (Contains(*ids, node.actionID)) continue;
    ids->push_back(node.actionID);
    added = true;
  }
  if (added) engine::Prefs::SetString(ReadKey(StoryID), nlohmann::json(*ids).dump());
}

bool GameStoryManager::GetLocalNodeIDIsReaded(int node) {
  auto ids = StoredReadIDs(StoryID);
  return ids && Contains(*ids, node);
}

bool GameStoryManager::AllReaded() {
  auto ids = StoredReadIDs(StoryID);
  // Compares counts, not ids. A graph of 40 nodes with a branch of 5 not yet taken has 35 stored
  // ids and is not all read until later plays add the rest.
  return ids && CurStoryActions && ids->size() >= CurStoryActions->actionDatas.size();
}

// ---- Exit

void GameStoryManager::ExitStoryAction(std::shared_ptr<StoryActions> storyActions, bool saveLocalNode) {
  engine::console::Log("openFromType:" + std::to_string(static_cast<int>(openFromType)));
  switch (openFromType) {
    case OpenFromType::None:
      ExitStoryActionFromNormal(std::move(storyActions), saveLocalNode);
      break;
    case OpenFromType::CG:
      ExitStoryActionFromReview();
      break;
    case OpenFromType::Wiki:
      ExitStoryActionFromWiki();
      break;
  }
  // Has to follow the switch: the normal exit still needs StoryID for the storage key and
  // isNeedTempSave to decide on saving, and both are reset here.
  InitStoryDataBeforeExit();
}

void GameStoryManager::ExitStoryActionFromNormal(std::shared_ptr<StoryActions> storyActions, bool saveLocalNode) {
  // Refuses a second settling exit while one is under way. An exit with a null graph, meaning the
  // story was left early, passes even then.
  if (storyActions && isExiting) {
    engine::console::Error("退出中");
  } else {
    // Turned off again by InitStoryData when the next story begins; until then GetNextStoryAction
    // ignores late taps.
    isExiting = true;
    // isNeedTempSave keeps the read ids even when the story is left early. This must come before
    // StoryID is set to 0, as the storage key is made from it.
    if (saveLocalNode || isNeedTempSave) SaveLocalReadedNodeID();
    Messenger::DispatchEvent<std::shared_ptr<StoryActions>>(kExit, storyActions);
    // Cleared only after the dispatch, so handlers that run inside it can still ask which story
    // ended.
    StoryID = 0;
    if (StageID == 1)
      if (auto sdk = SDKManager::gi()) sdk->UploadDeviceInfo(DeviceUpload::FirstStoryEnd);
  }
  PopupMessageManager::ClearTip(PanelType::SmallTip);
}

void GameStoryManager::InitStoryDataBeforeExit() {
  ClearModel();
  isJumpBattle = false;
  isNeedTempSave = false;
  isMainStageSpeech = false;
  StoryID = 0;
  // Back to 0, which switches off the stop test in GetNextStoryAction for the next story.
  reviewEndID = 0;
}

// ---- Finished unique ids

void GameStoryManager::CollectOnlyIDServerData(StoryActions& actions, std::function<void()> callback) {
  // Works in two passes: unique ids first, from the nodes' own marks, the choices' unlock tests
  // and the conditions, then the stages holding them. onlyIDs may repeat an id; stageIDs may not.
  // Ids 501 and 502 in stage 12 and 610 in stage 15 ask for stages 12 and 15 only.
  onlyIDs.clear();
  stageIDs.clear();
  for (StoryActionData& node : actions.actionDatas) {
    switch (node.actionType) {
      case StoryActionType::Dialog:
      case StoryActionType::VoiceAside:
        if (node.nodeMark > 0) onlyIDs.push_back(node.nodeMark);
        break;
      case StoryActionType::ClickChoice:
        for (const StoryChoice& choice : node.choices)
          for (const StoryChoiceUnlock& unlock : choice.storyChoiceUnlock)
            if (unlock.needUnlockID > 0) onlyIDs.push_back(unlock.needUnlockID);
        // The node's choices are configured during this pass, before any stage record is asked
        // for; this uses the date's state and not those records.
        UpdateChoiceUnlock(node);
        break;
      case StoryActionType::Condition:
        for (const StoryConditionInfo& condition : node.conditions)
          if (condition.nodeOnlyID > 0) onlyIDs.push_back(condition.nodeOnlyID);
        break;
      default:
        break;
    }
  }
  for (int id : onlyIDs) {
    const int stage = GetStageIDFromOnlyID(id);
    // Ids without a stage come back as -1 and are left out.
    if (stage > 0 && !Contains(stageIDs, stage)) stageIDs.push_back(stage);
  }
  auto chapters = ChapterService::gi();
  if (stageIDs.empty() || !chapters) {
    if (!stageIDs.empty()) engine::console::Error("GameStoryManager: no chapter service for the stage records");
    if (callback) callback();
    return;
  }
  // The returned map goes unused: StoryNodeIsFinish later finds the records through the chapter
  // service's ChapterDataDict. The answer only marks the moment to go on.
  chapters->RequestSpeStageData(stageIDs, [callback](std::map<int, std::shared_ptr<StageData>>) {
    if (callback) callback();
  });
}

void GameStoryManager::SetNolyNodeIDList(const std::vector<int>& list) { nolyNodeIDList = list; }

void GameStoryManager::UpdateNodeIDList(int nodeMark) {
  // A mark of 0 or less means the node carries no unique id.
  if (nodeMark > 0 && !Contains(nolyNodeIDList, nodeMark)) nolyNodeIDList.push_back(nodeMark);
}

bool GameStoryManager::StoryNodeIsFinishInTheStory(int actionID) {
  // Looks only at the ids held locally, without the stage or date records that StoryNodeIsFinish
  // also consults.
  const StoryActionData* node = CurStoryActions ? CurStoryActions->GetStoryActionData(actionID) : nullptr;
  return node && Contains(nolyNodeIDList, node->nodeMark);
}

bool GameStoryManager::StoryNodeIsFinishWithNodeID(int actionID) {
  const StoryActionData* node = CurStoryActions ? CurStoryActions->GetStoryActionData(actionID) : nullptr;
  // Turns the action id, which counts only within this graph, into the unique id that
  // StoryNodeIsFinish expects.
  return node && StoryNodeIsFinish(node->nodeMark);
}

bool GameStoryManager::StoryNodeIsFinish(int nodeOnlyID) {
  // Goes from unique id to story file to Story row, then asks the story's stage or, failing that,
  // its date. An id that cannot be traced counts as not finished, even when the local list holds
  // it.
  const NodeNameInOneStory* story = StoryOfOnlyID(nodeOnlyID);
  if (!story) return false;
  auto row = StoryRowOfFile(story->storyName);
  if (!row) return false;
  // With a stage record the date is not consulted; the local list covers nodes passed since the
  // record was fetched. A stage without a record yet falls through to the date test below.
  if (auto stage = GetStageDataFromStoryID(row->Id)) {
    if (stage->NodeIDs && Contains(*stage->NodeIDs, nodeOnlyID)) return true;
    return Contains(nolyNodeIDList, nodeOnlyID);
  }
  if (Contains(nolyNodeIDList, nodeOnlyID)) return true;
  return GetEngagementState(row->Id, nodeOnlyID);
}

bool GameStoryManager::GetEngagementState(int storyID, int nodeMark) {
  auto db = EngagementDB::gi();
  auto row = db ? db->GetDataByProperty("StoryId", storyID) : nullptr;
  if (!row) {
    engine::console::Error("找不到剧情：" + std::to_string(storyID) + "对应的约会配置数据");
    return false;
  }
  // The date's server state is found by the Engagement row's id, not by the story id passed in.
  std::shared_ptr<EngagementSerData> date = DateOf(row->Id);
  if (!date) {
    engine::console::Error("找不到约会：" + std::to_string(row->Id));
    return false;
  }
  return Contains(date->nodeList, nodeMark);
}

void GameStoryManager::UpdateChoiceUnlock(StoryActionData& node) {
  // Without a current story there is no date to look up, and the choices stay as they are.
  if (StoryID < 1) return;
  auto db = EngagementDB::gi();
  auto row = db ? db->GetDataByProperty("StoryId", StoryID) : nullptr;
  if (!row) {
    node.UpdateChoiceUnlockNoEngagement();
    return;
  }
  std::shared_ptr<EngagementSerData> date = DateOf(row->Id);
  // A story that is a date but has no server state keeps its choices unchanged, unlike a story
  // that is no date, whose choices are all opened above.
  if (!date) {
    engine::console::Error("找不到约会：" + std::to_string(row->Id));
    return;
  }
  auto choices = EngagementChoiceDB::gi();
  static const std::vector<std::shared_ptr<EngagementChoiceModel>> none;
  node.UpdateChoiceUnlock(date->unlockNodeList,
                          choices ? choices->GetDatasByProperty("EngagementId", row->Id) : none);
}

void GameStoryManager::UpdateChoiceUnlockWithNodeId(int nodeID) {
  StoryActionData* marked = CurStoryActions ? CurStoryActions->GetStoryActionDataWithOnlyId(nodeID) : nullptr;
  if (!marked) {
    engine::console::Error("找不到唯一节点ID：" + std::to_string(nodeID));
    return;
  }
  // Only the first predecessor is refreshed: a marked node with advance ids 14 and 20 updates node
  // 14. A node without predecessors changes nothing.
  StoryActionData* choice =
      marked->advanceIDs.empty() ? nullptr : CurStoryActions->GetStoryActionData(marked->advanceIDs.front());
  if (choice) UpdateChoiceUnlock(*choice);
}

// ---- Lookups

int GameStoryManager::GetStageIDFromOnlyID(int onlyID) {
  const NodeNameInOneStory* story = StoryOfOnlyID(onlyID);
  if (!story) return -1;
  auto row = StoryRowOfFile(story->storyName);
  if (!row) return -1;
  // Rows of this type are turned away before the stage lookup, which would log an error for them.
  if (row->Type == static_cast<int>(StoryType::Data)) return -1;
  return GetStageIDFromStoryID(row->Id);
}

int GameStoryManager::GetStageIDFromStoryID(int storyID) {
  auto db = StageDataDB::gi();
  auto row = db ? db->GetDataByProperty("StoryId", storyID) : nullptr;
  if (!row) {
    LogNoStage(storyID);
    return -1;
  }
  return row->Id;
}

int GameStoryManager::GetStoryIDFromMainStageID(int stageID) {
  auto db = StageDataDB::gi();
  // Stage id 0 is treated as missing without asking the table.
  auto row = db && stageID != 0 ? db->GetDataById(stageID) : nullptr;
  if (!row) {
    LogNoStage(stageID);
    return -1;
  }
  return row->StoryId;
}

int GameStoryManager::GetStoryIDFromActivityStageID(int stageID) {
  auto db = ActivityStageDataDB::gi();
  // Same steps as for main stages but against the activity table, so the caller must know which
  // kind of stage the id belongs to.
  auto row = db && stageID != 0 ? db->GetDataById(stageID) : nullptr;
  if (!row) {
    LogNoStage(stageID);
    return -1;
  }
  return row->StoryId;
}

std::shared_ptr<StageData> GameStoryManager::GetStageDataFromStoryID(int storyID) {
  auto db = StageDataDB::gi();
  // Tested first because GetStageIDFromStoryID logs an error when no stage matches, while a story
  // without a stage, such as a date, is an ordinary case here.
  if (!db || !db->GetDataByProperty("StoryId", storyID)) return nullptr;  // a story without a stage
  return GetStageDataFromStageID(GetStageIDFromStoryID(storyID));
}

std::shared_ptr<StageData> GameStoryManager::GetStageDataFromStageID(int stageID) {
  auto db = StageDataDB::gi();
  auto row = db && stageID > 0 ? db->GetDataById(stageID) : nullptr;
  if (!row) return nullptr;
  auto chapters = ChapterService::gi();
  if (!chapters) return nullptr;
  // Records are kept by chapter and then by stage: stage 1203 of chapter 12 is found under 12,
  // then 1203. An unknown chapter is logged, a missing stage is not.
  auto chapter = chapters->ChapterDataDict.find(row->Chapter);
  if (chapter == chapters->ChapterDataDict.end()) {
    engine::console::Error("地图章节找不到：" + std::to_string(row->Chapter));
    return nullptr;
  }
  // A stage its chapter lacks has no record yet.
  auto stage = chapter->second.find(stageID);
  return stage == chapter->second.end() ? nullptr : stage->second;
}

int GameStoryManager::GetEngagementID(int onlyID) {
  const NodeNameInOneStory* story = StoryOfOnlyID(onlyID);
  if (!story) return -1;
  auto row = StoryRowOfFile(story->storyName);
  if (!row) return -1;
  auto db = EngagementDB::gi();
  // The story id is the link between the two tables: the Engagement row is found by the Story
  // row's id, and its own id is returned.
  auto date = db ? db->GetDataByProperty("StoryId", row->Id) : nullptr;
  if (!date) {
    engine::console::Error("找不到剧情：" + std::to_string(row->Id) + "对应的约会配置数据");
    return -1;
  }
  return date->Id;
}

void GameStoryManager::HaveTheTypeNode(const StageData& stageData, int windowVieweType,
                                       const std::function<void(bool)>& callBack) {
  // The map type decides which stage table is read, since the two are looked up separately.
  const int storyID = stageData.MapType == StageMapType::Activity ? GetStoryIDFromActivityStageID(stageData.StageID)
                                                                  : GetStoryIDFromMainStageID(stageData.StageID);
  // A stage that leads to no story ends here without calling back.
  if (storyID < 1) return;
  bool found = false;
  if (auto index = GameStory::gameStory()) {
    index->GetStoryActions(storyID, [&](std::shared_ptr<StoryActions> graph) {
      if (!graph) return;
      for (const StoryActionData& node : graph->actionDatas)
        for (const StoryActionEvent& event : node.storyActionEvents)
          if (static_cast<int>(event.windowViewType) == windowVieweType) found = true;
    });
  }
  // Without an index or a graph the answer is false.
  if (callBack) callBack(found);
}

}  // namespace varel::game
