#pragma once
// The backpack's panel for opening packages: a package to choose from (kind 2) lists its rewards to pick
// one of, a package with fixed contents (kind 3) lists them for information; the player picks how many to
// open, from 0 to the number owned.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "proto/logic_fwd.h"

class UIScaleEffect;
class UICanveGroupEffect;

namespace engine {
class CanvasGroup;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace varel::game {

struct ItemModel;

namespace ui {
class UIGameItem;
}  // namespace ui

// One reward cell of the panel.
class SelectPanelItem : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<ui::UIGameItem> _uIGameItem;
  engine::Ref<engine::GameObject> gou;
  // Takes the tap while shown, so that the item cell does not open the item information.
  engine::Ref<engine::GameObject> ToUIItemViewBlock;
  std::shared_ptr<PTGameElement> _pTGameElement;

  void InitForSelect(const PTGameElement& element);
  void InitForShow(const PTGameElement& element);
  void InitItem(const PTGameElement& element);
  // The tap of a choice cell: it alone shows the tick, and the panel hears of the choice.
  void SelectAtSelect();
  void Unselect();

 private:
  void Look(float alpha, bool tick, bool block);
};

namespace ui {

class BackpackSelectItemPanel : public engine::Component {
 public:
  static constexpr int kPackageType = 19;
  static constexpr int kChoicePackage = 2;

  engine::Ref<UIGameItem> DesUIItem;
  engine::Ref<engine::Text> DesItemName, DesItemDes;
  engine::Ref<engine::GameObject> SelectItemListContent;
  engine::Ref<engine::InputField> ItemSelectedNum;
  engine::Ref<engine::Slider> SelectedSlider;
  engine::Ref<UIScaleEffect> my_UIScaleEffect;
  engine::Ref<UICanveGroupEffect> BGCanvasGroupEffect;
  engine::Ref<engine::GameObject> SlideSelecter;
  engine::Ref<engine::GameObject> SelectItemPrefab;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  std::shared_ptr<ItemModel> itemModel;
  int amount = 0;
  bool needSelect = false;
  std::vector<PTGameElement> canSelectItemList;
  std::shared_ptr<PTGameElement> _SelectedItem;
  int currentNum = 1;
  int _max = 30;

  void OnEnabled() override;
  void OnDisabled() override;

  void ShowPanelAndInit(int itemId);
  // False (logged) for an item that is no package: the panel is then left hidden.
  bool Init(int itemId);
  void ShowPanel();
  void HidePanel();

  void OnPlusBtnClicked();
  void OnMinusBtnClicked();
  void OnInputFiledValueChanged(const std::string& text);
  void OnValueChanged(float value);
  void OnComfirmBtnClick();
  void ItemSelected(std::shared_ptr<PTGameElement> element);

 private:
  // Slider, entry text and count kept equal.
  void SetCount(int value);
};

}  // namespace ui
}  // namespace varel::game
