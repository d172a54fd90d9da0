/*
 * Draws one role's slots, attribute totals and card panels, and passes the player's equip and
 * unload choices to the service. InitMFView stores the role in cur_role_id, a slot click stores
 * cur_slot_pos, and OpenSlot turns the pair into the service's current slot whenever one is
 * needed, so a role has to be set before a click can resolve. A request redraws nothing itself:
 * its success callback is empty, and the screen changes when the slot and card events subscribed
 * to in OnEnabled arrive. The two widgets fill themselves from ids, and a clicked card reports
 * back through an event as well.
 */
#include "game/characters/memory_force_view.h"

#include <charconv>

#include "config/role_db.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/ui_sound.h"
#include "core/utils/table_text.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/characters/character_widgets.h"
#include "game/characters/magic_positions.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/role_attr.h"
#include "game/characters/upgrade_control.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/stats_bar.h"
#include "resources/sprite_loader.h"
#include "ui/popup/common_tips_view.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {

namespace {

// ShowTips stores true under this key and OnEnabled reads it back. With a different string the
// stored flag would no longer be found and the glow would show again.
constexpr const char* kTipsFlagMF = "MemoryForceTipsView";
// Row of the text that LockedSlotTip puts between two unlock conditions.
constexpr int kConditionJoinMF = 2494;

// This helper and those below accept a null widget, so a reference that is not assigned skips one
// update instead of stopping the whole redraw.
void MFSetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
void MFActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void MFPanel(PanelController* panel, bool on) {
  if (!panel) return;
  if (on) panel->ShowPanel();
  else panel->HidePanel();
}
void MFPopIn(PanelController* panel) {
  if (!panel) return;
  panel->ShowPanel();
  panel->ShowPanelWithPopUpEffect();
}
// A null sprite is assigned too, so the previous card's picture does not stay behind. Native
// sizing comes after the assignment because it takes its size from the sprite the image then
// holds.
void MFImage(engine::Image* image, engine::Sprite* sprite, bool nativeSize = false) {
  if (!image) return;
  image->sprite(sprite);
  if (nativeSize) image->SetNativeSize();
}
// The colour stays white, so only the opacity of the picture changes.
void MFTint(engine::Image* image, float alpha) {
  if (image) image->color(engine::Color(1, 1, 1, alpha));
}
// The whole text has to be a number: "12" gives 12, while "", "12a", "+5" and a value too large
// for int give 0. A caller therefore can't tell a failed parse from a real 0.
int MFInt(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}
// Empty pieces are kept and the result has at least one element, so callers can judge a format by
// the number of parts. "1_50" split at '_' gives "1" and "50", "a||b" split at '|' gives "a", ""
// and "b", and an empty text gives one empty piece.
std::vector<std::string> MFSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}
// Null for a card that is not in the owned dictionary; the callers then show level 0. The shared
// pointer is copied out, so the card stays alive even if its dictionary entry is replaced.
std::shared_ptr<MemoryForce> MFCard(int id) {
  auto service = MemoryForceService::gi();
  if (!service) return nullptr;
  auto* card = service->MemoryForceDic.Find(id);
  return card ? *card : nullptr;
}
// Two lookups: the card id finds the power row, and that row's CgId finds the picture row. If
// either is missing the result is null, which MFImage uses to empty the image.
engine::Sprite* MFSmallCG(int mfid) {
  auto powers = MemoryPowerDB::gi();
  auto row = powers ? powers->GetDataById(mfid) : nullptr;
  auto cgs = CGListDB::gi();
  auto cg = row && cgs ? cgs->GetDataById(row->CgId) : nullptr;
  return cg ? SpriteLoader::loadSmallCGContentSprite(*cg) : nullptr;
}

}  // namespace

// ---- showing

void MemoryForceView::OnEnabled() {
  View::OnEnabled();
  // These three registrations are undone one by one in OnDisabled, so an event added here needs
  // its removal there.
  Messenger::AddEventListener(std::string(Notif::MEMORYFORCE_SELECT_MFCARD), this, ENGINE_BIND(this, MemoryForceView::OnSelectCard));
  Messenger::AddEventListener(std::string(Notif::MEMORYFORCE_SLOT_UPDATE), this, ENGINE_BIND(this, MemoryForceView::OnSlotUpdate));
  Messenger::AddEventListener(std::string(Notif::MEMORYFORCE_CGINFO_UPDATE), this, ENGINE_BIND(this, MemoryForceView::OnCardUpdate));
  MFActive(TipsBtn.get(), false);
  auto store = NativeDataManager::gi();
  // The negation covers the store as well: without one, the tips count as not yet seen and the
  // glow shows.
  MFActive(BtnTipsGlow.get(), !(store && store->GetBool(kTipsFlagMF, false)));
}

