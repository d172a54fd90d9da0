/*
 * Exchanges experience, stars and level between two owned outfits for a gold fee. The player
 * filters and confirms a first outfit, which settles the fee, then confirms a second from the
 * first one's variants. Picks arrive as messenger events and are held in ReplacementManager, where
 * the slots, the fee and the request read them, with 0 for no pick. The exchange button checks
 * picks, levels and gold before it shows a preview of the result; confirming that sends the
 * request, and its answer resets the screen if the same opening is still there.
 */
#include "game/wardrobe/replacement_view.h"

#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/characters/magic_positions.h"
#include "game/items/item_btn.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/replacement_manager.h"
#include "game/workshop/star_up.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/loop_scroll_list.h"

namespace varel::game {
namespace {

constexpr int kTextChooseBoth = 111, kTextGoldShort = 128, kTextSameLevel = 2795, kTextDone = 2768, kTextRules = 2772;
// CalculateCost chooses between these two by comparing the player's gold with the fee.
const engine::Color kFeeColour{0.98f, 0.98f, 0.98f, 1};
const engine::Color kFeeShort{1, 0, 0, 1};

// An unset reference is skipped, so callers can switch optional parts without testing them first.
void RpShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

std::shared_ptr<EquipItem> RpOwned(int id) { return OutfitsJoins::Get().OwnedOutfit(id); }

// A filter button: alpha and its "Select" child.
void RpMark(engine::GameObject* button, float alpha, bool selected) {
  if (!button) return;
  if (auto* group = button->GetComponent<engine::CanvasGroup>()) group->alpha(alpha);
  if (engine::Transform* select = button->transform()->Find("Select")) select->gameObject()->SetActive(selected);
}

}  // namespace

void ReplacementView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<ReplacementViewModel>(this, value);
}

void ReplacementView::OnEnabled() {
  View::OnEnabled();
  // Both listeners are registered with this screen as owner, which lets OnDisabled drop them with
  // one ClearListener call. Without that, a pick would still reach the screen while it is
  // disabled, and each new opening would add another pair.
  Messenger::AddEventListener("REPLACEMENT_SELECT_ONE_CLOTH_SELECT", this, CallBack<int>([this](int id) { Select1ItemClick(id); }));
  Messenger::AddEventListener("REPLACEMENT_SELECT_TWO_CLOTH_SELECT", this, CallBack<int>([this](int id) { Select2ItemClick(id); }));
  InitView();
}

void ReplacementView::OnDisabled() {
  Messenger::ClearListener(this);
  View::OnDisabled();
}

void ReplacementView::InitView() {
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // The manager has to exist before the reset below: ResetOutItem1 and ResetOutItem2 clear their
  // picks through gi() and skip that when it returns null.
  ReplacementManager::Create(true)->InitBackpack();
  resetReplacemenView();
  HideTips();
}

// Brings the screen back to no picks, default filters and no fee. It runs on opening and after an
// answered exchange; clearing `requesting` here is what lets the next confirm through.
void ReplacementView::resetReplacemenView() {
  requesting = false;
  HideSelect1Panel();
  HideSelect2Panel();
  ResetOutItem1();
  ResetOutItem2();
  ResetCostText();
}

void ReplacementView::ResetOutItem1() {
  auto manager = ReplacementManager::gi();
  selectedRoleID = selectedPosition = 0;
  // The filters and the pick are kept in the manager as well, so both copies go back to 0
  // together.
  if (manager) manager->selectedRoleID = manager->selectedPosition = manager->selected1ClothID = 0;
  RpShow(Item1NoneSelect, true);
  RpShow(Item1Select, false);
  if (allpositionBtn) allpositionBtn->OnClickSPChange();
  auto characters = CharacterService::gi();
  // Only the characters in CurrentHaveRoles have their button switched here; one that can't battle
  // is hidden, and so are all of them when there is no character service.
  for (int role : MagicPositions::CurrentHaveRoles)
    if (role < static_cast<int>(RoleBtns.size()) && RoleBtns[role])
      RoleBtns[role]->SetActive(characters && characters->RoleCanBattle(role));
  // Filter 0 is the default, so its button is the one lit and the other eight are dimmed.
  for (int k = 1; k < static_cast<int>(RoleBtns.size()) && k <= 8; ++k) RpMark(RoleBtns[k].get(), 0.5f, false);
  if (!RoleBtns.empty()) RpMark(RoleBtns[0].get(), 1, true);
}

void ReplacementView::ResetOutItem2() {
  RpShow(Item2NoneSelect, true);
  RpShow(Item2Select, false);
  if (auto manager = ReplacementManager::gi()) manager->selected2ClothID = 0;
}

