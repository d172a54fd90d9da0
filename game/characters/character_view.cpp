/*
 * Drives the character screen, where one of three panels shows at a time: role selection, a male
 * role's panel or the player's own (role 1). The role id handed over in TmpStaticDataSave picks
 * the panel when the view is enabled; later the buttons switch it. Entering a role sets CurRoleID,
 * fills that role's panel, and opens, dresses and places its Live2D model on the shared stage. The
 * panel controls read roster, text and skill services afresh on each fill and tolerate missing
 * ones. Buttons leading elsewhere store the role id first, then show the next view and close this
 * one. The registration blocks at the end expose fields and handlers by name.
 */
#include "game/characters/character_view.h"

#include "account/account_data_service.h"
#include "config/role_db.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/table_text.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/characters/character_widgets.h"
#include "game/characters/characters_joins.h"
#include "game/characters/favour_details.h"
#include "game/characters/magic_positions.h"
#include "game/characters/memory_force_view.h"
#include "game/characters/role_attr.h"
#include "game/characters/role_skill_level_detail_model.h"
#include "game/characters/upgrade_control.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "game/models/voice_review_service.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game {

namespace {

// CharacterView and the male panel both listen under this key, and removal uses it too, so adding
// and removing must keep naming the same event.
constexpr const char* kLevelUpdateView = "LEVEL_UPDATE";
// This id and the next two are what ViewCheck passes to FunctionService before a button opens its
// feature.
constexpr int kFunctionClothingView = 202;
constexpr int kFunctionLevelUpView = 201;
constexpr int kFunctionMemoryForceView = 3801;
// The two tip ids and the title id below are text table ids, resolved through ViewText when they
// are shown.
constexpr int kTipCannotView = 90;
constexpr int kTipAlreadyAtMainView = 129;
constexpr int kFemaleTitleView = 6001;

// The View helpers accept null widgets, so a panel with an unassigned reference skips that one
// element and still fills the rest.
void ViewSetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
void ViewShow(PanelController* panel, bool on) {
  if (!panel) return;
  if (on) panel->ShowPanel();
  else panel->HidePanel();
}
void ViewPlay(engine::TimelinePlayer* director) {
  if (director) director->Play();
}
std::string ViewText(int id) { return Utils::detail::TableText(id); }
// Without a FunctionService the answer is false: the feature stays shut, and no popup explains it,
// because the popup comes from the service's own check.
bool ViewCheck(int function) {
  auto functions = FunctionService::gi();
  return functions && functions->CheckFunctionWithPopupMessage(function);
}
// Falls back to 0 both when nothing was stored and when there is no store. Role ids start at 1, so
// 0 never marks a panel's role as the one on the home screen.
int ViewStoredRoleAtMain() {
  auto store = NativeDataManager::gi();
  return store ? store->GetInt(NativeDataManager::RoleAtMain, 0) : 0;
}
void ViewShowAtMain(ShowAtMainBtn* button, bool acting) {
  if (!button) return;
  if (acting) button->showActing();
  else button->showNotActing();
}
// Both panels: a role already on the home screen gives a tip and changes nothing.
bool ViewStoreRoleAtMain(int role, int& roleAtMain, ShowAtMainBtn* button) {
  if (role == roleAtMain) {
    PopupMessageManager::ShowInfo(ViewText(kTipAlreadyAtMainView));
    return false;
  }
  // roleAtMain refers to the calling panel's own copy. It has to change together with the stored
  // value, or a second click would miss the "already there" case above.
  roleAtMain = role;
  if (auto store = NativeDataManager::gi()) store->SetInt(NativeDataManager::RoleAtMain, role);
  ViewShowAtMain(button, true);
  return true;
}
// A skill without a table row still gets its icon requested by id, and its level reads 0.
void ViewSetSkill(int skillId, engine::Image* icon, engine::Text* level) {
  if (icon) icon->sprite(SpriteLoader::loadSkillIconSprite(skillId));
  auto skills = SkillDB::gi();
  auto row = skills ? skills->GetDataById(skillId) : nullptr;
  ViewSetText(level, CharacterSkillLevelText(row ? row->Level : 0));
}
// One Vector4 holds the whole placement: x, y and z are the local position and w is a uniform
// scale. For example (10, -5, 0, 2) with xOffset 3 puts the holder at (13, -5, 0), scaled by 2 on
// each axis. Nothing happens while the stage has no holder for the role, so open the model before
// placing it.
void ViewPlaceModel(int role, const engine::Vector4& place, float xOffset = 0) {
  auto stage = Live2DCapture::gi();
  engine::GameObject* holder = stage ? stage->GetRoleHolder(role) : nullptr;
  if (!holder) return;
  holder->transform()->localPosition(engine::Vector3(place.x + xOffset, place.y, place.z));
  holder->transform()->localScale(engine::Vector3(place.w, place.w, place.w));
}
// The table is indexed from 0 and roles from 1, so role 3 reads entry 2. An id outside the table
// is logged and gives null, which callers must test. The pointer refers into the table itself and
// is not the caller's to free.
const engine::Vector4* ViewMalePlace(int role) {
  if (role < 1 || role > static_cast<int>(MagicPositions::PositionForMainV4.size())) {
    engine::console::Error("CharacterView: no placement for role " + std::to_string(role));
    return nullptr;
  }
  return &MagicPositions::PositionForMainV4[role - 1];
}
// Each call adds another delegate to the director. It therefore belongs in one-time setup such as
// Init or OnCreated; called on each opening, it would send the guide the same signal several times
// per stop. The lambda captures only the number, so it holds no reference to the view.
void ViewSignalWhenStopped(engine::TimelinePlayer* director, int signal) {
  if (!director) return;
  director->stopped.Add(engine::Delegate<engine::TimelinePlayer*>(
      [signal](engine::TimelinePlayer*) { PlayerGuideManager::AnimationFinishSignal(signal); }));
}

}  // namespace

