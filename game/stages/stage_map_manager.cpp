/*
 * Opens the stage maps, decides which view a chapter gets, and leads a tapped stage on to its
 * story or pre-battle screen. The map entrances meet in OpenStageMapWithLoading, which waits for a
 * main chapter's data and then goes through OpenStageMap to the main or activity opener. Stage
 * taps run from EnterNode, which checks battle files, to EnterNodeAfterGetRes, which tests
 * conditions and calls a join. The Cur fields say which map the next, last and reopen entrances
 * start from. Answers that arrive later test the manager reference and the asking screen before
 * they open anything.
 */
#include "game/stages/stage_map_manager.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "account/account_data_service.h"
#include "config/tables/activity_tables.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/platform/prefs.h"
#include "frame/frame_joins.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/models/live2_d_capture.h"
#include "game/stages/maps/new_stage_intro.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/maps/stage_map_view_models.h"
#include "game/stages/stages_joins.h"
#include "resources/resource_downloader_manager.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// A stage id of a table text; nullopt (logged) for anything but a whole number.
std::optional<int> MapStageIdText(const std::string& text, const char* what) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // All three tests are needed: "12a" parses as 12 but stops before the end, an overflowing number
  // sets ec, and an empty text has nothing to parse.
  if (first == last || ec != std::errc() || ptr != last) {
    engine::console::Error(std::string("StageMapManager: ") + what + " \"" + text + "\" is not a stage id, skipped");
    return std::nullopt;
  }
  return value;
}

// Empty pieces are kept and at least one piece comes back, so callers may take front() unchecked:
// "a&" gives "a" and "", and an empty text gives one empty piece.
std::vector<std::string> MapSplit(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// A missing table and a missing row end alike in the log with no popup. The text's placeholders
// are filled in only when parms are given.
void MapShowText(int id, const std::vector<std::string>& parms = {}) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error("StageMapManager: text " + std::to_string(id) + " is missing");
    return;
  }
  PopupMessageManager::ShowInfo(parms.empty() ? row->ReturnText() : row->ReplaceParms(parms));
}

// Returns 0 when there is no service, which the helpers below treat as no activity.
int MapActivityId() {
  auto service = ActivityStageMapService::gi();
  return service ? service->CurActivityId() : 0;
}

std::vector<std::shared_ptr<ActivityChapterInfoModel>> MapActivityChapters(int activityId) {
  std::vector<std::shared_ptr<ActivityChapterInfoModel>> rows;
  auto table = ActivityChapterInfoDB::gi();
  // Activity 0 means none, so it must yield no rows instead of being compared with the table.
  if (!table || activityId == 0) return rows;
  for (const auto& row : table->GetAllData())
    if (row && row->ActivityId == activityId) rows.push_back(row);
  return rows;
}

// Looks the chapter up by activity and chapter id together; the first matching row wins.
std::shared_ptr<ActivityChapterInfoModel> MapActivityChapter(int activityId, int chapterId) {
  for (const auto& row : MapActivityChapters(activityId))
    if (row->ChapterId == chapterId) return row;
  return nullptr;
}

// The end stages of a role chapter's parts, with their roles: the sub-chapter rows of that map.
struct MapSubChapter {
  // Compared with a stage's StageRoleId and with the character id stored in the prefs.
  int role = 0;
  // Both stage ids stay as table text until MapStageIdText parses them, so a bad one is logged
  // when it is used.
  std::string lastStage;
  std::string lastStageHard;
};
// For activity maps an empty activityId matches rows by chapter id alone; for the main map the
// argument is ignored. Other map types give an empty list.
std::vector<MapSubChapter> MapSubChapters(StageMapType mapType, int chapterID, std::optional<int> activityId) {
  std::vector<MapSubChapter> parts;
  if (mapType == StageMapType::Main) {
    if (auto table = SubChapterInfoDB::gi())
      for (const auto& row : table->GetDatasByProperty("ChapterId", chapterID))
        if (row) parts.push_back({row->Role, row->LastStageId, row->LastStageIdHard});
  } else if (mapType == StageMapType::Activity) {
    if (auto table = SubActivityChapterInfoDB::gi())
      for (const auto& row : table->GetAllData())
        if (row && row->ChapterId == chapterID && (!activityId || row->ActivityId == *activityId))
          parts.push_back({row->Role, row->LastStageId, row->LastStageIdHard});
  }
  return parts;
}

