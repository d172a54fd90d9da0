#pragma once
// The random stages' screen: the tip of a new offer (accept or close), the preparation panel of a stage
// that is not a fight, and the list of every current offer. One panel shows at a time.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/opening.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class Image;
class ScrollRect;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
class RandomStageClientInfo;
}  // namespace varel::game

namespace varel::game::ui {

class CountTimeUI;

class RandomStageModel : public VModel {};

class RandomStage : public View {
  ENGINE_REFLECT(RandomStage)

 public:
  static constexpr int conditonNum = 3;
  static constexpr int kExpiredText = 2248;
  static constexpr int kChapterText = 2249;

  // One per stage type, the fight first (set in the template).
  std::vector<engine::Ref<engine::Sprite>> StageIcons, listIcon;
  std::shared_ptr<RandomStageModel> model;
  engine::Ref<engine::Transform> itemPrefab;

  engine::Ref<CountTimeUI> prepareTime;
  engine::Ref<engine::Image> prepareIcon;
  engine::Ref<engine::Text> prepareName, prepareDes, power;
  std::vector<engine::Ref<engine::Transform>> condition;
  engine::Ref<engine::ScrollRect> prepareScrollRect;
  engine::Ref<engine::GridLayoutGroup> prepareGroup;
  std::shared_ptr<RandomStageClientInfo> prepareData;
  engine::Ref<engine::Transform> prepareRoot;

  engine::Ref<engine::Image> newTipIcon;
  engine::Ref<engine::Text> newTipName, newTipDes;
  engine::Ref<engine::Transform> newTipRewardRoot;
  std::shared_ptr<RandomStageClientInfo> curData;
  engine::Ref<engine::Transform> newTip;
  engine::Ref<engine::ScrollRect> newTipScrollRect;
  engine::Ref<engine::GridLayoutGroup> newTipGrideLayoutGroup;
  bool isShowing = false;
  engine::Ref<engine::Transform> newTipRoot;

  engine::Ref<engine::Transform> stagePrefab;
  engine::Ref<engine::ScrollRect> stageListScrollRect;
  engine::Ref<engine::GridLayoutGroup> stageListGrideLayoutGroup;
  engine::Ref<engine::Transform> stageList;

  void Init() override;
  void InitListener() override;
  void OnDisabled() override;

  void EnterNewTip(int id);
  void ContinueEnterNewTip();
  void ConfirmAccept();
  void CloseNewTip();
  void EnterPrepareStart(int id);
  void PrepareStart();
  void ClosePrepare();
  void EnterStageList();
  void UpdateStageList();
  void Accept(engine::GameObject* item);
  void Go(engine::GameObject* item);
  void Go(int id);
  void CloseStageList();

 private:
  void HideAll();
  // The tip's panel hidden and the next queued tip let in.
  void HideNewTip();
  // The last step of every way a panel closes: a screen left with no panel closes.
  void CloseWhenEmpty();
  void ShowHeader(const RandomStageClientInfo& info, engine::Image* icon, engine::Text* name, engine::Text* des);
  void RefreshReward(RandomStageClientInfo& info, engine::ScrollRect* scroll, engine::GridLayoutGroup* grid);
  // Enters a fight at once, shows the preparation panel of any other kind.
  void GoOrPrepare(int id);
  // The screen this one shows over, which the player is on once it closes: what it enters is asked from there.
  Opening<engine::Component> Beneath() const;
};

class RandomStageController : public UIController<RandomStage, RandomStageModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// Nothing of its own: the template's red dot.
class RandomStageRedDotUI : public engine::Component {
  ENGINE_REFLECT(RandomStageRedDotUI)

 public:
  engine::Ref<engine::Transform> redDot;
};

}  // namespace varel::game::ui