void ReplacementView::ResetCostText() {
  if (CostText) {
    // The number, its colour and currentCost are reset together: an earlier fee may have left the
    // text red, and currentCost is what the gold check reads.
    CostText->text("0");
    CostText->color(kFeeColour);
  }
  currentCost = 0;
}

void ReplacementView::SetClothRoleID(int role) {
  // The filter becomes an index into the manager's ClothLists, so a value outside 0 to kRoles - 1
  // is refused before it is stored.
  if (role < 0 || role >= ReplacementManager::kRoles) {
    engine::console::Error("ReplacementView: no character filter " + std::to_string(role));
    return;
  }
  selectedRoleID = role;
  if (auto manager = ReplacementManager::gi()) manager->selectedRoleID = role;
  RefreshClothScrollView(selectedRoleID, selectedPosition);
  // All are dimmed first and the chosen one lit after; the other way round would dim it again. For
  // filter 3, buttons 0 to 8 go to 0.3 and button 3 then goes to 1.
  for (int k = 0; k < static_cast<int>(RoleBtns.size()) && k <= 8; ++k) RpMark(RoleBtns[k].get(), 0.3f, false);
  if (role < static_cast<int>(RoleBtns.size())) RpMark(RoleBtns[role].get(), 1, true);
}

void ReplacementView::SetClothPosition(int part) {
  // The same guard for the second index of ClothLists. The character filter stays as it is, so the
  // two filters combine.
  if (part < 0 || part >= ReplacementManager::kPositions) {
    engine::console::Error("ReplacementView: no part filter " + std::to_string(part));
    return;
  }
  selectedPosition = part;
  if (auto manager = ReplacementManager::gi()) manager->selectedPosition = part;
  RefreshClothScrollView(selectedRoleID, selectedPosition);
}

void ReplacementView::ShowSelect1Panel() {
  RpShow(Select1Panel, true);
  // The filters outlive the panel, so opening it again lists the same character and part until a
  // reset.
  RefreshClothScrollView(selectedRoleID, selectedPosition);
}

void ReplacementView::HideSelect1Panel() { RpShow(Select1Panel, false); }

// Indexes ClothLists without a check of its own, so callers must pass a role and part in range.
// The stored filters meet this: the two setters refuse other values and the reset writes 0.
void ReplacementView::RefreshClothScrollView(int role, int part) {
  auto manager = ReplacementManager::gi();
  // A missing manager counts as an empty list: the scroll view is emptied and the notice shown.
  const int count = manager ? static_cast<int>(manager->ClothLists[role][part].size()) : 0;
  if (ui::LoopScrollList* list = ClothScrollView.get()) {
    // The count goes in before the refill, which builds its cells from it.
    list->totalCount = count;
    list->RefillCells(0);
  }
  RpShow(NoClothTips, count == 0);
}

// A click only notes the id; the outside slot and the fee follow in Select1Confirm.
void ReplacementView::Select1ItemClick(int id) {
  if (auto manager = ReplacementManager::gi()) manager->selected1ClothID = id;
}

// The second outfit is chosen from the variants of the first, so a new first pick clears the
// second slot before anything else. Otherwise the exchange could pair the new outfit with a
// variant of the old one. The fee depends on the first outfit alone and can be settled here
// already.
void ReplacementView::Select1Confirm() {
  ResetOutItem2();
  SetOutsideSelect1Item();
  HideSelect1Panel();
  CalculateCost();
}

void ReplacementView::SetOutsideSelect1Item() {
  auto manager = ReplacementManager::gi();
  const int id = manager ? manager->selected1ClothID : 0;
  // The empty and the filled look are switched from the same id, so one of them shows and never
  // both.
  RpShow(Item1NoneSelect, id == 0);
  RpShow(Item1Select, id != 0);
  if (id != 0 && OutItem1) OutItem1->SetOutReplacementItem(id);
}

void ReplacementView::SetOutsideSelect2Item() {
  auto manager = ReplacementManager::gi();
  const int id = manager ? manager->selected2ClothID : 0;
  RpShow(Item2NoneSelect, id == 0);
  RpShow(Item2Select, id != 0);
  if (id != 0 && OutItem2) OutItem2->SetOutReplacementItem(id);
}

