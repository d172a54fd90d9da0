/*
 * Fills and drives two screens over the state that MultiTowerService holds. The first shows what
 * the team's roles kept from the run and, when its model names a clothing skill or a wish, sends
 * that request for the role picked with the toggles. The second builds a cell per clothing skill,
 * hears the cells through "TGL_CLOTHING_SKILL" and hands the pick on as "SELECTED_CLOTHING_SKILL",
 * with 0 for none; a skill aimed at one role leads from it into the first screen. Picks count once
 * OnSetData has set the model, as the toggle handlers return without one.
 */
#include "game/towers/multi_tower_side_views.h"

#include "game/towers/tower_ui_parts.h"

#include <array>
#include <exception>
#include <string>

#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_team_slots.h"
#include "game/characters/character_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/tower_widgets.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

// The compiler checks the member pointers but not the strings beside them, so renaming a field
// means changing both, here and in the registrations below.
ENGINE_REGISTER(varel::game::ui::MultiTowerRoleStateViewModel, varel::game::VModel) {
  using M = varel::game::ui::MultiTowerRoleStateViewModel;
  t.Field("seletedRoleId", &M::seletedRoleId);
  t.Field("usingClothingId", &M::usingClothingId);
  t.Field("selectBuffId", &M::selectBuffId);
}
ENGINE_REGISTER(varel::game::ui::MultiTowerRoleStateView, varel::game::View) {
  using V = varel::game::ui::MultiTowerRoleStateView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("title", &V::title);
  t.Field("btnClose", &V::btnClose);
  t.Field("btnConfirm", &V::btnConfirm);
  t.Field("tglGroup", &V::tglGroup);
  t.Field("actors", &V::actors);
}
ENGINE_REGISTER(varel::game::ui::MultiTowerRoleStateViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::MultiTowerClothesViewModel, varel::game::VModel) {
  t.Field("OnlyCheck", &varel::game::ui::MultiTowerClothesViewModel::OnlyCheck);
}
ENGINE_REGISTER(varel::game::ui::MultiTowerClothesView, varel::game::View) {
  using V = varel::game::ui::MultiTowerClothesView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("closeMask", &V::closeMask);
  t.Field("clothingSkillParent", &V::clothingSkillParent);
  t.Field("CurSelection", &V::CurSelection);
  t.Field("BtnCurSelectionCancle", &V::BtnCurSelectionCancle);
  t.Field("CurSelectionAdd", &V::CurSelectionAdd);
  t.Field("CurSelectionIcon", &V::CurSelectionIcon);
  t.Field("CurSelectionName", &V::CurSelectionName);
  t.Field("ConfrimTips", &V::ConfrimTips);
  t.Field("tipsCloseMask", &V::tipsCloseMask);
  t.Field("tipsIcon", &V::tipsIcon);
  t.Field("tipsName", &V::tipsName);
  t.Field("tipsDesc", &V::tipsDesc);
  t.Field("tipsConfirm", &V::tipsConfirm);
  t.Field("tglGroup", &V::tglGroup);
}
ENGINE_REGISTER(varel::game::ui::MultiTowerClothesViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr const char* kSideClickShort = "sound_effect_ClickShort.ogg";

// Compares id and use state, not pointers, so a new record from a later reply still matches the
// old one while its state is unchanged. A null matches nothing, not even another null.
bool SameCloth(const MultiTowerClothesInfo* a, const MultiTowerClothesInfo* b) {
  return a && b && a->cloth_id() == b->cloth_id() && a->cloth_use() == b->cloth_use();
}

}  // namespace

// ---- role state

void MultiTowerRoleStateView::Init() {
  View::Init();
  for (auto& actor : actors) {
    if (!actor || !actor->TglSelect) continue;
    // The listener keeps a Ref of its own and tests it when the toggle fires, so a slot destroyed
    // by then is passed over.
    engine::Ref<PreBattleMultiTowerActor> slot = actor;
    UIExtension::AddSound(actor->TglSelect.get(), kSideClickShort, true)->onValueChanged.AddListener([this, slot](bool on) {
      if (slot) OnActorSeleted(on, slot.get());
    });
  }
}

void MultiTowerRoleStateView::InitListener() {
  View::InitListener();
  if (btnClose) btnClose->onClick.AddListener([this] { Close(); });
  if (btnConfirm) btnConfirm->onClick.AddListener([this] { OnConfirmUsingSkill(); });
}