// The cached record of a stage filed under that chapter of the map; null when not there.
std::shared_ptr<StageData> MapChapterRecord(StageMapType mapType, int chapterID, int stageID) {
  // Points into the service's own dictionary to avoid a copy, so it must not be kept beyond this
  // call.
  const std::map<int, std::map<int, std::shared_ptr<StageData>>>* chapters = nullptr;
  if (mapType == StageMapType::Main) {
    if (auto service = ChapterService::gi()) chapters = &service->ChapterDataDict;
  } else if (auto service = ActivityStageMapService::gi()) {
    chapters = &service->ChapterDataDict;
  }
  if (!chapters) return nullptr;
  auto chapter = chapters->find(chapterID);
  if (chapter == chapters->end()) return nullptr;
  auto stage = chapter->second.find(stageID);
  return stage == chapter->second.end() ? nullptr : stage->second;
}

// An unreadable end stage id or a stage with no cached record counts as not passed, which keeps
// the part open.
bool MapPartPassed(StageMapType mapType, int chapterID, const MapSubChapter& part, bool isHard) {
  auto end = MapStageIdText(isHard ? part.lastStageHard : part.lastStage, "LastStageId");
  if (!end) return false;
  auto record = MapChapterRecord(mapType, chapterID, *end);
  return record && record->IsPassed();
}

constexpr const char* kStageMapView = "StageMapView";
constexpr const char* kStageRoleMapView = "StageRoleMapView";
constexpr const char* kActivityMapView = "ActivityMapView";
constexpr const char* kStageRoleChooseView = "StageRoleChooseView";
constexpr const char* kMainView = "MainView";

// Fills the model before it is handed to a view, so the view never receives one without its map
// type, chapter, difficulty and character.
template <class M>
std::shared_ptr<M> MapModel(StageMapType mapType, int chapter, bool isHard, int roleId) {
  auto model = VModel::New<M>();
  model->Set(mapType, chapter, isHard, roleId);
  return model;
}

void OpenMapView(const char* viewName, std::shared_ptr<VModel> model) {
  if (!ViewMgr::ShowView(viewName, std::any(model)))
    engine::console::Error(std::string("StageMapManager: the view ") + viewName + " could not be opened");
}

// Both map openers call this first, ahead of the checks that can make them return.
void HideModels() {
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 0);
}

}  // namespace

void StageMapManager::OnCreated() {
  Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, StageMapManager::ResetCurrent));
}

// Runs on logout, so that EnterLastStageMap does not lead the next session to the chapter the
// former one was on.
void StageMapManager::ResetCurrent() {
  CurMapType = StageMapType::Main;
  CurChapterID = 1;
  CurIsHard = false;
}

void StageMapManager::EnterMainStage(bool withLoading, Opening<engine::Component> asker) {
  auto chapters = ChapterService::gi();
  // Character 0 asks GetLasNoEndRoleId for the stored one. The fallback chapter 1 opens nothing,
  // because OpenStageMapWithLoading also returns without the chapter service.
  OpenStageMapWithLoading(StageMapType::Main, chapters ? chapters->MaxNormalChapter() : 1, false, 0,
                          withLoading, asker);
}

void StageMapManager::EnterActivityStage(bool withLoading) {
  auto service = ActivityStageMapService::gi();
  // Tested before any transition starts, since OpenActivityStageMapView would refuse the map in
  // the same case.
  if (!service || !service->CurActivityInfo) {
    engine::console::Error("StageMapManager: no current activity, its map does not open");
    return;
  }
  OpenStageMapWithLoading(StageMapType::Activity, service->MaxNormalChapter(), false, 0, withLoading);
}

void StageMapManager::EnterLastStageMap(bool withLoading) {
  // An activity map left for the hub (or an activity over since) has nothing to reopen: the way back from a
  // story or a fight begun elsewhere leads to the main map instead of to no screen at all.
  if (CurMapType == StageMapType::Activity) {
    auto service = ActivityStageMapService::gi();
    if (!service || !service->CurActivityInfo) {
      EnterMainStage(withLoading);
      return;
    }
  }
  // A nonzero CurRoleId is taken as it is further down, so a character map reopens on the same
  // character.
  OpenStageMapWithLoading(CurMapType, CurChapterID, CurIsHard, CurRoleId, withLoading);
}

