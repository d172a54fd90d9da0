#pragma once
// The main story map: the main chapters' data, backgrounds and positions on the common map screen, the
// normal/hard switch behind its function gate, the chapter dropdown with its red dots, the mini-game spots
// that passed stages unlock, the full-screen effect of the last passed stage, the random stages with their
// button, count-down and off-screen tips, the stage-drop bonus button and the chapter gift-bag button.
#include <memory>
#include <vector>

#include "frame/view/ui_controller.h"
#include "game/stages/maps/stage_map_base_view.h"
#include "game/stages/maps/stage_map_view_models.h"

namespace engine {
class Button;
}

namespace varel::game {
class ActivityInfo;
struct ChapterInfoModel;
class StageTreasure;
}

namespace varel::game::ui {

class CountTimeUI;
class NewStageIntro;

class StageMapView : public StageMapBaseView {
  ENGINE_REFLECT(StageMapView)

 public:
  static constexpr const char* kShownEvent = "STAGE_MAP_VIEW_SHOWED";
  static constexpr int kHardFunction = 102;
  static constexpr int kHardClosedText = 2154;

  std::shared_ptr<StageMapViewModel> model;
  std::vector<std::shared_ptr<ChapterInfoModel>> ShowingChapterInfos;
  engine::Ref<engine::GameObject> treasureRedDot, diffRedDot, otherChapRedDot;
  engine::Ref<engine::Text> treasureText;
  engine::Ref<engine::Transform> treasureStarRoot;
  engine::Ref<game::StageTreasure> stageTreasure;
  engine::Ref<NewStageIntro> stageIntro;  // played by the stage map manager on entering a new chapter
  engine::Ref<engine::Button> treasureBtn, btnStageBuff;
  engine::Ref<engine::GameObject> randomStageBtn, chapterGiftBagBtn;
  engine::Ref<CountTimeUI> randomStageTime;
  engine::Ref<engine::RectTransform> randomStageUpflag, randomStageDownflag;
  int miniGameCount = 0, fishSpaceCount = 0, speechSpaceCount = 0;
  // The nearest random stage above and below the visible window: distance, x and y.
  float yUpDelta = 0, yDownDelta = 0, xUpDelta = 0, xDownDelta = 0, yUpPosition = 0, yDownPosition = 0;

  void Init() override;
  void InitListener() override;
  void OnSetData(std::any data) override;
  void CloseCompleted() override;

  void SetModel(std::any data) override;
  std::vector<int> GetOpenedMapBgPartIndex() override;
  int64_t GetMapIndex() override;
  engine::GameObject* LoadMapPrefab() override;
  std::shared_ptr<StageMapLocation> GetMapNodePosInfo() override;
  std::shared_ptr<std::vector<std::shared_ptr<StageData>>> GetShowingChapterNodeData() override;
  int GetFinalStageSorting() override;
  void OnCreaetMapNodeView(const std::shared_ptr<StageData>& stage) override;
  void SetTitle() override;
  void RefreshScreenEffect() override;
  void RefreshChapterList() override;
  void ListSwitchChapter(int index) override;
  void OnClickBtn2Hard() override;
  void OnClickBtn2Normal() override;
  void Refresh() override;

  void RefreshTreasure();
  void ShowTreasure();

  void RefreshRandomStage();
  void RefreshRandomStageTip();
  void RefreshRandomStageTip(const engine::Vector2& position);
  void RefreshRandomStageNode();
  void ShowRandomStageView();
  void ClickJumpToUpPosition();
  void ClickJumpToDownPosition();
  // Null: the registry's enterable bonus activities; else an updated list, read only when it holds bonus
  // activities.
  void SetStageBuffActivity(const std::vector<std::shared_ptr<ActivityInfo>>* list);
  void ShowStageBuffPanel();
  void RefreshChapterGiftBagBtn(int chapter);
  void EnterChapterGiftBagView();

 private:
  void AddMiniGameNode(StageMapNodeState state, const engine::Vector3& at, const std::string& funcText,
                       const std::shared_ptr<StageData>& stage, int sorting);
  int Diff() const;
};

class StageMapViewController : public UIController<StageMapView, StageMapViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// The main map now shown, or null.
StageMapView* ShownStageMapView();

}  // namespace varel::game::ui