void MemoryForceView::OnDisabled() {
  // Name and handler have to match those given in OnEnabled. A registration left behind would
  // redraw a disabled view, and a second one would be added at the next enable.
  Messenger::RemoveEventListener(std::string(Notif::MEMORYFORCE_SELECT_MFCARD), ENGINE_BIND(this, MemoryForceView::OnSelectCard));
  Messenger::RemoveEventListener(std::string(Notif::MEMORYFORCE_SLOT_UPDATE), ENGINE_BIND(this, MemoryForceView::OnSlotUpdate));
  Messenger::RemoveEventListener(std::string(Notif::MEMORYFORCE_CGINFO_UPDATE), ENGINE_BIND(this, MemoryForceView::OnCardUpdate));
  View::OnDisabled();
}

// A true flag hides that panel, and a false one leaves it as it is, open or closed; nothing is
// shown from here.
void MemoryForceView::HidePanels(bool select, bool upgrade, bool unloadOrUpgrade, bool confirm, bool roleSelect) {
  if (select) MFPanel(MemorySelectPanel.get(), false);
  if (upgrade) MFPanel(MFUpgradePanel.get(), false);
  if (unloadOrUpgrade) MFPanel(MemoryUnloadOrUpgradePanel.get(), false);
  if (confirm) MFPanel(MemoryUnloadConfirmPanel.get(), false);
  if (roleSelect) MFPanel(RoleSelectPanel.get(), false);
}

// Serves both the opening of the screen and a change of role. A role outside 1..8 is logged and
// replaced by 1, so the steps below work with an id that the service's maps and the slot layouts
// are keyed for.
void MemoryForceView::InitMFView(int roleid) {
  if (!MemoryForceService::ValidRole(roleid)) {
    engine::console::Error("InitMFView: no role " + std::to_string(roleid) + "; role 1 shows");
    roleid = 1;
  }
  // Stored before the steps below because InitRoleSelect reads the member and not the parameter.
  cur_role_id = roleid;
  InitTotalStats(roleid);
  InitRoleAndSlots(roleid);
  InitRoleSelect();
  // cur_slot_pos keeps its number across a change of role. A panel left open would show the old
  // role's slot while its buttons acted on the new role's slot at the same position.
  HidePanels(true, true, true, true, true);
}