// Rich text markup: only the number takes the colour, so level 12 gives "Lv:" in the label's own
// colour followed by a tinted 12.
std::string CharacterLevelText(int level) { return "Lv:<color=#c8c7d7>" + std::to_string(level) + "</color>"; }
std::string CharacterSkillLevelText(int skillLevel) { return "Lv.<size=26>" + std::to_string(skillLevel) + "</size>"; }
// Splits at the first middle dot and keeps the dot with the second half, which turns smaller and
// grey: "Ab·Cd" becomes "Ab" followed by a styled "·Cd". The dot is two bytes in UTF-8 and find
// returns the offset of its first byte, so neither half ends inside a character. A name without a
// dot comes back unchanged.
std::string MaleRoleNameText(const std::string& name) {
  const std::string dot = "\xC2\xB7";  // U+00B7
  const size_t at = name.find(dot);
  if (at == std::string::npos) return name;
  return name.substr(0, at) + "<size=32><color=#7d849c>" + name.substr(at) + "</color></size>";
}

// ---- the screen

void CharacterView::Init() {
  View::Init();
  ViewSignalWhenStopped(CharacterSelectPanelSwitchDirector.get(), 4);
}

void CharacterView::OnEnabled() {
  View::OnEnabled();
  // Paired with the removal in OnDisabled, so the view hears level changes only while it is
  // enabled.
  Messenger::AddEventListener(kLevelUpdateView, this, ENGINE_BIND(this, CharacterView::OnLevelUpdate));
  // The handed id decides the opening panel: 0 selects from the list, 1 is the player's own role,
  // 2 up to CurrentMaxRoleID is a male role. Anything else, such as a negative id, is logged and
  // falls back to the selection.
  const int role = TmpStaticDataSave::CharacterRoleID();
  if (role == 0) {
    InitSelectPanel();
  } else if (role == 1) {
    EnterFemaleRoleUI();
  } else if (role >= 2 && role <= MagicPositions::CurrentMaxRoleID) {
    // Set before anything is drawn, because OpenCGListView later asks CurRoleID which role is on
    // screen.
    CurRoleID(role);
    ShowRoleModel(role);
    ViewShow(CharacterMalePanel.get(), true);
    if (auto* panel = maleCharacterPanelControl.get()) panel->InitCharPanel(role);
    ViewShow(CharacterSelectPanel.get(), false);
    ViewShow(CharacterFemalePanel.get(), false);
  } else {
    engine::console::Error("CharacterView: handed role " + std::to_string(role) + " is no role; the select panel shows");
    InitSelectPanel();
  }
}

void CharacterView::OnDisabled() {
  // Unsubscribes before the base class does its own disabling, the reverse of the order in
  // OnEnabled.
  Messenger::RemoveEventListener(kLevelUpdateView, ENGINE_BIND(this, CharacterView::OnLevelUpdate));
  View::OnDisabled();
}

// A male role's model alone on the character background, dressed, with its effect, at its placement; the
// male panel's picture is the model camera's texture.
void CharacterView::ShowRoleModel(int role) {
  auto stage = Live2DCapture::gi();
  // The model is opened first: ViewPlaceModel at the end of this method does nothing if the stage
  // has no holder for the role.
  if (stage) stage->OpenTheOnlyLive2D(role, Live2DCapture::BGType::Character, 1);
  if (auto effects = ClothSpecialEffectManager::gi()) effects->ShowSPEffect(role);
  ClothChanging::UpdateRoleDress(role, ClothChanging::ClothingMode::AVG, false);
  // A role without a placement keeps its model open where the holder already stands; only the move
  // and scaling are skipped.
  if (const engine::Vector4* place = ViewMalePlace(role)) ViewPlaceModel(role, *place);
}