// The last fee row of the outfit's quality and part; a row whose cost is not gold keeps the fee shown.
void ReplacementView::CalculateCost() {
  auto manager = ReplacementManager::gi();
  const int id = manager ? manager->selected1ClothID : 0;
  if (id == 0) return;
  auto outfits = ItemEquipDB::gi();
  auto row = outfits ? outfits->GetDataById(id) : nullptr;
  auto fees = EquipDisplaceCostDB::gi();
  if (!row || !fees) return;
  std::shared_ptr<EquipDisplaceCostModel> fee;
  for (const auto& candidate : fees->GetAllData())
    if (candidate && candidate->Quality == row->Quality && candidate->Position == row->Position) fee = candidate;
  if (!fee) return;
  // The table stores the cost as one encoded string with its parts joined by '_'; a string that
  // doesn't parse leaves the fee as it was.
  auto element = Utils::ParseEncodedPTGameElement(fee->Cost, '_');
  if (!element || element->etype() != GAME_ELE_T_COIN) return;
  currentCost = element->ncount();
  if (CostText) {
    CostText->text(std::to_string(currentCost));
    // Gold equal to the fee is enough: a fee of 500 is red with 499 gold and normal with 500.
    // ReplacementBtnClicked makes the same comparison, so colour and refusal agree as long as the
    // gold hasn't changed in between.
    CostText->color(OutfitsJoins::Get().Gold() < currentCost ? kFeeShort : kFeeColour);
  }
}

void ReplacementView::ShowSelect2Panel() {
  RpShow(Select2Panel, true);
  // The candidates are worked out on each opening of the panel, since they follow the current
  // first pick.
  SetSelect2();
}

void ReplacementView::HideSelect2Panel() { RpShow(Select2Panel, false); }

// Shows the cell's parent only for an owned outfit with a count above 0; id 0 means no candidate.
// `offered` gathers the result over several calls: if the first candidate is owned and the second
// is 0, it turns true and stays true, so the notice remains hidden.
void ReplacementView::OfferCandidate(const engine::Ref<ItemBtn>& cell, int id, bool& offered) {
  engine::Transform* parent = cell ? cell->transform()->parent() : nullptr;
  auto record = id ? RpOwned(id) : nullptr;
  const bool offer = record && record->amount > 0;
  if (parent) parent->gameObject()->SetActive(offer);
  if (offer && cell) cell->setReplacementItem(id);
  offered = offered || offer;
}

void ReplacementView::SetSelect2() {
  auto manager = ReplacementManager::gi();
  const int first = manager ? manager->selected1ClothID : 0;
  // Without a manager `first` is 0, so the test stops before the pointer is used. An outfit with
  // no entry in CNPARelation has no variants to offer.
  if (first == 0 || !manager->CNPARelation.Find(first)) {
    RpShow(Select2NoClothTips, true);
    // Hides both cells, which may still show the candidates of an earlier pick.
    for (const auto* cell : {&Select2Item1, &Select2Item2})
      if (*cell && (*cell)->transform()->parent()) (*cell)->transform()->parent()->gameObject()->SetActive(false);
    return;
  }
  const auto [a, b] = manager->OtherVariants(first);
  bool offered = false;
  OfferCandidate(Select2Item1, a, offered);
  OfferCandidate(Select2Item2, b, offered);
  RpShow(Select2NoClothTips, !offered);
}

void ReplacementView::Select2ItemClick(int id) {
  if (auto manager = ReplacementManager::gi()) manager->selected2ClothID = id;
}

// No fee is worked out here, as it doesn't depend on the second outfit.
void ReplacementView::Select2Confirm() {
  SetOutsideSelect2Item();
  HideSelect2Panel();
}

void ReplacementView::ViewOutCloth1Detail() {
  auto manager = ReplacementManager::gi();
  if (!manager || manager->selected1ClothID == 0) return;
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(manager->selected1ClothID);
}

void ReplacementView::ViewOutCloth2Detail() {
  auto manager = ReplacementManager::gi();
  if (!manager || manager->selected2ClothID == 0) return;
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(manager->selected2ClothID);
}

// The checks run in order, and the first that fails shows its message and ends the attempt. The
// records are looked up afresh, so a picked outfit that is no longer owned counts as not picked.
void ReplacementView::ReplacementBtnClicked() {
  auto manager = ReplacementManager::gi();
  auto first = manager && manager->selected1ClothID ? RpOwned(manager->selected1ClothID) : nullptr;
  auto second = manager && manager->selected2ClothID ? RpOwned(manager->selected2ClothID) : nullptr;
  if (!first || !second) {
    PopupMessageManager::ShowInfo(outfit_text::TextOf(kTextChooseBoth));
    return;
  }
  // Only levels are compared: two outfits of level 10 are refused even if one has 2 stars and the
  // other 4.
  if (first->level == second->level) {
    PopupMessageManager::ShowInfo(outfit_text::TextOf(kTextSameLevel));
    return;
  }
  if (OutfitsJoins::Get().Gold() < currentCost) {
    PopupMessageManager::ShowInfo(outfit_text::TextOf(kTextGoldShort));
    return;
  }
  // The preview is filled before the panel is shown, so it doesn't open on an earlier pair.
  SetResultConfirmPanel();
  ShowResultConfirmPanel();
}

