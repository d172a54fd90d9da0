/*
 * Builds and tears down a scrolling chapter map from whatever the derived view's virtual methods
 * supply. Setting data first clears the previous map, then takes the model and fills in the
 * character panel, chapter list, nodes, background and content height in that order. Node views
 * and backgrounds are made once, cached and then switched on and off, while showingNodes records
 * what the present map uses and also decides which pooled node comes next. Connecting lines arrive
 * later, through callbacks the node views run when their start animation is over. Clearing
 * therefore has to come before nodes are placed, and the height has to be worked out after both
 * nodes and background exist.
 */
#include "game/stages/maps/stage_map_base_view.h"

#include <algorithm>
#include <string>

#include "account/account_data_service.h"
#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/text_localization.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_util.h"
#include "frame/frame_joins.h"
#include "frame/view/data.h"
#include "frame/view/view_mgr.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_map_view_models.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_line.h"

ENGINE_REGISTER(varel::game::ui::StageMapBg, varel::game::ViewComponent) {
  using T = varel::game::ui::StageMapBg;
  t.Field("BgParts", &T::BgParts);
}
ENGINE_REGISTER(varel::game::ui::StageMapBaseView, varel::game::View) {}
ENGINE_REGISTER(varel::game::ui::StageMapLocation, void) {
  using L = varel::game::ui::StageMapLocation;
  t.Field("StartPos", &L::StartPos);
  t.Field("EndPos", &L::EndPos);
  t.Field("StagePos", &L::StagePos);
  t.Field("FishPos", &L::FishPos);
  t.Field("RandomStagePos", &L::RandomStagePos);
  t.Field("SpeachPos", &L::SpeachPos);
}