void StageMapManager::EnterNextChapter(Opening<engine::Component> asker) {
  const int next = NextChapterID();
  // The activity map needs no chapter request here and has no introduction, so it opens straight
  // away.
  if (CurMapType == StageMapType::Activity) {
    OpenStageMapWithLoading(StageMapType::Activity, next, CurIsHard, CurRoleId, false);
    return;
  }
  if (CurMapType != StageMapType::Main) return;
  auto chapters = ChapterService::gi();
  if (!chapters) return;
  // Difficulty and character are copied now because the Cur fields may have changed by the time
  // the chapter's answer comes.
  const bool isHard = CurIsHard;
  const int roleId = CurRoleId;
  engine::Ref<StageMapManager> self(this);
  chapters->InitChapterData(
      next, CallBack<>([self, next, isHard, roleId, asker] {
        if (!self || !asker.OpensFor("StageMapManager: the map of chapter " + std::to_string(next))) return;
        // Kept as a callback because it runs either at once or when the introduction hands control
        // back. It goes through OpenStageMapWithLoading, which calls InitChapterData for the
        // chapter once more.
        auto open = CallBack<>([self, next, isHard, roleId] {
          if (self) self->OpenStageMapWithLoading(StageMapType::Main, next, isHard, roleId, false);
        });
        auto service = ChapterService::gi();
        // The introduction plays on the open main map; without one the chapter opens at once.
        // A kept map that was closed is still registered: only one on screen can play it.
        engine::GameObject* shown = ViewMgr::GetShownView(kStageMapView);
        auto* map = shown && shown->activeInHierarchy() ? shown->GetComponent<ui::StageMapView>() : nullptr;
        ui::NewStageIntro* intro = map ? map->stageIntro.get() : nullptr;
        // All three must hold. A chapter entered before, or no visible map to play on, falls
        // through to open() below.
        if (service && service->isFirstEnter(next) && intro) {
          intro->SetStage(next);
          // The map change is left to PlayAni's callback, hence the return: falling through would
          // open the chapter during the introduction.
          intro->PlayAni(open);
          return;
        }
        open();
      }));
}

void StageMapManager::EnterLastChapter() {
  OpenStageMapWithLoading(CurMapType, LastChapterID(), CurIsHard, CurRoleId, false);
}

void StageMapManager::OpenStageMapWithLoading(StageMapType mapType, int chapterID, bool isHard, int roleId,
                                              bool withLoading, Opening<engine::Component> asker) {
  engine::Ref<StageMapManager> self(this);
  // Captures the arguments by value, since it may run after this method has returned.
  auto open = CallBack<>([self, mapType, chapterID, isHard, roleId] {
    if (self) self->OpenStageMap(mapType, chapterID, isHard, roleId);
  });
  // Without a SceneTransition the map still opens, just with no loading screen in front of it.
  auto viaTransition = [open](const char* viewName) {
    auto transition = SceneTransition::gi();
    if (!transition) {
      open();
      return;
    }
    transition->ToView(viewName, open, CallBack<>());
  };
  if (mapType == StageMapType::Main) {
    auto chapters = ChapterService::gi();
    if (!chapters) return;
    // The chapter's answers can come seconds later: a tap's claim holds the other entrances off meanwhile,
    // and a screen left by then (an item panel, a purchase screen over it) gets no map over wherever the
    // player went.
    const bool claimed = asker.screen() != nullptr;
    if (claimed && !ViewMgr::ClaimOpening(kStageMapView)) return;
    // Releases only a claim taken by this call. A call without an asker must not free one that
    // another entrance holds.
    CallBack<> letGo([claimed] {
      if (claimed) ViewMgr::ReleaseOpening(kStageMapView);
    });
    chapters->InitChapterData(
        chapterID, CallBack<>([open, viaTransition, withLoading, asker, letGo, chapterID] {
          // Comes before the asker test, because returning from there with the claim still held
          // would block later entrances to the map.
          letGo();
          if (!asker.OpensFor("StageMapManager: the map of chapter " + std::to_string(chapterID))) return;
          if (withLoading)
            viaTransition(kStageMapView);
          else
            open();
        }),
        letGo);
  } else if (mapType == StageMapType::Activity) {
    if (withLoading) viaTransition(kActivityMapView);
    else open();
  }
}

// Any map type other than these two opens nothing.
void StageMapManager::OpenStageMap(StageMapType mapType, int chapterID, bool isHard, int roleId) {
  if (mapType == StageMapType::Main) OpenMainStageMapView(chapterID, isHard, roleId);
  else if (mapType == StageMapType::Activity) OpenActivityStageMapView(chapterID, isHard, roleId);
}