// Each outfit keeps its id, count and skill stage and takes the other's experience, stars and level.
void ReplacementView::SetResultConfirmPanel() {
  auto manager = ReplacementManager::gi();
  auto first = manager ? RpOwned(manager->selected1ClothID) : nullptr;
  auto second = manager ? RpOwned(manager->selected2ClothID) : nullptr;
  if (!first || !second) return;
  // Arguments run id, level, star, count, experience, skill stage. If the first is level 30 with 4
  // stars and 2 copies, and the second level 5 with 1 star, `one` shows the first's id at level 5
  // with 1 star and still 2 copies. These are local records; the owned ones stay unchanged by the
  // preview.
  const EquipItem one(first->id, second->level, second->star, first->amount, second->exp, first->skilllevel);
  const EquipItem two(second->id, first->level, first->star, second->amount, first->exp, second->skilllevel);
  if (ReplacementResultItem1) ReplacementResultItem1->setReplacementItemWithEquipItem(one);
  if (ReplacementResultItem2) ReplacementResultItem2->setReplacementItemWithEquipItem(two);
}

void ReplacementView::ShowResultConfirmPanel() {
  RpShow(ResultConfirmPanel, true);
  if (ResultConfirmPanelBlackBg && ResultConfirmPanelWindow)
    UGUITools::BgFadeWindowPopUpEffect(ResultConfirmPanelBlackBg.get(), ResultConfirmPanelWindow.get());
}

void ReplacementView::HideResultConfirmPanel() { RpShow(ResultConfirmPanel, false); }

// One request at a time: a second exchange would swap the records back and charge the fee again.
void ReplacementView::ResultConfirmPanelConfirmBtnClicked() {
  auto manager = ReplacementManager::gi();
  auto service = ClothService::gi();
  // A missing manager or service returns before the flag is set, so the button isn't left locked
  // without an answer to release it.
  if (requesting || !manager || !service) return;
  requesting = true;
  // The exchange is the account's either way; the panels are the opening's that asked. A later opening
  // chose afresh, but its confirm waited on this answer: the answer lets it go.
  Opening<ReplacementView> self = this;
  // True means the opening that asked is gone and the callback must be skipped. If the screen
  // object is still there, only its `requesting` flag is released; the picks and panels of the
  // newer opening stay as they are.
  auto dropped = [](const Opening<ReplacementView>& view) {
    if (view) return false;
    if (ReplacementView* screen = view.screen()) screen->requesting = false;
    return true;
  };
  // Success and failure both pass through `dropped` first, so neither can reset or cover a screen
  // that was opened again meanwhile.
  service->ClothReplacement(manager->selected1ClothID, manager->selected2ClothID, CallBack<>([self, dropped] {
                              if (!dropped(self)) self->ReplacementSuccessCallback();
                            }),
                            CallBack<>([self, dropped] {
                              if (!dropped(self)) self->ReplacementFailCallback();
                            }));
}

// The block stays up until AfterSuccess lifts it. `requesting` also stays true through that wait,
// because only the reset at its end clears it, so no second exchange can start during the effect.
void ReplacementView::ReplacementSuccessCallback() {
  RpShow(ClickBlock, true);
  HideResultConfirmPanel();
  if (successParticle) successParticle->Play();
  StartRoutine(AfterSuccess());
}

engine::Routine ReplacementView::AfterSuccess() {
  co_await engine::WaitSeconds(0.5f);
  RpShow(ClickBlock, false);
  PopupMessageManager::ShowInfo(PanelType::GoldenInfoPanel, {outfit_text::TextOf(kTextDone)});
  // Comes last: it drops both picks and frees the confirm for the next exchange.
  resetReplacemenView();
}

// There is no wait here. The picks are dropped as after a success, so the player chooses both
// outfits again before another try.
void ReplacementView::ReplacementFailCallback() {
  HideResultConfirmPanel();
  resetReplacemenView();
}

void ReplacementView::GoToClothChangeView() {
  // The next screen is opened before this one closes. A failed opening is logged and the close
  // still follows; BackBtn works the same way.
  if (!ViewMgr::ShowView(std::string("ClothingView"))) engine::console::Error("ReplacementView: could not open ClothingView");
  ViewMgr::CloseView("ReplacementView");
}

