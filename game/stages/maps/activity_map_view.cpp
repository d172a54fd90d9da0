/*
 * Fills the shared stage map screen with the chapters of one activity. SetModel keeps the typed
 * view model, and the overrides derive asset paths, stage filters and dropdown rows from its
 * activity, chapter, difficulty and role. Switching chapter or going hard asks StageMapManager to
 * open a map, while going normal and refreshing build a new model with NextModel and feed it back
 * through SetData. Chapter and stage records come from ActivityStageMapService, whose current
 * activity data is cleared on the way back to the hub. While nodes are created, fishSpaceCount and
 * showingNodes carry state from one passed stage to the next.
 */
#include "game/stages/maps/activity_map_view.h"

#include <algorithm>
#include <string>

#include "config/tables/activity_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/text_localization.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/image.h"
#include "frame/view/data.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_part_unlock_service.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/activities/activities_joins.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/zhixian_manager.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_extension.h"

ENGINE_REGISTER(varel::game::ui::ActivityMapView, varel::game::ui::StageMapBaseView) {}
ENGINE_REGISTER(varel::game::ui::ActivityMapViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::ActivityRoleMapViewModel, varel::game::ui::StageMapBaseViewModel) {}
ENGINE_REGISTER(varel::game::ui::ActivityRoleMapView, varel::game::View) {}
ENGINE_REGISTER(varel::game::ui::ActivityRoleMapViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

using map_parts::Part;
using map_parts::ReadInt;

constexpr const char* kViewName = "ActivityMapView";

std::string Id(int64_t n) { return std::to_string(n); }

// Null covers both a missing table and a missing row, so callers need just one check.
std::shared_ptr<ActivitySummaryModel> SummaryOf(int activityId) {
  auto table = ActivitySummaryDB::gi();
  return table ? table->GetDataById(activityId) : nullptr;
}

}  // namespace

// Reads 0 without a model or without its activity info, so callers can build paths and keys
// without checking the info pointer themselves.
int ActivityMapView::ActivityId() const { return model && model->ActivityInfo ? model->ActivityInfo->Id : 0; }

void ActivityMapView::Init() {
  StageMapBaseView::Init();
  shopBtn = Part<engine::Button>(transform(), "Top/TopRightBtns/ShopBtn");
  mapHeight.clear();
}

void ActivityMapView::InitListener() {
  StageMapBaseView::InitListener();
  // The handler owns its copy of the list and passes only its address, so ShowActivityOverTips
  // must finish with it before returning and never store it.
  Messenger::AddEventListener(Notif::ACTIVITY_INFOS_UPDATE, this,
                              CallBack<std::vector<std::shared_ptr<ActivityInfo>>>(
                                  [this](std::vector<std::shared_ptr<ActivityInfo>> list) { ShowActivityOverTips(&list); }));
}

void ActivityMapView::CloseCompleted() {
  StageMapBaseView::CloseCompleted();
  // The counter is the index into the fishing positions, so it goes back to 0 here; otherwise the
  // next map's first fishing spot would continue from the old map's count.
  fishSpaceCount = 0;
}

void ActivityMapView::OnSetData(std::any data) {
  StageMapBaseView::OnSetData(data);
  if (model) RefreshShopBtn();
}

void ActivityMapView::SetModel(std::any data) {
  StageMapBaseView::SetModel(data);
  model = DataAs<ActivityMapViewModel>(data);
  // Logs only when the base class holds a model but the typed one is null, so having neither stays
  // quiet.
  if (!model && baseModel) engine::console::Error("ActivityMapView: the data is no activity map model");
}

// Goes from the most specific template to the most general. For activity 12, chapter 3 it tries
// StageNodeItem12_3, then StageNodeItem12, and falls back to the common template of the base
// class.
engine::GameObject* ActivityMapView::GetStageNodeItemPrefab() {
  const std::string activity = Id(ActivityId());
  const std::string chapter = Id(model ? model->ChapterIndex : 0);
  for (const std::string& path : {"Prefabs/UI/StageMap/StageNodeItem" + activity + "_" + chapter,
                                  "Prefabs/UI/StageMap/StageNodeItem" + activity})
    if (auto* prefab = engine::resources::Load<engine::GameObject>(path)) return prefab;
  return StageMapBaseView::GetStageNodeItemPrefab();
}