namespace varel::game::ui {
namespace {

using map_parts::Part;
using map_parts::PartTransform;
using map_parts::kChapterText;
using map_parts::PartObject;
using map_parts::ReadInt;
using map_parts::SafeResourcePath;
using map_parts::Show;

constexpr const char* kNodeTemplate = "Prefabs/UI/StageMap/StageNodeItem";

// Becomes the first part of the saved character key in SetMapShowType, so changing either word
// loses the choices players have already stored. Types other than Activity read as Main.
const char* MapTypeName(StageMapType type) { return type == StageMapType::Activity ? "Activity" : "Main"; }

}  // namespace

// Turns a part on and never off; hiding is left to OnDisabled. The index counts from 0 in BgParts,
// and one outside the list or an empty slot is ignored.
void StageMapBg::SetPartActive(int index) {
  if (index >= 0 && index < static_cast<int>(BgParts.size()) && BgParts[index]) BgParts[index]->SetActive(true);
}

// Backgrounds are cached and reused, so parts opened during one showing would otherwise still be
// on in the next. CreateBgStageMap opens the right ones again after activating the background.
void StageMapBg::OnDisabled() {
  for (auto& part : BgParts)
    if (part) part->SetActive(false);
}

// Paths are relative to the view's own root and must follow the prefab's hierarchy. Several
// lookups may come up empty, which is why the later methods test their refs before use.
void StageMapBaseView::Init() {
  View::Init();
  engine::Transform* root = transform();
  RoleMapMask = PartObject(root, "Scroll View/Viewport");
  RoleMapUI = PartObject(root, "RoleMap");
  RoleMapBg = PartObject(root, "RoleMap/Bg");
  RoleLive2D = Part<engine::RawImage>(root, "RoleMap/Mask/Live2D");
  RoleWords = Part<TextLocalization>(root, "RoleMap/Words/Text");
  // The bubble is the text's parent, so hiding it takes the words away with their frame.
  if (engine::Transform* words = root->Find("RoleMap/Words/Text"); words && words->parent())
    wordsBubble = engine::Ref<engine::GameObject>(words->parent()->gameObject());
  btnBack = Part<engine::Button>(root, "Top/BtnBack");
  goNormal = PartObject(root, "Top/TopLeftBtns/Toggle/Normal");
  // The object named Normal carries the button that leads to hard: it shows the current
  // difficulty, and clicking it asks for the other one. The Hard object works the same way in
  // reverse.
  btnToHard = Part<engine::Button>(root, "Top/TopLeftBtns/Toggle/Normal");
  goHard = PartObject(root, "Top/TopLeftBtns/Toggle/Hard");
  btnToNomal = Part<engine::Button>(root, "Top/TopLeftBtns/Toggle/Hard");
  chapterSelector = Part<engine::Dropdown>(root, "Top/Dropdown");
  titleEn = Part<TextLocalization>(root, "Top/Title/En");
  titleCn = Part<TextLocalization>(root, "Top/Title/Cn");
  EffectPos = PartTransform(root, "EffectPos");
  MapScrollRect = Part<engine::ScrollRect>(root, "Scroll View");
  mapContent = engine::Ref<engine::RectTransform>(
      dynamic_cast<engine::RectTransform*>(root->Find("Scroll View/Viewport/Content")));
  mapBgParent = PartTransform(root, "Scroll View/Viewport/Content/Maps");
  nodeParent = PartTransform(root, "Scroll View/Viewport/Content/Nodes");
  uiLine = Part<UILine>(root, "Scroll View/Viewport/Content/Lines");
  // Gives the line a list from the start, so AddLinePair has something to append to.
  if (uiLine && !uiLine->Points()) uiLine->Points(std::make_shared<UILine::PointList>());
  // Nodes already placed in the prefab are taken into the pool before any are instantiated. The
  // pool key is the group object's name, which must equal the node template's name for
  // GetStageMapNodeView to find them; child order becomes pool order.
  if (nodeParent) {
    for (int g = 0; g < nodeParent->childCount(); ++g) {
      engine::Transform* group = nodeParent->GetChild(g);
      auto& pool = nodeViewsCache[group->gameObject()->name()];
      for (int i = 0; i < group->childCount(); ++i)
        if (auto* node = group->GetChild(i)->gameObject()->GetComponent<StageMapNodeView>()) pool.emplace_back(node);
    }
  }
  // The hard and normal handlers do nothing in the base class; a derived map overrides them to
  // switch difficulty.
  if (btnBack) UIExtension::AddSound(btnBack.get(), kCancelSound)->onClick.AddListener([this] { OnClickBtnBack(); });
  if (btnToHard) UIExtension::AddSound(btnToHard.get(), kCancelSound)->onClick.AddListener([this] { OnClickBtn2Hard(); });
  if (btnToNomal)
    UIExtension::AddSound(btnToNomal.get(), kCancelSound)->onClick.AddListener([this] { OnClickBtn2Normal(); });
  PreLoadResource();
}

void StageMapBaseView::InitListener() {
  View::InitListener();
  // Unlocking a part while the map is open only adds parts to the current background. If none has
  // been made yet, the refresh returns without doing anything.
  Messenger::AddEventListener(Notif::UNLOCK_MAP_PART, this, CallBack<>([this] { RefreshStageMapBg(); }));
}

// Listeners are cleared by owner, so those a derived view registered with this same object go too,
// not just the one from InitListener.
void StageMapBaseView::RemoveListener() {
  Messenger::ClearListener(this);
  View::RemoveListener();
}

// Starts loading what the player is likely to open next. The callback captures just the name and
// not the view, so a load that finishes after the map is gone touches nothing here.
void StageMapBaseView::PreLoadResource() {
  if (auto resources = ResourceManager::gi()) {
    for (const char* name : {"MainView", "BulletinSignView"})
      resources->LoadViewAsync(name, {}, CallBack<>([name] { engine::console::Log(std::string("preloaded ") + name); }));
  }
  if (auto& preload = FrameJoins::Get().preloadBattleScene) preload();
  else engine::console::Warning("StageMapBaseView: no battle scene preload installed");
}

// A derived map may return another template. Pools are keyed by the template's name, so nodes of
// differently named templates do not mix.
engine::GameObject* StageMapBaseView::GetStageNodeItemPrefab() {
  return engine::resources::Load<engine::GameObject>(kNodeTemplate);
}

void StageMapBaseView::OnClickBtnBack() {
  Close();
  ViewMgr::ShowView("MainView");
}

// An override must still fill baseModel: OnSetData tests it right afterwards, and the refresh
// steps read it.
void StageMapBaseView::SetModel(std::any data) { baseModel = DataAs<StageMapBaseViewModel>(data); }

void StageMapBaseView::OnSetData(std::any data) {
  View::OnSetData(data);
  // Runs before the new model is taken. It empties showingNodes, without which old nodes would be
  // mistaken for this map's and new ones would start at a later pool slot.
  CloseCompleted();
  SetModel(data);
  if (!baseModel) {
    engine::console::Error("StageMapBaseView: the data is no map model, nothing is shown");
    return;
  }
  if (auto maps = StageMapManager::gi())
    maps->SetCurData(baseModel->MapType, baseModel->ChapterIndex, baseModel->IsHard, baseModel->RoleId);
  SetMapShowType();
  SetTitle();
  SetNormalHardBtn();
  RefreshChapterList();
  RefreshScreenEffect();
  RefreshStageMapNodes();
  CreateBgStageMap();
  // Has to stay last, since it measures the nodes placed and the background created by the two
  // steps above.
  SetContentHeightAndJump2NewNode();
}

// A pure lookup by map type and GetMapIndex that never creates anything. An unknown type, an
// unknown index or an empty ref gives null, so callers must test the result.
StageMapBg* StageMapBaseView::CurrentBg() {
  if (!baseModel) return nullptr;
  auto type = mapBgTypeDict.find(baseModel->MapType);
  if (type == mapBgTypeDict.end()) return nullptr;
  auto bg = type->second.find(GetMapIndex());
  return bg == type->second.end() ? nullptr : bg->second.get();
}

void StageMapBaseView::CreateBgStageMap() {
  if (!baseModel) return;
  auto& table = mapBgTypeDict[baseModel->MapType];
  const int64_t key = GetMapIndex();
  auto held = table.find(key);
  // An entry whose ref is empty counts as missing: the background is made again and
  // insert_or_assign replaces the dead entry, where a plain insert would keep it.
  if (held == table.end() || !held->second) {
    engine::GameObject* prefab = LoadMapPrefab();
    if (!prefab) {
      engine::console::Error("StageMapBaseView: no background template for map " + std::to_string(key));
      return;
    }
    engine::GameObject* copy = engine::Instantiate(prefab, mapBgParent.get(), false);
    auto* bg = copy->GetComponent<StageMapBg>();
    // A template without the component still works as a background. Its BgParts list is then
    // empty, so part indices are ignored and the picture shows as it is.
    if (!bg) bg = copy->AddComponent<StageMapBg>();
    held = table.insert_or_assign(key, engine::Ref<StageMapBg>(bg)).first;
  }
  // Activation comes before the parts are opened, since disabling the background had hidden them
  // all.
  held->second->gameObject()->SetActive(true);
  RefreshStageMapBg();
}

void StageMapBaseView::RefreshStageMapBg() {
  StageMapBg* bg = CurrentBg();
  if (!bg) return;
  // Parts are only switched on here, so calling this repeatedly while the background is shown is
  // harmless.
  for (int i : GetOpenedMapBgPartIndex()) bg->SetPartActive(i);
}

// Sorting is used directly as an index into StagePos, with no shift: five positions accept 0 to 4,
// and 5 is logged. On failure out is left unwritten, so callers must not read it. Success also
// proves that posInfo is set.
bool StageMapBaseView::PosAt(int sorting, engine::Vector3& out) const {
  if (!posInfo || sorting < 0 || sorting >= static_cast<int>(posInfo->StagePos.size())) {
    engine::console::Error("StageMapBaseView: no position for sorting " + std::to_string(sorting));
    return false;
  }
  out = posInfo->StagePos[sorting];
  return true;
}

// Each segment is two consecutive points, so the list must grow in pairs; a single point would
// shift every pair after it. SetAllDirty is needed because appending to the list does not itself
// ask for a redraw.
void StageMapBaseView::AddLinePair(const engine::Vector3& a, const engine::Vector3& b) {
  if (!uiLine) return;
  auto points = uiLine->Points();
  if (!points) {
    points = std::make_shared<UILine::PointList>();
    uiLine->Points(points);
  }
  points->push_back(a);
  points->push_back(b);
  uiLine->SetAllDirty();
}

// Positions are fetched first because RefreshNode and the start and end nodes read posInfo. With
// no stages or no positions, nothing is placed, not even the start node.
void StageMapBaseView::RefreshStageMapNodes() {
  posInfo = GetMapNodePosInfo();
  auto stages = GetShowingChapterNodeData();
  if (!stages || stages->empty() || !posInfo) return;
  for (const auto& stage : *stages) {
    // A closed stage gets no node, and its place stays empty: positions go by Sorting, so the
    // later stages do not move up.
    if (!stage || stage->NodeState == StageMapNodeState::Close) continue;
    // The derived hook runs just for stages that really got a view; a failed placement has already
    // been logged.
    if (RefreshNode(stage)) OnCreaetMapNodeView(stage);
  }
  CreateStartNodeView();
  CreateEndNodeView();
}

// Either updates a stage's node in place or places a new one, depending on whether showingNodes
// holds its StageID. Returns null when there is no position or no view, and the stage is then not
// recorded.
StageMapNodeView* StageMapBaseView::RefreshNode(const std::shared_ptr<StageData>& stage) {
  if (auto shown = showingNodes.find(stage->StageID); shown != showingNodes.end() && shown->second) {
    auto* view = shown->second.get();
    // An update keeps the position the node already has. No line callback is attached to the new
    // model, so the stage's lines are not appended a second time.
    const engine::Vector3 at = view->model ? view->model->pos : engine::Vector3{0, 0, 0};
    view->SetData(std::any(StageMapNodeViewModel::Make(stage, at)));
    return view;
  }
  // Sorting picks the position and BranchType the branch. Main and activity stages keep them in
  // different row types, so the map type decides which one to ask for.
  int sorting = 0, branch = 0;
  if (stage->MapType == StageMapType::Activity) {
    auto row = stage->GetCfg<ActivityStageDataModel>();
    if (row) sorting = row->Sorting, branch = row->BranchType;
  } else {
    auto row = stage->GetCfg<StageDataModel>();
    if (row) sorting = row->Sorting, branch = row->BranchType;
  }
  // Character maps are forced to branch 2, the value for which the callback below draws no lines.
  if (baseModel && baseModel->IsRoleMap()) branch = 2;
  engine::Vector3 at;
  if (!PosAt(sorting, at)) return nullptr;
  // The z value carries the branch type, not a depth: a position of (120, 900) with branch 1
  // becomes (120, 900, 1). The asset's own z is dropped.
  const engine::Vector3 position{at.x, at.y, static_cast<float>(branch)};
  // The number of nodes shown is the next free pool slot: with three shown, slots 0 to 2 are in
  // use and this takes 3. That holds because each placed node adds one entry.
  auto* view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
  if (!view) return nullptr;
  auto model = StageMapNodeViewModel::Make(stage, position);
  // Lines wait until the node's start animation ends. Front stages are given by Sorting and each
  // adds its own segment, so fronts 3 and 4 append four points; one without a position is skipped.
  // The callback uses this view, its line and posInfo at the time it runs.
  model->onStartAnimOver = CallBack<>([this, stage, position, branch] {
    if (branch == 2) return;
    for (int f : stage->FrontNodesSorting()) {
      engine::Vector3 front;
      if (PosAt(f, front)) AddLinePair(position, front);
    }
  });
  view->SetData(std::any(model));
  showingNodes[stage->StageID] = engine::Ref<StageMapNodeView>(view);
  return view;
}

void StageMapBaseView::CreateStartNodeView() {
  auto maps = StageMapManager::gi();
  // Whether a chapter has a start node is the manager's decision; without a manager there is none.
  if (!baseModel || !maps || !maps->ChapterShowStart(baseModel->MapType, baseModel->ChapterIndex)) return;
  engine::Vector3 first;
  // The start node is joined to the stage position with Sorting 1, so without that position it is
  // not made at all.
  if (!PosAt(1, first)) return;
  auto* view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
  if (!view) return;
  auto model = std::make_shared<StageMapNodeViewModel>();
  model->state = StageMapNodeState::Start;
  model->pos = posInfo->StartPos;
  model->IsRoleNode = baseModel->IsRoleMap();
  model->nodeIndex = 0;
  const engine::Vector3 start = posInfo->StartPos;
  model->onStartAnimOver = CallBack<>([this, first, start] { AddLinePair(first, start); });
  view->SetData(std::any(model));
  // Start and end nodes share the map with the stages under keys 0 and -1. Being counted there,
  // they use up pool slots and take part in the content height.
  showingNodes[0] = engine::Ref<StageMapNodeView>(view);
}

void StageMapBaseView::CreateEndNodeView() {
  const int final = GetFinalStageSorting();
  // A final sorting of -1, the base class's answer, means the chapter has no end node to show.
  if (final == -1 || !baseModel) return;
  engine::Vector3 last;
  if (!PosAt(final, last)) return;
  // The end node takes the position after the last stage if the asset has one, otherwise EndPos.
  // With 12 positions, a final sorting of 10 uses StagePos[11], while 11 has no successor and uses
  // EndPos.
  const engine::Vector3 at = final + 1 < static_cast<int>(posInfo->StagePos.size()) ? posInfo->StagePos[final + 1]
                                                                                    : posInfo->EndPos;
  auto* view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
  if (!view) return;
  auto model = std::make_shared<StageMapNodeViewModel>();
  model->state = StageMapNodeState::End;
  model->pos = at;
  model->IsRoleNode = baseModel->IsRoleMap();
  model->nodeIndex = final + 1;
  model->onStartAnimOver = CallBack<>([this, at, last] { AddLinePair(at, last); });
  view->SetData(std::any(model));
  view->NodeIndex = final + 1;
  showingNodes[-1] = engine::Ref<StageMapNodeView>(view);
}

// Returns the pooled view at an index, growing the pool until that slot exists: with two views
// held, index 4 makes three more. The view comes back active but with its old content, so the
// caller must set data on it. Null means no template, a template without a node view, or an empty
// ref in the pool.
StageMapNodeView* StageMapBaseView::GetStageMapNodeView(int index) {
  engine::GameObject* prefab = GetStageNodeItemPrefab();
  if (!prefab) {
    engine::console::Error("StageMapBaseView: no node template");
    return nullptr;
  }
  const std::string name = prefab->name();
  auto& pool = nodeViewsCache[name];
  while (index >= static_cast<int>(pool.size())) {
    // Copies go under a group named after the template, the same naming Init relies on. The group
    // is created on first need and found by name afterwards.
    engine::Transform* group = nodeParent ? nodeParent->Find(name) : nullptr;
    if (!group && nodeParent) {
      auto* made = engine::GameObject::Create(name);
      made->transform()->SetParent(nodeParent.get(), false);
      group = made->transform();
    }
    engine::GameObject* copy = engine::Instantiate(prefab, group, false);
    auto* node = copy->GetComponent<StageMapNodeView>();
    if (!node) {
      engine::console::Error("StageMapBaseView: the node template " + name + " has no node view");
      // The copy never entered the pool, so nothing else would hide or reuse it; it is destroyed
      // instead of being left in the scene.
      engine::Object::Destroy(copy);
      return nullptr;
    }
    pool.emplace_back(node);
  }
  auto* view = pool[index].get();
  if (view) view->gameObject()->SetActive(true);
  return view;
}

void StageMapBaseView::SetContentHeightAndJump2NewNode() {
  if (!baseModel || !mapContent) return;
  // Starts from 0, so nodes below the anchor never make the height negative. The start and end
  // nodes count as well.
  float top = 0;
  for (const auto& [key, node] : showingNodes) {
    if (!node) continue;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(node->transform())) top = std::max(top, rt->anchoredPosition().y);
  }
  float height = 0;
  // A height given for this map index wins; the background's own rectangle is the fallback.
  if (auto h = mapHeight.find(GetMapIndex()); h != mapHeight.end()) {
    height = h->second;
  } else if (StageMapBg* bg = CurrentBg()) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(bg->transform()))
      height = engine::RectTransformUtil::GetRect(rt).height;
  }
  auto size = mapContent->sizeDelta();
  // Scrolling ends a margin above the highest node, but never beyond the map's height. With a
  // height of 3000, a top node at 1200 gives 1700, while one at 2800 gives 3000 rather than 3300.
  size.y = std::min(height, top + kTopMargin);
  mapContent->sizeDelta(size);
  // The position is a fraction of the scrollable range, so it is set after the content has its new
  // size. Without SetLastPos the scroll is left where it was.
  if (baseModel->SetLastPos && MapScrollRect) MapScrollRect->verticalNormalizedPosition(1);
}

