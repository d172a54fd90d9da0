/*
 * Runs the package panel: it loads a package's rewards into cells, tracks the chosen reward and
 * the count, and passes both to the opening hook. ShowPanelAndInit fills the panel through Init
 * before making it visible. A tap on a choice cell travels as a Messenger event to ItemSelected,
 * so cells hold no pointer to the panel. The plus and minus buttons, the slider and the entry
 * field all end in SetCount, which keeps the count within 0 and _max. OnComfirmBtnClick checks the
 * choice and the count, then hands over to ItemsJoins with callbacks that close the panel.
 */
#include "game/items/backpack_select_item_panel.h"

#include <charconv>
#include <algorithm>
#include <climits>

#include "config/item_db.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/items/resource_type.h"
#include "frame/view/opening.h"
#include "game/items/inventory_service.h"
#include "game/items/items_joins.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {
namespace {

// Sent by SelectPanelItem::SelectAtSelect and heard by BackpackSelectItemPanel while it is
// enabled; the payload type must match on both sides.
constexpr const char* kSelectEvent = "BACKPACK_SELECT_PANEL_ITEM";
constexpr int kPickRewardTip = 2639, kPickCountTip = 2640;

// Digits only; a number past the int range saturates. Anything else reads 0.
int CountOf(const std::string& text) {
  if (text.empty()) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With the sign already ruled out, out of range can only mean too large: "99999999999" becomes
  // INT_MAX, which SetCount then cuts to _max. "007" reads 7, while "-5" and "12a" read 0.
  if (error == std::errc::result_out_of_range) return INT_MAX;
  return end == text.data() + text.size() ? value : 0;
}

}  // namespace

void SelectPanelItem::Look(float alpha, bool tick, bool block) {
  if (_canvasGroup) _canvasGroup->alpha(alpha);
  if (gou) gou->SetActive(tick);
  if (ToUIItemViewBlock) ToUIItemViewBlock->SetActive(block);
}

void SelectPanelItem::InitForSelect(const PTGameElement& element) {
  InitItem(element);
  // The unchosen look, the same as Unselect gives: half opacity, no tick, blocker on.
  Look(0.5f, false, true);
}

void SelectPanelItem::InitForShow(const PTGameElement& element) {
  InitItem(element);
  // A cell for information has its blocker off, so taps reach the item cell beneath.
  Look(1.0f, false, false);
}

void SelectPanelItem::InitItem(const PTGameElement& element) {
  // The cell keeps its own shared copy, which becomes the event payload; a chosen reward therefore
  // outlives the cell when Init destroys the old cells. It is stored before the widget check, so a
  // cell without a widget still carries its reward.
  _pTGameElement = std::make_shared<PTGameElement>(element);
  if (!_uIGameItem) return;
  _uIGameItem->WithResourceType(element.etype(), element.nid())
      ->WithName()
      ->WithAmount(element.ncount())
      ->WithClothinTipsView()
      ->WithBelongingTag();
}

void SelectPanelItem::SelectAtSelect() {
  // The sweep under the parent resets this cell too, so its own chosen look has to be applied
  // afterwards.
  if (auto* parent = transform()->parent())
    for (auto* cell : parent->gameObject()->GetComponentsInChildren<SelectPanelItem>(true)) cell->Unselect();
  Look(1.0f, true, false);
  Messenger::DispatchEvent<std::shared_ptr<PTGameElement>>(kSelectEvent, _pTGameElement);
}

void SelectPanelItem::Unselect() { Look(0.5f, false, true); }