// Returns the screen to its neutral state from any panel: cover closed, mask off, no model on the
// stage, selection visible. It serves the first opening, the back button and the fallback for an
// unknown role, so it must not assume which panel was showing.
void CharacterView::InitSelectPanel() {
  if (engine::GameObject* mask = BlockMask.get()) mask->SetActive(false);
  // Undoes the two rotations that OnFemaleRoleCharBtnClicked leaves behind (-35 degrees on the
  // handle, 20 on the cover), so the opening animation can start from rest again.
  if (engine::Transform* t = FemaleCoverHandle.get()) t->localEulerAngles({0, 0, 0});
  if (engine::Transform* t = FemaleCover.get()) t->localEulerAngles({0, 0, 0});
  // The scroll list is refreshed and moved to its start position only once per raised flag. Later
  // returns to the selection skip this block and keep the player's scroll position.
  if (svNeedRefresh) {
    if (auto* snap = tailorScrollRectSnap.get()) snap->Refresh();
    if (engine::RectTransform* r = r8.get()) r->anchoredPosition({-512, 0});
    svNeedRefresh = false;
  }
  if (auto stage = Live2DCapture::gi()) {
    // Role 1's holder is switched off explicitly, before the stage is asked for role 0 with the
    // empty background.
    if (engine::GameObject* holder = stage->GetRoleHolder(1)) holder->SetActive(false);
    stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  }
  ViewShow(CharacterFemalePanel.get(), false);
  ViewShow(CharacterMalePanel.get(), false);
  ViewShow(CharacterSelectPanel.get(), true);
  ViewPlay(CharacterSelectPanelSwitchDirector.get());
}

void CharacterView::OnMaleRoleCharBtnClicked(int roleID) {
  // Role 1 is refused here on purpose of range: it has its own path through
  // OnFemaleRoleCharBtnClicked. The check comes before the sound and before CurRoleID, so a
  // refused id changes nothing.
  if (roleID < 2 || roleID > MagicPositions::CurrentMaxRoleID) {
    engine::console::Error("CharacterView: no male role " + std::to_string(roleID));
    return;
  }
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ChooseMale.ogg");
  CurRoleID(roleID);
  ViewShow(CharacterMalePanel.get(), true);
  if (auto* panel = maleCharacterPanelControl.get()) panel->InitCharPanel(roleID);
  ViewShow(CharacterSelectPanel.get(), false);
  ShowRoleModel(roleID);
}

// Plays the cover animation before entering: a wait of wwwwait, 0.3 s for the handle, then 0.5 s
// for the cover. With both parts present the panel appears about wwwwait + 0.8 s after the click.
void CharacterView::OnFemaleRoleCharBtnClicked() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ChooseFemale.ogg");
  // The mask stays active through the wait and both rotations; EnterFemaleRoleUI takes it down
  // again.
  if (engine::GameObject* mask = BlockMask.get()) mask->SetActive(true);
  // The callbacks run after this method has returned, so they capture Refs by value and test them
  // before use. A raw this could point to a view that is gone by then.
  engine::Ref<CharacterView> self(this);
  engine::Ref<engine::Transform> handle = FemaleCoverHandle, cover = FemaleCover;
  engine::Tweens::DelayedCall(wwwwait, [self, handle, cover] {
    if (!self) return;
    auto enter = [self] {
      if (self) self->EnterFemaleRoleUI();
    };
    // A missing handle or cover cuts the animation short but still enters the panel. Returning
    // without entering would leave the mask up.
    if (!handle) return enter();
    engine::DoLocalRotate(handle.get(), {0, 0, -35}, 0.3f)->OnComplete([cover, enter] {
      if (!cover) return enter();
      engine::DoLocalRotate(cover.get(), {0, 20, 0}, 0.5f)->OnComplete(enter);
    });
  });
}

// Reached both at the end of the cover animation and directly from OnEnabled for role 1, so it
// sets every panel and the mask itself and does not rely on the animation having run.
void CharacterView::EnterFemaleRoleUI() {
  CurRoleID(1);
  if (engine::GameObject* mask = BlockMask.get()) mask->SetActive(false);
  ViewShow(CharacterFemalePanel.get(), true);
  ViewShow(CharacterSelectPanel.get(), false);
  ViewShow(CharacterMalePanel.get(), false);
  if (auto* panel = femaleCharacterPanelControl.get()) panel->InitCharPanel();
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(1, Live2DCapture::BGType::Character, 1);
  ClothChanging::UpdateRoleDress(1, ClothChanging::ClothingMode::AVG, false);
  if (auto effects = ClothSpecialEffectManager::gi()) effects->ShowSPEffect(1);
  ViewPlaceModel(1, MagicPositions::Role1PositionForCharacter);
}

void CharacterView::OnBackToSelectPanelBtnClicked() {
  if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
  // Cleared before the selection shows again, so the snap component carries no pending refresh of
  // its own into it. InitSelectPanel still refreshes when svNeedRefresh is set.
  if (auto* snap = tailorScrollRectSnap.get()) snap->needRefresh = false;
  InitSelectPanel();
}

void CharacterView::Back() {
  ViewMgr::ShowView(std::string("MainView"));
  Close();
}

