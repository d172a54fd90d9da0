#pragma once
// The common part of the scrolling chapter maps: background with its unlocked parts, pooled node views at
// the chapter's positions, the start and end nodes, the lines to passed front stages, the content height,
// the character panel and the chapter dropdown. The main and activity maps fill in where the data comes from.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/stage_data.h"

class UILine;

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
class TextLocalization;
}

namespace varel::game::ui {

class StageMapBaseViewModel;
class StageMapNodeView;

// A chapter map's position asset.
class StageMapLocation : public engine::Reflected {
 public:
  engine::Vector3 StartPos{0, 0, 0};
  engine::Vector3 EndPos{0, 0, 0};
  std::vector<engine::Vector3> StagePos;  // by a stage's Sorting; element 0 is never a stage
  std::vector<engine::Vector3> FishPos, RandomStagePos, SpeachPos;
};

// The parts of a map background; hidden parts come back hidden with their background.
class StageMapBg : public ViewComponent {
  ENGINE_REFLECT(StageMapBg)

 public:
  std::vector<engine::Ref<engine::GameObject>> BgParts;

  void SetPartActive(int index);
  void OnDisabled() override;
};

class StageMapBaseView : public View {
  ENGINE_REFLECT(StageMapBaseView)

 public:
  static constexpr const char* kCancelSound = "sound_effect_Cancel.ogg";
  static constexpr float kTopMargin = 500.0f;

  std::shared_ptr<StageMapBaseViewModel> baseModel;
  std::map<StageMapType, std::map<int64_t, engine::Ref<StageMapBg>>> mapBgTypeDict;
  std::map<std::string, std::vector<engine::Ref<StageMapNodeView>>> nodeViewsCache;
  std::map<int, engine::Ref<StageMapNodeView>> showingNodes;
  std::map<std::string, engine::Ref<engine::GameObject>> ScreenEffsCache;
  std::map<int64_t, float> mapHeight;
  std::shared_ptr<StageMapLocation> posInfo;

  engine::Ref<engine::GameObject> RoleMapMask, RoleMapUI, RoleMapBg, wordsBubble, goNormal, goHard;
  engine::Ref<engine::RawImage> RoleLive2D;
  engine::Ref<TextLocalization> RoleWords, titleEn, titleCn;
  engine::Ref<engine::Button> btnBack, btnToHard, btnToNomal;
  engine::Ref<engine::Dropdown> chapterSelector;
  engine::Ref<engine::Transform> EffectPos, mapBgParent, nodeParent;
  engine::Ref<engine::ScrollRect> MapScrollRect;
  engine::Ref<engine::RectTransform> mapContent;
  engine::Ref<UILine> uiLine;

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void CloseCompleted() override;
  void OnSetData(std::any data) override;

  virtual void PreLoadResource();
  virtual engine::GameObject* GetStageNodeItemPrefab();
  virtual void OnClickBtnBack();
  virtual void OnClickBtn2Hard() {}
  virtual void OnClickBtn2Normal() {}
  virtual void Refresh() {}
  virtual void SetModel(std::any data);
  virtual std::vector<int> GetOpenedMapBgPartIndex() { return {}; }
  virtual void CreateBgStageMap();
  virtual void RefreshStageMapBg();
  virtual int64_t GetMapIndex() { return 0; }
  virtual engine::GameObject* LoadMapPrefab() { return nullptr; }
  virtual void RefreshScreenEffect() {}
  virtual void RefreshStageMapNodes();
  virtual std::shared_ptr<StageMapLocation> GetMapNodePosInfo() { return nullptr; }
  virtual std::shared_ptr<std::vector<std::shared_ptr<StageData>>> GetShowingChapterNodeData() { return nullptr; }
  virtual void OnCreaetMapNodeView(const std::shared_ptr<StageData>& /*stage*/) {}
  virtual int GetFinalStageSorting() { return -1; }
  virtual void SetContentHeightAndJump2NewNode();
  virtual void SetMapShowType();
  virtual void SetTitle() {}
  virtual void SetNormalHardBtn();
  virtual void RefreshChapterList();
  virtual void ListSwitchChapter(int index);

  StageMapNodeView* GetStageMapNodeView(int index);
  void RefreshDropdownList(const std::vector<std::string>& options);
  void ScrollToLocked(int nodeId);
  StageMapNodeView* RefreshNode(const std::shared_ptr<StageData>& stage);
  void CreateStartNodeView();
  void CreateEndNodeView();

  // The background now shown, or null.
  StageMapBg* CurrentBg();
  // The speech rows the character panel may pick from (the largest group only).
  std::vector<int> RoleSpeechCandidates() const;

 protected:
  // Hides every screen effect, then shows the one at that path (made once, under the effect anchor); an empty
  // or refused path shows none.
  void ShowScreenEffect(const std::string& path);
  // Whether every character part of a chapter has its last stage (of that difficulty) passed among the
  // chapter's records; a part with no readable last stage, or no records, reads false.
  template <class Sub>
  static bool PartsPassed(const std::vector<std::shared_ptr<Sub>>& parts, int difficulty,
                          const std::map<int, std::shared_ptr<StageData>>* records);
  // The dropdown's labels of n chapters: TextDB 2249 with the Chinese numeral from 1.
  static std::vector<std::string> ChapterLabels(size_t n);
  // The chapter's records on the map now shown (main or activity).
  const std::map<int, std::shared_ptr<StageData>>* ShownChapterTable() const;

 private:
  // Appends the pairs and redraws; a sorting outside the positions is logged and skipped.
  void AddLine(const engine::Vector3& from, int sorting);
  void AddLinePair(const engine::Vector3& a, const engine::Vector3& b);
  bool PosAt(int sorting, engine::Vector3& out) const;
  void ShowRoleWords();
};

template <class Sub>
bool StageMapBaseView::PartsPassed(const std::vector<std::shared_ptr<Sub>>& parts, int difficulty,
                                   const std::map<int, std::shared_ptr<StageData>>* records) {
  for (const auto& part : parts) {
    if (!part) continue;
    int64_t last = 0;
    if (!map_parts::ReadInt(difficulty == 1 ? part->LastStageId : part->LastStageIdHard, last)) {
      engine::console::Error("stage map: sub-chapter " + std::to_string(part->Id) + " has no last stage");
      return false;
    }
    if (!records) return false;
    auto record = records->find(static_cast<int>(last));
    if (record == records->end() || !record->second || !record->second->IsPassed()) return false;
  }
  return true;
}

}  // namespace varel::game::ui