namespace ui {

void BackpackSelectItemPanel::OnEnabled() {
  Messenger::AddEventListener(kSelectEvent, this,
                              CallBack<std::shared_ptr<PTGameElement>>(ENGINE_BIND(this, BackpackSelectItemPanel::ItemSelected)));
}

void BackpackSelectItemPanel::OnDisabled() {
  // Must name the same event and method as OnEnabled, or the listener would stay registered.
  Messenger::RemoveEventListener(kSelectEvent,
                                 CallBack<std::shared_ptr<PTGameElement>>(ENGINE_BIND(this, BackpackSelectItemPanel::ItemSelected)));
}

void BackpackSelectItemPanel::ShowPanelAndInit(int itemId) {
  // A failed Init hides the panel, because it may still be showing an earlier package.
  if (Init(itemId)) ShowPanel();
  else HidePanel();
}

bool BackpackSelectItemPanel::Init(int itemId) {
  // Drops the choice made for the previous package; otherwise it would pass the check in
  // OnComfirmBtnClick for this one.
  _SelectedItem = nullptr;
  auto owned = InventoryService::MaterialInventory.Find(itemId);
  // An item that is not owned gives 0, so _max is 0, the count cannot rise, and confirming stops
  // at the count tip.
  amount = owned ? *owned : 0;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  if (!row || row->Type != kPackageType) {
    engine::console::Error("type 不是19怎么到这里来了????有问题");
    return false;
  }
  itemModel = row;
  needSelect = row->Kind == kChoicePackage;
  if (DesUIItem)
    DesUIItem->WithResourceType(ResourceType::TOOL, itemId)->WithoutName()->WithoutButtonToItemView()->WithAmount(amount);
  if (DesItemName) DesItemName->text(TextById(row->Name));
  if (DesItemDes) DesItemDes->text(TextById(row->Desc));
  auto packages = ItemPackageDB::gi();
  auto package = packages ? packages->GetDataById(itemId) : nullptr;
  // Without a package row the reward list is empty, and a choice package then offers no cell to
  // pick from.
  canSelectItemList = package ? Utils::ParseEncodedPTGameElementArray(package->PackageReward, '|', '_')
                              : std::vector<PTGameElement>{};
  if (SelectItemListContent) {
    for (auto* child : SelectItemListContent->transform()->children()) engine::Object::Destroy(child->gameObject());
  }
  if (SlideSelecter) SlideSelecter->SetActive(true);
  // The limit is set before SetCount, which clamps against it, and before the slider's range
  // changes, since the slider's handler clamps against it as well.
  _max = amount;
  if (SelectedSlider) SelectedSlider->maxValue(static_cast<float>(amount));
  SetCount(0);
  if (SelectItemPrefab && SelectItemListContent) {
    for (const auto& element : canSelectItemList) {
      auto* copy = engine::Instantiate(SelectItemPrefab.get(), SelectItemListContent->transform(), false);
      // The copy is activated explicitly, so the prefab itself may be kept inactive.
      copy->SetActive(true);
      auto* cell = copy->GetComponent<SelectPanelItem>();
      if (!cell) continue;
      if (needSelect) cell->InitForSelect(element);
      else cell->InitForShow(element);
    }
  }
  return true;
}

void BackpackSelectItemPanel::ShowPanel() {
  if (canvasGroup) {
    canvasGroup->alpha(1);
    canvasGroup->interactable(true);
    canvasGroup->blocksRaycasts(true);
  }
  if (my_UIScaleEffect) my_UIScaleEffect->StartEffect();
  if (BGCanvasGroupEffect) BGCanvasGroupEffect->StartEffect();
}

void BackpackSelectItemPanel::HidePanel() {
  // Hiding changes the canvas group and leaves the object active, so the panel's state and its
  // event listener remain until the next Init or disable.
  if (!canvasGroup) return;
  canvasGroup->alpha(0);
  canvasGroup->interactable(false);
  canvasGroup->blocksRaycasts(false);
}

void BackpackSelectItemPanel::SetCount(int value) {
  // std::clamp needs its lower bound not to exceed the upper one, hence the inner max. With _max
  // 5, a value of 9 becomes 5 and -1 becomes 0.
  currentNum = std::clamp(value, 0, std::max(_max, 0));
  // Both controls are written without notification, because their change handlers call SetCount
  // again. Writing them back also corrects the input: typing 99 with 5 owned turns the field into
  // 5.
  if (SelectedSlider) SelectedSlider->SetValueWithoutNotify(static_cast<float>(currentNum));
  if (ItemSelectedNum) ItemSelectedNum->SetTextWithoutNotify(std::to_string(currentNum));
}

void BackpackSelectItemPanel::OnPlusBtnClicked() {
  if (currentNum < _max) SetCount(currentNum + 1);
}

void BackpackSelectItemPanel::OnMinusBtnClicked() {
  if (currentNum > 0) SetCount(currentNum - 1);
}

void BackpackSelectItemPanel::OnInputFiledValueChanged(const std::string& text) { SetCount(CountOf(text)); }

void BackpackSelectItemPanel::OnValueChanged(float value) {
  // A float past the int range saturates rather than overflowing the cast.
  const float clamped = std::clamp(value, 0.0f, static_cast<float>(std::max(_max, 0)));
  // Truncation drops the fraction, so 3.7 gives 3, and SetCount moves the slider back to that
  // whole number.
  SetCount(engine::mathf::TruncToInt(clamped));
}

void BackpackSelectItemPanel::ItemSelected(std::shared_ptr<PTGameElement> element) {
  _SelectedItem = std::move(element);
  // A new choice starts again from 0, so a count set before picking a reward does not carry over.
  SetCount(0);
}

void BackpackSelectItemPanel::OnComfirmBtnClick() {
  // The missing reward is reported before the missing count, because picking a reward resets the
  // count anyway.
  if (needSelect && !_SelectedItem) {
    PopupMessageManager::ShowInfo(TextById(kPickRewardTip));
    return;
  }
  if (currentNum <= 0) {
    PopupMessageManager::ShowInfo(TextById(kPickCountTip));
    return;
  }
  auto& usePackage = ItemsJoins::Get().UsePackageItem;
  if (!usePackage || !itemModel) {
    engine::console::Error("BackpackSelectItemPanel: no way to open packages");
    return;
  }
  Opening<BackpackSelectItemPanel> self = this;
  // The reward pointer is borrowed from _SelectedItem, which a later tap or Init replaces, so a
  // callee that needs it beyond the call must copy it. A package with fixed contents passes null.
  usePackage(itemModel->Id, currentNum, needSelect ? _SelectedItem.get() : nullptr,
             CallBack<std::vector<PTGameElement>>([self](std::vector<PTGameElement> got) {
               std::vector<std::shared_ptr<Resource>> rewards = Resource::GetResource(got);
               // The reward popup does not depend on the panel: it shows even when the test of
               // self below fails.
               PopupMessageManager::ShowInfo(PanelType::RewardPanel, {rewards});
               if (self) self->HidePanel();
             }),
             CallBack<>([self] {
               // This callback brings no rewards, so it closes the panel without a popup.
               if (self) self->HidePanel();
             }));
}

}  // namespace ui
}  // namespace varel::game

