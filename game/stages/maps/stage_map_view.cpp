/*
 * Runs the main-story chapter map on top of the shared base map: it supplies the base with the
 * chapter's stages, prefab and node positions, and adds treasure, random stages, mini-game spots,
 * gift bags and bonuses. SetModel derives this view's own model from the base one, and OnSetData
 * then refreshes the extras from it. Nodes of every kind share showingNodes, whose size also
 * serves as the index of the next free pooled node. Later updates reach the view through the
 * messenger and redraw just the parts concerned.
 */
#include "game/stages/maps/stage_map_view.h"

#include "game/stages/maps/new_stage_intro.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/text_db.h"
#include "core/guide_signal.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/text_localization.h"
#include "core/utils/time_text.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/chapter_part_unlock_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/maps/stage_buff_panel.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_treasure.h"
#include "game/stages/random/random_stage_view.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_position_effect.h"

// Init wires no listener to these four; they are registered under a string name, so a renamed
// method must keep its string or the callers of that name lose it.
ENGINE_REGISTER(varel::game::ui::StageMapView, varel::game::ui::StageMapBaseView) {
  using T = varel::game::ui::StageMapView;
  t.Method("ShowRandomStageView", &T::ShowRandomStageView);
  t.Method("ClickJumpToUpPosition", &T::ClickJumpToUpPosition);
  t.Method("ClickJumpToDownPosition", &T::ClickJumpToDownPosition);
  t.Method("EnterChapterGiftBagView", &T::EnterChapterGiftBagView);
}
ENGINE_REGISTER(varel::game::ui::StageMapViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

using map_parts::Part;
using map_parts::kChapterText;
using map_parts::kTapSound;
using map_parts::PartObject;
using map_parts::ReadInt;
using map_parts::SafeResourcePath;
using map_parts::Show;

constexpr int kLeftButtonsSlidIn = 1;  // the tutorial's signal for the left button bar
const engine::Vector3 kClawMachinePos{350, 3040, 0};

// Turns a height in the content into a scroll position between 0 at the bottom and 1 at the top,
// snapping to the end when near it. In a content 5000 high, a jump up to 4200 gives 0.84 and goes
// to 1, a jump down to 900 gives 0.18 and goes to 0, and 2500 stays 0.5. A content without height
// gives 0 instead of dividing by zero.
void JumpTo(engine::ScrollRect* scroll, engine::RectTransform* content, float y, bool up) {
  if (!scroll || !content) return;
  const float height = engine::RectTransformUtil::GetRect(content).height;
  const float v = height > 0 ? std::clamp(y / height, 0.0f, 1.0f) : 0.0f;
  if (up) scroll->verticalNormalizedPosition(v >= 0.8f ? 1.0f : v);
  else scroll->verticalNormalizedPosition(v <= 0.2f ? 0.0f : v);
}

}  // namespace

// Null when the map is not shown, so callers must test the result before use.
StageMapView* ShownStageMapView() {
  engine::GameObject* go = ViewMgr::GetShownView("StageMapView");
  return go ? go->GetComponent<StageMapView>() : nullptr;
}