// The returned pointer leads into the service's own dictionary. It is meant for immediate reading
// and must not be kept past a change to that dictionary. Null covers no model, no service and a
// chapter without records.
const std::map<int, std::shared_ptr<StageData>>* StageMapBaseView::ShownChapterTable() const {
  if (!baseModel) return nullptr;
  if (baseModel->MapType == StageMapType::Activity) {
    auto service = ActivityStageMapService::gi();
    if (!service) return nullptr;
    auto it = service->ChapterDataDict.find(baseModel->ChapterIndex);
    return it == service->ChapterDataDict.end() ? nullptr : &it->second;
  }
  auto service = ChapterService::gi();
  if (!service) return nullptr;
  auto it = service->ChapterDataDict.find(baseModel->ChapterIndex);
  return it == service->ChapterDataDict.end() ? nullptr : &it->second;
}

// Rows are filtered by chapter, character, activity, time and passed stage, and only then narrowed
// to the highest group. A badly written row is logged and skipped, so it does not silence the
// others.
std::vector<int> StageMapBaseView::RoleSpeechCandidates() const {
  std::vector<int> out;
  auto table = ChapterRoleDisplayDB::gi();
  if (!baseModel || !table) return out;
  const bool activity = baseModel->MapType == StageMapType::Activity;
  auto service = ActivityStageMapService::gi();
  const int activityId = activity && service ? service->CurActivityId() : 0;
  auto time = TimeService::gi();
  // Without a time service now is 0, so rows with a later unlock time stay locked.
  const int64_t now = time ? time->GetTime_UnixLong() : 0;
  const auto* stages = ShownChapterTable();
  std::vector<std::shared_ptr<ChapterRoleDisplayModel>> kept;
  for (const auto& row : table->GetAllData()) {
    if (!row || row->Chapter != baseModel->ChapterIndex || row->Role != baseModel->RoleId) continue;
    if (activity && row->ActivityId != activityId) continue;
    if (!row->UnlockTime.empty()) {
      int64_t at = 0;
      if (!ReadInt(row->UnlockTime, at)) {
        engine::console::Error("StageMapBaseView: speech row " + std::to_string(row->Id) + " has a bad UnlockTime");
        continue;
      }
      // The unlock time must lie strictly in the past; a row due this very second is still held
      // back.
      if (at >= now) continue;
    }
    if (!row->Limit.empty()) {
      // What follows the first underscore is the id of the stage to be passed: "1_10203" asks for
      // 10203. The part before it is not examined.
      const auto cut = row->Limit.find('_');
      int64_t stageId = 0;
      if (cut == std::string::npos || !ReadInt(row->Limit.substr(cut + 1), stageId)) {
        engine::console::Error("StageMapBaseView: speech row " + std::to_string(row->Id) + " has a bad Limit");
        continue;
      }
      // With no records the condition cannot be shown to hold, so a limited row is dropped, while
      // rows without a limit stay.
      if (!stages) continue;
      auto stage = stages->find(static_cast<int>(stageId));
      if (stage == stages->end() || !stage->second || !stage->second->IsPassed()) continue;
    }
    kept.push_back(row);
  }
  // The maximum is taken over the surviving rows, so a higher group that is still locked does not
  // hide a lower one. Survivors in groups 1, 1 and 3 leave just the row of group 3.
  int group = 0;
  for (const auto& row : kept) group = std::max(group, row->GruopId);
  for (const auto& row : kept)
    if (row->GruopId == group) out.push_back(row->Id);
  return out;
}

