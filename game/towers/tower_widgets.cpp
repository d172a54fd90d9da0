/*
 * Draws the cells of the tower screens: levels, enhancing clothes, clothing skills and wishes.
 * Init looks up a cell's parts and hooks its buttons or toggle; SetData then stores the model and
 * redraws. The listeners read the stored model when they fire, so a cell can take new data without
 * being hooked again. A tapped open level passes CheckResEnter, which looks for a pending wish and
 * checks the fight's files, before OnClick hands it to IndividualTowerManager. Wish picks and
 * skill toggles leave as Messenger events, and wish items redraw one another through their toggle
 * group.
 */
#include "game/towers/tower_widgets.h"

#include "game/towers/tower_ui_parts.h"

#include <algorithm>
#include <string>

#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_res_analysis.h"
#include "game/items/inventory_service.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

ENGINE_REGISTER(varel::game::ui::TowerLevelView, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::TowerClothes, engine::Component) {}
ENGINE_REGISTER(varel::game::ui::MultiTowerBuff, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::TowerClothingSkill, varel::game::ViewComponent) {
  // The opacity SetData gives the name and description of a cloth that cannot be used now; the
  // icon has fixed values of its own.
  t.Field("alpha", &varel::game::ui::TowerClothingSkill::alpha);
}

namespace varel::game::ui {
namespace {

constexpr const char* kLevelCancelSound = "sound_effect_Cancel.ogg";

// Reads the whole colour and writes it back with only the alpha changed, so the graphic keeps its
// tint.
void SetGraphicAlpha(engine::Graphic* graphic, float a) {
  if (!graphic) return;
  engine::Color c = graphic->color();
  c.a = a;
  graphic->color(c);
}

// The view has to be shown first, since the cloth id is handed to the instance ShowView returns;
// if none comes back, only the click is heard.
void OpenTowerClothTip(int clothId) {
  TowerSound("sound_effect_ClickShort.ogg");
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(clothId);
}

// A missing row leaves the icon as it was.
void LoadTowerItemIcon(engine::Image* image, int itemId) {
  if (!image) return;
  if (auto* sprite = TowerItemIcon(itemId)) image->sprite(sprite);
}

}  // namespace

// ---- level

void TowerLevelView::Init() {
  auto lockTip = [] {
    TowerSound(kLevelCancelSound);
    PopupMessageManager::ShowInfo(ReturnTextById(kLockedText));
  };
  // Opens the wish selection with this level's own offer. The null is cast so that the event
  // carries the same argument types as the one CheckResEnter sends with a real level view.
  auto wishes = [this] {
    TowerSound(kLevelCancelSound);
    Messenger::DispatchEvent("OPEN_MULTI_TOWER_BUFF_SELECTION", model ? model->BuffInfo : nullptr,
                             static_cast<TowerLevelView*>(nullptr));
  };
  bgLock = parts::PartObject(this, "BgLock");
  bgLockSpe = parts::PartObject(this, "BgLockSpe");
  btnLock = bgLock ? bgLock->GetComponent<engine::Button>() : nullptr;
  btnLockSpe = bgLockSpe ? bgLockSpe->GetComponent<engine::Button>() : nullptr;
  btnNor = parts::Part<engine::Button>(this, "BgNor");
  btnSpe = parts::Part<engine::Button>(this, "BgSpe");
  passed = parts::PartObject(this, "Passed");
  num = parts::Part<engine::Text>(this, "Num");
  curEff = parts::PartObject(this, "CurEff");
  btnNewBuff = parts::Part<engine::Button>(this, "BtnNewBuff");
  btnOldBuff = parts::Part<engine::Button>(this, "BtnOldBuff");
  btnUnkownBuff = parts::PartObject(this, "BtnUnkownBuff");
  for (auto* button : {btnLock.get(), btnLockSpe.get()})
    if (button) button->onClick.AddListener(lockTip);
  // Both plates lead to the same check; SetData shows only one of them, by the level's place on
  // the ladder.
  for (auto* button : {btnNor.get(), btnSpe.get()})
    if (button) button->onClick.AddListener([this] { CheckResEnter(); });
  for (auto* button : {btnNewBuff.get(), btnOldBuff.get()})
    if (button) button->onClick.AddListener(wishes);
}

void TowerLevelView::InitListener() {
  Messenger::AddEventListener("REFRESH_MULTI_TOWER_LEVEL_BUFFS", this,
                              CallBack<std::shared_ptr<MultiTowerStageBuffInfo>>(
                                  [this](std::shared_ptr<MultiTowerStageBuffInfo> info) { RefreshBuffs(info); }));
}

// Returns to the plain locked look, from which SetData switches on what the state calls for.
// Without it, a cell given another level could keep the former one's button, number or passed
// mark.
void TowerLevelView::ResetUI() {
  parts::Show(bgLock, true);
  parts::Show(bgLockSpe, false);
  for (auto* button : {btnNor.get(), btnSpe.get()})
    if (button) {
      button->gameObject()->SetActive(false);
      button->interactable(true);
    }
  parts::Show(passed, false);
  parts::Show(num, false);
  parts::Show(curEff, false);
  parts::Show(btnNewBuff, false);
  parts::Show(btnOldBuff, false);
}

// A shared pointer is kept as it is, so the cell and the sender see the same level, and a wish
// offer stored by RefreshBuffs reaches both. A level passed by value is copied. Any other type
// leaves the cell as it was, while a null pointer leaves it in the reset look.
void TowerLevelView::SetData(std::any value) {
  ViewComponent::SetData(value);
  if (auto* shared = std::any_cast<std::shared_ptr<TowerLevelInfo>>(&value)) model = *shared;
  else if (auto* level = std::any_cast<TowerLevelInfo>(&value)) model = std::make_shared<TowerLevelInfo>(*level);
  else return;
  ResetUI();
  if (!model) return;
  // Each fifth place has the special plate: 5 and 10 do, 12 does not.
  const bool special = model->StageIdx % 5 == 0;
  parts::Show(bgLock, !special);
  parts::Show(bgLockSpe, special);
  std::shared_ptr<DeepDreamStageDataModel> multiRow;
  std::shared_ptr<SingleStageModel> singleRow;
  // Only the table of the level's own tower is read, so at most one of the two rows is set; the
  // title below relies on that.
  if (model->IsIndividual) {
    if (auto stages = SingleStageDB::gi()) singleRow = stages->GetDataById(model->StageID);
  } else if (auto stages = DeepDreamStageDataDB::gi()) {
    multiRow = stages->GetDataById(model->StageID);
  }
  // Comes before the return for closed levels, so a locked multi-tower level with a wish library
  // shows this part too.
  if (!model->IsIndividual && model->State != TowerLevelState::Win)
    parts::Show(btnUnkownBuff, multiRow && !multiRow->WishBuffLibrary.empty());
  // A closed level keeps the lock chosen above and gets no number, button or marks.
  if (model->State == TowerLevelState::Close) return;
  parts::Show(bgLock, false);
  parts::Show(bgLockSpe, false);
  engine::Button* button = special ? btnSpe.get() : btnNor.get();
  if (button) {
    button->gameObject()->SetActive(true);
    // A won level keeps its plate but can no longer be tapped to enter.
    button->interactable(model->State != TowerLevelState::Win);
  }
  if (num) {
    const int title = singleRow ? singleRow->Title : multiRow ? multiRow->Title : 0;
    if (!singleRow && !multiRow)
      engine::console::Error(std::string(model->IsIndividual ? "SingleStageDB" : "DeepDreamStageDataDB") +
                             " 缺少关卡: " + std::to_string(model->StageID));
    num->text(ReturnTextById(title));
    num->fontSize(model->IsIndividual ? 60 : 34);
    num->gameObject()->SetActive(true);
  }
  parts::Show(passed, model->State == TowerLevelState::Win);
  parts::Show(curEff, model->State == TowerLevelState::Open);
  // A won level with an offer shows exactly one of the two buttons: the old one once the choice is
  // made, the new one until then.
  if (!model->IsIndividual && model->State == TowerLevelState::Win && model->BuffInfo &&
      model->BuffInfo->buff_info_size() > 0) {
    parts::Show(btnOldBuff, model->BuffInfo->choose_state());
    parts::Show(btnNewBuff, !model->BuffInfo->choose_state());
  }
}

// The event reaches every listening level cell, so the stage id picks out the one it concerns. The
// offer goes into the model first, and the whole cell is then redrawn from it.
void TowerLevelView::RefreshBuffs(std::shared_ptr<MultiTowerStageBuffInfo> newInfo) {
  if (!model || !newInfo || newInfo->stage_id() != model->StageID) return;
  model->BuffInfo = std::move(newInfo);
  SetData(model);
}

// The gate between a tap and OnClick. In the multi tower, an offer still waiting for a choice
// comes first: the selection opens with a tip and the level is not entered, so the player has to
// tap again after choosing. Then the files of the fight are checked, and the level is entered only
// if that succeeds.
void TowerLevelView::CheckResEnter() {
  if (!model) return;
  if (!model->IsIndividual) {
    auto multi = MultiTowerService::gi();
    if (auto offer = multi ? multi->NeedSeleteBuff() : nullptr) {
      Messenger::DispatchEvent("OPEN_MULTI_TOWER_BUFF_SELECTION", offer, this);
      PopupMessageManager::ShowInfo(ReturnTextById(kPendingWishText));
      return;
    }
  }
  // Stays empty when the stage row is missing; the check then runs with the level's enemies and
  // type alone.
  std::string fightMap;
  if (model->IsIndividual) {
    auto stages = SingleStageDB::gi();
    if (auto row = stages ? stages->GetDataById(model->StageID) : nullptr) fightMap = row->FightMap;
  } else {
    auto stages = DeepDreamStageDataDB::gi();
    if (auto row = stages ? stages->GetDataById(model->StageID) : nullptr) fightMap = row->FightMap;
  }
  auto downloader = ResourceDownloaderManager::gi();
  if (!downloader) {
    // Nobody fetches resources here: everything the fight needs is already on board.
    OnClick();
    return;
  }
  // The level is entered from the opening that checked its files: a tower screen closed meanwhile opens nothing.
  Opening<TowerLevelView> self = this;
  downloader->ResourceCheckPaths(BattleResAnalysis::GetIndividualStageResPaths(model->NpcSet, model->ATType, fightMap),
                                 CallBack<bool>([self](bool ok) {
                                   // Two conditions: the files are there, and the opening that
                                   // asked is still the current one.
                                   if (ok && self) self->OnClick();
                                 }));
}

// Runs after the resource check, possibly some time after the tap, so the model and the manager
// are looked at afresh. Multi-tower levels go straight in; for an individual tower, only the first
// stage may ask for confirmation.
void TowerLevelView::OnClick() {
  if (!model) return;
  TowerSound("sound_effect_ClickLong.ogg");
  auto manager = IndividualTowerManager::gi();
  if (!manager) return;
  if (!model->IsIndividual) {
    manager->EnterMultiTower(*model);
    return;
  }
  // A copy, because the confirmation may be answered after this cell was given another level.
  const TowerLevelInfo level = *model;
  if (level.StageIdx == 1) {
    // The reference is tested again when the answer comes, so a manager destroyed in the meantime
    // is not called.
    engine::Ref<IndividualTowerManager> entry(manager);
    CallBack<> enter([entry, level] {
      if (entry) entry->EnterTowerLevel(level);
    });
    // The confirmation belongs to the individual tower's screen. With that screen not there to
    // ask, the level is entered at once.
    if (auto* screen = ViewMgr::GetView("IndividualTowerView"))
      if (auto* tower = screen->GetComponent<IndividualTowerView>()) {
        tower->TryShowConfirmTips(level.RoleID, enter);
        return;
      }
    enter();
    return;
  }
  manager->EnterTowerLevel(level);
}

// ---- enhancing cloth

void TowerClothes::Init() {
  // SetData calls Init each time. Without this guard every refresh would add another click
  // listener, and one tap would open the tip several times.
  if (isInited) return;
  isInited = true;
  canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  icon = parts::Part<engine::Image>(this, "Mask/Icon");
  got = parts::PartObject(this, "Got");
  notGot = parts::PartObject(this, "NotGot");
  addPercent = parts::Part<engine::Text>(this, "Add/Value");
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener([this] { OpenTowerClothTip(model.EquipID); });
}

void TowerClothes::ResetUI() {
  parts::Show(got, false);
  parts::Show(notGot, false);
}

// Safe to call before Init has run, since it does the set-up itself. Whether the cloth is owned is
// asked anew each time, so calling it again after the inventory changed updates the marks and the
// fade.
void TowerClothes::SetData(const TowerEnhancedEquip& value) {
  Init();
  model = value;
  ResetUI();
  LoadTowerItemIcon(icon.get(), model.EquipID);
  const bool owned = InventoryService::EquipItemInventory.Contains(model.EquipID);
  parts::Show(got, owned);
  parts::Show(notGot, !owned);
  if (canvasGroup) canvasGroup->alpha(owned ? 1.0f : 0.2f);
  // The ratio is in hundredths of a percent and the division is whole: 1500 shows as +15%, and
  // 1550 does too.
  if (addPercent) addPercent->text("<size=22>+</size>" + std::to_string(model.EnhancedRatio / 100) + "%");
}

// ---- clothing skill

void TowerClothingSkill::Init() {
  tgl = gameObject()->GetComponentInChildren<engine::Toggle>(true);
  iconBtn = parts::Part<engine::Button>(this, "Icon");
  icon = iconBtn ? iconBtn->gameObject()->GetComponent<engine::Image>() : nullptr;
  skillName = parts::Part<engine::Text>(this, "Name");
  skillDesc = parts::Part<engine::Text>(this, "Desc");
  unlocked = parts::PartObject(this, "Unlocked");
  useed = parts::PartObject(this, "Used");
  if (tgl)
    tgl->onValueChanged.AddListener([this](bool on) {
      // Sends the model along with the state, so the listener knows which cloth was switched
      // without knowing this cell.
      Messenger::DispatchEvent("TGL_CLOTHING_SKILL", on, model);
    });
  if (iconBtn)
    iconBtn->onClick.AddListener([this] {
      if (model) OpenTowerClothTip(model->cloth_id());
    });
}

// Only an unused cloth can be toggled. One not collected shows the Unlocked part with the icon at
// 0.2; a used one shows the Used part with the icon at 0.5. Data of another type or a null pointer
// leaves the former cloth in place.
void TowerClothingSkill::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<MultiTowerClothesInfo>>(&value);
  if (!given || !*given) return;
  model = *given;
  LoadTowerItemIcon(icon.get(), model->cloth_id());
  auto skill = TowerClothSkillRow(model->cloth_id());
  if (skillName) skillName->text(skill ? ReturnTextById(skill->Title) : std::string());
  if (skillDesc) skillDesc->text(skill ? ReturnTextById(skill->Desc) : std::string());
  const auto use = model->cloth_use();
  const bool free = use == MultiTowerClothesInfo::CLOTH_STATE_NOT_USE;
  if (tgl) tgl->interactable(free);
  parts::Show(unlocked, use == MultiTowerClothesInfo::CLOTH_STATE_NOT_COLLECT);
  parts::Show(useed, use == MultiTowerClothesInfo::CLOTH_STATE_USED);
  SetGraphicAlpha(icon.get(), free ? 1.0f : use == MultiTowerClothesInfo::CLOTH_STATE_USED ? 0.5f : 0.2f);
  SetGraphicAlpha(skillName.get(), free ? 1.0f : alpha);
  SetGraphicAlpha(skillDesc.get(), free ? 1.0f : alpha);
}