// Shared by the back button and by the end of the activity. A missing hub or service is skipped,
// so the map closes in either case.
void ActivityMapView::BackToHub() {
  Close();
  if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(false);
  if (auto service = ActivityStageMapService::gi()) service->ClearCurActivityStageData();
}

void ActivityMapView::OnClickBtnBack() {
  if (!model) return;
  // A role map leads back to a normal chapter map and not to the hub, so the activity data in the
  // service is left in place on this path.
  if (model->IsRoleMap()) {
    if (auto maps = StageMapManager::gi())
      maps->OpenLastNormalChapter(model->MapType, model->ChapterIndex, model->IsHard, false);
    return;
  }
  BackToHub();
}

// Dereferences model unchecked, so callers test it first. Set is given no activity, which is why
// ActivityInfo is carried over by hand: without it ActivityId() would have nothing to read and the
// asset paths would name activity 0.
std::shared_ptr<ActivityMapViewModel> ActivityMapView::NextModel(bool isHard, int roleId, bool setLastPos) const {
  auto next = VModel::New<ActivityMapViewModel>();
  next->Set(model->MapType, model->ChapterIndex, isHard, roleId);
  next->ActivityInfo = model->ActivityInfo;
  next->SetLastPos = setLastPos;
  return next;
}

void ActivityMapView::OnClickBtn2Hard() {
  auto service = ActivityStageMapService::gi();
  if (!service || !model) return;
  // Hard mode as a whole hangs on its chapter 1, whichever chapter is showing, and the message
  // names the same number.
  if (!service->IsHardChapterOpen(1)) {
    auto texts = TextDB::gi();
    auto row = texts ? texts->GetDataById(kHardClosedText) : nullptr;
    if (row) PopupMessageManager::ShowInfo(row->ReplaceParms({"1"}));
    else engine::console::Error("ActivityMapView: text " + Id(kHardClosedText) + " is missing");
    return;
  }
  // Copied out before CloseCompleted, so the open call at the end does not depend on what that
  // teardown leaves in the model.
  const int chapter = model->ChapterIndex, role = model->RoleId;
  const auto type = model->MapType;
  CloseCompleted();
  map_parts::Show(goHard, true);
  map_parts::Show(goNormal, false);
  // Hard mode may reach less far than normal mode, so the chapter is capped. From chapter 5 with a
  // hard maximum of 3 this opens 3; a maximum of 0 is raised to 1, so chapter 0 is not requested
  // by the cap.
  const int most = service->MaxHardChapter() == 0 ? 1 : service->MaxHardChapter();
  if (auto maps = StageMapManager::gi()) maps->OpenStageMapWithLoading(type, std::min(chapter, most), true, role, false);
}

void ActivityMapView::OnClickBtn2Normal() {
  if (!model) return;
  // Built while the old model is still at hand, before CloseCompleted. Role 0 drops any role
  // filter, and the true flag sets SetLastPos, which Refresh leaves false.
  auto next = NextModel(false, 0, true);
  CloseCompleted();
  map_parts::Show(goHard, false);
  map_parts::Show(goNormal, true);
  SetData(std::any(next));
}

void ActivityMapView::Refresh() {
  if (!model) return;
  // Passes a new model with the same map, difficulty and role through the usual SetData route, so
  // a refresh and a first showing share one path.
  SetData(std::any(NextModel(model->IsHard, model->RoleId, false)));
}

std::vector<int> ActivityMapView::GetOpenedMapBgPartIndex() {
  auto parts = ChapterPartUnlockService::gi();
  return parts && model ? parts->GetChapterUnlockedPartIds(model->ChapterIndex, ActivityId()) : std::vector<int>{};
}

int64_t ActivityMapView::GetMapIndex() {
  // The cast must come before the shift, as shifting a 32-bit int by 32 is undefined. Activity 3,
  // chapter 2 gives 3 * 4294967296 + 2 = 12884901890.
  return model ? (static_cast<int64_t>(ActivityId()) << 32) + model->ChapterIndex : 0;
}

engine::GameObject* ActivityMapView::LoadMapPrefab() {
  if (!model) return nullptr;
  return engine::resources::Load<engine::GameObject>("Prefabs/UI/ActivityStageMap/" + Id(ActivityId()) + "/MapBg" +
                                                     Id(model->ChapterIndex));
}

