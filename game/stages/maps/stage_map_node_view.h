#pragma once
// One node of a stage map: a stage (locked, current or passed), the chapter's start or end, a random stage or
// a mini-game spot. Its look follows the node's state, the stage's kind, stars, flag and cost; a tap enters
// the stage, the spot, or the previous or next chapter after the next chapter's checks.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/view_component.h"
#include "game/stages/stage_data.h"

class UIPositionEffect;

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace varel::game {
class TextLocalization;
}  // namespace varel::game
namespace varel::game::ui {
class CountTimeUI;
}  // namespace varel::game::ui

namespace varel::game::ui {

class StageMapNodeViewModel {
 public:
  StageMapNodeState state = StageMapNodeState::Close;
  std::shared_ptr<StageData> data;  // null for start, end, random-stage and mini-game nodes
  engine::Vector3 pos{0, 0, 0};
  bool IsRoleNode = false;
  CallBack<> onStartAnimOver;
  StageType type = StageType::Fight;
  int nodeIndex = 0;
  int titleId = 0;
  int enterCost = 0;
  StageMapNodeFlag nodeFlag = StageMapNodeFlag::None;
  bool isEndStory = false;
  int activityId = 0;
  int funcId = 0;

  StageMapNodeViewModel() = default;
  // The stage's node; the dress-up flag, asked of the story, is not filled in.
  StageMapNodeViewModel(std::shared_ptr<StageData> stage, const engine::Vector3& position);
  // The same with the dress-up question asked; its answer may arrive later.
  static std::shared_ptr<StageMapNodeViewModel> Make(std::shared_ptr<StageData> stage, const engine::Vector3& position);
};

class StageMapNodeView : public ViewComponent {
  ENGINE_REFLECT(StageMapNodeView)

 public:
  static constexpr float kDropDelay = 0.15f;

  int NodeIndex = 0;
  std::shared_ptr<StageMapNodeViewModel> model;
  engine::Ref<engine::Button> btnEnter;
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<UIPositionEffect> posEff;
  std::vector<engine::Ref<engine::GameObject>> dots, miniEff, minis, cContentFlags, pContentFlags;
  engine::Ref<engine::GameObject> bottomEff, curTrans, cStoryIcon, cStoryEndIcon, cBattleIcon, cRandomIcon, cStarParent;
  std::vector<engine::Ref<engine::Toggle>> cStars, pStars;
  engine::Ref<TextLocalization> cTitle, pTitle;
  engine::Ref<CountTimeUI> cRandomTime;
  engine::Ref<engine::GameObject> passTrans, pStoryIcon, pStoryEndIcon, pBattleIcon, pStarParent;
  engine::Ref<engine::GameObject> unknownUI, startEndUI, roleEndUI;
  engine::Ref<engine::Text> startEnd, costNum;

  void SetData(std::any data) override;
  void ShowUnlockTips();
  void OnClickLastChapterNode();
  void OnClickNextChapter();
  void EnterNextMainChapter();
  void EnterNextActivityChapter();
  void OnDisabled() override;

 private:
  void ResetParts();
  void ShowStage(bool passed);
  void ShowStartEnd(bool start);
  void ShowRandomStage();
  void ShowMiniGame();
  void DropIn();
  void OnTap(CallBack<> action);
  void Dot(int index);
};

}  // namespace varel::game::ui