// Looks the parts up by their path in the prefab, so a renamed or moved object there must be
// changed here too.
void StageMapView::Init() {
  StageMapBaseView::Init();
  engine::Transform* root = transform();
  treasureText = Part<engine::Text>(root, "Top/TopRightBtns/Treasure/Text");
  treasureStarRoot = engine::Ref<engine::Transform>(root->Find("Top/TopRightBtns/Treasure/StarsRoot"));
  treasureRedDot = PartObject(root, "Top/TopRightBtns/Treasure/TreasureRedDot");
  stageTreasure = Part<game::StageTreasure>(root, "TreasurePanel");
  stageIntro = Part<NewStageIntro>(root, "NewStageIntro");
  diffRedDot = PartObject(root, "Top/TopLeftBtns/Toggle/DiffRedDot");
  otherChapRedDot = PartObject(root, "Top/Dropdown/OtherChapterRedDot");
  treasureBtn = Part<engine::Button>(root, "Top/TopRightBtns/Treasure");
  btnStageBuff = Part<engine::Button>(root, "Top/TopLeftBtns/BtnStageBuff");
  randomStageBtn = PartObject(root, "Top/TopLeftBtns/RandomStage");
  randomStageTime = Part<CountTimeUI>(root, "Top/TopLeftBtns/RandomStage/Time");
  randomStageUpflag = engine::Ref<engine::RectTransform>(
      dynamic_cast<engine::RectTransform*>(root->Find("RandomStageUpTip")));
  randomStageDownflag = engine::Ref<engine::RectTransform>(
      dynamic_cast<engine::RectTransform*>(root->Find("RandomStageDownTip")));
  chapterGiftBagBtn = PartObject(root, "Top/TopRightBtns/ChapterGiftBagBtn");
  if (btnStageBuff)
    UIExtension::AddSound(btnStageBuff.get(), kTapSound)->onClick.AddListener([this] { ShowStageBuffPanel(); });
  if (treasureBtn) UIExtension::AddSound(treasureBtn.get(), kTapSound)->onClick.AddListener([this] { ShowTreasure(); });
  if (MapScrollRect)
    MapScrollRect->onValueChanged.AddListener(engine::Delegate<engine::Vector2>(
        [self = engine::Ref<StageMapView>(this)](engine::Vector2 at) {
          if (self) self->RefreshRandomStageTip(at);
        }));
  // The tutorial is told once the left button bar has come to rest, so it can point at buttons
  // that no longer move.
  if (auto slide = Part<UIPositionEffect>(root, "Top/TopLeftBtns"))
    slide->EndEvent.AddListener([] { GuideAnimationFinished(kLeftButtonsSlidIn); });
  mapHeight = {{1, 5820.0f}, {2, 5020.0f}, {3, 4872.0f}, {5, 4872.0f}, {6, 4872.0f}, {7, 4872.0f}};
}

// Everything after the base call needs the model of this view; without one the extras stay as they
// were and no event is sent.
void StageMapView::OnSetData(std::any data) {
  StageMapBaseView::OnSetData(data);
  if (!model) return;
  Messenger::DispatchEvent(kShownEvent);
  // No activity list is at hand on opening, hence the null; a later activity update passes its
  // list.
  SetStageBuffActivity(nullptr);
  RefreshRandomStage();
  RefreshRandomStageNode();
  RefreshChapterGiftBagBtn(model->ChapterIndex);
  if (auto chapters = ChapterService::gi())
    chapters->RequestChapterData(CallBack<>([self = Opening<StageMapView>(this)] {
      if (self) self->RefreshTreasure();
    }));
}

void StageMapView::InitListener() {
  StageMapBaseView::InitListener();
  // The nodes are brought up to date before the tips, since the tips look up each offer's node in
  // showingNodes.
  Messenger::AddEventListener(Notif::RANDOMSTAGE_UPDATE, this, CallBack<>([this] {
                                RefreshChapterList();
                                RefreshRandomStageNode();
                                RefreshRandomStage();
                              }));
  Messenger::AddEventListener(Notif::CHAPTERGIFTBAG_UPDATE, this,
                              CallBack<int>([this](int chapter) { RefreshChapterGiftBagBtn(chapter); }));
  Messenger::AddEventListener(Notif::ACTIVITY_INFOS_UPDATE, this,
                              CallBack<std::vector<std::shared_ptr<ActivityInfo>>>(
                                  [this](std::vector<std::shared_ptr<ActivityInfo>> list) { SetStageBuffActivity(&list); }));
}

void StageMapView::SetModel(std::any data) {
  StageMapBaseView::SetModel(data);
  // Cleared first, so data the base does not accept leaves no model of the previous chapter
  // behind.
  model = nullptr;
  if (!baseModel) return;
  model = VModel::New<StageMapViewModel>();
  model->Set(baseModel->MapType, baseModel->ChapterIndex, baseModel->IsHard, baseModel->RoleId);
  // Set takes the four values that name the map; the wish to restore the last position travels
  // separately and has to be copied by hand.
  model->SetLastPos = baseModel->SetLastPos;
}

// The number used by the stage table's difficulty column and the chapter services: 2 for hard, 1
// for normal or when there is no model.
int StageMapView::Diff() const { return model && model->IsHard ? 2 : 1; }

std::vector<int> StageMapView::GetOpenedMapBgPartIndex() {
  auto parts = ChapterPartUnlockService::gi();
  return parts && model ? parts->GetChapterUnlockedPartIds(model->ChapterIndex, 0) : std::vector<int>{};
}

int64_t StageMapView::GetMapIndex() { return model ? model->ChapterIndex : 0; }