// The registered fields are the cell's references; _pTGameElement is left out because InitItem
// fills it at run time.
ENGINE_REGISTER(varel::game::SelectPanelItem, engine::Component) {
  using varel::game::SelectPanelItem;
  t.Field("_canvasGroup", &SelectPanelItem::_canvasGroup);
  t.Field("_uIGameItem", &SelectPanelItem::_uIGameItem);
  t.Field("gou", &SelectPanelItem::gou);
  t.Field("ToUIItemViewBlock", &SelectPanelItem::ToUIItemViewBlock);
  t.Method("SelectAtSelect", &SelectPanelItem::SelectAtSelect);
}

// The names are strings, so renaming a member here does not update whatever refers to it by its
// registered name. Count, limit and choice are not registered, since Init sets them for each
// package.
ENGINE_REGISTER(varel::game::ui::BackpackSelectItemPanel, engine::Component) {
  using varel::game::ui::BackpackSelectItemPanel;
  t.Field("DesUIItem", &BackpackSelectItemPanel::DesUIItem);
  t.Field("DesItemName", &BackpackSelectItemPanel::DesItemName);
  t.Field("DesItemDes", &BackpackSelectItemPanel::DesItemDes);
  t.Field("SelectItemListContent", &BackpackSelectItemPanel::SelectItemListContent);
  t.Field("ItemSelectedNum", &BackpackSelectItemPanel::ItemSelectedNum);
  t.Field("SelectedSlider", &BackpackSelectItemPanel::SelectedSlider);
  t.Field("my_UIScaleEffect", &BackpackSelectItemPanel::my_UIScaleEffect);
  t.Field("BGCanvasGroupEffect", &BackpackSelectItemPanel::BGCanvasGroupEffect);
  t.Field("SlideSelecter", &BackpackSelectItemPanel::SlideSelecter);
  t.Field("SelectItemPrefab", &BackpackSelectItemPanel::SelectItemPrefab);
  t.Field("canvasGroup", &BackpackSelectItemPanel::canvasGroup);
  t.Method("OnPlusBtnClicked", &BackpackSelectItemPanel::OnPlusBtnClicked);
  t.Method("OnMinusBtnClicked", &BackpackSelectItemPanel::OnMinusBtnClicked);
  t.Method("OnInputFiledValueChanged", &BackpackSelectItemPanel::OnInputFiledValueChanged);
  t.Method("OnValueChanged", &BackpackSelectItemPanel::OnValueChanged);
  t.Method("OnComfirmBtnClick", &BackpackSelectItemPanel::OnComfirmBtnClick);
  t.Method("HidePanel", &BackpackSelectItemPanel::HidePanel);
}
