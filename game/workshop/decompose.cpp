/*
 * Lets the player choose spare outfit copies, shows what they cost and give back, and sends the
 * request to decompose them. The choice is the controller's ItemSelectedToDecompose, a map from
 * outfit id to count, filled by the quick choice by rarity or by the count picker. Both then call
 * UpdateTotalSelected, which rebuilds the totals, cost, materials and button state from that map.
 * Inventory pushes lead to the same recount after a short wait. The picker edits one outfit's
 * count and writes it to the controller only on confirmation.
 */
#include "game/workshop/decompose.h"

#include <algorithm>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/view/opening.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_requests.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/collection_clothing_tips.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/obtained_materials.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {
namespace {

constexpr int kQualityR = 2, kQualitySR = 3;
constexpr int kTextCount = 2417;
constexpr const char* kNothingChosen = "尚未选择分解物品";
constexpr const char* kRefused = "分解出现了一些意外，返回值有问题";

// Null when the table is not available, so callers test the row before reading its quality.
std::shared_ptr<ItemEquipModel> OutfitRowOf(int id) {
  auto outfits = ItemEquipDB::gi();
  return outfits ? outfits->GetDataById(id) : nullptr;
}

// The copies of an outfit that may go: all but one.
int Spare(const EquipItem& record) { return std::max(record.amount - 1, 0); }

}  // namespace

// ---- the choice and its totals

void DecomposeController::OnEnabled() {
  // The list's buttons find the choice through the singleton: this screen's must be it before they fill.
  if (gi().get() != this) Set(this);
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  if (qualityPopUpPanel) qualityPopUpPanel->SetActive(false);
  // The choice is cleared before the recount, so the screen opens with nothing selected and the
  // confirm button off.
  ClearUpSelectedItem();
  UpdateTotalSelected();
  // The callback holds a bare this. OnDisabled removes it through ClearListener, which needs the
  // same owner that is passed here.
  Messenger::AddEventListener(Notif::EQUIPMENT_INFO_UPDATED, this,
                              CallBack<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>(
                                  [this](std::shared_ptr<EquipItem> o, std::shared_ptr<EquipItem> n) {
                                    wantUpdateDisplay(std::move(o), std::move(n));
                                  }));
}

void DecomposeController::OnDisabled() {
  Messenger::ClearListener(this);
  // If closing the screen cuts DelayedRefresh short, the flag would otherwise stay set and
  // wantUpdateDisplay would ignore all later pushes.
  updating = false;
}

// Rebuilds everything shown about the choice, and has to follow each change to the map. The order
// matters for the button: it starts off, goes on when something is selected, and UpdateCost may
// then turn it off again for lack of gold.
void DecomposeController::UpdateTotalSelected() {
  SetDecomposeBtnActive(false);
  // Summed in 64 bits and then capped to the int range, so large counts cannot wrap round to a
  // negative total. Entries with a count of 0 may be in the map and add nothing.
  int64_t total = 0;
  for (const auto& [id, count] : ItemSelectedToDecompose)
    if (count > 0) total += count;
  selected = engine::saturate::ToInt(total);
  if (selected > 0) SetDecomposeBtnActive(true);
  // Refreshes maxCount before the text below uses it: 5 selected out of 12 spare copies reads
  // "5/12".
  InitMaxDecomposeCount();
  UpdateCost();
  CalculateDecomposeResult(_spawnObtainMaterial.get());
  if (selectedText) selectedText->text(std::to_string(selected) + "/" + std::to_string(maxCount));
}

// Counts the spare copies the account holds, in total and for the two rarities of the quick
// choice. An outfit of another quality, or one without a table row, counts only in the total.
// Amounts of 1, 3 (R) and 5 (SR) give 6 in all, 2 for R and 4 for SR.
void DecomposeController::InitMaxDecomposeCount() {
  int64_t all = 0, r = 0, sr = 0;
  for (const auto& record : OutfitsJoins::Get().OwnedOutfits()) {
    if (!record || record->amount < 2) continue;
    const int spare = Spare(*record);
    all += spare;
    auto row = OutfitRowOf(record->id);
    if (row && row->Quality == kQualityR) r += spare;
    if (row && row->Quality == kQualitySR) sr += spare;
  }
  maxCount = engine::saturate::ToInt(all);
  maxRCount = engine::saturate::ToInt(r);
  maxSRCount = engine::saturate::ToInt(sr);
}