void CharacterView::OpenCGListView() {
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // Closing is left to the CG list: it gets a callback that closes this view when run. The handle
  // is tested there because the view may have gone in the meantime.
  Opening<CharacterView> self = this;
  // ShowCGList is a replaceable function slot, taken by reference and tested before the call,
  // since calling an empty function object would fail.
  auto& showCGList = CharactersJoins::Get().ShowCGList;
  if (!showCGList) {
    engine::console::Log("OpenCGListView: the CG list of role " + std::to_string(CurRoleID()) + " is not built yet");
    return;
  }
  showCGList(CurRoleID(), CallBack<>([self] {
               if (self) self->Close();
             }), this);
}

// ---- the male panel

void MaleCharacterPanelControl::OnCreated() {
  // The guide receives signal 2 each time the panel's entry timeline stops, including after a
  // return from the level-up panel, and 3 for the level-up timeline.
  ViewSignalWhenStopped(CharacterMalePanelSwitchDirector.get(), 2);
  ViewSignalWhenStopped(RoleLevelUpPanelSwitchDirector.get(), 3);
}

void MaleCharacterPanelControl::OnEnabled() {
  // Two separate handlers listen to the one event because they filter differently: the level text
  // reacts only to this panel's role, the skill buttons to any role. Each needs its own removal in
  // OnDisabled.
  Messenger::AddEventListener(kLevelUpdateView, this, ENGINE_BIND(this, MaleCharacterPanelControl::RefreshLevelText));
  Messenger::AddEventListener(kLevelUpdateView, this, ENGINE_BIND(this, MaleCharacterPanelControl::RefreshSkillBtn));
}

void MaleCharacterPanelControl::OnDisabled() {
  Messenger::RemoveEventListener(kLevelUpdateView, ENGINE_BIND(this, MaleCharacterPanelControl::RefreshLevelText));
  Messenger::RemoveEventListener(kLevelUpdateView, ENGINE_BIND(this, MaleCharacterPanelControl::RefreshSkillBtn));
}

// Fills the whole panel for one role and is called again for each role chosen, so it must
// overwrite what the last role left. _roleID goes first because RefreshSkillBtn, PrepareLevelUp
// and InitRoleSelect read it instead of taking the role as an argument.
void MaleCharacterPanelControl::InitCharPanel(int roleid) {
  _roleID = roleid;
  auto characters = CharacterService::gi();
  auto roles = RoleDB::gi();
  auto role = roles ? roles->GetDataById(roleid) : nullptr;
  auto texts = TextDB::gi();
  auto name = role && texts ? texts->GetDataById(role->Name) : nullptr;
  // A missing role or text row yields an empty string, which clears the previous role's name
  // instead of leaving it on screen.
  ViewSetText(RoleNameText.get(), MaleRoleNameText(name ? name->Text : std::string()));
  // EnglishName 0 means the role has none, so the text table is not asked.
  auto english = role && texts && role->EnglishName != 0 ? texts->GetDataById(role->EnglishName) : nullptr;
  ViewSetText(RoleEngNameText.get(), english ? english->Text : std::string());
  ViewSetText(RoleLevelText.get(), CharacterLevelText(characters ? characters->GetLevelById(roleid) : 1));
  ViewShow(RewardPanel.get(), false);
  roleAtMain = ViewStoredRoleAtMain();
  ViewShowAtMain(_showAtMainBtn.get(), roleAtMain == roleid);
  if (auto* heart = characterHeart.get()) heart->InitCharacterHeart(roleid, 0);
  // Cached for the wardrobe, level-up and memory force buttons. It keeps its value until the next
  // InitCharPanel, even if the roster changes while the panel is open.
  roleCanBattle = characters && characters->RoleCanBattle(roleid);
  ViewPlay(CharacterMalePanelSwitchDirector.get());
  auto voices = VoiceReviewService::gi();
  // GetRedDot takes no role, so SetRole has to run first for the dot to concern this one.
  if (voices) voices->SetRole(roleid);
  if (engine::GameObject* dot = VoiceRedDot.get()) dot->SetActive(voices && voices->GetRedDot());
  // Both arguments are ignored by the handler; they exist only to match the event's signature.
  RefreshSkillBtn(roleid, 0);
  PrepareLevelUp();
  InitRoleSelect();
  Messenger::DispatchEvent<std::string>("SHOW_VIEW", "CharacterView_MaleRole");
}

void MaleCharacterPanelControl::PrepareLevelUp() {
  if (auto* control = roleUpgradeControl.get()) control->InitRoleLevelUp(_roleID);
  if (auto* items = roleUpgradeEXPItemControl.get()) items->Init();
}

void MaleCharacterPanelControl::RefreshLevelText(int roleId, int /*level*/) {
  if (roleId != _roleID) return;
  auto characters = CharacterService::gi();
  // Reads the level from CharacterService and not from the event, so the text shows what the
  // roster holds.
  ViewSetText(RoleLevelText.get(), CharacterLevelText(characters ? characters->GetLevelById(_roleID) : 1));
}