// Picks one candidate at random, plays its expression and writes its line. An expression that is
// refused or has no hook is logged, and the words still appear.
void StageMapBaseView::ShowRoleWords() {
  const auto candidates = RoleSpeechCandidates();
  Show(wordsBubble, !candidates.empty());
  if (candidates.empty()) return;
  // Relies on Range leaving out its upper bound, since an index equal to the size would be past
  // the end.
  const int pick = candidates[engine::SharedRandom().Range(0, static_cast<int>(candidates.size()))];
  // The table needs no test here: without it there would have been no candidates.
  auto row = ChapterRoleDisplayDB::gi()->GetDataById(pick);
  if (!row) return;
  if (!row->Expression.empty()) {
    auto& play = StagesJoins::Get().playMapRoleExpression;
    if (!SafeResourcePath(row->Expression))
      engine::console::Error("StageMapBaseView: the animation name \"" + row->Expression + "\" is refused");
    else if (play)
      play(baseModel->RoleId, row->Expression);
    else
      engine::console::Warning("StageMapBaseView: no character animation hook installed");
  }
  auto texts = TextDB::gi();
  auto text = texts ? texts->GetDataById(row->Content) : nullptr;
  // The bubble was shown because a row exists, but the row's text may not; it is hidden again
  // rather than left empty.
  Show(wordsBubble, text != nullptr);
  if (!RoleWords || !RoleWords->target) return;
  if (!text) {
    engine::console::Error("对白文本配置缺失：ChapterRoleDisplayModel:" + std::to_string(row->Id) +
                           "  Content:" + std::to_string(row->Content));
    RoleWords->target->text("");
    return;
  }
  std::string line = text->ReturnText();
  const std::string name = AccountDataService::gi() ? AccountDataService::gi()->getAccountData().name : "";
  // Each search resumes after the inserted name, so a name that itself contains the token cannot
  // loop forever. The 7 is the token's length: with the name "Ann", "Hi [/name]!" is matched at 3,
  // becomes "Hi Ann!" and the search goes on from 6.
  for (size_t at = line.find("[/name]"); at != std::string::npos; at = line.find("[/name]", at + name.size()))
    line.replace(at, 7, name);
  RoleWords->target->text(line);
}