// Adds up coin cost times count: 3 copies at 50 and 2 at 80 cost 310. It can turn the confirm
// button off but not on, so it has to run after UpdateTotalSelected has enabled it.
void DecomposeController::UpdateCost() {
  auto items = ItemDB::gi();
  int64_t sum = 0;
  for (const auto& [id, count] : ItemSelectedToDecompose)
    if (count > 0 && items) sum += static_cast<int64_t>(items->GetCostCoin(id)) * count;
  cost = engine::saturate::ToInt(sum);
  if (costText) costText->text(std::to_string(cost));
  if (OutfitsJoins::Get().Gold() < cost) SetDecomposeBtnActive(false);
}

// Rebuilds DecomposeResult from the choice and shows it in the given list; with a null list only
// the result is updated. Outfits that return the same material are merged: 2 copies giving 5 each
// and 1 copy giving 3 make 13.
void DecomposeController::CalculateDecomposeResult(SpawnObtainMaterial* into) {
  auto items = ItemDB::gi();
  engine::OrderedMap<int, int64_t> totals;
  for (const auto& [id, count] : ItemSelectedToDecompose) {
    if (count <= 0 || !items) continue;
    for (const auto& [material, perCopy] : items->GetDecomposeReturn(id)) totals[material] += static_cast<int64_t>(perCopy) * count;
  }
  // Emptied first, so materials of an earlier choice do not linger. Materials whose total is zero
  // are left out.
  DecomposeResult.Clear();
  for (const auto& [material, total] : totals)
    if (total != 0) DecomposeResult[material] = engine::saturate::ToInt(total);
  if (into) into->InitObtainMaterials(DecomposeResult);
}