// Redrawn for the panel's own role whichever role levelled.
void MaleCharacterPanelControl::RefreshSkillBtn(int /*roleId*/, int /*level*/) {
  const int normal = RoleSkillLevelDetailModel::GetRoleNomalAttackID(_roleID);
  // Skill id 0 stands for no skill and draws nothing.
  if (normal != 0) ViewSetSkill(normal, NormalAttackIcon.get(), NormalAttackLevelText.get());
  const int active = RoleSkillLevelDetailModel::GetRoleActiveSkillID(_roleID);
  if (active != 0) ViewSetSkill(active, ActiveSkillIcon.get(), ActiveSkillLevelText.get());
}

void MaleCharacterPanelControl::InitRoleSelect() {
  // Choosing a role runs the view's click handler, which calls InitCharPanel and so fills this
  // list again from inside the callback. The selection panel is hidden only after that, through a
  // Ref that was tested on entry.
  engine::Ref<MaleCharacterPanelControl> self(this);
  ClothingRoleSelectBtn::FillRoleSelect(RoleSelectLoadTarget.get(), RoleSelectBtnPrefab.get(),
                                        MagicPositions::CurrentOpenMaleRoles, _roleID, [self](int role) {
                                          if (!self) return;
                                          if (auto* view = self->_characterView.get())
                                            view->OnMaleRoleCharBtnClicked(role);
                                          ViewShow(self->RoleSelectPanel.get(), false);
                                        });
}

void MaleCharacterPanelControl::OnRoleSelectBtnClick() {
  ViewShow(RoleSelectPanel.get(), true);
  UGUITools::BgFadeWindowPopUpEffect(RoleSelectPanelBlackBg.get(), RoleSelectPanelWindow.get(),
                                     CallBack<>([] { PlayerGuideManager::AnimationFinishSignal(1); }));
}

void MaleCharacterPanelControl::OnClothingChangeBtnClicked() {
  // The gate comes before the hand-over ids are written, so a refused click leaves
  // TmpStaticDataSave untouched.
  if (!ViewCheck(kFunctionClothingView)) return;
  TmpStaticDataSave::ClothingChangeRoleID(_roleID);
  // OnEnabled reads this id, so the character screen comes back on the same role unless something
  // else overwrites it.
  TmpStaticDataSave::CharacterRoleID(_roleID);
  // The battle wardrobe flag is only ever lowered here. For a role that can battle, the last
  // choice stands.
  if (!roleCanBattle) TmpStaticDataSave::isBattleClothingView = false;
  ViewMgr::ShowView(std::string("ClothingView"));
  if (auto* view = _characterView.get()) view->Close();
}

void MaleCharacterPanelControl::OnLevelUpBtnClicked() {
  // The roster condition is tested before the function gate, so a role that cannot battle gets
  // just this tip and not a second popup.
  if (!roleCanBattle) {
    PopupMessageManager::ShowInfo(ViewText(kTipCannotView));
    return;
  }
  if (!ViewCheck(kFunctionLevelUpView)) return;
  // Prepared again at each opening, although InitCharPanel did it once, so the controls start
  // afresh after earlier use.
  PrepareLevelUp();
  ViewShow(MaleRoleOrgPanel.get(), false);
  ViewShow(RoleLevelUpPanel.get(), true);
  ViewPlay(RoleLevelUpPanelSwitchDirector.get());
}

void MaleCharacterPanelControl::OnRoleLevelUpPanelBackBtnClicked() {
  ViewShow(RoleLevelUpPanel.get(), false);
  ViewShow(MaleRoleOrgPanel.get(), true);
  // Replays the panel's entry timeline, and with it guide signal 2 when it stops.
  ViewPlay(CharacterMalePanelSwitchDirector.get());
}

void MaleCharacterPanelControl::OpenMemoryForceView() {
  if (!roleCanBattle) {
    PopupMessageManager::ShowInfo(ViewText(kTipCannotView));
    return;
  }
  if (!ViewCheck(kFunctionMemoryForceView)) return;
  // Stored before this view closes, so that the next opening starts on this role again.
  TmpStaticDataSave::CharacterRoleID(_roleID);
  if (auto* view = ViewMgr::ShowView<MemoryForceView>()) view->InitMFView(_roleID);
  if (auto* view = _characterView.get()) view->Close();
}

void MaleCharacterPanelControl::OpenVoiceReview() {
  // Refresh is called by name through SendMessage, so renaming the receiver's method breaks this
  // without a compile error.
  if (engine::GameObject* panel = ViewMgr::ShowView(std::string("VoiceReviewPanel"))) panel->SendMessage("Refresh");
  if (auto* view = _characterView.get()) view->Close();
  // The model is moved after the view has closed, shifted sideways for the new screen.
  // ViewMalePlace also guards the offset lookup: with a refused role the table is not indexed.
  if (const engine::Vector4* place = ViewMalePlace(_roleID))
    ViewPlaceModel(_roleID, *place, MagicPositions::XOffsetForClothingView[_roleID - 1]);
}

