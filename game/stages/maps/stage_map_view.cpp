#include "game/stages/maps/stage_map_view.h"

#include <algorithm>
#include <string>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/text_localization.h"
#include "core/utils/time_text.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/stages/chapter_part_unlock_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_treasure.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "ui/popup/popup_message_manager.h"

ENGINE_REGISTER(varel::game::ui::StageMapView, varel::game::ui::StageMapBaseView) {}
ENGINE_REGISTER(varel::game::ui::StageMapViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

using map_parts::Part;
using map_parts::PartObject;
using map_parts::ReadInt;
using map_parts::Show;

constexpr int kChapterText = 2249;
const engine::Vector3 kClawMachinePos{350, 3040, 0};

// A table path names a resource below the root: no "..", no absolute path, no stray separators.
bool SafeResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\' || path.back() == '/') return false;
  if (path.find('\\') != std::string::npos || path.find("//") != std::string::npos) return false;
  if (path.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t cut = path.find('/', start);
    const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (part == ".." || part == ".") return false;
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return true;
}

}  // namespace

StageMapView* ShownStageMapView() {
  engine::GameObject* go = ViewMgr::GetShownView("StageMapView");
  return go ? go->GetComponent<StageMapView>() : nullptr;
}

void StageMapView::Init() {
  StageMapBaseView::Init();
  engine::Transform* root = transform();
  treasureText = Part<engine::Text>(root, "Top/TopRightBtns/Treasure/Text");
  treasureStarRoot = engine::Ref<engine::Transform>(root->Find("Top/TopRightBtns/Treasure/StarsRoot"));
  treasureRedDot = PartObject(root, "Top/TopRightBtns/Treasure/TreasureRedDot");
  stageTreasure = Part<game::StageTreasure>(root, "TreasurePanel");
  diffRedDot = PartObject(root, "Top/TopLeftBtns/Toggle/DiffRedDot");
  otherChapRedDot = PartObject(root, "Top/Dropdown/OtherChapterRedDot");
  mapHeight = {{1, 5820.0f}, {2, 5020.0f}, {3, 4872.0f}, {5, 4872.0f}, {6, 4872.0f}, {7, 4872.0f}};
}

void StageMapView::OnSetData(std::any data) {
  StageMapBaseView::OnSetData(data);
  if (!model) return;
  Messenger::DispatchEvent(kShownEvent);
  if (auto chapters = ChapterService::gi())
    chapters->RequestChapterData(CallBack<>([self = engine::Ref<StageMapView>(this)] {
      if (self) self->RefreshTreasure();
    }));
}

void StageMapView::SetModel(std::any data) {
  StageMapBaseView::SetModel(data);
  model = nullptr;
  if (!baseModel) return;
  model = VModel::New<StageMapViewModel>();
  model->Set(baseModel->MapType, baseModel->ChapterIndex, baseModel->IsHard, baseModel->RoleId);
  model->SetLastPos = baseModel->SetLastPos;
}

int StageMapView::Diff() const { return model && model->IsHard ? 2 : 1; }

std::vector<int> StageMapView::GetOpenedMapBgPartIndex() {
  auto parts = ChapterPartUnlockService::gi();
  return parts && model ? parts->GetChapterUnlockedPartIds(model->ChapterIndex, 0) : std::vector<int>{};
}

int64_t StageMapView::GetMapIndex() { return model ? model->ChapterIndex : 0; }

engine::GameObject* StageMapView::LoadMapPrefab() {
  return engine::resources::Load<engine::GameObject>("Prefabs/UI/StageMap/MapBg" + std::to_string(GetMapIndex()));
}

std::shared_ptr<StageMapLocation> StageMapView::GetMapNodePosInfo() {
  auto* asset =
      engine::resources::Load<engine::DataAsset>("Prefabs/UI/StageMap/PosInfo " + std::to_string(GetMapIndex()));
  auto pos = asset ? asset->As<StageMapLocation>() : nullptr;
  if (!pos) engine::console::Error("StageMapView: no position asset for chapter " + std::to_string(GetMapIndex()));
  return pos;
}