// The chapter number is part of the asset name: chapter 3 loads "MapBg3" here and "PosInfo 3",
// with a space, in GetMapNodePosInfo.
engine::GameObject* StageMapView::LoadMapPrefab() {
  return engine::resources::Load<engine::GameObject>("Prefabs/UI/StageMap/MapBg" + std::to_string(GetMapIndex()));
}

std::shared_ptr<StageMapLocation> StageMapView::GetMapNodePosInfo() {
  auto* asset =
      engine::resources::Load<engine::DataAsset>("Prefabs/UI/StageMap/PosInfo " + std::to_string(GetMapIndex()));
  auto pos = asset ? asset->As<StageMapLocation>() : nullptr;
  // Only logged: the null goes back to the caller, and the steps that place mini-game and
  // random-stage nodes test posInfo and place nothing.
  if (!pos) engine::console::Error("StageMapView: no position asset for chapter " + std::to_string(GetMapIndex()));
  return pos;
}

// Null means the chapter's records are not there, while an empty list means that no stage matches.
// The entries are the service's own records, not copies, and each has a config row, which is why
// GetFinalStageSorting reads the row without a test.
std::shared_ptr<std::vector<std::shared_ptr<StageData>>> StageMapView::GetShowingChapterNodeData() {
  auto chapters = ChapterService::gi();
  if (!chapters || !model) return nullptr;
  auto chapter = chapters->ChapterDataDict.find(model->ChapterIndex);
  if (chapter == chapters->ChapterDataDict.end()) return nullptr;
  auto out = std::make_shared<std::vector<std::shared_ptr<StageData>>>();
  for (const auto& [id, record] : chapter->second) {
    auto row = record ? record->GetCfg<StageDataModel>() : nullptr;
    // Normal and hard stages, and those of every character, lie together in one chapter record;
    // the three conditions pick out the map on show.
    if (!row || row->Diffculty != Diff() || row->StageRoleId != model->RoleId) continue;
    out->push_back(record);
  }
  return out;
}

// Gives the sorting number of the chapter's last stage once it is passed, and -1 as long as the
// chapter is not finished.
int StageMapView::GetFinalStageSorting() {
  auto stages = GetShowingChapterNodeData();
  auto maps = StageMapManager::gi();
  if (!stages || !maps) return -1;
  for (const auto& stage : *stages) {
    if (!stage->IsPassed() || !maps->IsChapterLastStage(StageMapType::Main, stage->StageID)) continue;
    auto row = stage->GetCfg<StageDataModel>();
    // On a character's map the last stage alone is not enough: the chapter's parts of the same
    // difficulty must be passed as well. The service needs no test here, since without it there
    // would have been no stage list.
    if (row->StageRoleId != 0) {
      auto subs = SubChapterInfoDB::gi();
      auto chapters = ChapterService::gi();
      auto chapter = chapters->ChapterDataDict.find(row->Chapter);
      if (subs && !PartsPassed(subs->GetDatasByProperty("ChapterId", row->Chapter), row->Diffculty,
                               chapter == chapters->ChapterDataDict.end() ? nullptr : &chapter->second))
        return -1;
    }
    return row->Sorting;
  }
  return -1;
}

void StageMapView::AddMiniGameNode(StageMapNodeState state, const engine::Vector3& at, const std::string& funcText,
                                   const std::shared_ptr<StageData>& /*stage*/, int sorting) {
  int64_t funcId = 0;
  // The table holds the id as text; one that is no number is logged and makes no node.
  if (!ReadInt(funcText, funcId)) {
    engine::console::Error("StageMapView: the mini-game column \"" + funcText + "\" is no number");
    return;
  }
  // The number of entries is the index of the next free pooled node, so an entry must not be
  // erased while its node is in use.
  auto* view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
  if (!view) return;
  auto node = std::make_shared<StageMapNodeViewModel>();
  node->state = state;
  node->pos = at;
  node->funcId = static_cast<int>(funcId);
  // One step after the stage that unlocked it: a stage with sorting 4 gives index 5, which drops
  // in after 0.75 seconds.
  node->nodeIndex = sorting + 1;
  node->IsRoleNode = baseModel && baseModel->IsRoleMap();
  view->SetData(std::any(node));
  // Mini-game nodes have no stage id, so they take the keys -2, -3, -4 and so on, clear of the
  // positive ids.
  showingNodes[-2 - miniGameCount] = engine::Ref<StageMapNodeView>(view);
  ++miniGameCount;
}