void MaleCharacterPanelControl::OnDateBtnClicked() {
  auto characters = CharacterService::gi();
  // Dating is asked of the roster on each click, unlike roleCanBattle, and a missing service
  // counts as no.
  if (!characters || !characters->RoleCanDate(_roleID)) {
    PopupMessageManager::ShowInfo(ViewText(kTipCannotView));
    return;
  }
  if (CharactersJoins::Get().EnterDates) CharactersJoins::Get().EnterDates(_characterView.get(), _roleID);
  if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
}

void MaleCharacterPanelControl::OnNormalAttackBtnClick() {
  // The second argument picks the skill to detail: 1 is the normal attack and 2 the active skill,
  // here and in the player's own panel.
  if (auto* detail = m_RoleSkillDetail.get()) detail->ShowRoleSkillDetailPanel(_roleID, 1);
}
void MaleCharacterPanelControl::OnActiveSkillBtnClick() {
  if (auto* detail = m_RoleSkillDetail.get()) detail->ShowRoleSkillDetailPanel(_roleID, 2);
}

void MaleCharacterPanelControl::OnShowAtMainBtnClicked() { ViewStoreRoleAtMain(_roleID, roleAtMain, _showAtMainBtn.get()); }

void MaleCharacterPanelControl::OnRewardBtnClicked() {
  engine::Text* bonus[4] = {shengming_Text.get(), gongji_Text.get(), wufang_Text.get(), mofang_Text.get()};
  auto attr = RoleAttr::gi();
  // Attributes count from 1 and the label array from 0, so attribute 4 goes to bonus[3]. InGrid is
  // tested before the grid is indexed; outside it, or without the service, the label reads +0.
  for (int a = 1; a <= 4; ++a) {
    const int value = attr && RoleAttr::InGrid(_roleID, a) ? attr->roleFavorExtraAttr[_roleID][a] : 0;
    ViewSetText(bonus[a - 1], "+<color=#d5deff>" + std::to_string(value) + "</color>");
  }
  auto characters = CharacterService::gi();
  const int combined = characters ? characters->GetCombinedSkillID(_roleID) : 0;
  // Combined skill id 0 means none: the whole block is hidden, so its old icon and level need no
  // clearing.
  if (engine::GameObject* obj = hejiSkillObj.get()) obj->SetActive(combined != 0);
  if (combined != 0) {
    auto skills = SkillDB::gi();
    auto row = skills ? skills->GetDataById(combined) : nullptr;
    ViewSetText(hejiSkillLevel_Text.get(), "Lv" + std::to_string(row ? row->Level : 0));
    if (engine::Image* icon = hejiSkillImage.get()) icon->sprite(SpriteLoader::loadSkillIconSprite(combined));
  }
  if (auto* rewards = spawnImpressionReward.get()) rewards->Init(_roleID);
  ViewShow(RewardPanel.get(), true);
  if (engine::CanvasGroup* bg = RewardBlackBG.get()) {
    // Alpha and scale are reset before each tween, because the last opening left both at 1 and
    // there would be nothing to animate. Background and window then grow together over 0.25 s.
    bg->alpha(0);
    engine::DoFade(bg, 1.0f, 0.25f);
  }
  if (engine::Transform* window = RewardWindow.get()) {
    window->localScale({0, 0, 0});
    engine::DoScale(window, 1.0f, 0.25f);
  }
}

// ---- the player's own panel

void FemaleCharacterPanelControl::OnCreated() { ViewSignalWhenStopped(CharacterFemalePanelSwitchDirector.get(), 1); }

// Takes no role, since this panel belongs to role 1 alone. Unlike the male panel it subscribes to
// no level event here, so its texts date from the last call.
void FemaleCharacterPanelControl::InitCharPanel() {
  _roleID = 1;
  roleAtMain = ViewStoredRoleAtMain();
  ViewShowAtMain(_showAtMainBtn.get(), roleAtMain == 1);
  auto characters = CharacterService::gi();
  // Built once because two labels, RoleLevelText and LevelText, show the same string.
  const std::string level = CharacterLevelText(characters ? characters->GetLevelById(1) : 1);
  ViewSetText(RoleLevelText.get(), level);
  auto account = AccountDataService::gi();
  // The name comes from the account and not from the role table, because the player chooses it. A
  // missing account gives an empty name, with the title still following.
  const std::string name = account ? account->getAccountData().name : std::string();
  ViewSetText(RoleNameText.get(), name + "<size=32><color=#7d849c>\xC2\xB7" + ViewText(kFemaleTitleView) + "</color></size>");
  ViewSetText(LevelText.get(), level);
  ViewPlay(CharacterFemalePanelSwitchDirector.get());
  ViewSetSkill(RoleSkillLevelDetailModel::GetRoleNomalAttackID(1), NormalAttackIcon.get(), NormalAttackLevelText.get());
  ViewSetSkill(RoleSkillLevelDetailModel::GetRoleActiveSkillID(1), ActiveSkillIcon.get(), ActiveSkillLevelText.get());
}