void StageMapBaseView::SetMapShowType() {
  if (!baseModel) return;
  const bool isRole = baseModel->IsRoleMap();
  // A character map shows its own panel and background in place of the scrolling ones, so the two
  // are switched in opposite directions.
  if (mapBgParent) mapBgParent->gameObject()->SetActive(!isRole);
  Show(RoleMapUI, isRole);
  Show(RoleMapBg, isRole);
  if (RoleMapMask) {
    if (auto* mask = RoleMapMask->GetComponent<engine::SoftMask>()) mask->enabled(isRole);
  }
  // Everything below concerns the character, so an ordinary map stops here and stores nothing.
  if (!isRole) return;
  auto service = ActivityStageMapService::gi();
  const bool activity = baseModel->MapType == StageMapType::Activity;
  if (activity && (!service || !service->CurActivityInfo)) {
    // Without an activity the key would be filed under activity 0, the main map's.
    engine::console::Warning("StageMapBaseView: no current activity, the character shown is not stored");
  } else {
    // The key joins map type, activity and chapter: chapter 3 gives "Main_0_3_Role" on the main
    // map and "Activity_12_3_Role" in activity 12. Code reading the choice must build the same
    // string.
    const int activityId = activity ? service->CurActivityId() : 0;
    engine::Prefs::SetInt(std::string(MapTypeName(baseModel->MapType)) + "_" + std::to_string(activityId) + "_" +
                              std::to_string(baseModel->ChapterIndex) + "_Role",
                          baseModel->RoleId);
  }
  if (RoleMapBg) {
    if (auto* image = RoleMapBg->GetComponent<engine::Image>())
      image->sprite(SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/StageMap/StageRoleMap/男" +
                                                         std::to_string(baseModel->RoleId) + ".png"));
  }
  if (auto& show = StagesJoins::Get().showMapRole) show(baseModel->RoleId);
  else engine::console::Warning("StageMapBaseView: no character model hook installed");
  ShowRoleWords();
}