void StageMapManager::OpenMainStageMapView(int chapterID, bool isHard, int roleId) {
  HideModels();
  auto chapters = ChapterService::gi();
  if (!chapters) return;
  // The two maxima are kept apart by difficulty and only rise here: opening normal chapter 5 while
  // the maximum is 7 leaves it at 7.
  if (isHard && chapterID > chapters->MaxHardChapter()) chapters->MaxHardChapter(chapterID);
  if (!isHard && chapterID > chapters->MaxNormalChapter()) chapters->MaxNormalChapter(chapterID);
  // Compared after the maximum was raised, so a chapter opened for the first time as the furthest
  // one matches too. Its passed stages are then announced again to the listeners.
  if (chapterID == chapters->MaxNormalChapter()) {
    auto chapter = chapters->ChapterDataDict.find(chapterID);
    if (chapter != chapters->ChapterDataDict.end()) {
      // Over a copy: a listener may file new records.
      const auto stages = chapter->second;
      for (const auto& [id, record] : stages)
        if (record && record->IsPassed()) Messenger::DispatchEvent(Notif::PASSED_STAGE_NODE, record, false);
    }
  }
  auto table = ChapterInfoDB::gi();
  auto row = table ? table->GetDataById(chapterID) : nullptr;
  // A missing row counts as a chapter without characters and gets the plain stage map.
  const int belong = row ? row->BelongTo : 0;
  // The answer is -1 when there is no character to resume: none was stored, the stored one has no
  // part here, or that part is finished.
  const int role = GetLasNoEndRoleId(StageMapType::Main, chapterID, isHard, roleId);
  // A chapter with BelongTo 0 ignores role. Otherwise -1 goes back to an earlier chapter with the
  // character choice on top, while a role such as 3 opens that character's map.
  if (belong == 0) {
    OpenMapView(kStageMapView, MapModel<ui::StageMapViewModel>(StageMapType::Main, chapterID, isHard, 0));
  } else if (role == -1) {
    OpenLastNormalChapter(StageMapType::Main, chapterID, isHard, true);
  } else {
    OpenMapView(kStageRoleMapView, MapModel<ui::StageMapViewModel>(StageMapType::Main, chapterID, isHard, role));
  }
  // Runs after every branch, also when the map itself follows later because OpenLastNormalChapter
  // waits for chapter data.
  ViewMgr::CloseView(kMainView);
}

void StageMapManager::OpenActivityStageMapView(int chapterID, bool isHard, int roleId) {
  HideModels();
  auto service = ActivityStageMapService::gi();
  if (!service || !service->CurActivityInfo) {
    engine::console::Error("StageMapManager: no current activity, its map does not open");
    return;
  }
  if (isHard && service->MaxHardChapter() < chapterID) service->MaxHardChapter(chapterID);
  if (!isHard && service->MaxNormalChapter() < chapterID) service->MaxNormalChapter(chapterID);
  const int activityId = MapActivityId();
  auto row = MapActivityChapter(activityId, chapterID);
  // A missing row gives 0 here, so row is not null in the branches below where belong is nonzero.
  const int belong = row ? row->BelongTo : 0;
  const int role = GetLasNoEndRoleId(StageMapType::Activity, chapterID, isHard, roleId);
  // Captures by reference, which holds because it is called only inside this method. ActivityInfo
  // is set before the view opens, as the view gets the model right then.
  auto openFor = [&](int shownRole) {
    auto model = MapModel<ui::ActivityMapViewModel>(StageMapType::Activity, chapterID, isHard, shownRole);
    model->ActivityInfo = service->CurActivityInfo;
    OpenMapView(kActivityMapView, model);
  };
  if (belong == 0) {
    openFor(0);
  } else if (role == -1) {
    // Tells the two meanings of -1 apart: every part finished, or no character to resume while
    // parts are still open. True also implies that there is at least one part.
    const bool allPassed = IsSubChapterAndPassed(StageMapType::Activity, chapterID, isHard);
    // A finished chapter reopens on its first part's character unless ContinuteType is 1, which
    // sends the player back to the last normal chapter.
    if (allPassed && row->ContinuteType != 1) {
      auto parts = MapSubChapters(StageMapType::Activity, chapterID, activityId);
      if (parts.empty()) engine::console::Error("StageMapManager: activity chapter " + std::to_string(chapterID) +
                                                " has no character parts");
      else openFor(parts.front().role);
    } else {
      // The character choice is shown only while some part is unfinished.
      OpenLastNormalChapter(StageMapType::Activity, chapterID, isHard, !allPassed);
    }
  } else {
    openFor(role);
  }
  ViewMgr::CloseView(kMainView);
}