// The player's own wardrobe opens whatever the function gate says.
void FemaleCharacterPanelControl::OnClothingChangeBtnClicked() {
  TmpStaticDataSave::ClothingChangeRoleID(1);
  // Brings the character screen back to this panel: OnEnabled takes id 1 straight to
  // EnterFemaleRoleUI, without the cover animation.
  TmpStaticDataSave::CharacterRoleID(1);
  ViewMgr::ShowView(std::string("ClothingView"));
  if (auto* view = GetComponentInParent<CharacterView>(true)) view->Close();
}

void FemaleCharacterPanelControl::OpenMemoryForceView() {
  // Only the function gate applies; there is no battle check as in the male panel.
  if (!ViewCheck(kFunctionMemoryForceView)) return;
  TmpStaticDataSave::CharacterRoleID(1);
  if (auto* view = ViewMgr::ShowView<MemoryForceView>()) view->InitMFView(1);
  if (auto* view = GetComponentInParent<CharacterView>(true)) view->Close();
}

void FemaleCharacterPanelControl::OnNormalAttackBtnClick() {
  if (auto* detail = m_RoleSkillDetail.get()) detail->ShowRoleSkillDetailPanel(1, 1);
}
void FemaleCharacterPanelControl::OnActiveSkillBtnClick() {
  if (auto* detail = m_RoleSkillDetail.get()) detail->ShowRoleSkillDetailPanel(1, 2);
}
void FemaleCharacterPanelControl::OnShowAtMainBtnClicked() { ViewStoreRoleAtMain(1, roleAtMain, _showAtMainBtn.get()); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CharacterViewModel, varel::game::VModel) {}
// Registered outside the namespace, hence the full names. Each string is independent of the C++
// identifier beside it, so renaming a member leaves the registered name as it was unless the
// string is changed too.
ENGINE_REGISTER(varel::game::CharacterView, varel::game::View) {
  using V = varel::game::CharacterView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("MaleRoleRawImage", &V::MaleRoleRawImage);
  t.Field("FemaleRoleRawImage", &V::FemaleRoleRawImage);
  t.Field("CharacterSelectPanel", &V::CharacterSelectPanel);
  t.Field("CharacterMalePanel", &V::CharacterMalePanel);
  t.Field("CharacterFemalePanel", &V::CharacterFemalePanel);
  t.Field("spawnImpressionReward", &V::spawnImpressionReward);
  t.Field("maleCharacterPanelControl", &V::maleCharacterPanelControl);
  t.Field("femaleCharacterPanelControl", &V::femaleCharacterPanelControl);
  t.Field("tailorScrollRectSnap", &V::tailorScrollRectSnap);
  t.Field("BlockMask", &V::BlockMask);
  t.Field("FemaleCover", &V::FemaleCover);
  t.Field("FemaleCoverHandle", &V::FemaleCoverHandle);
  t.Field("r8", &V::r8);
  t.Field("wwwwait", &V::wwwwait);
  t.Field("CharacterSelectPanelSwitchDirector", &V::CharacterSelectPanelSwitchDirector);
  // Handlers registered by name can be invoked through reflection, so a search for C++ callers
  // does not show all their uses.
  t.Method("Back", &V::Back);
  t.Method("OnMaleRoleCharBtnClicked", &V::OnMaleRoleCharBtnClicked);
  t.Method("OnFemaleRoleCharBtnClicked", &V::OnFemaleRoleCharBtnClicked);
  t.Method("OnBackToSelectPanelBtnClicked", &V::OnBackToSelectPanelBtnClicked);
  t.Method("OpenCGListView", &V::OpenCGListView);
}
ENGINE_REGISTER(varel::game::CharacterViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::MaleCharacterPanelControl, engine::Component) {
  using P = varel::game::MaleCharacterPanelControl;
  t.Field("outtime1", &P::outtime1);
  t.Field("outtime2", &P::outtime2);
  // The link back to the owning view. The handlers reach it through this field to close the screen
  // or switch roles, and test it for null each time.
  t.Field("_characterView", &P::_characterView);
  t.Field("RoleNameText", &P::RoleNameText);
  t.Field("RoleEngNameText", &P::RoleEngNameText);
  t.Field("RoleLevelText", &P::RoleLevelText);
  t.Field("RenderTexture", &P::RenderTexture);
  t.Field("characterHeart", &P::characterHeart);
  t.Field("roleUpgradeControl", &P::roleUpgradeControl);
  t.Field("roleUpgradeEXPItemControl", &P::roleUpgradeEXPItemControl);
  t.Field("spawnImpressionReward", &P::spawnImpressionReward);
  t.Field("_showAtMainBtn", &P::_showAtMainBtn);
  t.Field("CharacterMalePanelSwitchDirector", &P::CharacterMalePanelSwitchDirector);
  t.Field("RoleLevelUpPanelSwitchDirector", &P::RoleLevelUpPanelSwitchDirector);
  t.Field("RewardPanel", &P::RewardPanel);
  t.Field("MaleRoleOrgPanel", &P::MaleRoleOrgPanel);
  t.Field("RoleLevelUpPanel", &P::RoleLevelUpPanel);
  t.Field("VoiceRedDot", &P::VoiceRedDot);
  t.Field("NormalAttackIcon", &P::NormalAttackIcon);
  t.Field("NormalAttackLevelText", &P::NormalAttackLevelText);
  t.Field("ActiveSkillIcon", &P::ActiveSkillIcon);
  t.Field("ActiveSkillLevelText", &P::ActiveSkillLevelText);
  t.Field("m_RoleSkillDetail", &P::m_RoleSkillDetail);
  t.Field("RewardBlackBG", &P::RewardBlackBG);
  t.Field("RewardWindow", &P::RewardWindow);
  t.Field("shengming_Text", &P::shengming_Text);
  t.Field("gongji_Text", &P::gongji_Text);
  t.Field("wufang_Text", &P::wufang_Text);
  t.Field("mofang_Text", &P::mofang_Text);
  t.Field("hejiSkillObj", &P::hejiSkillObj);
  t.Field("hejiSkillLevel_Text", &P::hejiSkillLevel_Text);
  t.Field("hejiSkillImage", &P::hejiSkillImage);
  t.Field("RoleSelectPanel", &P::RoleSelectPanel);
  t.Field("RoleSelectPanelBlackBg", &P::RoleSelectPanelBlackBg);
  t.Field("RoleSelectPanelWindow", &P::RoleSelectPanelWindow);
  t.Field("RoleSelectLoadTarget", &P::RoleSelectLoadTarget);
  t.Field("RoleSelectBtnPrefab", &P::RoleSelectBtnPrefab);
  t.Method("OnClothingChangeBtnClicked", &P::OnClothingChangeBtnClicked);
  t.Method("OnLevelUpBtnClicked", &P::OnLevelUpBtnClicked);
  t.Method("OnRoleLevelUpPanelBackBtnClicked", &P::OnRoleLevelUpPanelBackBtnClicked);
  t.Method("OpenVoiceReview", &P::OpenVoiceReview);
  t.Method("OpenMemoryForceView", &P::OpenMemoryForceView);
  t.Method("OnDateBtnClicked", &P::OnDateBtnClicked);
  t.Method("OnNormalAttackBtnClick", &P::OnNormalAttackBtnClick);
  t.Method("OnActiveSkillBtnClick", &P::OnActiveSkillBtnClick);
  t.Method("OnMysticCodeBtnClicked", &P::OnMysticCodeBtnClicked);
  t.Method("OnShowAtMainBtnClicked", &P::OnShowAtMainBtnClicked);
  t.Method("OnRewardBtnClicked", &P::OnRewardBtnClicked);
  t.Method("OnRoleSelectBtnClick", &P::OnRoleSelectBtnClick);
}
// This panel registers no link to its view; its handlers look the view up among their parents
// instead, so the component must sit below CharacterView for the screen to close.
ENGINE_REGISTER(varel::game::FemaleCharacterPanelControl, engine::Component) {
  using P = varel::game::FemaleCharacterPanelControl;
  t.Field("_showAtMainBtn", &P::_showAtMainBtn);
  t.Field("LevelText", &P::LevelText);
  t.Field("CharacterFemalePanelSwitchDirector", &P::CharacterFemalePanelSwitchDirector);
  t.Field("RoleNameText", &P::RoleNameText);
  t.Field("RoleLevelText", &P::RoleLevelText);
  t.Field("NormalAttackIcon", &P::NormalAttackIcon);
  t.Field("NormalAttackLevelText", &P::NormalAttackLevelText);
  t.Field("ActiveSkillIcon", &P::ActiveSkillIcon);
  t.Field("ActiveSkillLevelText", &P::ActiveSkillLevelText);
  t.Field("m_RoleSkillDetail", &P::m_RoleSkillDetail);
  t.Method("OnClothingChangeBtnClicked", &P::OnClothingChangeBtnClicked);
  t.Method("OnLevelUpBtnClicked", &P::OnLevelUpBtnClicked);
  t.Method("OpenMemoryForceView", &P::OpenMemoryForceView);
  t.Method("OnDateBtnClicked", &P::OnDateBtnClicked);
  t.Method("OnNormalAttackBtnClick", &P::OnNormalAttackBtnClick);
  t.Method("OnActiveSkillBtnClick", &P::OnActiveSkillBtnClick);
  t.Method("OnMysticCodeBtnClicked", &P::OnMysticCodeBtnClicked);
  t.Method("OnShowAtMainBtnClicked", &P::OnShowAtMainBtnClicked);
}