std::shared_ptr<StageMapLocation> ActivityMapView::GetMapNodePosInfo() {
  if (!model) return nullptr;
  // The space after PosInfo is part of the asset's name: activity 12, chapter 3 reads
  // ".../12/PosInfo 3". The background prefab's name has no such space.
  const std::string path =
      "Prefabs/UI/ActivityStageMap/" + Id(ActivityId()) + "/PosInfo " + Id(model->ChapterIndex);
  auto* asset = engine::resources::Load<engine::DataAsset>(path);
  auto pos = asset ? asset->As<StageMapLocation>() : nullptr;
  if (!pos) engine::console::Error("ActivityMapView: no position asset " + path);
  return pos;
}

// Null means that the service, the model or the chapter is missing; an empty list means that the
// chapter exists but has no stage for this difficulty and role. Callers must test for null before
// iterating.
std::shared_ptr<std::vector<std::shared_ptr<StageData>>> ActivityMapView::GetShowingChapterNodeData() {
  auto service = ActivityStageMapService::gi();
  if (!service || !model) return nullptr;
  auto chapter = service->ChapterDataDict.find(model->ChapterIndex);
  if (chapter == service->ChapterDataDict.end()) return nullptr;
  auto out = std::make_shared<std::vector<std::shared_ptr<StageData>>>();
  for (const auto& [id, record] : chapter->second) {
    auto row = record ? record->GetCfg<ActivityStageDataModel>() : nullptr;
    // The role must be equal, so a map with role 0 shows only stages without a role. Records
    // without a config row are dropped too, which lets GetFinalStageSorting use the row unchecked.
    if (!row || row->Diffculty != Diff() || row->StageRoleId != model->RoleId) continue;
    out->push_back(record);
  }
  return out;
}

// Gives the Sorting of the first passed stage that closes its chapter, or -1 when there is none or
// when a condition below fails. That first match decides; later stages are not examined.
int ActivityMapView::GetFinalStageSorting() {
  auto stages = GetShowingChapterNodeData();
  auto maps = StageMapManager::gi();
  auto service = ActivityStageMapService::gi();
  if (!stages || !maps || !service) return -1;
  for (const auto& stage : *stages) {
    if (!stage->IsPassed() || !maps->IsChapterLastStage(StageMapType::Activity, stage->StageID)) continue;
    auto row = stage->GetCfg<ActivityStageDataModel>();
    // The result needs a following chapter. With chapters 1 to 4 in the dictionary, finishing
    // chapter 3 can return its Sorting, while finishing chapter 4 returns -1.
    if (service->ChapterDataDict.find(row->Chapter + 1) == service->ChapterDataDict.end()) return -1;
    // For a role's stage the last stage alone is not enough: the sub-chapters of the same chapter
    // are gathered and PartsPassed has to accept them at this difficulty.
    if (row->StageRoleId != 0) {
      auto chapter = service->ChapterDataDict.find(row->Chapter);
      std::vector<std::shared_ptr<SubActivityChapterInfoModel>> parts;
      for (const auto& sub : service->GetActivitySubChapterInfos(ActivityId()))
        if (sub && sub->ChapterId == row->Chapter) parts.push_back(sub);
      if (!PartsPassed(parts, row->Diffculty, chapter == service->ChapterDataDict.end() ? nullptr : &chapter->second))
        return -1;
    }
    return row->Sorting;
  }
  return -1;
}

// Adds one fishing node for a passed stage whose row names a fishing unlock. Every early return
// comes before the counter moves, so a bad row does not use up a position.
void ActivityMapView::OnCreaetMapNodeView(const std::shared_ptr<StageData>& stage) {
  if (!stage || !stage->IsPassed() || !posInfo || !model) return;
  auto row = stage->GetCfg<ActivityStageDataModel>();
  if (!row || row->FishingSpaceUnlock.empty()) return;
  int64_t funcId = 0;
  if (!ReadInt(row->FishingSpaceUnlock, funcId)) {
    engine::console::Error("ActivityMapView: the fishing column \"" + row->FishingSpaceUnlock + "\" is no number");
    return;
  }
  // Positions are handed out in the order stages arrive, so a map needs at least as many FishPos
  // entries as unlocked fishing spots; extra spots are logged and left out.
  if (fishSpaceCount >= static_cast<int>(posInfo->FishPos.size())) {
    engine::console::Error("ActivityMapView: no fishing position " + Id(fishSpaceCount));
    return;
  }
  auto* view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
  if (!view) return;
  auto node = std::make_shared<StageMapNodeViewModel>();
  node->state = StageMapNodeState::Fish;
  node->pos = posInfo->FishPos[fishSpaceCount];
  node->IsRoleNode = model->IsRoleMap();
  node->activityId = ActivityId();
  node->funcId = static_cast<int>(funcId);
  node->nodeIndex = row->Sorting + 1;
  view->SetData(std::any(node));
  // Fishing nodes get the keys -2, -3, -4 for counts 0, 1, 2, which keeps them negative and
  // distinct from each other. The count goes up only afterwards, because position and key must use
  // the same value.
  showingNodes[-fishSpaceCount - 2] = engine::Ref<StageMapNodeView>(view);
  ++fishSpaceCount;
}