// Opens the nearest earlier normal chapter and, on request, the character choice over it. If
// chapter 4 is normal and 5 and 6 belong to characters, asking for 6 opens 4 and looks at chapter
// 5 for the choice.
void StageMapManager::OpenLastNormalChapter(StageMapType mapType, int chapterID, bool isHard, bool openRoleChooseView) {
  const int last = GetLastNormalChapterId(mapType, chapterID);
  if (last == -1) {
    engine::console::Warning("StageMapManager: no chapter without characters before " + std::to_string(chapterID));
    return;
  }
  OpenStageMapWithLoading(mapType, last, isHard, 0, false);
  if (!openRoleChooseView) return;
  // Starts at -1 and not 0, so a missing next row does not count as a chapter without characters
  // and the choice still opens.
  int nextBelong = -1;
  if (mapType == StageMapType::Main) {
    if (auto next = GetMainNextChapterInfo(last)) nextBelong = next->BelongTo;
  } else if (auto next = GetActivityNextChapterInfo(last)) {
    nextBelong = next->BelongTo;
  }
  if (nextBelong == 0) return;
  auto model = VModel::New<ui::StageRoleChooseViewModel>();
  model->MapType = mapType;
  // This is the normal chapter that was opened, not the chapterID first asked for.
  model->CurChapterIndex = last;
  model->IsHard = isHard;
  OpenMapView(kStageRoleChooseView, model);
}

// The four values describe one map and are set together, because EnterLastStageMap reopens from
// all of them.
void StageMapManager::SetCurData(StageMapType mapType, int chapterId, bool isHard, int roleId) {
  CurMapType = mapType;
  CurChapterID = chapterId;
  CurIsHard = isHard;
  CurRoleId = roleId;
}

void StageMapManager::EnterNode(std::shared_ptr<StageData> stage, Opening<engine::Component> asker) {
  if (!stage) {
    engine::console::Error("StageMapManager: no stage to enter");
    return;
  }
  // A reference to the join itself; it is called before this method returns and is not captured by
  // the answer below.
  auto& key = StagesJoins::Get().battleResourceKey;
  if (!key) {
    // Nobody names the stage's battle files: there is nothing to check.
    EnterNodeAfterGetRes(stage, asker);
    return;
  }
  auto downloader = ResourceDownloaderManager::gi();
  // Unlike a missing key, a missing downloader stops the entrance, because there are files to
  // check and nothing to check them with.
  if (!downloader) {
    engine::console::Error("StageMapManager: no resource check for stage " + std::to_string(stage->StageID));
    return;
  }
  // The stage's screen comes once its files are checked: until then no other entrance opens a screen, and a
  // second tap on the node checks nothing twice.
  if (!ViewMgr::ClaimOpening("UIPreBattle")) return;
  engine::Ref<StageMapManager> self(this);
  // A map left meanwhile (Back, the home button) gets no screen over wherever the player went.
  downloader->ResourceCheck_Battle({key(*stage)}, CallBack<bool>([self, stage, asker](bool ok) {
                                     // Released first, so that a failed check, a vanished manager
                                     // or a closed map does not leave the claim blocking other
                                     // entrances.
                                     ViewMgr::ReleaseOpening("UIPreBattle");
                                     if (!ok || !self) return;
                                     if (!asker.OpensFor("StageMapManager: stage " + std::to_string(stage->StageID)))
                                       return;
                                     self->EnterNodeAfterGetRes(stage, asker);
                                   }));
}

// Sorts out the stage by its config row. The activity conditions come before the type is looked
// at, so they hold for story and battle stages alike.
void StageMapManager::EnterNodeAfterGetRes(std::shared_ptr<StageData> stage, Opening<engine::Component> asker) {
  auto& hooks = StagesJoins::Get();
  const bool activity = stage->MapType == StageMapType::Activity;
  int type = 0;
  if (activity) {
    auto row = stage->GetCfg<ActivityStageDataModel>();
    if (!row) {
      engine::console::Error("StageMapManager: activity stage " + std::to_string(stage->StageID) + " has no row");
      return;
    }
    auto time = TimeService::gi();
    // Refuses the stage until its opening time and shows that time to the player. Without a time
    // service this test is skipped.
    if (time && time->GetTime_UnixLong() < row->OpenTime) {
      MapShowText(2669, {Utils::ConvertLong2CN(row->OpenTime)});
      return;
    }
    auto service = ActivityStageMapService::gi();
    if (!service || !service->StageCanEnter(stage->StageID, true)) return;
    type = row->Type;
  } else if (auto row = stage->GetCfg<StageDataModel>()) {
    type = row->Type;
  } else {
    engine::console::Error("StageMapManager: stage " + std::to_string(stage->StageID) + " has no row");
    return;
  }
  if (type == static_cast<int>(StageType::Story)) {
    // Level and vitality are tested here for story stages only; other types go on to the
    // pre-battle screen without that test.
    if (!CanEnter(stage)) return;
    // Both story joins also get the asker. The activity one takes the whole record, the main one
    // just the stage id.
    if (activity && hooks.enterActivityMapStory) hooks.enterActivityMapStory(stage, asker);
    else if (!activity && hooks.enterMainMapStory) hooks.enterMainMapStory(stage->StageID, asker);
    else engine::console::Error("StageMapManager: no story player to enter stage " + std::to_string(stage->StageID));
    return;
  }
  if (hooks.openPreBattle) hooks.openPreBattle(stage);
  else engine::console::Error("StageMapManager: no pre-battle screen for stage " + std::to_string(stage->StageID));
}