void MultiTowerRoleStateView::OnSetData(std::any value) {
  if (!DataAs<MultiTowerRoleStateViewModel>(value)) {
    engine::console::Error("MultiTowerRoleStateView: the data is no MultiTowerRoleStateViewModel");
    return;
  }
  model = VModel::CopyData<MultiTowerRoleStateViewModel>(this, value);
  // With neither id set the screen only shows the states: no confirm button, title 2843 and no
  // role to pick. Either id turns it into a choice with title 2844.
  const bool showOnly = model->usingClothingId == 0 && model->selectBuffId == 0;
  parts::Show(btnConfirm, !showOnly);
  if (title) title->text(ReturnTextById(showOnly ? 2843 : 2844));
  const OptionalBuffType kind = UsingBuffType();
  std::array<int, 6> team{};
  if (auto characters = CharacterService::gi()) CharacterService::RolesEnterTeam(team, characters->RoleListCanBattle());
  auto multi = MultiTowerService::gi();
  // Slots and team positions go by the same index, up to the shorter list. A 0 in the team is an
  // empty place, and a role without a record in RoleInfoDict is passed over too.
  for (size_t i = 0; i < actors.size() && i < team.size(); ++i) {
    if (!actors[i] || team[i] == 0 || !multi) continue;
    auto it = multi->RoleInfoDict.find(team[i]);
    if (it == multi->RoleInfoDict.end() || !it->second) continue;
    actors[i]->SetData(it->second);
    // The number is carried from one enum to the other, so both have to keep the same values: 1
    // for Reborn, 2 for Cure.
    actors[i]->SetOpntionState(static_cast<PreBattleMultiTowerActor::OptionalBuffType>(kind));
    actors[i]->SetCheckState(showOnly);
  }
}

void MultiTowerRoleStateView::CloseCompleted() {
  View::CloseCompleted();
  parts::Show(btnConfirm, false);
  // Switching the toggles off runs OnActorSeleted, which also drops the picked role before the
  // screen is shown again.
  for (auto& actor : actors)
    if (actor && actor->TglSelect) actor->TglSelect->isOn(false);
}

void MultiTowerRoleStateView::OnActorSeleted(bool isOn, PreBattleMultiTowerActor* tglActor) {
  if (!model || !tglActor) return;
  const int roleId = tglActor->RoleInfo() ? tglActor->RoleInfo()->role_id() : 0;
  // An "off" clears the pick only if it is still that role's. Going from role 2 to role 3
  // therefore ends at 3 in either order: a late "off" from 2 finds 3 stored and leaves it.
  if (isOn) model->seletedRoleId = roleId;
  else if (model->seletedRoleId == roleId) model->seletedRoleId = 0;
}

// Reads the type and parameter from the clothing skill's row, or from the wish's row if no
// clothing id is set. Both a type of 1 or 2 and a one-role parameter are needed: type 1 with
// "1_50" gives Reborn, type 4 gives None whatever its parameter. A missing row gives None.
MultiTowerRoleStateView::OptionalBuffType MultiTowerRoleStateView::UsingBuffType() const {
  if (!model) return OptionalBuffType::None;
  int type = 0;
  std::string parm;
  if (model->usingClothingId != 0) {
    auto row = TowerClothSkillRow(model->usingClothingId);
    if (!row) return OptionalBuffType::None;
    type = row->BuffType;
    parm = row->BuffParm;
  } else if (model->selectBuffId != 0) {
    auto wishes = DeepDreamWishBuffDB::gi();
    auto row = wishes ? wishes->GetDataById(model->selectBuffId) : nullptr;
    if (!row) {
      engine::console::Error("DeepDreamWishBuffDB 缺少愿望: " + std::to_string(model->selectBuffId));
      return OptionalBuffType::None;
    }
    type = row->SkillType;
    parm = row->SkillParm;
  } else {
    return OptionalBuffType::None;
  }
  if ((type == 1 || type == 2) && TowerTargetsOneRole(parm))
    return type == 1 ? OptionalBuffType::Reborn : OptionalBuffType::Cure;
  return OptionalBuffType::None;
}