// A screen may close the toggle of any cloth but can open only that of an unused one, so a used or
// uncollected skill stays untouchable whatever is asked.
void TowerClothingSkill::SetTglInteractable(bool open) {
  if (tgl) tgl->interactable(open && model && model->cloth_use() == MultiTowerClothesInfo::CLOTH_STATE_NOT_USE);
}

void TowerClothingSkill::SetTglOn(bool open) {
  if (tgl) tgl->isOn(open);
}

// ---- wish buff

namespace {
std::shared_ptr<DeepDreamWishBuffModel> TowerWishRow(int buffId) {
  auto wishes = DeepDreamWishBuffDB::gi();
  auto row = wishes ? wishes->GetDataById(buffId) : nullptr;
  if (!row) engine::console::Error("DeepDreamWishBuffDB 缺少愿望: " + std::to_string(buffId));
  return row;
}
}  // namespace

void MultiTowerBuff::Init() {
  canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  tgl = gameObject()->GetComponent<engine::Toggle>();
  // The group links the items that fade together; without one, an item never dims and redraws
  // nobody else.
  tglGroup = tgl ? tgl->group() : nullptr;
  bg = parts::Part<engine::Image>(this, "Bg");
  icon = parts::Part<engine::Image>(this, "Icon");
  buffName = parts::Part<engine::Text>(this, "Name");
  buffDesc = parts::Part<engine::Text>(this, "Desc");
  mark = parts::PartObject(this, "Mark");
  if (tgl) tgl->onValueChanged.AddListener([this](bool on) { OnTglChange(on); });
}