void StageMapManager::EnterFishSpace(int fishSpaceID) {
  engine::console::Log("进钓鱼");
  auto& open = StagesJoins::Get().openFishSpace;
  if (!open) {
    engine::console::Error("StageMapManager: no fishing screen for space " + std::to_string(fishSpaceID));
    return;
  }
  // Asked before the loading overlay covers the map: a refused entrance shows nothing at all.
  if (MapEntranceRefused("fishing space " + std::to_string(fishSpaceID))) return;
  auto transition = SceneTransition::gi();
  if (!transition) {
    open(fishSpaceID);
    return;
  }
  transition->ToView("FishingView", CallBack<>([fishSpaceID] {
                       // Looked up again because the transition may run this later, when the join
                       // could have been unset.
                       if (auto& later = StagesJoins::Get().openFishSpace) later(fishSpaceID);
                     }),
                     CallBack<>());
}

void StageMapManager::EnterSpeechGame(int storyID, int cost, Opening<engine::Component> asker) {
  engine::console::Log("进演讲剧情：" + std::to_string(storyID));
  auto account = AccountDataService::gi();
  // A missing account counts as 0 vitality, so a story costing 0 still opens and one costing 10 is
  // refused.
  const int vitality = account ? account->getAccountData().vitality : 0;
  // Only compares; nothing is deducted from the account here.
  if (vitality < cost) {
    MapShowText(91);
    return;
  }
  auto& enter = StagesJoins::Get().enterSpeechGame;
  if (enter) enter(storyID, asker);
  else engine::console::Error("StageMapManager: no story player for speech story " + std::to_string(storyID));
}

// Tests the level first and then vitality, and shows the player a text for whichever refuses. The
// level limit holds even for a stage already passed.
bool StageMapManager::CanEnter(const std::shared_ptr<StageData>& stageData) const {
  if (!stageData) {
    engine::console::Error("StageMapManager: no stage to enter");
    return false;
  }
  auto mainRow = stageData->GetCfg<StageDataModel>();
  auto activityRow = stageData->GetCfg<ActivityStageDataModel>();
  if (!mainRow && !activityRow) {
    engine::console::Error("StageMapManager: stage " + std::to_string(stageData->StageID) + " has no row");
    return false;
  }
  // The main row takes precedence. The activity row is read only when there is no main row, and
  // the test above makes sure that it then exists.
  const int limit = mainRow ? mainRow->LevelLimit : activityRow->LevelLimit;
  // An unknown player level counts as 1, so limits above 1 refuse the stage.
  const int level = FrameJoins::Get().PlayerLevel().value_or(1);
  if (level < limit) {
    MapShowText(203, {std::to_string(limit)});
    return false;
  }
  int cost = 0;
  if (mainRow) {
    const bool won = stageData->HasFightResult && stageData->FightResult.IsWon;
    // The reduction is added, so it lowers the price only as a negative number: Cost 10 with -4
    // gives 6. A stage already won takes the sweep value, any other the first-time value.
    cost = mainRow->Cost + (won ? mainRow->SweepReduceCost() : mainRow->FirstReduceCost());
  } else {
    cost = activityRow->Cost;
  }
  auto account = AccountDataService::gi();
  const int vitality = account ? account->getAccountData().vitality : 0;
  // A passed stage can be entered again whatever vitality is left.
  if (stageData->IsPassed() || vitality >= cost) return true;
  MapShowText(91);
  return false;
}

// The next chapter is the one with the following id, so a gap in the numbering gives null, just as
// the end of the table does.
std::shared_ptr<ChapterInfoModel> StageMapManager::GetMainNextChapterInfo(int curChapterID) const {
  auto table = ChapterInfoDB::gi();
  return table ? table->GetDataById(curChapterID + 1) : nullptr;
}

// Searches the current activity's chapters, so it gives null when no activity is running.
std::shared_ptr<ActivityChapterInfoModel> StageMapManager::GetActivityNextChapterInfo(int curChapterID) const {
  return MapActivityChapter(MapActivityId(), curChapterID + 1);
}

