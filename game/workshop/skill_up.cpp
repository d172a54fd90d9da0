// The skill stage-up panel's cost half and the stage red dots.
#include <algorithm>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/items/equip_item.h"
#include "game/outfits/outfit_hooks.h"
#include "game/outfits/outfit_numbers.h"
#include "game/workshop/star_up.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_panels.h"

namespace varel::game {
namespace {

constexpr int kSkillTextNoOutfit = 111, kSkillTextLastStage = 87, kSkillTextGold = 128, kSkillTextMats = 84;
constexpr int kGarmentClassUp = 306;
constexpr int kTopDotStage = 4;
const engine::Color kSkillCaptionOn{173 / 255.0f, 124 / 255.0f, 65 / 255.0f, 1};
const engine::Color kSkillCaptionGrey{0.5f, 0.5f, 0.5f, 1};

void SkillCaption(const engine::Ref<engine::Text>& caption, const engine::Color& color) {
  if (!caption) return;
  if (auto* outline = caption->gameObject()->GetComponent<engine::Outline>()) outline->effectColor(color);
}

}  // namespace

void SkillLevelUpMaterialControl::OnEnabled() {
  Messenger::AddEventListener(Notif::GOLD_UPDATE, this, CallBack<>([this] { RefreshBtn(); }));
}

void SkillLevelUpMaterialControl::OnDisabled() { Messenger::ClearListener(this); }

void SkillLevelUpMaterialControl::Tip(int text) {
  if (!DisabledSkillUpBtn) return;
  if (auto* why = DisabledSkillUpBtn->GetComponent<MatsNotEnough>()) why->LogText = outfit_text::TextOf(text);
}

void SkillLevelUpMaterialControl::SetBtnActive(bool on) {
  if (engine::Button* button = SkillUpBtn.get()) {
    button->interactable(on);
    button->gameObject()->SetActive(on);
  }
  SkillCaption(SkillUpBtnText, kSkillCaptionGrey);
  if (DisabledSkillUpBtn) DisabledSkillUpBtn->SetActive(!on);
}

void SkillLevelUpMaterialControl::SetUnSKillUpAble() {
  if (engine::Button* button = SkillUpBtn.get()) button->interactable(false);
  SetBtnActive(false);
}

void SkillLevelUpMaterialControl::SetPanelToOriginState() {
  if (CoinText) CoinText->text("0");
  if (content) UGUITools::ClearCurrentChildren(content.get());
  SetBtnActive(false);
  Tip(kSkillTextNoOutfit);
}

void SkillLevelUpMaterialControl::getRequiredMats() {
  auto outfits = ItemEquipDB::gi();
  auto row = _equipItem && outfits ? outfits->GetDataById(_equipItem->id) : nullptr;
  const auto stages = row ? engine::Split(row->SkillLevelUpCost, ';') : std::vector<std::string>{};
  const int stage = _equipItem ? _equipItem->skilllevel : 0;
  // Entry k raises stage k; a stage beyond the entries costs nothing.
  const std::string cost = stage >= 1 && stage <= static_cast<int>(stages.size()) ? stages[stage - 1] : std::string();
  ParseWorkshopCost(cost, matRequireDic, _goldRequired);
}

void SkillLevelUpMaterialControl::AddCell(int id, int owned, int required) {
  engine::GameObject* prefab = StarUpMatPrefab.get();
  engine::Transform* parent = content ? content.get() : transform();
  if (!prefab) return;
  engine::GameObject* cell = engine::Instantiate(prefab, parent);
  cell->SetActive(true);
  if (auto* material = cell->GetComponent<StarUpMaterial>()) material->Init(id, owned, required, nullptr);
  if (engine::RectTransform* r = rect.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

void SkillLevelUpMaterialControl::Init(const std::shared_ptr<EquipItem>& item) {
  if (!item) {
    _equipItem = nullptr;
    SetPanelToOriginState();
    return;
  }
  SetBtnActive(true);
  SkillCaption(SkillUpBtnText, kSkillCaptionOn);
  auto outfits = ItemEquipDB::gi();
  auto row = outfits ? outfits->GetDataById(item->id) : nullptr;
  if (!row || item->skilllevel >= row->MaxSkillLevel) {
    SetBtnActive(false);
    Tip(kSkillTextLastStage);
  }
  _equipItem = item;
  getRequiredMats();
  if (CoinText) CoinText->text(std::to_string(_goldRequired));
  enoughMats = true;
  if (ScreenHooks().Gold() < _goldRequired) {
    SetUnSKillUpAble();
    Tip(kSkillTextGold);
    enoughMats = false;
  }
  if (content) UGUITools::ClearCurrentChildren(content.get());
  for (const auto& [id, required] : matRequireDic) {
    const OwnedMaterial have = CheckMaterial(id, required);
    if (have.shortOf) {
      SetUnSKillUpAble();
      Tip(kSkillTextMats);
      enoughMats = false;
    }
    // The outfit being raised is not spent: its spare copies are shown.
    AddCell(id, have.outfit ? std::max(have.owned - 1, 0) : have.owned, required);
  }
}

void SkillLevelUpRedDotControl::ReCalculateRedDot() {
  auto functions = FunctionService::gi();
  if (!functions || !functions->IsFunctionOpen(kGarmentClassUp)) {
    NeedShowItemBtnRedDot = false;
    return;
  }
  NeedShowItemBtnRedDot = true;
  auto controller = UpgradeController::gi();
  int role = controller ? controller->SelectedRoleID : 0;
  if (role < 0 || role >= static_cast<int>(itemEquipInv.size())) role = 0;
  InitRoleInventory();
  bool any = false;
  for (int part = 1; part <= 6; ++part) {
    bool dot = false;
    for (const auto& record : itemEquipInv[role][part])
      if (record && record->skilllevel <= kTopDotStage && record->amount >= 2) dot = true;
    any = any || dot;
    if (part < static_cast<int>(EquipPositionRedDots.size()) && EquipPositionRedDots[part])
      EquipPositionRedDots[part]->SetActive(dot);
  }
  if (skillLevelUpTagRedDot) skillLevelUpTagRedDot->SetActive(any);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SkillLevelUpMaterialControl, engine::Component) {
  using T = varel::game::SkillLevelUpMaterialControl;
  t.Field("StarUpMatPrefab", &T::StarUpMatPrefab);
  t.Field("content", &T::content);
  t.Field("CoinText", &T::CoinText);
  t.Field("rect", &T::rect);
  t.Field("SkillUpBtn", &T::SkillUpBtn);
  t.Field("DisabledSkillUpBtn", &T::DisabledSkillUpBtn);
  t.Field("SkillUpBtnText", &T::SkillUpBtnText);
  t.Method("RefreshBtn", &T::RefreshBtn);
}
ENGINE_REGISTER(varel::game::SkillLevelUpRedDotControl, engine::Component) {
  using T = varel::game::SkillLevelUpRedDotControl;
  t.Field("EquipPositionRedDots", &T::EquipPositionRedDots);
  t.Field("skillLevelUpTagRedDot", &T::skillLevelUpTagRedDot);
  t.Method("ReCalculateRedDot", &T::ReCalculateRedDot);
}
