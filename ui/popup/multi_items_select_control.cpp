/*
 * Lets the player pick a count of one item and hands it to the caller's callback. ShowAndInitPanel
 * loads the item's row, fixes the range and the starting count, fills the widgets and shows the
 * panel; plus, minus and the slider then move currentNum between Lowest() and _max. Confirm and
 * the background click hide the panel first and then run the stored callback. _max must be set
 * before Lowest() is read, because the lower limit follows from it.
 */
#include "ui/popup/multi_items_select_control.h"

#include <algorithm>
#include <cmath>

#include "config/item_db.h"
#include "config/item_tag_db.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {

// The row is looked up before anything is written, so a refused call keeps the earlier item, range
// and callbacks, and runs neither of the new callbacks.
void MultiItemsSelectControl::ShowAndInitPanel(const std::string& titleText, int gameElementType, int itemID,
                                               int maxCanSelect, int minCanSelect, CallBack<int> successCallback,
                                               CallBack<> cancelCallback) {
  if (gameElementType != 1) return;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemID) : nullptr;
  if (!row) {
    engine::console::Error("MultiItemsSelectControl: no Item row " + std::to_string(itemID));
    return;
  }
  itemModel = row;
  _max = std::max(0, maxCanSelect);
  // With _max 5, a minimum of 0 starts at 1 and a minimum of 9 at 5. With _max 0, Lowest() is 0
  // too, which keeps the clamp's low bound from passing its high one.
  currentNum = std::clamp(minCanSelect, Lowest(), _max);
  if (TitleText) TitleText->text(titleText);
  if (ItemAmountText) ItemAmountText->text(std::to_string(maxCanSelect));
  auto tags = ItemTagDB::gi();
  // Type and Kind together make the tag key: Type 2 with Kind 3 reads row 203. Without a tag row
  // the label is emptied, so the previous item's tag does not stay.
  auto tag = tags ? tags->GetDataById(row->Kind + 100 * row->Type) : nullptr;
  if (ItemTagText) ItemTagText->text(tag ? TextById(tag->Tag) : std::string());
  InitQualitySP();
  loadItemIcon();
  InitItemName();
  InitItemDes();
  InitCurrentSelectNum(currentNum);
  m_successAction = std::move(successCallback);
  m_cancelAction = std::move(cancelCallback);
  ShowPanel();
}

void MultiItemsSelectControl::InitQualitySP() {
  if (!QualitySP || !itemModel) return;
  const int quality = itemModel->Quality;
  // Quality is the index into the template's frame list, counted from 0: five frames serve
  // qualities 0 to 4.
  if (quality < 0 || quality >= static_cast<int>(ItemQualitySPList.size())) {
    engine::console::Error("MultiItemsSelectControl: no frame for quality " + std::to_string(quality));
    return;
  }
  QualitySP->sprite(ItemQualitySPList[quality].get());
}

void MultiItemsSelectControl::loadItemIcon() {
  if (!IconImage || !itemModel) return;
  if (engine::Texture2D* icon = SpriteLoader::loadItemIcon(itemModel->Id)) IconImage->texture(icon);
}

void MultiItemsSelectControl::InitItemName() {
  if (ItemName && itemModel) ItemName->text(TextById(itemModel->Name));
}

void MultiItemsSelectControl::InitItemDes() {
  if (ItemDescription && itemModel) ItemDescription->text(TextById(itemModel->Desc));
}

// num is a copy: should writing to the slider bring in OnValueChanged, which rewrites currentNum,
// the count shown here stays the one asked for.
void MultiItemsSelectControl::InitCurrentSelectNum(int num) {
  if (ItemSelectedNum) ItemSelectedNum->text(std::to_string(num));
  if (SelectedSlider) {
    SelectedSlider->maxValue(static_cast<float>(_max));
    SelectedSlider->value(static_cast<float>(num));
  }
  UpdateButtons();
}

void MultiItemsSelectControl::UpdateButtons() {
  if (MinusBtn) MinusBtn->interactable(currentNum > Lowest());
  if (PlusBtn) PlusBtn->interactable(currentNum < _max);
}