void StageMapBaseView::SetNormalHardBtn() {
  if (!baseModel) return;
  if (btnToHard) btnToHard->gameObject()->SetActive(!baseModel->IsHard);
  if (btnToNomal) btnToNomal->gameObject()->SetActive(baseModel->IsHard);
}

void StageMapBaseView::RefreshChapterList() {
  if (!baseModel) return;
  const int n = baseModel->IsHard ? baseModel->MaxHardChapter() : baseModel->MaxNormalChapter();
  // A negative count is turned into 0 before the cast; as size_t it would become an enormous
  // number of labels.
  RefreshDropdownList(ChapterLabels(n > 0 ? static_cast<size_t>(n) : 0));
}

// Listeners are removed before the value is set and the switch listener is added last. Otherwise
// selecting the current chapter here could reach ListSwitchChapter, which clears the map being
// built. Removing them also keeps repeated calls from piling up sounds and handlers.
void StageMapBaseView::RefreshDropdownList(const std::vector<std::string>& options) {
  if (!chapterSelector || !baseModel) return;
  chapterSelector->ClearOptions();
  chapterSelector->AddOptions(options);
  chapterSelector->onValueChanged.RemoveAllListeners();
  EventListener::RemoveAllListeners(chapterSelector->gameObject());
  // Chapters count from 1 and entries from 0, so chapter 3 selects entry 2.
  const int index = baseModel->ChapterIndex - 1;
  if (index < 0 || index >= static_cast<int>(options.size())) {
    if (!options.empty())
      engine::console::Error("StageMapBaseView: chapter " + std::to_string(baseModel->ChapterIndex) +
                             " is not in the dropdown");
  } else {
    chapterSelector->value(index);
  }
  UIExtension::AddDownSound<engine::Dropdown>(chapterSelector.get(), "sound_effect_ClickShort.ogg");
  chapterSelector->onValueChanged.AddListener([this](int entry) { ListSwitchChapter(entry); });
}