void MultiTowerRoleStateView::OnConfirmUsingSkill() {
  if (!model) return;
  if (model->seletedRoleId == 0) {
    PopupMessageManager::ShowInfo(std::string(kPickFirst));
    return;
  }
  auto multi = MultiTowerService::gi();
  if (!multi) return;
  // The answer closes this opening of the view and resumes the entry of the tower's opening under it; a view or
  // a tower screen closed or opened again meanwhile is left as it is (the service has the roles' new states).
  Opening<MultiTowerRoleStateView> self = this;
  engine::GameObject* shown = ViewMgr::GetView("IndividualTowerView");
  Opening<IndividualTowerView> tower = shown ? shown->GetComponent<IndividualTowerView>() : nullptr;
  CallBack<> done([self, tower] {
    // If this opening has ended, the answer stops here and the tower screen is not resumed either.
    if (!self) return;
    self->Close();
    if (auto* screen = tower.get()) screen->OnClickSelectClose(true);
  });
  // The 0 says that no held buff is replaced by the wish.
  if (model->selectBuffId != 0) multi->RequestSelectNewBuff(model->selectBuffId, 0, model->seletedRoleId, done);
  else if (model->usingClothingId != 0) multi->RequestUsingClothingSkill(model->usingClothingId, model->seletedRoleId, done);
}

// ---- clothing skills

void MultiTowerClothesView::Init() {
  View::Init();
  if (closeMask) closeMask->onClick.AddListener([this] { OnClickClose(); });
  if (tipsCloseMask)
    tipsCloseMask->onClick.AddListener([this] {
      // Leaving the question also drops the pick: each cell switched off reports back, and
      // OnToggleClothingSkill clears the one that was chosen.
      AllOff();
      parts::Show(ConfrimTips, false);
    });
  if (tipsConfirm) UIExtension::AddSound(tipsConfirm.get(), kSideClickShort)->onClick.AddListener([this] { Confirm(); });
  if (BtnCurSelectionCancle)
    UIExtension::AddSound(BtnCurSelectionCancle.get(), kSideClickShort)->onClick.AddListener([this] {
      if (model && model->curClothingSkillInfo) AllOff();
    });
}

void MultiTowerClothesView::OnEnabled() {
  View::OnEnabled();
  Messenger::AddEventListener("TGL_CLOTHING_SKILL", this,
                              CallBack<bool, std::shared_ptr<MultiTowerClothesInfo>>(
                                  [this](bool on, std::shared_ptr<MultiTowerClothesInfo> info) {
                                    OnToggleClothingSkill(on, std::move(info));
                                  }));
  Messenger::AddEventListener("REFRESH_MULTI_TOWER_CLOTHES", this, CallBack<>([this] { RefreshClothes(); }));
}

void MultiTowerClothesView::OnSetData(std::any value) {
  // Data of another type keeps the earlier model, and with none at all a default one makes the
  // screen check-only. Build comes last because it reads OnlyCheck, and the cell it switches on
  // reports to a handler that needs the model.
  if (auto copy = VModel::CopyData<MultiTowerClothesViewModel>(this, value)) model = copy;
  if (!model) model = VModel::New<MultiTowerClothesViewModel>();
  Build();
}

void MultiTowerClothesView::Build() {
  auto multi = MultiTowerService::gi();
  // A copy of the list, so events raised while the cells are filled cannot change what the loops
  // below walk over.
  const auto clothes = multi ? multi->SkillClothings : std::vector<std::shared_ptr<MultiTowerClothesInfo>>{};
  std::string log = "[";
  for (const auto& cloth : clothes)
    if (cloth) log += (log.size() > 1 ? "," : "") + std::string("{\"cloth_id\":") + std::to_string(cloth->cloth_id()) +
                      ",\"cloth_use\":" + std::to_string(cloth->cloth_use()) + "}";
  engine::console::Log("服装技能: " + log + "]");
  clothingSkillItems.clear();
  if (!clothingSkillParent || clothingSkillParent->childCount() == 0) {
    engine::console::Error("MultiTowerClothesView: no clothing skill cell to copy");
    return;
  }
  engine::GameObject* cell = clothingSkillParent->GetChild(0)->gameObject();
  for (auto* item : ScrollViewUtil::CreatePrefab<TowerClothingSkill>(nullptr, clothingSkillParent.get(), cell,
                                                                    static_cast<int>(clothes.size())))
    clothingSkillItems.emplace_back(item);
  for (size_t i = 0; i < clothes.size() && i < clothingSkillItems.size(); ++i) {
    TowerClothingSkill* item = clothingSkillItems[i].get();
    if (!item || !clothes[i]) continue;
    if (item->tgl && tglGroup) item->tgl->group(tglGroup.get());
    item->SetData(clothes[i]);
    item->SetTglInteractable(!model->OnlyCheck);
    // `multi` needs no test here, since without the service `clothes` is empty. The cell gets its
    // record first, then its toggle goes on, and the resulting event stores the earlier pick in
    // the model.
    if (!model->OnlyCheck && multi->SelectedClothId == clothes[i]->cloth_id()) item->SetTglOn(true);
  }
  parts::Show(CurSelection, !model->OnlyCheck);
}