void ActivityMapView::RefreshScreenEffect() {
  std::string path;
  if (auto stages = GetShowingChapterNodeData())
    for (const auto& stage : *stages) {
      auto row = stage->GetCfg<ActivityStageDataModel>();
      // Later matches overwrite earlier ones, so the last passed stage in list order with an
      // effect and a Sorting of 0 or more wins. If none qualifies, the empty path is still handed
      // on.
      if (row && !row->ScreenEffect.empty() && stage->IsPassed() && row->Sorting >= 0) path = row->ScreenEffect;
    }
  ShowScreenEffect(path);
}

void ActivityMapView::SetTitle() {
  auto service = ActivityStageMapService::gi();
  if (!service || !model) return;
  // The first row for the chapter sets both titles; with no such row the texts stay as they were.
  for (const auto& row : service->GetActivityChapterInfos(ActivityId())) {
    if (!row || row->ChapterId != model->ChapterIndex) continue;
    if (titleCn) titleCn->SetAndRefreshText(row->Title);
    if (titleEn) titleEn->SetAndRefreshText(row->EnglishTitle);
    return;
  }
}

void ActivityMapView::SetNormalHardBtn() {
  auto table = ActivityStageDataDB::gi();
  const int activity = ActivityId();
  bool hasHard = false;
  // Scans the stages of the whole activity and not just this chapter, so the switch stays
  // available on a chapter without hard stages. A missing table counts as having no hard mode.
  if (table)
    for (const auto& row : table->GetDatasByProperty("ActivityId", activity))
      if (row && row->Diffculty == 2) hasHard = true;
  if (!hasHard) {
    map_parts::Show(engine::Ref<engine::GameObject>(btnToHard ? btnToHard->gameObject() : nullptr), false);
    map_parts::Show(engine::Ref<engine::GameObject>(btnToNomal ? btnToNomal->gameObject() : nullptr), false);
    return;
  }
  StageMapBaseView::SetNormalHardBtn();
}

void ActivityMapView::RefreshChapterList() {
  auto service = ActivityStageMapService::gi();
  if (!service || !model) return;
  const auto rows = service->GetActivityChapterInfos(ActivityId());
  // Owner 0 selects the chapters that belong to no other. On a role map the owner is taken from
  // the current chapter's row, so the dropdown offers that chapter and its siblings.
  int owner = 0;
  if (model->IsRoleMap())
    for (const auto& row : rows)
      if (row && row->ChapterId == model->ChapterIndex) owner = row->BelongTo;
  const int most = model->IsHard ? service->MaxHardChapter() : service->MaxNormalChapter();
  ShowingChapterInfos.clear();
  // A chapter is listed when it has the right owner, lies within the reached maximum and has a
  // first stage in the current difficulty.
  for (const auto& row : rows)
    if (row && row->BelongTo == owner && row->ChapterId <= most &&
        !(model->IsHard ? row->FirstStageIdHard : row->FirstStageId).empty())
      ShowingChapterInfos.push_back(row);
  // Dropdown entries are matched to chapters by index in ListSwitchChapter, so the order has to be
  // settled before the labels are made.
  std::sort(ShowingChapterInfos.begin(), ShowingChapterInfos.end(),
            [](const auto& a, const auto& b) { return a->ChapterId < b->ChapterId; });
  if (ShowingChapterInfos.size() == 1) {
    if (chapterSelector) chapterSelector->gameObject()->SetActive(false);
    return;
  }
  RefreshDropdownList(ChapterLabels(ShowingChapterInfos.size()));
}