void DecomposeController::SetDecomposeBtnActive(bool on) {
  engine::Button* button = ConfirmBtn.get();
  if (!button) return;
  button->interactable(on);
  if (auto* group = button->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(on ? 1.0f : 0.5f);
  // A null material takes the grey off again when the button is turned on, on the image and on its
  // texts alike.
  engine::Material* grey = on ? nullptr : grayScale.get();
  if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->material(grey);
  for (auto* text : button->gameObject()->GetComponentsInChildren<engine::Text>(true)) text->material(grey);
}

// ---- quick choice by rarity

void DecomposeController::ShowSelectQualityWindow() {
  if (!qualityPopUpPanel) return;
  qualityPopUpPanel->SetActive(true);
  // Each opening starts with both ticks off, in the flags as well as in the marks, so an earlier
  // quick choice does not carry over.
  selectR = selectSR = false;
  if (SRSelectgouzi) SRSelectgouzi->SetActive(false);
  if (RSelectgouzi) RSelectgouzi->SetActive(false);
  const std::string label = outfit_text::TextOf(kTextCount) + ": ";
  // These counts are as of the last UpdateTotalSelected; opening the window does not recount them.
  if (SRCountText) SRCountText->text(label + std::to_string(maxSRCount));
  if (RCountText) RCountText->text(label + std::to_string(maxRCount));
  if (qualityBlackBg && qualityWindow) UGUITools::BgFadeWindowPopUpEffect(qualityBlackBg.get(), qualityWindow.get());
}

// Flips the tick only. The choice itself changes when SelectPanelClose runs SelectAll.
void DecomposeController::SRselectClick() {
  selectSR = !selectSR;
  if (SRSelectgouzi) SRSelectgouzi->SetActive(selectSR);
}

void DecomposeController::RselectClick() {
  selectR = !selectR;
  if (RSelectgouzi) RSelectgouzi->SetActive(selectR);
}

// Closing the window is what applies the ticks. Closing it with neither ticked therefore empties
// the choice.
void DecomposeController::SelectPanelClose() {
  if (qualityPopUpPanel) qualityPopUpPanel->SetActive(false);
  SelectAll();
}

// Replaces the whole choice, whatever was picked one by one.
void DecomposeController::SelectAll() {
  // Cleared first so that outfits of a rarity no longer ticked drop out. A matching outfit goes in
  // with all its spare copies: with R ticked, amounts of 4 and 1 give entries of 3 and 0, and the
  // 0 is skipped wherever the map is read.
  ItemSelectedToDecompose.Clear();
  for (const auto& record : OutfitsJoins::Get().OwnedOutfits()) {
    if (!record) continue;
    auto row = OutfitRowOf(record->id);
    if (!row) continue;
    if ((row->Quality == kQualityR && selectR) || (row->Quality == kQualitySR && selectSR))
      ItemSelectedToDecompose[record->id] = Spare(*record);
  }
  UpdateTotalSelected();
  if (_decomposeSpawnItemBtn) _decomposeSpawnItemBtn->SendMessage("SpawnBtn", 1);
  if (hairBtn) hairBtn->SendMessage("OnClickSPChange");
}

// ---- the request

void DecomposeController::OnDecomposeBtnClicked() {
  // Turned off before anything is sent, so a second tap cannot send the same choice again while
  // the answer is awaited.
  SetDecomposeBtnActive(false);
  // Fills the success panel's material list now, while the choice still exists;
  // DecomposeSuccessResult clears it.
  CalculateDecomposeResult(_GotPanelSpawnObtainMaterial.get());
  std::vector<DecomposeItem> list;
  auto owned = OutfitsJoins::Get().OwnedOutfits();
  for (const auto& [id, count] : ItemSelectedToDecompose) {
    if (count <= 0 || id == 0) continue;
    // Never more than the spare copies the inventory holds now: a stale choice must not spend the last one.
    auto it = std::find_if(owned.begin(), owned.end(), [id = id](const auto& r) { return r && r->id == id; });
    const int spare = it != owned.end() ? Spare(**it) : 0;
    // A count above the spare copies is logged and cut down rather than sent: 4 chosen with 3 held
    // sends 2. An outfit with no spare copy, or no longer owned, is left out.
    if (count > spare) {
      engine::console::Error("DecomposeController: " + std::to_string(count) + " copies of outfit " + std::to_string(id) +
                             " chosen, " + std::to_string(spare) + " spare");
      if (spare <= 0) continue;
    }
    list.emplace_back(id, std::min(count, spare));
  }
  // Reached with nothing chosen, or when no chosen outfit has a spare copy left. No request goes
  // out.
  if (list.empty()) {
    PopupMessageManager::ShowInfo(kNothingChosen);
    return;
  }
  auto service = ClothService::gi();
  if (!service) {
    engine::console::Error("DecomposeController: no outfit service");
    return;
  }
  // The materials come with the inventory's pushes; the success panel is the opening's that asked (the next
  // opening clears the choice and sets the button itself). The refusal is told whatever is shown.
  Opening<DecomposeController> self = this;
  service->ClothDecompose(DecomposeList(std::move(list)), CallBack<>([self] {
                            if (self) self->DecomposeSuccessResult();
                          }),
                          CallBack<>([self] {
                            if (auto* screen = self.screen()) screen->DecomposeErrorResult();
                          }));
}

// The three settings change together: with the alpha alone at 0, an unseen group could still block
// taps on what lies beneath it.
void DecomposeController::ShowGroup(engine::CanvasGroup* group, bool on) {
  if (!group) return;
  group->alpha(on ? 1.0f : 0.0f);
  group->interactable(on);
  group->blocksRaycasts(on);
}

void DecomposeController::DecomposeSuccessResult() {
  engine::console::Log("分解成功！！");
  if (engine::CanvasGroup* group = DecomposeSuccess.get()) {
    // Visible at once but not yet interactive; the last tween step below enables input, so the
    // panel does not take taps while its window is still moving.
    group->alpha(1);
    group->interactable(false);
  }
  if (engine::RectTransform* window = DecomposeSuccessWindow.get()) {
    window->localScale({0, 0, 0});
    // The tween callbacks keep Refs and test them, because the panel may be gone by the time a
    // step ends. The window grows from 0 to 1.1 and then settles at 1.
    engine::Ref<engine::CanvasGroup> group(DecomposeSuccess.get());
    engine::Ref<engine::RectTransform> frame(window);
    engine::DoScale(window, {1.1f, 1.1f, 1.1f}, outtime1)->OnComplete([group, frame] {
      if (!frame) return;
      engine::DoScale(frame.get(), {1, 1, 1}, outtime2)->OnComplete([group] {
        if (!group) return;
        group->blocksRaycasts(true);
        group->interactable(true);
      });
    });
  }
  ClearUpSelectedItem();
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Result.ogg");
}

void DecomposeController::DecomposeErrorResult() {
  PopupMessageManager::ShowInfo(kRefused);
  engine::console::Error(kRefused);
}

void DecomposeController::CloseSuccessPanel() { ShowGroup(DecomposeSuccess.get(), false); }

// A burst of pushes, one per changed outfit, gives one refresh.
void DecomposeController::wantUpdateDisplay(std::shared_ptr<EquipItem> /*oldRecord*/,
                                            std::shared_ptr<EquipItem> /*newRecord*/) {
  // The first push starts the wait and those that follow during it are dropped. Nothing is lost,
  // since the refresh reads the inventory itself and not the records passed in.
  if (updating) return;
  updating = true;
  StartRoutine(DelayedRefresh());
}

engine::Routine DecomposeController::DelayedRefresh() {
  // Pushes at 0, 0.1 and 0.2 seconds give one refresh at about 0.25, which sees the changes of all
  // three.
  co_await engine::WaitSeconds(0.25f);
  UpdateTotalSelected();
  if (_decomposeSpawnItemBtn) _decomposeSpawnItemBtn->SendMessage("RefreshList");
  // Cleared last, so the next push can start a new wait.
  updating = false;
}

// ---- the count picker

void DecomposePopUpWindowControl::Open(const std::shared_ptr<EquipItem>& piece, int currentSelectedNum,
                                       engine::GameObject* btn) {
  if (!piece) return;
  _itemBtn = btn;
  _equipItem = piece;
  currentNum = currentSelectedNum;
  // Sets _max, which Init needs for the slider's range and for limiting the count handed in.
  ReadHeld();
  Init();
  ShowPanel();
}

void DecomposePopUpWindowControl::Init() {
  if (!_equipItem) return;
  auto row = OutfitRowOf(_equipItem->id);
  auto items = ItemDB::gi();
  auto item = items ? items->GetDataById(_equipItem->id) : nullptr;
  // -1 stands for a missing table row. It fails the range check below, so the quality image is
  // left as it was and an error is logged.
  const int quality = row ? row->Quality : -1;
  if (engine::Image* q = QualitySP.get()) {
    // Quality is used directly as the index, so the sprite list needs an entry for each value from
    // 0 up: quality 3 needs at least four sprites.
    if (quality >= 0 && quality < static_cast<int>(ItemQualitySPList.size()))
      q->sprite(ItemQualitySPList[quality].get());
    else
      engine::console::Error("DecomposePopUpWindowControl: no quality sprite for " + std::to_string(quality));
  }
  if (engine::RawImage* icon = IconImage.get()) icon->texture(SpriteLoader::loadItemIcon(*_equipItem));
  if (ItemName) ItemName->text(item ? outfit_text::TextOf(item->Name) : "");
  if (ItemDescription) ItemDescription->text(item ? outfit_text::TextOf(item->Desc) : "");
  // The slider's range is set before Show gives it a value, so that the value lies within the
  // range.
  if (engine::Slider* slider = SelectedSlider.get()) slider->maxValue(static_cast<float>(_max));
  Show(std::clamp(currentNum, 0, _max));
  if (CollectionClothingTips* tips = m_collectionClothingTips.get()) tips->Init(_equipItem->id);
}

// The inventory replaces an outfit's record on every change (a decomposition's answer among them): the one
// the picker was handed may be out of date, so its limit is read from the record held now.
void DecomposePopUpWindowControl::ReadHeld() {
  if (!_equipItem) return;
  // If the outfit is no longer held, the old record stays for its id, but _max becomes 0, so the
  // callers' clamps bring the count down to 0. This method does not adjust currentNum itself.
  std::shared_ptr<EquipItem> held = OutfitsJoins::Get().OwnedOutfit(_equipItem->id);
  if (held) _equipItem = held;
  _max = held ? Spare(*held) : 0;
  if (engine::Slider* slider = SelectedSlider.get()) slider->maxValue(static_cast<float>(_max));
}

// Brings slider, text field and buttons in line with one count, which the callers have already
// clamped to 0.._max. The setters that do not notify are needed: the change listeners end up here
// again, so a notifying setter would call back into this method.
void DecomposePopUpWindowControl::Show(int count) {
  currentNum = count;
  if (engine::Slider* slider = SelectedSlider.get()) slider->SetValueWithoutNotify(static_cast<float>(count));
  if (engine::InputField* input = ItemSelectedNum.get()) input->SetTextWithoutNotify(std::to_string(count));
  UpdateButtons();
}

void DecomposePopUpWindowControl::UpdateButtons() {
  // Each button goes dead at its end of the range. With no spare copy _max is 0 and both are off.
  if (MinusBtn) MinusBtn->interactable(currentNum > 0);
  if (PlusBtn) PlusBtn->interactable(currentNum < _max);
}

void DecomposePopUpWindowControl::OnFirstFrame() {
  // The listeners hold a Ref and not a bare this, so a change event after the picker is gone does
  // nothing.
  engine::Ref<DecomposePopUpWindowControl> self(this);
  if (engine::InputField* input = ItemSelectedNum.get())
    input->onValueChanged.AddListener(CallBack<std::string>([self](std::string text) {
      if (self) self->OnInputFiledValueChanged(std::move(text));
    }));
  if (engine::Slider* slider = SelectedSlider.get())
    slider->onValueChanged.AddListener(CallBack<float>([self](float value) {
      if (self) self->OnValueChanged(value);
    }));
}

void DecomposePopUpWindowControl::ShowPanel() {
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
    group->alpha(1);
    group->interactable(true);
    group->blocksRaycasts(true);
  }
  if (::UIScaleEffect* scale = my_UIScaleEffect.get()) scale->StartEffect();
  if (::UICanveGroupEffect* fade = BGCanvasGroupEffect.get()) fade->StartEffect();
}