void MultiItemsSelectControl::OnPlusBtnClicked() {
  if (currentNum >= _max) return;
  ++currentNum;
  InitCurrentSelectNum(currentNum);
}

void MultiItemsSelectControl::OnMinusBtnClicked() {
  if (currentNum <= Lowest()) return;
  --currentNum;
  InitCurrentSelectNum(currentNum);
}

void MultiItemsSelectControl::OnValueChanged() {
  if (!SelectedSlider) return;
  const float value = SelectedSlider->value();
  // A non-finite value falls back to Lowest(), because turning it into an int has no defined
  // result. Fractions are cut, 3.9 giving 3, and the clamp lifts a slider at 0 to 1 when something
  // can be chosen. The slider is not written back.
  const int picked = std::isfinite(value) ? engine::mathf::TruncToInt(value) : Lowest();
  currentNum = std::clamp(picked, Lowest(), _max);
  if (ItemSelectedNum) ItemSelectedNum->text(std::to_string(currentNum));
  UpdateButtons();
}

void MultiItemsSelectControl::OnConfirmBtnClicked() {
  // Callback and count are copied before the panel hides: the callback may open the selector
  // again, which replaces m_successAction and currentNum while the call is still running.
  CallBack<int> success = m_successAction;
  const int count = currentNum;
  HidePanel();
  if (success) success(count);
}

void MultiItemsSelectControl::OnBlackBgClickHidePanel() {
  CallBack<> cancel = m_cancelAction;
  HidePanel();
  if (cancel) cancel();
}

void MultiItemsSelectControl::ShowPanel() {
  gameObject()->SetActive(true);
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
    // Undoes what HidePanel set on the group, which would otherwise stay transparent and deaf to
    // input after the object is active again.
    group->alpha(1);
    group->interactable(true);
    group->blocksRaycasts(true);
  }
  if (my_UIScaleEffect) my_UIScaleEffect->StartEffect();
  if (BGCanvasGroupEffect) BGCanvasGroupEffect->StartEffect();
}

void MultiItemsSelectControl::HidePanel() {
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
    group->alpha(0);
    group->interactable(false);
    group->blocksRaycasts(false);
  }
  gameObject()->SetActive(false);
}

}  // namespace varel::game

// The strings are the names the template binds its references and events by, so renaming one here
// cuts that binding.
ENGINE_REGISTER(varel::game::MultiItemsSelectControl, engine::Component) {
  using varel::game::MultiItemsSelectControl;
  t.Field("QualitySP", &MultiItemsSelectControl::QualitySP);
  t.Field("IconImage", &MultiItemsSelectControl::IconImage);
  t.Field("TitleText", &MultiItemsSelectControl::TitleText);
  t.Field("ItemName", &MultiItemsSelectControl::ItemName);
  t.Field("ItemDescription", &MultiItemsSelectControl::ItemDescription);
  t.Field("ItemSelectedNum", &MultiItemsSelectControl::ItemSelectedNum);
  t.Field("ItemAmountText", &MultiItemsSelectControl::ItemAmountText);
  t.Field("ItemTagText", &MultiItemsSelectControl::ItemTagText);
  t.Field("SelectedSlider", &MultiItemsSelectControl::SelectedSlider);
  t.Field("MinusBtn", &MultiItemsSelectControl::MinusBtn);
  t.Field("PlusBtn", &MultiItemsSelectControl::PlusBtn);
  t.Field("ItemQualitySPList", &MultiItemsSelectControl::ItemQualitySPList);
  t.Field("my_UIScaleEffect", &MultiItemsSelectControl::my_UIScaleEffect);
  t.Field("BGCanvasGroupEffect", &MultiItemsSelectControl::BGCanvasGroupEffect);
  t.Method("OnPlusBtnClicked", &MultiItemsSelectControl::OnPlusBtnClicked);
  t.Method("OnMinusBtnClicked", &MultiItemsSelectControl::OnMinusBtnClicked);
  t.Method("OnValueChanged", &MultiItemsSelectControl::OnValueChanged);
  t.Method("OnConfirmBtnClicked", &MultiItemsSelectControl::OnConfirmBtnClicked);
  t.Method("OnBlackBgClickHidePanel", &MultiItemsSelectControl::OnBlackBgClickHidePanel);
}