void StageMapBaseView::ShowScreenEffect(const std::string& path) {
  // Hides the requested effect too, so asking again for the one already showing switches it off
  // and on.
  for (auto& [held, effect] : ScreenEffsCache)
    if (effect) effect->SetActive(false);
  if (path.empty()) return;
  if (!map_parts::SafeResourcePath(path)) {
    engine::console::Error("StageMapBaseView: the screen effect path \"" + path + "\" is refused");
    return;
  }
  auto held = ScreenEffsCache.find(path);
  if (held == ScreenEffsCache.end() || !held->second) {
    auto* prefab = engine::resources::Load<engine::GameObject>(path);
    if (!prefab) {
      engine::console::Error("StageMapBaseView: no screen effect at " + path);
      return;
    }
    // Effects are kept by path and reused; an entry whose object is gone is replaced here.
    held = ScreenEffsCache.insert_or_assign(path, engine::Ref<engine::GameObject>(engine::Instantiate(
                                                      prefab, EffectPos.get(), false))).first;
  }
  held->second->SetActive(true);
}

std::vector<std::string> StageMapBaseView::ChapterLabels(size_t n) {
  auto texts = TextDB::gi();
  auto text = texts ? texts->GetDataById(kChapterText) : nullptr;
  std::vector<std::string> options;
  for (size_t i = 1; i <= n; ++i) {
    // A missing text still yields n entries, only empty ones, so each entry's index keeps matching
    // its chapter.
    std::string entry = text ? text->Text : "";
    if (auto at = entry.find("<p1>"); at != std::string::npos) entry.replace(at, 4, Utils::NumToCN(static_cast<int>(i)));
    options.push_back(entry);
  }
  return options;
}