// Adds the mini-game spots that a passed stage unlocks; one stage may unlock several kinds.
// Positions are handed out in the order of the calls: the second passed stage with a fishing spot
// gets the second fishing position.
void StageMapView::OnCreaetMapNodeView(const std::shared_ptr<StageData>& stage) {
  if (!stage || !stage->IsPassed() || !posInfo) return;
  auto row = stage->GetCfg<StageDataModel>();
  if (!row) return;
  if (!row->FishingSpaceUnlock.empty()) {
    if (fishSpaceCount < static_cast<int>(posInfo->FishPos.size())) {
      AddMiniGameNode(StageMapNodeState::Fish, posInfo->FishPos[fishSpaceCount], row->FishingSpaceUnlock, stage,
                      row->Sorting);
      // Counts up even when the node could not be made, so a bad row uses up its own position and
      // does not shift the later ones.
      ++fishSpaceCount;
    } else {
      engine::console::Error("StageMapView: no fishing position " + std::to_string(fishSpaceCount));
    }
  }
  if (!row->ClawMachineUnlock.empty())
    AddMiniGameNode(StageMapNodeState::ClawMachine, kClawMachinePos, row->ClawMachineUnlock, stage, row->Sorting);
  if (!row->SpeechUnlock.empty()) {
    if (speechSpaceCount < static_cast<int>(posInfo->SpeachPos.size())) {
      AddMiniGameNode(StageMapNodeState::Speech, posInfo->SpeachPos[speechSpaceCount], row->SpeechUnlock, stage,
                      row->Sorting);
      ++speechSpaceCount;
    } else {
      engine::console::Error("StageMapView: no speech position " + std::to_string(speechSpaceCount));
    }
  }
}

void StageMapView::SetTitle() {
  auto table = ChapterInfoDB::gi();
  auto row = table && model ? table->GetDataById(model->ChapterIndex) : nullptr;
  // Without a row the titles already on screen stay.
  if (!row) return;
  if (titleCn) titleCn->SetAndRefreshText(row->Title);
  if (titleEn) titleEn->SetAndRefreshText(row->EnglishTitle);
}

void StageMapView::RefreshScreenEffect() {
  std::string path;
  if (auto stages = GetShowingChapterNodeData())
    for (const auto& stage : *stages) {
      auto row = stage->GetCfg<StageDataModel>();
      // The loop does not stop at the first match: of all passed stages that name an effect, the
      // last in the list decides. Stages with a negative sorting are left out.
      if (row && !row->ScreenEffect.empty() && stage->IsPassed() && row->Sorting >= 0) path = row->ScreenEffect;
    }
  // Called even when no stage gave a path, so that the base hears of that case too.
  ShowScreenEffect(path);
}

// Updates the red dots first and then rebuilds the dropdown of chapters the player can switch to.
void StageMapView::RefreshChapterList() {
  auto chapters = ChapterService::gi();
  auto maps = StageMapManager::gi();
  if (!model || !chapters) return;
  auto [others, otherDiff, thisDiff] = chapters->GetRedDot(model->ChapterIndex, Diff());
  Show(treasureRedDot, thisDiff);
  Show(diffRedDot, otherDiff);
  bool otherDot = !others.empty();
  // Other chapters with something to collect light the dot by themselves. Otherwise a random stage
  // in any chapter does, but on normal difficulty only, as the hard map shows no random stages.
  if (others.empty()) {
    auto random = RandomStageManager::gi();
    otherDot = random && random->HaveRandomStageInAllChapter() && maps && !maps->CurIsHard;
  }
  Show(otherChapRedDot, otherDot);
  const int max = model->IsHard ? chapters->MaxHardChapter() : chapters->MaxNormalChapter();
  auto table = ChapterInfoDB::gi();
  // Group 0 holds the ordinary chapters. On a character's map the list is limited to chapters with
  // the same BelongTo as the current one.
  int group = 0;
  if (model->IsRoleMap() && table)
    if (auto row = table->GetDataById(model->ChapterIndex)) group = row->BelongTo;
  ShowingChapterInfos.clear();
  if (table)
    for (const auto& row : table->GetAllData())
      if (row && row->BelongTo == group && row->Id <= max &&
          !(model->IsHard ? row->FirstStageIdHard : row->FirstStageId).empty())
        ShowingChapterInfos.push_back(row);
  // The dropdown reports a position and not a chapter, so labels and ShowingChapterInfos must keep
  // the same order. ListSwitchChapter relies on it.
  std::sort(ShowingChapterInfos.begin(), ShowingChapterInfos.end(),
            [](const auto& a, const auto& b) { return a->Id < b->Id; });
  RefreshDropdownList(ChapterLabels(ShowingChapterInfos.size()));
}