void ActivityMapView::ListSwitchChapter(int index) {
  StageMapBaseView::ListSwitchChapter(index);
  // The index points straight into ShowingChapterInfos, so it is checked against the list as
  // RefreshChapterList last left it.
  if (!model || index < 0 || index >= static_cast<int>(ShowingChapterInfos.size())) {
    engine::console::Error("ActivityMapView: dropdown entry " + Id(index) + " names no chapter");
    return;
  }
  if (auto maps = StageMapManager::gi())
    maps->OpenStageMapWithLoading(model->MapType, ShowingChapterInfos[index]->ChapterId, maps->CurIsHard,
                                  model->RoleId, false);
}

void ActivityMapView::RefreshShopBtn() {
  if (!shopBtn) return;
  auto row = SummaryOf(ActivityId());
  // This runs each time data is set, so old listeners go first; otherwise one tap would open the
  // store several times.
  shopBtn->onClick.RemoveAllListeners();
  if (!row || row->Param3.empty()) {
    shopBtn->gameObject()->SetActive(false);
    return;
  }
  shopBtn->gameObject()->SetActive(true);
  const std::string atlas = "Atlas/UI/ActivityStageMap/" + Id(ActivityId()) + "/";
  if (auto* image = shopBtn->gameObject()->GetComponent<engine::Image>()) {
    image->sprite(ResourceManager::LoadByResources<engine::Sprite>(atlas + "活动商店1.png"));
    image->SetNativeSize();
  }
  // This is a copy, so the changed pressed sprite takes effect only once the state is written
  // back.
  auto state = shopBtn->spriteState();
  state.pressedSprite = engine::Ref<engine::Sprite>(ResourceManager::LoadByResources<engine::Sprite>(atlas + "活动商店2.png"));
  shopBtn->spriteState(state);
  UIExtension::AddSound(shopBtn.get(), kCancelSound)->onClick.AddListener([this] { OnClickShopBtn(); });
}

void ActivityMapView::OnClickShopBtn() {
  if (MapEntranceRefused("the activity's store")) return;
  auto row = SummaryOf(ActivityId());
  if (!row || row->Param3.empty()) return;
  int64_t store = 0;
  // The column only had to be non-empty for the button to show; whether it is a whole number is
  // settled here, at the tap.
  if (!ReadInt(row->Param3, store)) {
    engine::console::Error("ActivityMapView: activity " + Id(ActivityId()) + " names no store: \"" + row->Param3 + "\"");
    return;
  }
  // The store is reached through a hook that may be unset, hence the test before the call.
  auto& open = ActivitiesJoins::Get().openActivityShop;
  if (open) open(static_cast<int>(store), kViewName);
  else engine::console::Error("ActivityMapView: no store to open " + Id(store));
}

void ActivityMapView::ShowActivityOverTips(const std::vector<std::shared_ptr<ActivityInfo>>* list) {
  auto service = ActivityStageMapService::gi();
  if (!list || !service || !service->CurActivityInfo) return;
  // An update without any stage map activity says nothing about this one and is ignored. Without
  // this test, the current activity's absence from such a list would read as its end.
  const bool stageMaps = std::any_of(list->begin(), list->end(), [](const auto& info) {
    auto row = info ? info->GetModel() : nullptr;
    return row && row->ActivityType == static_cast<int>(ActivityType::ActivityStageMap);
  });
  if (!stageMaps) return;
  const int current = service->CurActivityId();
  // Being missing from the list counts as over, just like being present but not enterable. With
  // activity 12 showing, a list holding only stage map activity 13 sends the player back.
  for (const auto& info : *list)
    if (info && info->Id == current && info->CanEnter()) return;
  PopupMessageManager::ShowInfo(ReturnTextById(kActivityOverText));
  // The battle preparation view is closed before the hub is opened, so it does not remain from the
  // ended activity.
  if (ViewMgr::GetShownView("UIPreBattle")) ViewMgr::CloseView("UIPreBattle");
  BackToHub();
}

void ActivityRoleMapView::OnSetData(std::any data) {
  View::OnSetData(data);
  // Data of another type leaves the earlier model in place.
  if (auto* given = std::any_cast<std::shared_ptr<ActivityRoleMapViewModel>>(&data)) model = *given;
}

}  // namespace varel::game::ui
