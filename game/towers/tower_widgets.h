#pragma once
// The tower screens' list cells: a level of either ladder, an enhancing cloth of the single-character tower
// and a clothing skill of the multi tower. They find their parts by child name when created.
#include <any>
#include <memory>

#include "engine/object/object.h"
#include "frame/view/view_component.h"
#include "game/towers/individual_tower_service.h"
#include "game/battle/tower_level_info.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

class MultiTowerStageBuffInfo;
class MultiTowerClothesInfo;

namespace varel::game {

enum class MultiBuffUIType : int { Cur = 0, Selecting = 1, Show = 2 };

// A wish buff as a row shows it: held in slot `Pos`, offered, or shown only.
class MultiTowerBuffModel {
 public:
  MultiBuffUIType UIType = MultiBuffUIType::Cur;
  int BuffId = 0;
  int Pos = 0;
  bool IsSeleted = false;
};

}  // namespace varel::game

namespace varel::game::ui {

class TowerLevelView : public ViewComponent {
  ENGINE_REFLECT(TowerLevelView)

 public:
  static constexpr int kLockedText = 90;
  static constexpr int kPendingWishText = 2681;

  std::shared_ptr<TowerLevelInfo> model;
  engine::Ref<engine::GameObject> bgLock, bgLockSpe, passed, curEff, btnUnkownBuff;
  engine::Ref<engine::Button> btnLock, btnLockSpe, btnNor, btnSpe, btnNewBuff, btnOldBuff;
  engine::Ref<engine::Text> num;

  void Init() override;
  void InitListener() override;
  void ResetUI();
  // A `std::shared_ptr<TowerLevelInfo>` (kept, so the ladder and the cell share it) or a `TowerLevelInfo`.
  void SetData(std::any value) override;
  void RefreshBuffs(std::shared_ptr<MultiTowerStageBuffInfo> newInfo);
  void CheckResEnter();
  void OnClick();
};

class TowerClothes : public engine::Component {
  ENGINE_REFLECT(TowerClothes)

 public:
  TowerEnhancedEquip model;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> got, notGot;
  engine::Ref<engine::Text> addPercent;
  bool isInited = false;

  void Init();
  void ResetUI();
  void SetData(const TowerEnhancedEquip& value);
};

class TowerClothingSkill : public ViewComponent {
  ENGINE_REFLECT(TowerClothingSkill)

 public:
  std::shared_ptr<MultiTowerClothesInfo> model;
  engine::Ref<engine::Toggle> tgl;
  engine::Ref<engine::Button> iconBtn;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> skillName, skillDesc;
  engine::Ref<engine::GameObject> unlocked, useed;
  float alpha = 0.2f;

  void Init() override;
  void ResetUI() {}
  // A `std::shared_ptr<MultiTowerClothesInfo>`.
  void SetData(std::any value) override;
  void SetTglInteractable(bool open);
  void SetTglOn(bool open);
};

// One wish buff of the multi tower, a toggle in its row's group: while the screen is choosing, picks are
// reported on the bus ("SELECTED_NEW_BUFF" for an offer, "SELECTED_OLD_BUFF" for a held one).
class MultiTowerBuff : public ViewComponent {
  ENGINE_REFLECT(MultiTowerBuff)

 public:
  std::shared_ptr<MultiTowerBuffModel> Model;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::ToggleGroup> tglGroup;
  engine::Ref<engine::Toggle> tgl;
  engine::Ref<engine::Image> bg, icon;
  engine::Ref<engine::Text> buffName, buffDesc;
  engine::Ref<engine::GameObject> mark;
  bool onSeleting = false;
  bool lastTglState = false;

  void Init() override;
  // A `std::shared_ptr<MultiTowerBuffModel>`.
  void SetData(std::any value) override;
  void OnTglChange(bool isSelected);
  void ReInvokeTgl();
  void SetSeletingState(bool open);
  void ResetUI();
  void SetBuffBg();
  void SetBuffDetails();
  void OnDisabled() override;

 private:
  // A redraw asked of the other items of the row: their looks only, no reports back to this one.
  bool redrawing = false;
};

}  // namespace varel::game::ui