void MultiTowerClothesView::CloseCompleted() {
  View::CloseCompleted();
  parts::Show(CurSelection, false);
  parts::Show(CurSelectionAdd, true);
  parts::Show(CurSelectionIcon, false);
  parts::Show(CurSelectionName, false);
  // The listeners have to go before AllOff. In the other order the chosen cell's "off" would
  // announce a pick of 0, and the skill chosen for the battle would be lost by closing the screen.
  Messenger::ClearListener(this);
  AllOff();
}

void MultiTowerClothesView::AllOff() {
  for (auto& item : clothingSkillItems)
    if (item && item->tgl) item->tgl->isOn(false);
}

void MultiTowerClothesView::ClearPick() {
  if (!model) return;
  model->curClothingSkillInfo = nullptr;
  Messenger::DispatchEvent("SELECTED_CLOTHING_SKILL", 0);
  model->curClothingSkillCfg = nullptr;
}

void MultiTowerClothesView::OnToggleClothingSkill(bool seletedOrCancle, std::shared_ptr<MultiTowerClothesInfo> clothingInfo) {
  if (!model || !clothingInfo) return;
  if (seletedOrCancle) {
    model->curClothingSkillInfo = clothingInfo;
    Messenger::DispatchEvent("SELECTED_CLOTHING_SKILL", clothingInfo->cloth_id());
    parts::Show(CurSelectionAdd, false);
    parts::Show(CurSelectionIcon, true);
    parts::Show(CurSelectionName, true);
    model->curClothingSkillCfg = TowerClothSkillRow(clothingInfo->cloth_id());
    if (CurSelectionName) CurSelectionName->text(model->curClothingSkillCfg ? ReturnTextById(model->curClothingSkillCfg->Title) : "");
    if (CurSelectionIcon) CurSelectionIcon->sprite(TowerItemIcon(clothingInfo->cloth_id()));
    return;
  }
  // In a toggle group the old cell's "off" may follow the new cell's "on"; such an "off" names
  // another cloth and must not clear the new pick.
  if (!SameCloth(clothingInfo.get(), model->curClothingSkillInfo.get())) return;
  ClearPick();
  parts::Show(CurSelectionAdd, true);
  parts::Show(CurSelectionIcon, false);
  parts::Show(CurSelectionName, false);
}

void MultiTowerClothesView::RefreshClothes() {
  // The pick is dropped, and 0 announced, before the cells are rebuilt, so Build finds no chosen
  // skill to switch on again.
  AllOff();
  ClearPick();
  Build();
}

void MultiTowerClothesView::OnClickClose() {
  if (!model || model->OnlyCheck) {
    Close();
    return;
  }
  const auto& cfg = model->curClothingSkillCfg;
  // Types 1 and 2 are used at once, so closing asks first and the screen stays open. Other types,
  // such as 5, are only announced as the pick for the battle, and the screen closes.
  if (model->curClothingSkillInfo && cfg && (cfg->BuffType == 1 || cfg->BuffType == 2)) {
    parts::Show(ConfrimTips, true);
    if (tipsIcon) tipsIcon->sprite(TowerItemIcon(model->curClothingSkillInfo->cloth_id()));
    if (tipsName) tipsName->text(ReturnTextById(cfg->Title));
    if (tipsDesc) tipsDesc->text(ReturnTextById(cfg->Desc));
    return;
  }
  Messenger::DispatchEvent("SELECTED_CLOTHING_SKILL",
                           model->curClothingSkillInfo ? model->curClothingSkillInfo->cloth_id() : 0);
  Close();
}

void MultiTowerClothesView::Confirm() {
  parts::Show(ConfrimTips, false);
  if (!model || !model->curClothingSkillInfo) return;
  const int clothId = model->curClothingSkillInfo->cloth_id();
  const auto& cfg = model->curClothingSkillCfg;
  // A skill for one role gets its role on the other screen, which then sends the request. With a
  // parameter such as "0" nobody has to be picked, and the request goes out from here with role 0.
  if (cfg && (cfg->BuffType == 1 || cfg->BuffType == 2) && TowerTargetsOneRole(cfg->BuffParm)) {
    auto pick = VModel::New<MultiTowerRoleStateViewModel>();
    pick->usingClothingId = clothId;
    ViewMgr::ShowView<MultiTowerRoleStateView>(std::any(pick));
    return;
  }
  if (auto multi = MultiTowerService::gi()) multi->RequestUsingClothingSkill(clothId, 0);
}

}  // namespace varel::game::ui