std::shared_ptr<std::vector<std::shared_ptr<StageData>>> StageMapView::GetShowingChapterNodeData() {
  auto chapters = ChapterService::gi();
  if (!chapters || !model) return nullptr;
  auto chapter = chapters->ChapterDataDict.find(model->ChapterIndex);
  if (chapter == chapters->ChapterDataDict.end()) return nullptr;
  auto out = std::make_shared<std::vector<std::shared_ptr<StageData>>>();
  for (const auto& [id, record] : chapter->second) {
    auto row = record ? record->GetCfg<StageDataModel>() : nullptr;
    if (!row || row->Diffculty != Diff() || row->StageRoleId != model->RoleId) continue;
    out->push_back(record);
  }
  return out;
}

int StageMapView::GetFinalStageSorting() {
  auto stages = GetShowingChapterNodeData();
  auto maps = StageMapManager::gi();
  if (!stages || !maps) return -1;
  for (const auto& stage : *stages) {
    if (!stage->IsPassed() || !maps->IsChapterLastStage(StageMapType::Main, stage->StageID)) continue;
    auto row = stage->GetCfg<StageDataModel>();
    if (row->StageRoleId != 0) {
      auto subs = SubChapterInfoDB::gi();
      auto chapters = ChapterService::gi();
      auto chapter = chapters->ChapterDataDict.find(row->Chapter);
      if (subs) {
        for (const auto& sub : subs->GetDatasByProperty("ChapterId", row->Chapter)) {
          if (!sub) continue;
          int64_t last = 0;
          if (!ReadInt(row->Diffculty == 1 ? sub->LastStageId : sub->LastStageIdHard, last)) {
            engine::console::Error("StageMapView: sub-chapter " + std::to_string(sub->Id) + " has no last stage");
            return -1;
          }
          if (chapter == chapters->ChapterDataDict.end()) return -1;
          auto record = chapter->second.find(static_cast<int>(last));
          if (record == chapter->second.end() || !record->second || !record->second->IsPassed()) return -1;
        }
      }
    }
    return row->Sorting;
  }
  return -1;
}

void StageMapView::AddMiniGameNode(StageMapNodeState state, const engine::Vector3& at, const std::string& funcText,
                                   const std::shared_ptr<StageData>& /*stage*/, int sorting) {
  int64_t funcId = 0;
  if (!ReadInt(funcText, funcId)) {
    engine::console::Error("StageMapView: the mini-game column \"" + funcText + "\" is no number");
    return;
  }
  auto* view = GetStageMapNodeView(static_cast<int>(showingNodes.size()));
  if (!view) return;
  auto node = std::make_shared<StageMapNodeViewModel>();
  node->state = state;
  node->pos = at;
  node->funcId = static_cast<int>(funcId);
  node->nodeIndex = sorting + 1;
  node->IsRoleNode = baseModel && baseModel->IsRoleMap();
  view->SetData(std::any(node));
  showingNodes[-2 - miniGameCount] = engine::Ref<StageMapNodeView>(view);
  ++miniGameCount;
}