void StageMapView::ListSwitchChapter(int index) {
  StageMapBaseView::ListSwitchChapter(index);
  if (index < 0 || index >= static_cast<int>(ShowingChapterInfos.size())) {
    engine::console::Error("StageMapView: dropdown entry " + std::to_string(index) + " names no chapter");
    return;
  }
  if (auto maps = StageMapManager::gi())
    maps->OpenStageMapWithLoading(model->MapType, ShowingChapterInfos[index]->Id, maps->CurIsHard, 0, false,
                                  this);
}

// Two gates come before the switch: the function check, which shows its own message, and hard
// chapter 1 being open. Nothing on screen changes until both are passed.
void StageMapView::OnClickBtn2Hard() {
  auto functions = FunctionService::gi();
  if (functions && !functions->CheckFunctionWithPopupMessage(kHardFunction)) return;
  auto chapters = ChapterService::gi();
  if (!chapters || !model) return;
  if (!chapters->IsHardChapterOpen(1)) {
    auto texts = TextDB::gi();
    auto row = texts ? texts->GetDataById(kHardClosedText) : nullptr;
    if (row) PopupMessageManager::ShowInfo(row->ReplaceParms({"1"}));
    else engine::console::Error("StageMapView: text " + std::to_string(kHardClosedText) + " is missing");
    return;
  }
  // Copied before the map is closed, so the steps after the closing do not depend on the model.
  const int chapter = model->ChapterIndex;
  CloseCompleted();
  Show(goHard, true);
  Show(goNormal, false);
  // The chapter is capped at the highest open hard one: from normal chapter 7 with hard open up to
  // 4, chapter 4 opens. A maximum of 0 is raised to 1, so chapter 0 is not asked for.
  const int m = chapters->MaxHardChapter() == 0 ? 1 : chapters->MaxHardChapter();
  if (auto maps = StageMapManager::gi())
    maps->OpenStageMapWithLoading(StageMapType::Main, std::min(chapter, m), true, 0, false, this);
}

void StageMapView::OnClickBtn2Normal() {
  if (!model) return;
  const int chapter = model->ChapterIndex;
  CloseCompleted();
  Show(goHard, false);
  Show(goNormal, true);
  // Going back to normal needs no cap and no loading screen: the same view is given a new model
  // for the same chapter, with no character.
  auto next = VModel::New<StageMapViewModel>();
  next->Set(StageMapType::Main, chapter, false, 0);
  SetData(std::any(next));
}

// Redraws the same map from a new model. The last position is not restored, unlike an opening that
// asks for it.
void StageMapView::Refresh() {
  if (!model) return;
  auto next = VModel::New<StageMapViewModel>();
  next->Set(model->MapType, model->ChapterIndex, model->IsHard, model->RoleId);
  next->SetLastPos = false;
  SetData(std::any(next));
}

void StageMapView::RefreshTreasure() {
  auto chapters = ChapterService::gi();
  if (!chapters || !model) return;
  bool canCollect = false;
  ChapterService::StarInfo stars;
  int collected = 0;
  // The service fills in the last three arguments, so they start from neutral values.
  chapters->GetTreasureIndex(model->ChapterIndex, Diff(), canCollect, stars, collected);
  if (treasureText) treasureText->text(std::to_string(stars.current) + "/" + std::to_string(stars.needed));
  // The value works as an index and not as a count: 0 shows the first child, 2 shows the first
  // three, and a negative value hides all.
  if (treasureStarRoot)
    for (int i = 0; i < treasureStarRoot->childCount(); ++i)
      treasureStarRoot->GetChild(i)->gameObject()->SetActive(collected >= i);
  if (stageTreasure) stageTreasure->SetData(model->ChapterIndex, Diff());
}