// The base step plays the sound and clears the map without loading another chapter; the chosen
// entry is for overrides to use.
void StageMapBaseView::ListSwitchChapter(int /*index*/) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kCancelSound);
  CloseCompleted();
}

// Also serves as the reset at the start of OnSetData, so it must work when nothing has been shown
// yet. Objects are hidden, not destroyed, and the caches stay filled for the next map.
void StageMapBaseView::CloseCompleted() {
  View::CloseCompleted();
  for (auto& [type, table] : mapBgTypeDict)
    for (auto& [key, bg] : table)
      if (bg) bg->gameObject()->SetActive(false);
  if (nodeParent) {
    for (int g = 0; g < nodeParent->childCount(); ++g) {
      engine::Transform* group = nodeParent->GetChild(g);
      // Goes through the hierarchy rather than showingNodes, so nodes that came active with the
      // prefab are hidden as well.
      for (int i = 0; i < group->childCount(); ++i) group->GetChild(i)->gameObject()->SetActive(false);
    }
  }
  if (uiLine) {
    uiLine->Points(std::make_shared<UILine::PointList>());
    uiLine->SetAllDirty();
  }
  // Brings the count back to 0, which makes the next map fill the pool from its first slot again.
  showingNodes.clear();
}

void StageMapBaseView::ScrollToLocked(int nodeId) {
  auto shown = showingNodes.find(nodeId);
  if (shown == showingNodes.end() || !shown->second) {
    engine::console::Error("StageMapBaseView: node " + std::to_string(nodeId) + " is not shown");
    return;
  }
  // The tip comes before the layout checks, so it appears even when the map cannot be scrolled.
  shown->second->ShowUnlockTips();
  auto* rt = dynamic_cast<engine::RectTransform*>(shown->second->transform());
  auto* view = MapScrollRect ? dynamic_cast<engine::RectTransform*>(MapScrollRect->transform()) : nullptr;
  if (!rt || !view || !mapContent) return;
  const float h = engine::RectTransformUtil::GetRect(view).height;
  // Shifts the content so the node falls at half the scroll view's height: with a height of 1000
  // and a node at 1800, y becomes -1300. Nothing here clamps the result for nodes near either end.
  mapContent->anchoredPosition({0, h / 2 - rt->anchoredPosition().y});
}

}  // namespace varel::game::ui