void StageMapView::OnCreaetMapNodeView(const std::shared_ptr<StageData>& stage) {
  if (!stage || !stage->IsPassed() || !posInfo) return;
  auto row = stage->GetCfg<StageDataModel>();
  if (!row) return;
  if (!row->FishingSpaceUnlock.empty()) {
    if (fishSpaceCount < static_cast<int>(posInfo->FishPos.size())) {
      AddMiniGameNode(StageMapNodeState::Fish, posInfo->FishPos[fishSpaceCount], row->FishingSpaceUnlock, stage,
                      row->Sorting);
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
  if (!row) return;
  if (titleCn) titleCn->SetAndRefreshText(row->Title);
  if (titleEn) titleEn->SetAndRefreshText(row->EnglishTitle);
}

void StageMapView::RefreshScreenEffect() {
  for (auto& [path, effect] : ScreenEffsCache)
    if (effect) effect->SetActive(false);
  auto stages = GetShowingChapterNodeData();
  if (!stages) return;
  std::string path;
  for (const auto& stage : *stages) {
    auto row = stage->GetCfg<StageDataModel>();
    if (row && !row->ScreenEffect.empty() && stage->IsPassed() && row->Sorting >= 0) path = row->ScreenEffect;
  }
  if (path.empty()) return;
  if (!SafeResourcePath(path)) {
    engine::console::Error("StageMapView: the screen effect path \"" + path + "\" is refused");
    return;
  }
  auto held = ScreenEffsCache.find(path);
  if (held == ScreenEffsCache.end() || !held->second) {
    auto* prefab = engine::resources::Load<engine::GameObject>(path);
    if (!prefab) {
      engine::console::Error("StageMapView: no screen effect at " + path);
      return;
    }
    held = ScreenEffsCache.insert_or_assign(path, engine::Ref<engine::GameObject>(engine::Instantiate(
                                                      prefab, EffectPos.get(), false))).first;
  }
  held->second->SetActive(true);
}

void StageMapView::RefreshChapterList() {
  auto chapters = ChapterService::gi();
  auto maps = StageMapManager::gi();
  if (!model || !chapters) return;
  auto [others, otherDiff, thisDiff] = chapters->GetRedDot(model->ChapterIndex, Diff());
  Show(treasureRedDot, thisDiff);
  Show(diffRedDot, otherDiff);
  bool otherDot = !others.empty();
  if (others.empty()) {
    auto random = RandomStageManager::gi();
    otherDot = random && random->HaveRandomStageInAllChapter() && maps && !maps->CurIsHard;
  }
  Show(otherChapRedDot, otherDot);
  const int max = model->IsHard ? chapters->MaxHardChapter() : chapters->MaxNormalChapter();
  auto table = ChapterInfoDB::gi();
  int group = 0;
  if (model->IsRoleMap() && table)
    if (auto row = table->GetDataById(model->ChapterIndex)) group = row->BelongTo;
  ShowingChapterInfos.clear();
  if (table)
    for (const auto& row : table->GetAllData())
      if (row && row->BelongTo == group && row->Id <= max &&
          !(model->IsHard ? row->FirstStageIdHard : row->FirstStageId).empty())
        ShowingChapterInfos.push_back(row);
  std::sort(ShowingChapterInfos.begin(), ShowingChapterInfos.end(),
            [](const auto& a, const auto& b) { return a->Id < b->Id; });
  auto texts = TextDB::gi();
  auto text = texts ? texts->GetDataById(kChapterText) : nullptr;
  std::vector<std::string> options;
  for (size_t i = 1; i <= ShowingChapterInfos.size(); ++i) {
    std::string entry = text ? text->Text : "";
    if (auto at = entry.find("<p1>"); at != std::string::npos) entry.replace(at, 4, Utils::NumToCN(static_cast<int>(i)));
    options.push_back(entry);
  }
  RefreshDropdownList(options);
}

void StageMapView::ListSwitchChapter(int index) {
  StageMapBaseView::ListSwitchChapter(index);
  if (index < 0 || index >= static_cast<int>(ShowingChapterInfos.size())) {
    engine::console::Error("StageMapView: dropdown entry " + std::to_string(index) + " names no chapter");
    return;
  }
  if (auto maps = StageMapManager::gi())
    maps->OpenStageMapWithLoading(model->MapType, ShowingChapterInfos[index]->Id, maps->CurIsHard, 0, false);
}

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
  const int chapter = model->ChapterIndex;
  CloseCompleted();
  Show(goHard, true);
  Show(goNormal, false);
  const int m = chapters->MaxHardChapter() == 0 ? 1 : chapters->MaxHardChapter();
  if (auto maps = StageMapManager::gi())
    maps->OpenStageMapWithLoading(StageMapType::Main, std::min(chapter, m), true, 0, false);
}

void StageMapView::OnClickBtn2Normal() {
  if (!model) return;
  const int chapter = model->ChapterIndex;
  CloseCompleted();
  Show(goHard, false);
  Show(goNormal, true);
  auto next = VModel::New<StageMapViewModel>();
  next->Set(StageMapType::Main, chapter, false, 0);
  SetData(std::any(next));
}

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
  chapters->GetTreasureIndex(model->ChapterIndex, Diff(), canCollect, stars, collected);
  if (treasureText) treasureText->text(std::to_string(stars.current) + "/" + std::to_string(stars.needed));
  if (treasureStarRoot)
    for (int i = 0; i < treasureStarRoot->childCount(); ++i)
      treasureStarRoot->GetChild(i)->gameObject()->SetActive(collected >= i);
  if (stageTreasure) stageTreasure->SetData(model->ChapterIndex, Diff());
}

void StageMapView::ShowTreasure() {
  if (stageTreasure) stageTreasure->gameObject()->SetActive(true);
}

void StageMapView::CloseCompleted() {
  StageMapBaseView::CloseCompleted();
  miniGameCount = fishSpaceCount = speechSpaceCount = 0;
  if (stageTreasure) stageTreasure->gameObject()->SetActive(false);
}

}  // namespace varel::game::ui