// Relies on the order of children in a role's layout: child 0 holds the connectors and children 1
// to 8 are the slot widgets.
void MemoryForceView::InitRoleAndSlots(int roleid) {
  const std::string id = std::to_string(roleid);
  MFImage(RoleBigImage.get(), SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/MemoryForce/RoleImage/" + id + ".png"));
  if (engine::Image* name = RoleNameImage.get()) {
    // Role 1 has no name picture: its object is hidden and no path is built for it.
    name->gameObject()->SetActive(roleid > 1);
    if (roleid > 1) name->sprite(SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/MemoryForce/RoleName/" + id + ".png"));
  }
  // Hiding every layout first leaves only the chosen one visible, and none at all if the check
  // below fails.
  for (auto& layout : RoleSlots) MFActive(layout.get(), false);
  // Roles count from 1 and the list from 0, so role 3 uses RoleSlots[2]. The range tests stand
  // before the index so that it is read only when it exists.
  if (roleid < 1 || roleid > static_cast<int>(RoleSlots.size()) || !RoleSlots[roleid - 1]) {
    engine::console::Error("InitRoleAndSlots: no slot layout for role " + id);
    return;
  }
  engine::GameObject* layout = RoleSlots[roleid - 1].get();
  layout->SetActive(true);
  auto service = MemoryForceService::gi();
  // Stays null without a service or an entry for the role; each of the eight positions then takes
  // the error branch below.
  const auto* slots = service ? service->RoleMemoryForceSlots.Find(roleid) : nullptr;
  engine::Transform* t = layout->transform();
  for (int position = 1; position <= 8; ++position) {
    const std::shared_ptr<MemoryForceSlot>* slot = slots ? slots->Find(position) : nullptr;
    // A missing slot is logged and passed over, and the other positions are still drawn.
    if (!slot || !*slot) {
      engine::console::Error("InitRoleAndSlots: role " + id + " has no slot " + std::to_string(position));
      continue;
    }
    // The position serves directly as child index because child 0 is the connector group; position
    // 8 therefore needs nine children. A shorter layout or a child without the widget is skipped.
    if (position < t->childCount())
      if (auto* widget = t->GetChild(position)->GetComponent<MFSlotObj>())
        widget->InitMFSlot((*slot)->unlockState, (*slot)->selectMemoryForceID, position);
    // The connector that leads to the slot shows whether it is open.
    if (position >= 2 && t->childCount() > 0) {
      // Position 1 has no connector. Position 2 uses connector child 1 and position 8 uses child
      // 7, and a connector may consist of several images, which are all tinted: full for an open
      // slot, half for a locked one.
      engine::Transform* connectors = t->GetChild(0);
      if (position - 1 < connectors->childCount())
        for (auto* image : connectors->GetChild(position - 1)->gameObject()->GetComponentsInChildren<engine::Image>(true))
          MFTint(image, (*slot)->unlockState ? 1.0f : 0.5f);
    }
  }
}

// Rebuilds the rows from nothing, so it can run after any change.
void MemoryForceView::InitTotalStats(int roleid) {
  engine::Transform* content = TotalStatsContent.get();
  if (!content) return;
  // Cleared before the service and prefab are checked, so totals of an earlier role don't stay
  // when either is missing.
  UGUITools::ClearCurrentChildren(content);
  auto service = MemoryForceService::gi();
  engine::GameObject* prefab = StatsPrefab.get();
  if (!service || !prefab) return;
  for (const auto& [id, value] : service->GetRoleTotalMFAttr(roleid)) {
    engine::GameObject* row = engine::Instantiate(prefab, content);
    row->SetActive(true);
    // The totals are floats and the bar takes a whole number, so the fraction is cut off: 12.9
    // shows as 12.
    if (auto* bar = row->GetComponent<StatsBar>()) bar->initBlueAttrIconbyIDandNum(id, engine::mathf::TruncToInt(value));
  }
}

void MemoryForceView::InitRoleSelect() {
  // The callback runs later, on a button press, so it holds a Ref and tests it before touching the
  // view.
  engine::Ref<MemoryForceView> self(this);
  ClothingRoleSelectBtn::FillRoleSelect(RoleSelectLoadTarget.get(), RoleSelectBtnPrefab.get(),
                                        MagicPositions::CurrentHaveRoles, cur_role_id, [self](int role) {
                                          // OnRoleSelect goes through InitMFView, so a pick
                                          // redraws the whole screen and fills this role list
                                          // again for the new cur_role_id.
                                          if (!self) return;
                                          self->OnRoleSelect(role);
                                          MFPanel(self->RoleSelectPanel.get(), false);
                                        });
}

void MemoryForceView::OnRoleSelectBtnClick() {
  MFPanel(RoleSelectPanel.get(), true);
  // The guide's signal is handed over as the effect's callback and not sent directly after the
  // call.
  UGUITools::BgFadeWindowPopUpEffect(RoleSelectPanelBlackBg.get(), RoleSelectPanelWindow.get(),
                                     CallBack<>([] { PlayerGuideManager::AnimationFinishSignal(1); }));
}

// ---- slots

std::shared_ptr<MemoryForceSlot> MemoryForceView::OpenSlot() const {
  // Looked up anew on each call because an update replaces the slot object; a pointer kept from an
  // earlier click would go on showing the old card and lock state. The result is null when the
  // service, the role or the position has no entry, so callers test it.
  auto service = MemoryForceService::gi();
  const auto* slots = service ? service->RoleMemoryForceSlots.Find(cur_role_id) : nullptr;
  const auto* slot = slots ? slots->Find(cur_slot_pos) : nullptr;
  return slot ? *slot : nullptr;
}

// Conditions are separated by '|'. For "a|b" the result is the tip of a, the joining text with a
// line break, then the tip of b. An empty limit still makes one pass, with an empty piece.
std::string MemoryForceView::LockedSlotTip(const std::string& limit) {
  std::string tip;
  bool first = true;
  for (const auto& piece : MFSplit(limit, '|')) {
    if (!first) tip += Utils::detail::TableText(kConditionJoinMF) + "\n";
    tip += EncyclopediaManager::GetLimitTips(piece);
    first = false;
  }
  return tip;
}

// A click leads one of three ways: a locked slot shows its conditions, an open empty one offers
// cards, and a filled one offers unloading or levelling.
void MemoryForceView::OnMemoryForceSlotClick(int slotPosition) {
  if (auto* sound = playButtonClickSound.get()) sound->PlaySound(0);
  // Has to be set before OpenSlot, which reads it.
  cur_slot_pos = slotPosition;
  auto slot = OpenSlot();
  if (!slot) {
    engine::console::Error("OnMemoryForceSlotClick: role " + std::to_string(cur_role_id) + " has no slot " +
                           std::to_string(slotPosition));
    return;
  }
  if (slot->unlockState) {
    // A card id below 1 means that the slot is empty.
    if (slot->selectMemoryForceID < 1) ShowSelectMFPanel(slotPosition);
    else ShowUnloadOrUpgradePanel(slotPosition);
    return;
  }
  auto positions = MemoryPowerPositionDB::gi();
  // The table is keyed by the slot's own id, not by its position on the screen. Without a row the
  // tip is built from an empty limit.
  auto row = positions ? positions->GetDataById(slot->slotid) : nullptr;
  PopupMessageManager::ShowInfo(LockedSlotTip(row ? row->Limit : std::string()));
}

// Shows exactly one of the three parts. They are all switched off first because the same widget is
// drawn again after each slot update and may have shown another part. UnlockPart is the one for a
// slot that is still locked.
void MFSlotObj::InitMFSlot(bool unlock, int selectedMFid, int slotPosition) {
  _slotPosition = slotPosition;
  MFActive(SelectedPart.get(), false);
  MFActive(CanSelectPart.get(), false);
  MFActive(UnlockPart.get(), false);
  if (!unlock) {
    MFActive(UnlockPart.get(), true);
  } else if (selectedMFid < 1) {
    MFActive(CanSelectPart.get(), true);
  } else {
    MFActive(SelectedPart.get(), true);
    MFImage(SelectedImage.get(), SpriteLoader::loadSmallCGContentSpriteByMemoryForceID(selectedMFid), true);
  }
}

// With "3_50|7_120" the pieces are "3_50" and "7_120"; the first gives the name of attribute 3 and
// " +50", the second follows after ", ". A piece that is not exactly two parts is left out.
std::string MemoryForceView::AttrStrToText(const std::string& attrStr) {
  if (attrStr.empty()) return "无";
  std::string text;
  auto attributes = AttributeDB::gi();
  auto texts = TextDB::gi();
  for (const auto& piece : MFSplit(attrStr, '|')) {
    const auto parts = MFSplit(piece, '_');
    if (parts.size() != 2) continue;
    const int id = MFInt(parts[0]);
    const int value = MFInt(parts[1]);
    // MFInt gives 0 for text that isn't a number, so an unreadable id is dropped here. An
    // unreadable value is not dropped and shows as 0.
    if (id == 0) continue;
    if (!text.empty()) text += ", ";
    // An id without a row or a name keeps its number, with nothing in front of the plus sign.
    auto row = attributes ? attributes->GetDataById(id) : nullptr;
    auto name = row && texts ? texts->GetDataById(row->Name) : nullptr;
    text += (name ? name->Text : std::string()) + " +";
    // Percent attributes are stored in hundredths of a percent: 1250 is formatted from 12.5.
    // Dividing by 100.0 keeps the fraction that an integer division would lose.
    text += row && row->IsPercent != 0 ? engine::FormatNumber(value / 100.0) + "%" : std::to_string(value);
  }
  return text;
}

// ---- the card select panel

void MemoryForceView::ShowSelectMFPanel(int position) {
  // Stored again here because OpenSlot below reads it, whoever the caller is.
  cur_slot_pos = position;
  MFPanel(MemorySelectPanel.get(), true);
  // The panel opens in its state before a pick; OnSelectCard swaps the windows and SelectAttr then
  // brings the button back.
  MFActive(MSPUnselectwindow.get(), true);
  MFActive(MSPMemoryCardwindow.get(), true);
  MFActive(MSPSelectingwindow.get(), false);
  MFActive(MSPUpgradeMemoryBtn.get(), false);
  auto positions = MemoryPowerPositionDB::gi();
  auto slot = OpenSlot();
  auto row = slot && positions ? positions->GetDataById(slot->slotid) : nullptr;
  MFSetText(MSPDefaultAttrText.get(), AttrStrToText(row ? row->ExtraAttr : std::string()));
  // A copy of the service's list, so the loop doesn't depend on a vector the service may rebuild.
  // It stays empty when there is no service or no list, and the notice at the end then shows.
  std::vector<int> cards;
  if (auto service = MemoryForceService::gi())
    if (const auto* list = service->RoleMFList.Find(cur_role_id)) cards = *list;
  if (engine::Transform* content = MFCardContent.get()) {
    // The panel can be opened many times; without this the cards of the earlier opening would stay
    // in the list.
    UGUITools::ClearCurrentChildren(content);
    if (engine::GameObject* prefab = MFCardPrefab.get()) {
      for (int card : cards) {
        engine::GameObject* go = engine::Instantiate(prefab, content);
        go->SetActive(true);
        // The object carries its card id as its name, so card 205 is the object "205".
        go->name(std::to_string(card));
        if (auto* widget = go->GetComponent<MemoryForceSelectCardPrefab>()) widget->InitMFSelectCard(card);
      }
    }
  }
  MFActive(TempNoCGText.get(), cards.empty());
}

void MemoryForceSelectCardPrefab::InitMFSelectCard(int MFid) {
  // Kept for the click, which sends this id to the view.
  my_mfid = MFid;
  auto card = MFCard(MFid);
  MFSetText(LvlText.get(), "lv. " + std::to_string(card ? card->lvl : 0));
  if (auto service = MemoryForceService::gi()) {
    // A card offers three attribute options, numbered from 1; the same numbers go to SelectAttr
    // and on to the equip request.
    MFSetText(Attr1Text.get(), service->GetMFAttr(MFid, 1, ", ", true));
    MFSetText(Attr2Text.get(), service->GetMFAttr(MFid, 2, ", ", true));
    MFSetText(Attr3Text.get(), service->GetMFAttr(MFid, 3, ", ", true));
  }
  MFImage(CgImage.get(), MFSmallCG(MFid));
  UnMarkThis();
}

void MemoryForceSelectCardPrefab::MarkThis() { MFActive(SelectMark.get(), true); }
void MemoryForceSelectCardPrefab::UnMarkThis() { MFActive(SelectMark.get(), false); }

// Keeps a single mark among the cards under one parent.
void MemoryForceSelectCardPrefab::OnClickThisCard() {
  if (engine::Transform* parent = transform()->parent())
    for (auto* card : parent->gameObject()->GetComponentsInChildren<MemoryForceSelectCardPrefab>(true)) card->UnMarkThis();
  // Has to follow the loop, which also unmarks this card.
  MarkThis();
  // The widget holds no reference to the view; OnSelectCard receives the id through this event.
  Messenger::DispatchEvent<int>(Notif::MEMORYFORCE_SELECT_MFCARD, my_mfid);
}

// A new pick starts the choice of an option over: nothing is ticked, and the upgrade button stays
// hidden until SelectAttr runs.
void MemoryForceView::OnSelectCard(int mfid) {
  MSPselectMfid = mfid;
  MFActive(MSPUnselectwindow.get(), false);
  MFActive(MSPUpgradeMemoryBtn.get(), false);
  MFActive(MSPSelectingwindow.get(), true);
  // Without this reset, the option chosen for the previous card would be sent with the new one.
  cur_select_attrId = 0;
  auto service = MemoryForceService::gi();
  engine::GameObject* ticks[3] = {Attr1Gou.get(), Attr2Gou.get(), Attr3Gou.get()};
  engine::Image* icons[3] = {Attr1IconImage.get(), Attr2IconImage.get(), Attr3IconImage.get()};
  engine::Text* texts[3] = {Attr1Text.get(), Attr2Text.get(), Attr3Text.get()};
  for (int n = 0; n < 3; ++n) {
    MFActive(ticks[n], false);
    MFTint(icons[n], 0.2f);
    // Only the text depends on this test; the tick and the icon of the option are already reset
    // above.
    if (!texts[n]) continue;
    texts[n]->text(service ? service->GetMFAttr(mfid, n + 1, ", ", true) : std::string());
    texts[n]->color(unselectColor);
  }
}

// Options run from 1 to 3 while the arrays start at 0, hence k - 1. With attrid 2 the second row
// gets its tick, full opacity and selectColor, and the other two go back to the unselected look.
void MemoryForceView::SelectAttr(int attrid) {
  cur_select_attrId = attrid;
  MFActive(MSPUpgradeMemoryBtn.get(), true);
  engine::GameObject* ticks[3] = {Attr1Gou.get(), Attr2Gou.get(), Attr3Gou.get()};
  engine::Image* icons[3] = {Attr1IconImage.get(), Attr2IconImage.get(), Attr3IconImage.get()};
  engine::Text* texts[3] = {Attr1Text.get(), Attr2Text.get(), Attr3Text.get()};
  for (int k = 1; k <= 3; ++k) {
    MFActive(ticks[k - 1], k == attrid);
    MFTint(icons[k - 1], k == attrid ? 1.0f : 0.2f);
    if (texts[k - 1]) texts[k - 1]->color(k == attrid ? selectColor : unselectColor);
  }
}

// The server judges the choice (an option of 0 is refused there); the panels close on the slot push.
void MemoryForceView::OnConfirmSelectBtnClick() {
  auto service = MemoryForceService::gi();
  auto slot = OpenSlot();
  if (!service || !slot) return;
  // The request takes the slot's id, not cur_slot_pos. If it fails, the text pops up and the panel
  // stays open with its selection, so the player can choose again.
  service->EquipMF(slot->slotid, MSPselectMfid, cur_select_attrId, CallBack<>([] {}),
                   CallBack<std::string>([](std::string text) { PopupMessageManager::ShowInfo(text); }));
}

// Opens levelling for the card picked in the list, whereas UpgradeMFBtnClick takes the card
// already in the slot.
void MemoryForceView::UpgradeBtnAtMSP() { ShowMFUpgradePanel(MSPselectMfid); }
void MemoryForceView::HideSelectMFPanel() { MFPanel(MemorySelectPanel.get(), false); }

// ---- the unload-or-upgrade panel

void MemoryForceView::ShowUnloadOrUpgradePanel(int position) {
  cur_slot_pos = position;
  auto slot = OpenSlot();
  auto positions = MemoryPowerPositionDB::gi();
  auto row = slot && positions ? positions->GetDataById(slot->slotid) : nullptr;
  MFSetText(MUUPDefaultAttrText.get(), AttrStrToText(row ? row->ExtraAttr : std::string()));
  // 0 when there is no slot; the level then reads 0 and the chosen attribute stays empty.
  const int mfid = slot ? slot->selectMemoryForceID : 0;
  auto card = MFCard(mfid);
  MFSetText(MUUPLvlText.get(), "Lv." + std::to_string(card ? card->lvl : 0));
  // Only the option stored with the slot is shown here, not all three as in the select panel.
  std::string chosen;
  if (auto service = MemoryForceService::gi(); service && slot && mfid >= 1)
    chosen = MemoryForceService::AttrDicToString(service->GetMFAttrDic(mfid, slot->selectMemoryForceAttrID), ", ", true);
  MFSetText(MUUPSelectedAttrText.get(), chosen);
  MFImage(MUUPSelectedCGImage.get(), SpriteLoader::loadSmallCGContentSpriteByMemoryForceID(mfid), true);
  auto constants = ConstantDB::gi();
  auto cost = constants ? constants->GetDataById(std::string("MemoryPowerDismountCost")) : nullptr;
  // The cost needs three parts joined by '_': the first decides the icon and the third is the
  // amount shown. "1_0_50" sets the diamond icons and shows 50. A missing constant splits into one
  // empty part and takes the else branch.
  const auto parts = MFSplit(cost ? cost->ValueStr : std::string(), '_');
  if (parts.size() == 3) {
    if (parts[0] == "1") {  // "3" keeps the template's pictures
      MFImage(MUUPCostIcon.get(), SpriteLoader::loadDiamondIcon());
      MFImage(MUUPCostIcon2.get(), SpriteLoader::loadDiamondIcon());
    }
    MFSetText(MUUPCostText.get(), parts[2]);
    MFSetText(MUUPCostText2.get(), parts[2]);
  } else {
    // Clears both texts, so no amount from an earlier opening stays.
    MFSetText(MUUPCostText.get(), "");
    MFSetText(MUUPCostText2.get(), "");
  }
  // Comes last, so the panel pops in already filled.
  MFPopIn(MemoryUnloadOrUpgradePanel.get());
}

void MemoryForceView::HideUnloadOrUpgradePanel() { MFPanel(MemoryUnloadOrUpgradePanel.get(), false); }
void MemoryForceView::ShowMemoryUnloadConfirmPanel() { MFPopIn(MemoryUnloadConfirmPanel.get()); }
void MemoryForceView::HideMemoryUnloadConfirmPanel() { MFPanel(MemoryUnloadConfirmPanel.get(), false); }

void MemoryForceView::MemoryUnloadConfirmBtnClick() {
  auto service = MemoryForceService::gi();
  auto slot = OpenSlot();
  if (service && slot)
    service->UnloadMF(slot->slotid, CallBack<>([] {}),
                      CallBack<std::string>([](std::string text) { PopupMessageManager::ShowInfo(text); }));
  // The confirm panel closes at once, whether or not a request went out. The panel under it stays
  // until the slot event closes it, so it remains after a refusal.
  HideMemoryUnloadConfirmPanel();
}

// ---- level-up

void MemoryForceView::UpgradeMFBtnClick() {
  // The id comes from the slot as it is now; without a slot, 0 is passed on.
  auto slot = OpenSlot();
  ShowMFUpgradePanel(slot ? slot->selectMemoryForceID : 0);
}

// Reached from the select panel and from the slot's own panel, so the card comes as a parameter
// and isn't read from the selection.
void MemoryForceView::ShowMFUpgradePanel(int MFid) {
  MFPanel(MFUpgradePanel.get(), true);
  auto powers = MemoryPowerDB::gi();
  auto row = powers ? powers->GetDataById(MFid) : nullptr;
  auto cgs = CGListDB::gi();
  auto cg = row && cgs ? cgs->GetDataById(row->CgId) : nullptr;
  // Same lookups as MFSmallCG, but with the large picture; null empties the image.
  MFImage(MFUPBigCGImage.get(), cg ? SpriteLoader::loadCGContentSprite(*cg) : nullptr);
  if (auto* panel = _memoryForceUpgradeControl.get()) panel->InitMFLevelUp(MFid);
}

void MemoryForceView::HideMFUpgradePanel() { MFPanel(MFUpgradePanel.get(), false); }

// ---- service events

void MemoryForceView::OnSlotUpdate() {
  // Closes the panels filled from the old slot. The role list doesn't depend on a slot, so it
  // stays open if the player has it open.
  InitRoleAndSlots(cur_role_id);
  InitTotalStats(cur_role_id);
  HidePanels(true, true, true, true, false);
}

// The upgrade panel stays, so the level-up can finish showing its result.
void MemoryForceView::OnCardUpdate() {
  // The slots are not redrawn: their lock state and picture come from the slot and don't change
  // with a card's level. The totals do.
  InitTotalStats(cur_role_id);
  HidePanels(true, false, true, true, true);
}

// ---- tips and leaving

void MemoryForceView::ShowTips() {
  // The glow goes off now, and the stored flag keeps it off the next time the view is enabled.
  MFActive(BtnTipsGlow.get(), false);
  if (auto store = NativeDataManager::gi()) store->SetBool(kTipsFlagMF, true);
  if (auto* tips = ViewMgr::ShowView<ui::CommonTipsView>()) tips->InitTipsView(1);
}

void MemoryForceView::CloseMemoryForceView() {
  // The role and the recalculated attributes are in place before CharacterView is shown, so it can
  // use them from its first draw.
  TmpStaticDataSave::CharacterRoleID(cur_role_id);
  if (auto attr = RoleAttr::gi()) attr->OnExitMemoryForceViewRecalculateAttr();
  ViewMgr::ShowView(std::string("CharacterView"));
  // Last, so nothing touches this view after it has been closed.
  Close();
}

}  // namespace varel::game

// The engine finds types and members by these registered names. A member renamed in C++ needs its
// string kept, or whatever refers to the old name no longer finds it.
ENGINE_REGISTER(varel::game::MemoryForceViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::MemoryForceView, varel::game::View) {
  using V = varel::game::MemoryForceView;
  // The only private member in the list, so its visibility is given.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("playButtonClickSound", &V::playButtonClickSound);
  t.Field("BtnTipsGlow", &V::BtnTipsGlow);
  t.Field("TipsBtn", &V::TipsBtn);
  t.Field("RoleBigImage", &V::RoleBigImage);
  t.Field("RoleNameImage", &V::RoleNameImage);
  t.Field("RoleSlots", &V::RoleSlots);
  t.Field("TotalStatsObj", &V::TotalStatsObj);
  t.Field("TotalStatsContent", &V::TotalStatsContent);
  t.Field("StatsPrefab", &V::StatsPrefab);
  t.Field("MemoryUnloadOrUpgradePanel", &V::MemoryUnloadOrUpgradePanel);
  t.Field("MUUPDefaultAttrText", &V::MUUPDefaultAttrText);
  t.Field("MUUPLvlText", &V::MUUPLvlText);
  t.Field("MUUPSelectedAttrText", &V::MUUPSelectedAttrText);
  t.Field("MUUPSelectedCGImage", &V::MUUPSelectedCGImage);
  t.Field("MUUPCostIcon", &V::MUUPCostIcon);
  t.Field("MUUPCostIcon2", &V::MUUPCostIcon2);
  t.Field("MUUPCostText", &V::MUUPCostText);
  t.Field("MUUPCostText2", &V::MUUPCostText2);
  t.Field("MemoryUnloadConfirmPanel", &V::MemoryUnloadConfirmPanel);
  t.Field("MemorySelectPanel", &V::MemorySelectPanel);
  t.Field("MSPUnselectwindow", &V::MSPUnselectwindow);
  t.Field("MSPSelectingwindow", &V::MSPSelectingwindow);
  t.Field("MSPMemoryCardwindow", &V::MSPMemoryCardwindow);
  t.Field("MSPUpgradeMemoryBtn", &V::MSPUpgradeMemoryBtn);
  t.Field("MSPDefaultAttrText", &V::MSPDefaultAttrText);
  t.Field("TempNoCGText", &V::TempNoCGText);
  t.Field("Attr1Text", &V::Attr1Text);
  t.Field("Attr1Gou", &V::Attr1Gou);
  t.Field("Attr1IconImage", &V::Attr1IconImage);
  t.Field("Attr2Text", &V::Attr2Text);
  t.Field("Attr2Gou", &V::Attr2Gou);
  t.Field("Attr2IconImage", &V::Attr2IconImage);
  t.Field("Attr3Text", &V::Attr3Text);
  t.Field("Attr3Gou", &V::Attr3Gou);
  t.Field("Attr3IconImage", &V::Attr3IconImage);
  t.Field("MFCardContent", &V::MFCardContent);
  t.Field("MFCardPrefab", &V::MFCardPrefab);
  t.Field("MFUpgradePanel", &V::MFUpgradePanel);
  t.Field("_memoryForceUpgradeControl", &V::_memoryForceUpgradeControl);
  t.Field("MFUPBigCGImage", &V::MFUPBigCGImage);
  t.Field("RoleSelectPanel", &V::RoleSelectPanel);
  t.Field("RoleSelectPanelBlackBg", &V::RoleSelectPanelBlackBg);
  t.Field("RoleSelectPanelWindow", &V::RoleSelectPanelWindow);
  t.Field("RoleSelectLoadTarget", &V::RoleSelectLoadTarget);
  t.Field("RoleSelectBtnPrefab", &V::RoleSelectBtnPrefab);
  // Methods listed here can be called by name. OnSelectCard, OnSlotUpdate and OnCardUpdate are not
  // listed because Messenger reaches them through their bindings.
  t.Method("InitMFView", &V::InitMFView);
  t.Method("OnMemoryForceSlotClick", &V::OnMemoryForceSlotClick);
  t.Method("SelectAttr", &V::SelectAttr);
  t.Method("OnConfirmSelectBtnClick", &V::OnConfirmSelectBtnClick);
  t.Method("UpgradeBtnAtMSP", &V::UpgradeBtnAtMSP);
  t.Method("HideSelectMFPanel", &V::HideSelectMFPanel);
  t.Method("HideUnloadOrUpgradePanel", &V::HideUnloadOrUpgradePanel);
  t.Method("ShowMemoryUnloadConfirmPanel", &V::ShowMemoryUnloadConfirmPanel);
  t.Method("HideMemoryUnloadConfirmPanel", &V::HideMemoryUnloadConfirmPanel);
  t.Method("MemoryUnloadConfirmBtnClick", &V::MemoryUnloadConfirmBtnClick);
  t.Method("UpgradeMFBtnClick", &V::UpgradeMFBtnClick);
  t.Method("HideMFUpgradePanel", &V::HideMFUpgradePanel);
  t.Method("QuitMFUpgradePanelRefreshMFView", &V::QuitMFUpgradePanelRefreshMFView);
  t.Method("OnRoleSelectBtnClick", &V::OnRoleSelectBtnClick);
  t.Method("ShowTips", &V::ShowTips);
  t.Method("CloseMemoryForceView", &V::CloseMemoryForceView);
}
ENGINE_REGISTER(varel::game::MemoryForceViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::MFSlotObj, engine::Component) {
  using S = varel::game::MFSlotObj;
  t.Field("SelectedPart", &S::SelectedPart);
  t.Field("UnlockPart", &S::UnlockPart);
  t.Field("CanSelectPart", &S::CanSelectPart);
  t.Field("SelectedImage", &S::SelectedImage);
  // InitMFSlot overwrites this on each redraw of the slot.
  t.Field("_slotPosition", &S::_slotPosition);
}
// my_mfid is not registered: it is set at run time by InitMFSelectCard.
ENGINE_REGISTER(varel::game::MemoryForceSelectCardPrefab, engine::Component) {
  using C = varel::game::MemoryForceSelectCardPrefab;
  t.Field("LvlText", &C::LvlText);
  t.Field("Attr1Text", &C::Attr1Text);
  t.Field("Attr2Text", &C::Attr2Text);
  t.Field("Attr3Text", &C::Attr3Text);
  t.Field("SelectMark", &C::SelectMark);
  t.Field("CgImage", &C::CgImage);
  t.Method("OnClickThisCard", &C::OnClickThisCard);
  t.Method("MarkThis", &C::MarkThis);
  t.Method("UnMarkThis", &C::UnMarkThis);
}
