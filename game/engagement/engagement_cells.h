#pragma once
// The cells of the dating screen's lists: a fixed date of a page, a chapter card of the scene carousel
// with its date slots, and a card of the fast-enter panel. Each shows a date entry of the manager and is
// reused: it shows whatever it was last given.
#include <memory>

#include "engine/loop/routine.h"
#include "core/callback.h"
#include "engine/object/game_object.h"
#include "frame/view/view_component.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
class Toggle;
}  // namespace engine

class UIAlphaEffect;

namespace varel::game {

class EngagementInfo;

// Starts a date from `cell` (its story plays only while the cell's screen is still shown when the start is
// answered): vitality was checked by the caller.
void PlayDate(const EngagementInfo& info, engine::Component* cell);
int PlayerVitality();

class ConstDataItemUI : public ViewComponent {
  ENGINE_REFLECT(ConstDataItemUI)

 public:
  engine::Ref<engine::Text> itemName, power, lockTips;
  engine::Ref<engine::Transform> newTip, powerRoot, kuang;
  engine::Ref<engine::Button> clickBtn;
  engine::Ref<engine::Image> bg, lockBg;
  std::shared_ptr<EngagementInfo> curData;

  // Null shows an empty cell that does not react and keeps `curData`.
  void CurData(std::shared_ptr<EngagementInfo> value);
  void Reresh();
  void ClickButton();
  // Fades from start to end and back, for ever.
  static void Loop(UIAlphaEffect* effect, float start, float end);

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  void Bind();
};

class SceneDateItemUI : public ViewComponent {
  ENGINE_REFLECT(SceneDateItemUI)

 public:
  engine::Ref<engine::Transform> backGround, checkMark, effect;
  engine::Ref<engine::Image> lockTip, lockMask;
  std::shared_ptr<EngagementInfo> curData;

  // A date just unlocked keeps its locked look until its unlock effect plays.
  void CurData(std::shared_ptr<EngagementInfo> value);
  void Reresh();
  // "ENGAGEMENT_SELECT": the effect plays once per account when its chapter comes to rest.
  void ShowUnlockEffect(int selectIndex);
  void Click();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  static engine::Routine UnlockEffect(engine::Ref<SceneDateItemUI> self);
  void Bind();
  bool bound = false;
  CallBack<int> onSelect;
};

class EngageRoleItemUI : public ViewComponent {
  ENGINE_REFLECT(EngageRoleItemUI)

 public:
  std::shared_ptr<EngagementInfo> curData;
  engine::Ref<engine::Text> des, FeeText;
  engine::Ref<engine::Transform> cgPlayer, feeObj;
  engine::Ref<engine::Image> effect;
  std::vector<engine::Ref<SceneDateItemUI>> sceneDataChapters;

  // `index` is the chapter's 1-based carousel position.
  void SetData(std::shared_ptr<EngagementInfo> value, int index);
  void RefreshSceneDataChapter(int index);

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  void Bind();
  bool bound = false;
};

class SceneDataFastEnter : public ViewComponent {
  ENGINE_REFLECT(SceneDataFastEnter)

 public:
  engine::Ref<engine::CanvasGroup> rootCanvas;
  engine::Ref<engine::Image> headIcon;
  engine::Ref<engine::Text> processTxt, finishTxt, dataName;
  engine::Ref<engine::Transform> newTip, lockTip, checkMark;
  engine::Ref<engine::Toggle> toggle;
  std::shared_ptr<EngagementInfo> tempInfo;

  void info(std::shared_ptr<EngagementInfo> value);
  void Refresh();
  void ClickToggle(bool on);

 protected:
  void OnCreated() override;

 private:
  void Bind();
  bool bound = false;
};

}  // namespace varel::game