void MultiTowerBuff::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<MultiTowerBuffModel>>(&value);
  if (!given || !*given) return;
  Model = *given;
  SetBuffBg();
  SetBuffDetails();
  if (!tgl) return;
  // The toggle takes over the pick held in the model. OnTglChange is then called by hand, so the
  // mark and fade are drawn even if setting the toggle raised no change.
  tgl->isOn(Model->IsSeleted);
  OnTglChange(tgl->isOn());
}

// Stores the pick in the model, draws this item, has the rest of the group redrawn and finally
// reports the pick. With items A, B and C, picking B leaves B at full opacity and dims A and C to
// 0.3; when B is switched off and nothing is on, all three return to full.
void MultiTowerBuff::OnTglChange(bool isSelected) {
  // Read before it is overwritten: an item just switched off must still have the others redrawn,
  // while one that was off and stays off has nothing to pass on.
  const bool wasOn = lastTglState;
  lastTglState = isSelected;
  if (Model) Model->IsSeleted = isSelected;
  parts::Show(mark, isSelected);
  const bool anyOn = tglGroup && tglGroup->AnyTogglesOn();
  if (canvasGroup) canvasGroup->alpha(isSelected || !anyOn ? 1.0f : 0.3f);
  // An item being redrawn by another stops here; otherwise two items would keep redrawing each
  // other without end.
  if ((wasOn || isSelected) && tglGroup && !redrawing) {
    for (engine::Toggle* other : tglGroup->toggles()) {
      if (!other || other == tgl.get()) continue;
      auto* item = other->gameObject()->GetComponent<MultiTowerBuff>();
      if (!item) continue;
      // Only the look: the other item's pick did not change, so it reports nothing.
      item->redrawing = true;
      const bool seleting = item->onSeleting;
      item->onSeleting = false;
      // Invoked with the value the toggle already has, so the other item's listener works out its
      // fade again while its pick stays the same.
      other->onValueChanged.Invoke(other->isOn());
      // Puts back the value saved above, so an item that was open for picking goes on reporting
      // later taps.
      item->onSeleting = seleting;
      item->redrawing = false;
    }
  }
  // Reports only while picking is open, and only for the two kinds that can be picked: new wishes
  // on offer and the ones already held. A Show item is never reported.
  if (!onSeleting || !Model) return;
  if (Model->UIType == MultiBuffUIType::Selecting)
    Messenger::DispatchEvent("SELECTED_NEW_BUFF", isSelected, Model->BuffId);
  else if (Model->UIType == MultiBuffUIType::Cur)
    Messenger::DispatchEvent("SELECTED_OLD_BUFF", isSelected, Model->BuffId);
}