void StageMapView::ShowTreasure() {
  if (MapEntranceRefused("the chapter treasure")) return;
  // Until the chapter records are in the panel has nothing true to draw (its cells would name no item): the
  // tap waits for them, and the panel opens drawn from this chapter's record.
  auto chapters = ChapterService::gi();
  if (!chapters || !chapters->ChapterRecordsIn()) {
    engine::console::Log("StageMapView: the chapter treasure waits for the chapter records");
    return;
  }
  RefreshTreasure();
  if (stageTreasure) stageTreasure->gameObject()->SetActive(true);
}

// The button stands for offers in any chapter, while the tips beside the map look at the current
// chapter alone.
void StageMapView::RefreshRandomStage() {
  auto random = RandomStageManager::gi();
  Show(randomStageBtn, random && !random->dataList.empty());
  RefreshRandomStageTip();
}

// Also restarts the countdown. The scroll listener calls the other overload, so scrolling does not
// restart it each time.
void StageMapView::RefreshRandomStageTip() {
  RefreshRandomStageTip(engine::Vector2{0, 0});
  auto random = RandomStageManager::gi();
  if (randomStageTime && random) randomStageTime->StartCountTime(random->GetRandomStageTime());
}

void StageMapView::RefreshRandomStageTip(const engine::Vector2& /*position*/) {
  auto random = RandomStageManager::gi();
  auto* viewport = MapScrollRect ? MapScrollRect->viewport() : nullptr;
  if (!random || !model || !mapContent) return;
  // From here on heights are measured from the bottom of the content: the visible band runs from b
  // to b + h.
  const float b = std::abs(mapContent->offsetMin().y);
  const float h = viewport ? engine::RectTransformUtil::GetRect(viewport).height : 0;
  // A distance of 0 means no node found yet on that side. The x values are not reset, which does
  // no harm because the tip is hidden when its side is empty.
  yUpDelta = yDownDelta = 0;
  bool above = false, below = false;
  for (const auto& stage : random->GetRandomStageDatas(model->ChapterIndex)) {
    auto node = showingNodes.find(stage->id());
    if (node == showingNodes.end() || !node->second) continue;
    auto* rt = dynamic_cast<engine::RectTransform*>(node->second->transform());
    if (!rt) continue;
    const float y = rt->anchoredPosition().y;
    const float top = y + engine::RectTransformUtil::GetRect(rt).height;
    // A node counts as out of view only when it lies wholly outside the band. With b 1000 and h
    // 1900, a node at y 3200 is above by 300, and one at 700 that is 150 high is below by 150. A
    // node partly in view raises no tip.
    if (b + h <= y) {
      const float d = std::abs(y - (b + h));
      above = true;
      // The nearest node wins; its x places the tip and its y is kept as the target for the jump
      // when the tip is tapped.
      if (yUpDelta == 0 || yUpDelta > d) {
        yUpDelta = d;
        xUpDelta = rt->anchoredPosition().x;
        yUpPosition = y;
      }
    } else if (b >= top) {
      const float d = std::abs(b - top);
      below = true;
      if (yDownDelta == 0 || yDownDelta > d) {
        yDownDelta = d;
        xDownDelta = rt->anchoredPosition().x;
        yDownPosition = y;
      }
    }
  }
  if (randomStageUpflag) {
    randomStageUpflag->gameObject()->SetActive(above);
    // The tip follows the node sideways and keeps its own height at the edge of the screen.
    randomStageUpflag->anchoredPosition({xUpDelta, randomStageUpflag->anchoredPosition().y});
  }
  if (randomStageDownflag) {
    randomStageDownflag->gameObject()->SetActive(below);
    randomStageDownflag->anchoredPosition({xDownDelta, randomStageDownflag->anchoredPosition().y});
  }
}