// A missing next chapter gives false, the same answer as one without characters.
bool StageMapManager::NextChapterIsRoleMap() const {
  if (CurMapType == StageMapType::Main) {
    auto next = GetMainNextChapterInfo(CurChapterID);
    return next && next->BelongTo != 0;
  }
  if (CurMapType == StageMapType::Activity) {
    auto next = MapActivityChapter(MapActivityId(), CurChapterID + 1);
    return next && next->BelongTo != 0;
  }
  return false;
}

// Compares the stage with the end stage of its chapter, or of its character's part when the
// chapter is split. Any missing row makes the answer false.
bool StageMapManager::IsChapterLastStage(StageMapType mapType, int curStageID) const {
  std::string last;
  std::string lastHard;
  int difficulty = 0;
  // The chapter's last stages; a chapter split by character takes those of the stage's own part.
  auto read = [&](const auto& stage, const auto& chapter) {
    if (!chapter) return false;
    difficulty = stage->Diffculty;
    last = chapter->LastStageId;
    lastHard = chapter->LastStageIdHard;
    // An undivided chapter keeps the two ids just read; for a divided one they are replaced below.
    if (chapter->BelongTo == 0) return true;
    auto parts = MapSubChapters(mapType, stage->Chapter, std::nullopt);
    auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.role == stage->StageRoleId; });
    if (part == parts.end()) return false;
    last = part->lastStage;
    lastHard = part->lastStageHard;
    return true;
  };
  if (mapType == StageMapType::Main) {
    auto stages = StageDataDB::gi();
    auto chapters = ChapterInfoDB::gi();
    auto stage = stages ? stages->GetDataById(curStageID) : nullptr;
    if (!stage || !read(stage, chapters ? chapters->GetDataById(stage->Chapter) : nullptr)) return false;
  } else if (mapType == StageMapType::Activity) {
    auto stages = ActivityStageDataDB::gi();
    auto stage = stages ? stages->GetDataById(curStageID) : nullptr;
    if (!stage || !read(stage, MapActivityChapter(stage->ActivityId, stage->Chapter))) return false;
  } else {
    return false;
  }
  // Difficulty 1 reads the normal id and any other value the hard one. With "1012" and "2012" as
  // last stages, stage 2012 matches only if its own difficulty is not 1.
  auto id = MapStageIdText(difficulty == 1 ? last : lastHard, "LastStageId");
  return id && *id == curStageID;
}

// Lists the stages still to be passed before the chapter's first stage opens. An empty list can
// also mean that no first stage was found or that it has no condition.
std::vector<int> StageMapManager::UnlockChapterNeedStages(StageMapType mapType, int chapter, bool isHard) const {
  const int difficulty = isHard ? 2 : 1;
  std::string front;
  bool found = false;
  auto pick = [&](const auto& rows) {
    // The first stage is the row with Sorting 1 in the wanted difficulty, so normal and hard can
    // have different conditions.
    for (const auto& row : rows)
      if (row && row->Chapter == chapter && row->Sorting == 1 && row->Diffculty == difficulty) {
        front = row->FrontId;
        found = true;
        return;
      }
  };
  if (mapType == StageMapType::Main) {
    if (auto table = StageDataDB::gi()) pick(table->GetAllData());
  } else if (mapType == StageMapType::Activity) {
    if (auto table = ActivityStageDataDB::gi()) pick(table->GetAllData());
  }
  std::vector<int> needed;
  if (!found || front.empty()) return needed;
  // Only the text before the first '|' is read. From "1_1005&2_30|1_1010" come "1_1005" and
  // "2_30"; the second is skipped because it does not start with 1, and 1005 is listed unless
  // passed.
  for (const auto& condition : MapSplit(MapSplit(front, '|').front(), '&')) {
    auto parts = MapSplit(condition, '_');
    if (parts.size() < 2 || parts[0] != "1") continue;
    auto id = MapStageIdText(parts[1], "FrontId");
    if (!id) continue;
    bool passed = false;
    // StageIsPassed knows main stages only, so activity stages ask their own service. A stage
    // without a record counts as not passed and is listed.
    if (mapType == StageMapType::Main) {
      passed = StageIsPassed(*id);
    } else if (auto service = ActivityStageMapService::gi()) {
      auto record = service->GetStageData(*id);
      passed = record && record->IsPassed();
    }
    if (!passed) needed.push_back(*id);
  }
  return needed;
}