// Writes nothing to the controller, so closing the picker this way leaves the earlier choice as it
// was.
void DecomposePopUpWindowControl::HidePanel() {
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
    group->alpha(0);
    group->interactable(false);
    group->blocksRaycasts(false);
  }
}

void DecomposePopUpWindowControl::OnPlusBtnClicked() {
  // The limit is read again before the step, as the inventory may have changed while the picker
  // was open. At 4 with a limit that has dropped to 1, plus gives 5 and the clamp shows 1.
  ReadHeld();
  Show(std::clamp(currentNum + 1, 0, _max));
}

void DecomposePopUpWindowControl::OnMinusBtnClicked() {
  ReadHeld();
  Show(std::clamp(currentNum - 1, 0, _max));
}

void DecomposePopUpWindowControl::OnInputFiledValueChanged(std::string text) {
  ReadHeld();
  // Text that does not parse counts as 0, and Show writes the corrected number back into the
  // field: with a limit of 4, "99" becomes 4 and "-3" becomes 0.
  Show(std::clamp(Utils::TryParseInt(text).value_or(0), 0, _max));
}

void DecomposePopUpWindowControl::OnValueChanged(float value) {
  ReadHeld();
  // The slider's value is cut to a whole number, not rounded: 2.9 gives 2.
  Show(std::clamp(engine::mathf::TruncToInt(value), 0, _max));
}