// Runs the listeners again without a change of state. While picking is open, this also sends the
// item's pick event again.
void MultiTowerBuff::ReInvokeTgl() {
  if (tgl) tgl->onValueChanged.Invoke(tgl->isOn());
}

// The flag is stored even without a model, but the toggle opens only with one, so an empty slot
// cannot be tapped. SetData does not open the toggle, so call this after it.
void MultiTowerBuff::SetSeletingState(bool open) {
  onSeleting = open;
  if (tgl) tgl->interactable(open && Model != nullptr);
}

// Leaves an empty slot that cannot be picked. Since the model is dropped and picking closed,
// showing a wish again takes SetData followed by SetSeletingState.
void MultiTowerBuff::ResetUI() {
  if (canvasGroup) canvasGroup->alpha(1);
  parts::Show(mark, false);
  if (tgl) {
    tgl->isOn(false);
    tgl->interactable(false);
  }
  if (icon) {
    icon->sprite(nullptr);
    icon->gameObject()->SetActive(false);
  }
  parts::Show(buffName, false);
  parts::Show(buffDesc, false);
  Model = nullptr;
  onSeleting = false;
}

void MultiTowerBuff::OnDisabled() {
  ViewComponent::OnDisabled();
  ResetUI();
}

// A wish on offer gets background 1 when its SkillType is 4 and 2 otherwise, also when its row is
// missing. A held wish goes by its slot: positions 0 to 2 give 3 to 5, and a position of 7 is
// clamped to 5. Show items keep the background they have.
void MultiTowerBuff::SetBuffBg() {
  if (!Model || !bg || Model->UIType == MultiBuffUIType::Show) return;
  std::string name;
  if (Model->UIType == MultiBuffUIType::Selecting) {
    auto row = TowerWishRow(Model->BuffId);
    name = row && row->SkillType == 4 ? "1" : "2";
  } else {
    name = std::to_string(std::clamp(Model->Pos, 0, 2) + 3);
  }
  bg->sprite(ResourceManager::LoadByResources<engine::Sprite>("Atlas/UI/IndividualTower/Atlas2/BUFF底" + name + ".png"));
}

// Turns back on the parts ResetUI hid. The icon is loaded by the wish id and does not need the
// row; a missing row only empties the name and description.
void MultiTowerBuff::SetBuffDetails() {
  if (!Model) return;
  auto row = TowerWishRow(Model->BuffId);
  if (icon) {
    icon->gameObject()->SetActive(true);
    icon->sprite(SpriteLoader::loadMultiTowerBuff(Model->BuffId));
    icon->SetNativeSize();
  }
  if (buffName) {
    buffName->gameObject()->SetActive(true);
    buffName->text(row ? ReturnTextById(row->Title) : std::string());
  }
  if (buffDesc) {
    buffDesc->gameObject()->SetActive(true);
    buffDesc->text(row ? ReturnTextById(row->Desc) : std::string());
  }
}

}  // namespace varel::game::ui