// Brings the random-stage nodes in line with the current offers: first hides those that are gone,
// then fills the chapter's positions. Safe to repeat, since an offer already on show is left
// alone. The hard map has none.
void StageMapView::RefreshRandomStageNode() {
  auto random = RandomStageManager::gi();
  if (!random || !model || model->IsHard || !posInfo) return;
  // Filters showingNodes down to random-stage nodes, as stage and mini-game nodes sit in the same
  // map and must not be hidden or reused here.
  auto offerNode = [](const engine::Ref<StageMapNodeView>& node) {
    return node && node->model && node->model->state == StageMapNodeState::RandomStage ? node.get() : nullptr;
  };
  // Offers come and go while the map is shown: a withdrawn one's node goes. Its entry stays, so the pool's
  // next node is still a free one.
  for (auto& [id, node] : showingNodes) {
    auto* offer = offerNode(node);
    auto held = offer ? random->GetRandomStageData(offer->model->funcId) : nullptr;
    // An offer that still exists but now belongs to another chapter also loses its node here.
    if (offer && (!held || held->chapter() != model->ChapterIndex)) offer->gameObject()->SetActive(false);
  }
  for (size_t i = 0; i < posInfo->RandomStagePos.size(); ++i) {
    auto stage = random->GetRandomStageData(model->ChapterIndex, static_cast<int>(i));
    if (!stage) continue;
    auto shown = showingNodes.find(stage->id());
    auto* view = shown == showingNodes.end() ? nullptr : offerNode(shown->second);
    // Drawing a node again would replay its drop-in, so one that is active with the right offer is
    // skipped.
    if (view && view->model->funcId == stage->id() && view->gameObject()->activeSelf()) continue;
    // An offer that returns gets its hidden node back; a new one takes the next free node from the
    // pool.
    if (view) view->gameObject()->SetActive(true);
    else view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
    if (!view) return;
    auto node = std::make_shared<StageMapNodeViewModel>();
    node->state = StageMapNodeState::RandomStage;
    node->pos = posInfo->RandomStagePos[i];
    node->funcId = stage->id();
    // Index 0 means no delay, so a new offer appears at once instead of waiting its turn among the
    // stages.
    node->nodeIndex = 0;
    node->IsRoleNode = model->IsRoleMap();
    view->SetData(std::any(node));
    showingNodes[stage->id()] = engine::Ref<StageMapNodeView>(view);
  }
}

void StageMapView::ShowRandomStageView() {
  // The sound is played by hand because no button is given one for this entry in Init.
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kTapSound);
  if (auto* screen = ViewMgr::ShowView<RandomStage>()) screen->EnterStageList();
  else engine::console::Error("StageMapView: the random-stage screen could not be shown");
}

// Goes to the node found by the last tip refresh, so the target is up to date as long as the tip
// is showing.
void StageMapView::ClickJumpToUpPosition() { JumpTo(MapScrollRect.get(), mapContent.get(), yUpPosition, true); }

void StageMapView::ClickJumpToDownPosition() { JumpTo(MapScrollRect.get(), mapContent.get(), yDownPosition, false); }

void StageMapView::SetStageBuffActivity(const std::vector<std::shared_ptr<ActivityInfo>>* list) {
  if (!model || !btnStageBuff) return;
  // Another type's update says nothing of the bonuses: the button stays as it is.
  if (auto shown = StageBuffPanel::ButtonShown(list, Diff(), model->ChapterIndex, 0))
    btnStageBuff->gameObject()->SetActive(*shown);
}

void StageMapView::ShowStageBuffPanel() {
  if (MapEntranceRefused("the stage bonuses")) return;
  if (!model) return;
  auto panel = VModel::New<StageBuffPanelModel>();
  panel->StageType = Diff();
  panel->ChapterID = model->ChapterIndex;
  // The panel is given the height of the button that opens it, or 0 when there is no button.
  panel->PosY = btnStageBuff ? btnStageBuff->transform()->position().y : 0;
  if (!ViewMgr::ShowView<StageBuffPanel>(std::any(panel)))
    engine::console::Error("StageMapView: the stage buff panel could not be shown");
}

// Without the join the button is hidden, so the player is not offered a list that cannot be asked
// about.
void StageMapView::RefreshChapterGiftBagBtn(int chapter) {
  const auto& onSale = StagesJoins::Get().chapterGiftBagOnSale;
  if (!onSale) engine::console::Error("StageMapView: no chapter gift bags to ask about chapter " + std::to_string(chapter));
  Show(chapterGiftBagBtn, onSale && onSale(chapter));
}

void StageMapView::EnterChapterGiftBagView() {
  if (MapEntranceRefused("the chapter gift bags")) return;
  if (auto& open = StagesJoins::Get().openGiftBagList) open();
  else engine::console::Error("StageMapView: no chapter gift-bag list to open");
}

void StageMapView::CloseCompleted() {
  StageMapBaseView::CloseCompleted();
  // The counters belong to the nodes of the map being closed. Carried over, they would give the
  // next chapter's first fishing spot a later position, or none at all, and shift the mini-game
  // keys.
  miniGameCount = fishSpaceCount = speechSpaceCount = 0;
  if (stageTreasure) stageTreasure->gameObject()->SetActive(false);
}

}  // namespace varel::game::ui