// The count never passes the spare copies the account holds at the confirmation.
void DecomposePopUpWindowControl::OnConfirmBtnClicked() {
  if (!_equipItem) return;
  ReadHeld();
  const int chosen = std::clamp(currentNum, 0, _max);
  if (_itemBtn) _itemBtn->SendMessage("SetDecomposeNum", chosen, true);
  if (auto controller = DecomposeController::gi()) {
    // Replaces the outfit's earlier count and does not add to it. Confirming 0 leaves an entry of
    // 0, which the totals and the request skip.
    controller->ItemSelectedToDecompose[_equipItem->id] = chosen;
    // Needed after the direct write to the map, or the totals, cost and confirm button would still
    // show the earlier choice.
    controller->UpdateTotalSelected();
  }
  HidePanel();
}

}  // namespace varel::game

// Members are registered under string names of their own, so a rename in C++ leaves the registered
// name unchanged unless the string is edited too.
ENGINE_REGISTER(varel::game::DecomposeController, engine::Component) {
  using T = varel::game::DecomposeController;
  t.Field("selectedText", &T::selectedText);
  t.Field("costText", &T::costText);
  t.Field("ConfirmBtn", &T::ConfirmBtn);
  t.Field("grayScale", &T::grayScale);
  t.Field("_decomposeSpawnItemBtn", &T::_decomposeSpawnItemBtn);
  t.Field("hairBtn", &T::hairBtn);
  t.Field("_spawnObtainMaterial", &T::_spawnObtainMaterial);
  t.Field("_GotPanelSpawnObtainMaterial", &T::_GotPanelSpawnObtainMaterial);
  t.Field("DecomposeSuccess", &T::DecomposeSuccess);
  t.Field("DecomposeSuccessWindow", &T::DecomposeSuccessWindow);
  t.Field("qualityPopUpPanel", &T::qualityPopUpPanel);
  t.Field("qualityBlackBg", &T::qualityBlackBg);
  t.Field("qualityWindow", &T::qualityWindow);
  t.Field("SRCountText", &T::SRCountText);
  t.Field("RCountText", &T::RCountText);
  t.Field("SRSelectgouzi", &T::SRSelectgouzi);
  t.Field("RSelectgouzi", &T::RSelectgouzi);
  t.Method("ShowSelectQualityWindow", &T::ShowSelectQualityWindow);
  t.Method("SRselectClick", &T::SRselectClick);
  t.Method("RselectClick", &T::RselectClick);
  t.Method("SelectPanelClose", &T::SelectPanelClose);
  t.Method("OnDecomposeBtnClicked", &T::OnDecomposeBtnClicked);
  t.Method("CloseSuccessPanel", &T::CloseSuccessPanel);
}
// The input handlers registered here all end in Show, so whichever control is used, the others
// follow it.
ENGINE_REGISTER(varel::game::DecomposePopUpWindowControl, engine::Component) {
  using T = varel::game::DecomposePopUpWindowControl;
  t.Field("QualitySP", &T::QualitySP);
  t.Field("IconImage", &T::IconImage);
  t.Field("ItemName", &T::ItemName);
  t.Field("ItemDescription", &T::ItemDescription);
  t.Field("ItemSelectedNum", &T::ItemSelectedNum);
  t.Field("SelectedSlider", &T::SelectedSlider);
  t.Field("MinusBtn", &T::MinusBtn);
  t.Field("PlusBtn", &T::PlusBtn);
  t.Field("ItemQualitySPList", &T::ItemQualitySPList);
  t.Field("my_UIScaleEffect", &T::my_UIScaleEffect);
  t.Field("BGCanvasGroupEffect", &T::BGCanvasGroupEffect);
  t.Field("m_collectionClothingTips", &T::m_collectionClothingTips);
  t.Method("HidePanel", &T::HidePanel);
  t.Method("OnPlusBtnClicked", &T::OnPlusBtnClicked);
  t.Method("OnMinusBtnClicked", &T::OnMinusBtnClicked);
  t.Method("OnInputFiledValueChanged", &T::OnInputFiledValueChanged);
  t.Method("OnValueChanged", &T::OnValueChanged);
  t.Method("OnConfirmBtnClicked", &T::OnConfirmBtnClicked);
}