// False for character chapters and for chapter 1. A missing row does not rule a chapter out, so
// chapter 2 without one still gives true.
bool StageMapManager::ChapterShowStart(StageMapType mapType, int chapterId) const {
  if (mapType == StageMapType::Main) {
    auto table = ChapterInfoDB::gi();
    auto row = table ? table->GetDataById(chapterId) : nullptr;
    if (row && row->BelongTo != 0) return false;
  } else if (mapType == StageMapType::Activity) {
    auto row = MapActivityChapter(MapActivityId(), chapterId);
    if (row && row->BelongTo != 0) return false;
  } else {
    return false;
  }
  return chapterId != 1;
}

// A stage with no cached record counts as not passed.
bool StageMapManager::StageIsPassed(int stageID) const {
  auto chapters = ChapterService::gi();
  auto record = chapters ? chapters->GetMainStageData(stageID) : nullptr;
  return record && record->IsPassed();
}

bool StageMapManager::StageHasOnlyID(int stageID, int onlyID) const {
  auto chapters = ChapterService::gi();
  auto record = chapters ? chapters->GetMainStageData(stageID) : nullptr;
  // NodeIDs can be unset, so it is tested before the search dereferences it.
  if (!record || !record->NodeIDs) return false;
  return std::find(record->NodeIDs->begin(), record->NodeIDs->end(), onlyID) != record->NodeIDs->end();
}

// Gives keys such as "Activity_12_3_Role" or, with activity 0, "Main_0_3_Role". Changing the
// pattern would leave characters stored under the old keys unfound.
std::string StageMapManager::RoleKey(StageMapType mapType, int activityId, int chapterId) {
  return std::string(mapType == StageMapType::Activity ? "Activity" : "Main") + "_" + std::to_string(activityId) + "_" +
         std::to_string(chapterId) + "_Role";
}

int StageMapManager::GetLasNoEndRoleId(StageMapType mapType, int chapterID, bool isHard, int roleId) const {
  // A character asked for by id is returned without checking that it has a part here or that the
  // part is unfinished.
  if (roleId != 0) return roleId;
  const bool activity = mapType == StageMapType::Activity;
  const int activityId = activity ? MapActivityId() : 0;
  if (activity && activityId == 0) {
    engine::console::Warning("StageMapManager: no current activity, no stored character to reopen");
    return -1;
  }
  // The key holds no difficulty, so normal and hard share one stored character; the passed test at
  // the end still uses the difficulty asked for.
  const int stored = engine::Prefs::GetInt(RoleKey(mapType, activityId, chapterID), -1);
  if (stored == -1) return -1;
  auto parts = MapSubChapters(mapType, chapterID, activity ? std::optional<int>(activityId) : std::nullopt);
  auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.role == stored; });
  // A stored character that has no part in this chapter is treated like none stored.
  if (part == parts.end()) return -1;
  // A finished part is not resumed: stored character 3 comes back as 3 until that part's end stage
  // is passed, then as -1.
  return MapPartPassed(mapType, chapterID, *part, isHard) ? -1 : stored;
}

bool StageMapManager::IsSubChapterAndPassed(StageMapType mapType, int chapterID, bool isHard) const {
  if (mapType != StageMapType::Main && mapType != StageMapType::Activity) return false;
  auto parts = MapSubChapters(mapType, chapterID,
                           mapType == StageMapType::Activity ? std::optional<int>(MapActivityId()) : std::nullopt);
  // Needed because all_of is true for an empty list, which would report a chapter without parts as
  // finished.
  if (parts.empty()) return false;
  return std::all_of(parts.begin(), parts.end(),
                     [&](const auto& part) { return MapPartPassed(mapType, chapterID, part, isHard); });
}

// Returns the highest normal chapter below chapterID, or -1 when there is none. Taking the maximum
// makes the table's row order irrelevant: rows 4, 2 and 7 with chapterID 6 give 4.
int StageMapManager::GetLastNormalChapterId(StageMapType mapType, int chapterID) const {
  int last = -1;
  if (mapType == StageMapType::Main) {
    if (auto table = ChapterInfoDB::gi())
      for (const auto& row : table->GetDatasByProperty("MapType", 0))
        if (row && row->Id < chapterID) last = std::max(last, row->Id);
  } else if (mapType == StageMapType::Activity) {
    // Activity chapters count as normal by BelongTo 0, whereas the main table is filtered by its
    // MapType column.
    for (const auto& row : MapActivityChapters(MapActivityId()))
      if (row->BelongTo == 0 && row->ChapterId < chapterID) last = std::max(last, row->ChapterId);
  }
  return last;
}

}  // namespace varel::game