void ReplacementView::BackBtn() {
  if (!ViewMgr::ShowView(std::string("ClothingCraftView")))
    engine::console::Error("ReplacementView: could not open ClothingCraftView");
  ViewMgr::CloseView("ReplacementView");
}

void ReplacementView::ShowTips() {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(kTextRules) : nullptr;
  // Without a text row the field is emptied, so it can't keep older text, and the panel still
  // opens.
  if (hintText) hintText->text(row ? row->ReturnText() : "");
  RpShow(HintPanel, true);
  if (HintPanelBlackBg && HintPanelWindow) UGUITools::BgFadeWindowPopUpEffect(HintPanelBlackBg.get(), HintPanelWindow.get());
}

// InitView calls this too, so a hint left open doesn't greet the next opening.
void ReplacementView::HideTips() { RpShow(HintPanel, false); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ReplacementViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ReplacementViewController, varel::game::IUIController) {}
// Run-time state such as currentCost, requesting and the two filters is not registered; the reset
// sets it on opening.
ENGINE_REGISTER(varel::game::ReplacementView, varel::game::View) {
  using V = varel::game::ReplacementView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("ClothScrollView", &V::ClothScrollView);
  t.Field("NoClothTips", &V::NoClothTips);
  t.Field("Select2NoClothTips", &V::Select2NoClothTips);
  t.Field("Item1NoneSelect", &V::Item1NoneSelect);
  t.Field("Item1Select", &V::Item1Select);
  t.Field("Item2NoneSelect", &V::Item2NoneSelect);
  t.Field("Item2Select", &V::Item2Select);
  t.Field("OutItem1", &V::OutItem1);
  t.Field("OutItem2", &V::OutItem2);
  t.Field("Select1Panel", &V::Select1Panel);
  t.Field("Select2Panel", &V::Select2Panel);
  // The position in this list is the character filter itself, so the order of the buttons matters:
  // entry 0 is the default filter and entry k lights up for SetClothRoleID(k).
  t.Field("RoleBtns", &V::RoleBtns);
  t.Field("allpositionBtn", &V::allpositionBtn);
  t.Field("Select2Item1", &V::Select2Item1);
  t.Field("Select2Item2", &V::Select2Item2);
  t.Field("HintPanel", &V::HintPanel);
  t.Field("HintPanelBlackBg", &V::HintPanelBlackBg);
  t.Field("HintPanelWindow", &V::HintPanelWindow);
  t.Field("hintText", &V::hintText);
  t.Field("ResultConfirmPanel", &V::ResultConfirmPanel);
  t.Field("ResultConfirmPanelBlackBg", &V::ResultConfirmPanelBlackBg);
  t.Field("ResultConfirmPanelWindow", &V::ResultConfirmPanelWindow);
  t.Field("ReplacementResultItem1", &V::ReplacementResultItem1);
  t.Field("ReplacementResultItem2", &V::ReplacementResultItem2);
  t.Field("CostText", &V::CostText);
  t.Field("successParticle", &V::successParticle);
  t.Field("ClickBlock", &V::ClickBlock);
  // Select1ItemClick and Select2ItemClick are not registered among the methods, as they are
  // reached through the messenger events.
  t.Method("SetClothRoleID", &V::SetClothRoleID);
  t.Method("SetClothPosition", &V::SetClothPosition);
  t.Method("ShowSelect1Panel", &V::ShowSelect1Panel);
  t.Method("HideSelect1Panel", &V::HideSelect1Panel);
  t.Method("Select1Confirm", &V::Select1Confirm);
  t.Method("ShowSelect2Panel", &V::ShowSelect2Panel);
  t.Method("HideSelect2Panel", &V::HideSelect2Panel);
  t.Method("Select2Confirm", &V::Select2Confirm);
  t.Method("ViewOutCloth1Detail", &V::ViewOutCloth1Detail);
  t.Method("ViewOutCloth2Detail", &V::ViewOutCloth2Detail);
  t.Method("ReplacementBtnClicked", &V::ReplacementBtnClicked);
  t.Method("HideResultConfirmPanel", &V::HideResultConfirmPanel);
  t.Method("ResultConfirmPanelConfirmBtnClicked", &V::ResultConfirmPanelConfirmBtnClicked);
  t.Method("GoToClothChangeView", &V::GoToClothChangeView);
  t.Method("BackBtn", &V::BackBtn);
  t.Method("ShowTips", &V::ShowTips);
  t.Method("HideTips", &V::HideTips);
}
