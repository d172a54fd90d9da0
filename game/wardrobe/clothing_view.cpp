/*
 * Runs the wardrobe screen: whose model is shown and dressed, story or battle outfits, zoom, stat
 * tabs, passive skills and the cut-in preview. TmpStaticDataSave holds the shared state, the
 * edited character and the mode, and handlers write it before they redraw because the drawing code
 * reads it back. ClothingView handles the buttons, the chooser list and the cut-in, while
 * InitClothingGender turns the stored character into a model, a title and stat rows. Each enabling
 * rebuilds the mode and chooser first and then the character. The registrations at the end give
 * the engine's reflection the fields and handlers by name.
 */
#include "game/wardrobe/clothing_view.h"

#include <charconv>
#include <optional>

#include "config/tables/battle_talk_tables.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/table_text.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/characters/character_widgets.h"
#include "game/characters/magic_positions.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/notices/share_btn.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/outfits/send_dress_info.h"
#include "game/outfits/skill_buttons.h"
#include "game/outfits/wardrobe_panels.h"
#include "game/outfits/wardrobe_pickers.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

// Ids handed to TableText for the titles and tips.
constexpr int kTitleOwn = 134, kTitleOther = 133;
constexpr int kTipCannotBattle = 90, kTipNoPassiveSkill = 2670, kTipBackground = 113;
// The cut-in button is hidden while this character is selected.
constexpr int kNoCutInRole = 8;
// Path below CutInPanel; AddShareButton does nothing when it isn't found.
const char* const kShareParent = "notchFitter/BackBtn";

using Mode = ClothChanging::ClothingMode;

// Reads the shared flag, not the view's isBattleModeState, so a mode change must reach the flag
// before anything is dressed.
Mode CurrentMode() { return TmpStaticDataSave::isBattleClothingView ? Mode::Battle : Mode::AVG; }

// Null is accepted, so an unassigned field or a missing holder is skipped.
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

std::shared_ptr<CharacterService> Characters() { return CharacterService::gi(); }

// Without the character service nobody counts as able to battle.
bool CanBattle(int roleID) {
  auto characters = Characters();
  return characters && characters->RoleCanBattle(roleID);
}

// A character outside the wardrobe's list shows the player's own one.
int ShownRole(int roleID) {
  // The player's own character is accepted without being looked up in the list.
  if (roleID == 1) return 1;
  for (int id : MagicPositions::CurrentOpenMaleRoles)
    if (id == roleID) return id;
  engine::console::Warning("ClothingView: character " + std::to_string(roleID) +
                           " is not in the wardrobe, showing 1");
  return 1;
}

// "x|y|z", three numbers (spaces around them allowed); anything else gives nothing.
std::optional<engine::Vector3> ParsePosition(const std::string& text) {
  // "1|-2.5| 3" is cut at positions 1 and 6, the last piece " 3" is trimmed to "3", and the result
  // is (1, -2.5, 3).
  float v[3];
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    // The third piece runs to the end of the text, so in "1|2|3|4" it is "3|4", which the
    // full-length check below rejects.
    const size_t end = k < 2 ? text.find('|', at) : text.size();
    if (end == std::string::npos) return std::nullopt;
    const char* first = text.data() + at;
    const char* last = text.data() + end;
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    auto [ptr, ec] = std::from_chars(first, last, v[k]);
    // The number must fill its whole piece: "2x" stops short of the end, and the empty middle of
    // "1||3" holds no number. from_chars takes no leading plus sign either.
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    at = end + 1;
  }
  return engine::Vector3{v[0], v[1], v[2]};
}

}  // namespace

// ----- InitClothingGender -----

void InitClothingGender::InitGender(bool resetPosition) {
  // Draws the stored character: title, model, outfit, place and stat rows. resetPosition matters
  // for character 1 alone; the others are put in their place on each call.
  const int asked = TmpStaticDataSave::ClothingChangeRoleID();
  roleID = ShownRole(asked);
  // The fallback is written back, so that other readers of the stored id work on the character
  // actually shown.
  if (roleID != asked) TmpStaticDataSave::ClothingChangeRoleID(roleID);
  auto sets = ClothEquipping::gi();
  if (sets) sets->currentEditingRoleID = roleID;
  const Mode mode = CurrentMode();
  if (barSwap) barSwap->InitBarSwap();
  Show(SkillStats.get(), false);
  Show(ItemStats.get(), false);
  auto capture = Live2DCapture::gi();
  auto effects = ClothSpecialEffectManager::gi();
  auto* zoomGroup =
      ZoomBtn && ZoomBtn->transform()->parent() ? ZoomBtn->transform()->parent()->gameObject() : nullptr;
  // Kept as a function because the two branches run it at different points: last for character 1,
  // before the model is opened for the others.
  auto fillRows = [this] {
    if (roleskill) roleskill->inil(roleID);
    if (stats) stats->inil(roleID);
    if (DetailedStats) DetailedStats->inil(roleID);
    if (clothskill) clothskill->inil(roleID, 0);
    if (spawnPassiveSkill) spawnPassiveSkill->InitRolePassiveSkill(roleID);
  };
  if (roleID == 1) {
    if (TitleText) TitleText->text(Utils::detail::TableText(kTitleOwn));
    // The zoom button's parent is shown and hidden, not just the button. It belongs to character
    // 1, whose holder is the one OnZoomClicked moves.
    Show(zoomGroup, true);
    if (capture) capture->OpenTheOnlyLive2D(1, Live2DCapture::BGType::ClothingFemale, 1);
    if (effects) effects->ShowSPEffect(1);
    // The model is opened first, then dressed. A mode switch passes resetPosition as false, so the
    // zoom the player chose survives the change of outfit.
    ClothChanging::UpdateRoleDress(1, mode, false);
    if (resetPosition && capture)
      capture->SetLive2DHolderWithoutRenderTexture(1, MagicPositions::Role1PositionForClothingNear, false);
    if (sets) sets->currentEditingRoleID = 1;
    fillRows();
    return;
  }
  if (TitleText) TitleText->text(Utils::detail::TableText(kTitleOther));
  Show(zoomGroup, false);
  // Character 1's holder is hidden explicitly before the other model opens.
  if (capture) Show(capture->GetRoleHolder(1), false);
  fillRows();
  if (capture) {
    capture->OpenTheOnlyLive2D(roleID, Live2DCapture::BGType::ClothingMale, 1);
    ClothChanging::UpdateRoleDress(roleID, mode, false);
    // Both tables are indexed by id minus one, so character 3 reads entry 2; a newly opened
    // character needs an entry in each. The place is a copy, so adding the offset leaves the
    // shared table as it was.
    engine::Vector4 place = MagicPositions::PositionForMainV4[roleID - 1];
    place.x += MagicPositions::XOffsetForClothingView[roleID - 1];
    capture->SetLive2DHolderWithoutRenderTexture(roleID, place, false);
  } else {
    // Without the capture there is no model to open or place, but the outfit is still updated.
    ClothChanging::UpdateRoleDress(roleID, mode, false);
  }
  if (effects) effects->ShowSPEffect(roleID);
}

// The id is stored first because InitGender reads it from there, and may replace it with 1 if the
// character isn't in the wardrobe.
void InitClothingGender::SwitchToRole(int role) {
  TmpStaticDataSave::ClothingChangeRoleID(role);
  InitGender(true);
}

namespace {
// Waits two frames, then asks for the capture again instead of keeping a pointer across the wait.
// The id is passed by value, so the routine holds its own copy.
engine::Routine HideHolderLater(int roleID) {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (auto capture = Live2DCapture::gi()) Show(capture->GetRoleHolder(roleID), false);
}
}  // namespace

void InitClothingGender::CloseLiveLater(int role) { engine::StartRoutine(this, HideHolderLater(role)); }

// ----- ClothingView -----

void ClothingView::Init() {
  // Listeners are added here and removed in OnDestroyed, not on disabling, so a hidden view still
  // reacts to both messages.
  View::Init();
  Messenger::AddEventListener("CLOTHINGROLESELECT", this,
                              CallBack<int>([this](int roleID) { OnRoleSelectClicked(roleID); }));
  Messenger::AddEventListener("SPECIAL_CLOTH_CHANGED", this, CallBack<>([this] { SpecialClothEffect(); }));
  // The timeline is the view's own child: it goes with the view.
  if (auto* timeline = InitTimeline ? InitTimeline->GetComponent<engine::TimelinePlayer>() : nullptr)
    timeline->stopped.Add(
        engine::Delegate<engine::TimelinePlayer*>([this](engine::TimelinePlayer*) { OnInitTimelineEnd(); }));
}

void ClothingView::OnDestroyed() {
  // The callbacks hold a bare pointer to this view, so they must be off the messenger before the
  // view is gone.
  Messenger::ClearListener(this);
  View::OnDestroyed();
}

// Prepares the screen afresh at each opening, since mode, character and entry point may have
// changed while it was hidden.
void ClothingView::OnEnabled() {
  View::OnEnabled();
  if (auto downloads = ResourceDownloaderManager::gi()) downloads->GetAllCloth({});
  TmpStaticDataSave::TargetEquipItem(nullptr);
  InitClothingMode();
  if (initClothingGender) initClothingGender->InitGender(true);
  // When entered from a story the upgrade button is greyed and disabled. Both outcomes are written
  // each time, so a later opening from elsewhere removes the grey again.
  const bool fromStory = TmpStaticDataSave::FromAVGToClothChange() == 1;
  if (ToUpgradeBtn) {
    for (auto* image : ToUpgradeBtn->gameObject()->GetComponentsInChildren<engine::Image>(true))
      image->material(fromStory ? grayScale.get() : nullptr);
    for (auto* text : ToUpgradeBtn->gameObject()->GetComponentsInChildren<engine::Text>(true))
      text->material(fromStory ? grayScale.get() : nullptr);
    ToUpgradeBtn->interactable(!fromStory);
  }
  auto store = NativeDataManager::gi();
  // The glow shows until the tips have been opened once; if the local store is missing, it shows
  // as well.
  Show(BtnTipsGlow.get(), !(store && store->GetBool(kTipsSeenKey, false)));
  AddShareButton();
  // False means near, which is where InitGender(true) has just put character 1, so the first zoom
  // click moves away.
  ZoomState = false;
  SetZoomSprites(ZoomOut1.get(), ZoomOut2.get());
  Show(TriangleStats.get(), false);
  TmpStaticDataSave::ClothingViewBackBtnSingleClickFlag(true);
}

void ClothingView::OnDisabled() {
  // Zoom tweens move a holder that comes from the capture, so they are stopped with the view. The
  // list grows with each zoom click and is emptied here.
  for (auto& tween : tweeners)
    if (tween) tween->Kill(false);
  tweeners.clear();
  // Closing the view over an open cut-in would otherwise leave the whole game running at the
  // cut-in's time scale.
  if (cutInOpen) HideCutIn();
  View::OnDisabled();
}

void ClothingView::AddShareButton() {
  engine::Transform* parent = CutInPanel ? CutInPanel->transform()->Find(kShareParent) : nullptr;
  // Runs at each enabling, so an existing child named "Share" means the button was added earlier.
  if (!parent || parent->Find("Share")) return;
  auto resources = ResourceManager::gi();
  auto* prefab = resources ? resources->LoadResources<engine::GameObject>(kSharePrefab) : nullptr;
  if (!prefab) {
    engine::console::Error(std::string("ClothingView: no share button template ") + kSharePrefab);
    return;
  }
  engine::GameObject* copy = engine::Instantiate(prefab, parent);
  // The name the check above looks for; with another one, each opening would add one more button.
  copy->name("Share");
  copy->transform()->localPosition({0, -120, 0});
  if (auto* share = copy->GetComponent<ShareBtn>()) {
    share->source = ShareService::ShareSource::BATTLE;
    share->objsNeed2Close = {parent->gameObject()};
  }
}

// Exactly one of the two indicators is on.
void ClothingView::SetModeIndicators(bool battle) {
  Show(BattleBtn.get(), battle);
  Show(AVGBtn.get(), !battle);
}

// Without a target or a prefab the list stays empty. The button's object is named after the
// character id, and the one matching the selected id is marked.
void ClothingView::AddChooserButton(int roleID, int selected) {
  if (!RoleSelectLoadTarget || !RoleSelectBtnPrefab) return;
  engine::GameObject* go = engine::Instantiate(RoleSelectBtnPrefab.get(), RoleSelectLoadTarget.get());
  go->name(std::to_string(roleID));
  go->SetActive(true);
  if (auto* btn = go->GetComponent<ClothingRoleSelectBtn>()) {
    btn->InitBtn(roleID);
    if (roleID == selected) btn->OnlySelectThis();
  }
}

// Redraws what depends on the mode from the shared flag. It runs on opening, on a mode switch and
// when picking a character forces story mode.
void ClothingView::InitClothingMode() {
  const bool battle = TmpStaticDataSave::isBattleClothingView;
  SetModeIndicators(battle);
  Show(BattleBottomLeft.get(), battle);
  Show(AVGBottomLeft.get(), !battle);
  Show(HelpBtn.get(), battle);
  // Battle mode starts on the base stats tab; story mode leaves the tabs as they were.
  if (battle) SwitchToBaseStats();
  isBattleModeState = battle;
  // The old buttons go first, or a second run would list each character twice.
  if (RoleSelectLoadTarget) UGUITools::ClearCurrentChildren(RoleSelectLoadTarget.get());
  const int selected = TmpStaticDataSave::ClothingChangeRoleID();
  // Character 1 comes first and needs no unlocking, so the list has an entry even without the
  // character service.
  AddChooserButton(1, selected);
  auto characters = Characters();
  for (int id : MagicPositions::CurrentOpenMaleRoles) {
    // Battle mode lists unlocked characters, while story mode lists those the player has met.
    const bool listed =
        characters && (battle ? characters->GetIsUnlockedById(id) : characters->RoleIsMeet(id));
    if (listed) AddChooserButton(id, selected);
  }
  Show(ShowCutInBtn.get(), selected != kNoCutInRole);
}

void ClothingView::OnModeSwitchBtnClick() {
  const int role = TmpStaticDataSave::ClothingChangeRoleID();
  auto capture = Live2DCapture::gi();
  // Turning the model off and on takes its components through disabling and enabling. This comes
  // before the battle check, so it happens even when the switch is refused.
  if (auto* model = capture ? capture->GetRoleObject(role) : nullptr) {
    model->SetActive(false);
    model->SetActive(true);
  }
  bool battle = false;
  if (!isBattleModeState) {
    // Checked on the way into battle mode only; going back to story mode needs no condition.
    if (!CanBattle(role)) {
      PopupMessageManager::ShowInfo(Utils::detail::TableText(kTipCannotBattle));
      return;
    }
    battle = true;
  }
  isBattleModeState = battle;
  // Set before the two redraws below, which take the mode from this flag. With the old value the
  // model would be dressed for the mode being left.
  TmpStaticDataSave::isBattleClothingView = battle;
  SetModeIndicators(battle);
  if (initClothingGender) initClothingGender->InitGender(false);
  InitClothingMode();
}

void ClothingView::OnRoleSelectBtnClick() {
  if (!RoleSelectPanel) return;
  RoleSelectPanel->gameObject()->SetActive(true);
  // The guide is signalled by the effect's callback, not at the click.
  UGUITools::BgFadeWindowPopUpEffect(RoleSelectPanelBlackBg.get(), RoleSelectPanelWindow.get(),
                                     CallBack<>([] { PlayerGuideManager::AnimationFinishSignal(1); }));
}

void ClothingView::OnRoleSelectClicked(int roleID) {
  // A character who can't battle drops the view to story mode first, so that the switch below
  // dresses them for the story.
  if (!CanBattle(roleID) && isBattleModeState) {
    isBattleModeState = false;
    TmpStaticDataSave::isBattleClothingView = false;
    SetModeIndicators(false);
    InitClothingMode();
  }
  // InitGender stores and draws the character; without that component, the id is at least stored
  // for other readers.
  if (initClothingGender)
    initClothingGender->SwitchToRole(roleID);
  else
    TmpStaticDataSave::ClothingChangeRoleID(roleID);
  // Saving depends on checkChanged, so picking a character without a reported change saves
  // nothing.
  if (m_sendDressInfo && m_sendDressInfo->checkChanged()) {
    m_sendDressInfo->SaveClothChangingInfo({}, {});
    m_sendDressInfo->refreshdata();
  }
  if (RoleSelectPanel) RoleSelectPanel->HidePanel();
  // Repeated from InitClothingMode, which does not run here when the mode stays the same.
  Show(ShowCutInBtn.get(), roleID != kNoCutInRole);
}

// The normal picture goes on the image and the pressed one into the button's state. A fresh
// SpriteState is built, so sprites set earlier for other states are not carried over.
void ClothingView::SetZoomSprites(engine::Sprite* image, engine::Sprite* pressed) {
  if (!ZoomBtn) return;
  if (auto* img = ZoomBtn->gameObject()->GetComponent<engine::Image>()) img->sprite(image);
  engine::SpriteState state;
  state.pressedSprite = pressed;
  ZoomBtn->spriteState(state);
}

void ClothingView::OnZoomClicked() {
  auto capture = Live2DCapture::gi();
  engine::GameObject* holder = capture ? capture->GetRoleHolder(1) : nullptr;
  // Picks the end the view is not at: after opening, ZoomState is false, so the first click goes
  // to Far and the second back to Near. The tween uses x, y and z and leaves out w.
  const engine::Vector4& to =
      ZoomState ? MagicPositions::Role1PositionForClothingNear : MagicPositions::Role1PositionForClothingFar;
  if (holder)
    tweeners.push_back(engine::DoLocalMove(holder->transform(), {to.x, to.y, to.z}, ZOOMTRANSITIONTIME));
  // Flipped after the target is chosen, and even when there is no holder to move. The sprites then
  // follow the new state: the ZoomIn pair when far, the ZoomOut pair when near.
  ZoomState = !ZoomState;
  if (ZoomState)
    SetZoomSprites(ZoomIn1.get(), ZoomIn2.get());
  else
    SetZoomSprites(ZoomOut1.get(), ZoomOut2.get());
}

void ClothingView::SwitchToBaseStats() {
  Show(BaseStats.get(), true);
  Show(DetailStats.get(), false);
}

void ClothingView::SwitchToDetailStats() {
  Show(BaseStats.get(), false);
  Show(DetailStats.get(), true);
}

void ClothingView::OnPassiveSkillBtnClick() {
  // No children means the character has nothing to list, so a tip is shown in place of an empty
  // panel.
  if (!passiveSkillContent || passiveSkillContent->childCount() == 0) {
    PopupMessageManager::ShowInfo(Utils::detail::TableText(kTipNoPassiveSkill));
    return;
  }
  Show(PassiveSkillPanel.get(), true);
  UGUITools::BgFadeWindowPopUpEffect(PassiveSkillPanelBlackBg.get(), PassiveSkillPanelWindow.get());
}

void ClothingView::ShowCutIn() {
  const int roleId = TmpStaticDataSave::ClothingChangeRoleID();
  auto cutIns = CutInConfigDB::gi();
  auto row = cutIns ? cutIns->GetDataByProperty("RoleId", roleId) : nullptr;
  // The position is read before anything changes, so a missing row or unreadable text leaves the
  // panel closed and the time scale alone.
  const auto pos = row ? ParsePosition(row->SkillPos) : std::nullopt;
  if (!pos) {
    engine::console::Error("ClothingView: no cut-in position for character " + std::to_string(roleId));
    return;
  }
  // Saved on the first opening only. A second call while open would save the cut-in's own scale,
  // and HideCutIn could not bring back the speed from before.
  if (!cutInOpen) savedTimeScale = engine::Time::timeScale();
  cutInOpen = true;
  Show(CutInPanel.get(), true);
  engine::Time::timeScale(kCutInTimeScale);
  auto capture = Live2DCapture::gi();
  // The panel is already open and time already changed here; HideCutIn undoes both without needing
  // the capture.
  if (!capture) return;
  capture->OpenTheOnlyCutIn(roleId);
  capture->SetCutInHolderWithRenderTexture(roleId, {pos->x, pos->y, pos->z, 1});
  // The cut-in has its own object, dressed separately from the main model, in the outfit of the
  // current mode.
  ClothChanging::UpdateCutInRoleDress(capture->GetCutInGameObject(roleId), roleId, CurrentMode());
  // The cut-in camera draws into its render texture; without one the template's picture stays.
  if (engine::RawImage* raw = CutinRawImage.get())
    if (engine::RenderTexture* target = capture->GetCutInRT()) raw->texture(target);
}

void ClothingView::HideCutIn() {
  // Must read cutInOpen before it is cleared. Called with no cut-in open it sets the scale to 1,
  // not to a value left over from an earlier one.
  engine::Time::timeScale(cutInOpen ? savedTimeScale : 1.f);
  cutInOpen = false;
  Show(CutInPanel.get(), false);
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyCutIn(0);
}

void ClothingView::ShowClothingChangeTips() {
  Show(BtnTipsGlow.get(), false);
  // Remembered before the page is opened, so the glow stays off at later openings even if the page
  // fails to show.
  if (auto store = NativeDataManager::gi()) store->SetBool(kTipsSeenKey, true);
  if (!ViewMgr::ShowView(std::string("ClothingChangeTipsView")))
    engine::console::Error("ClothingView: the change tips page did not open");
}

void ClothingView::OnBgBtnClicked() {
  PopupMessageManager::ShowInfo(Utils::detail::TableText(kTipBackground));
}

void ClothingView::BackToUpgradeView() {
  // The upgrade view is opened while this one is still up, then this one is closed by name.
  ViewMgr::ShowView(std::string("UpgradeView"));
  ViewMgr::CloseView("ClothingView");
}

// Two effects, each skipped if missing: the view's own particles and the one the capture plays.
void ClothingView::SpecialClothEffect() {
  if (auto* particles =
          SpecialClothParticle ? SpecialClothParticle->GetComponent<engine::ParticleSystem>() : nullptr)
    particles->Play();
  if (auto capture = Live2DCapture::gi()) capture->PlayClothChangeParticle();
}

void ClothingView::ShowTestBtn() { Show(TestBtn.get(), true); }

// Plays a named animation on one character's model; both come from registered fields. A name of
// "wave" loads "CATs/wave".
void ClothingView::OnTestBtnClicked() {
  auto capture = Live2DCapture::gi();
  const Live2DCaptureHolder* holder =
      capture ? capture->GetLive2DCaptureHolder(AnimationTesTroleNum) : nullptr;
  auto* player = holder && holder->live2D ? holder->live2D->GetComponent<CustomAnimationPlayer>() : nullptr;
  auto animation = CAT2SO::Load("CATs/" + AnimationTesTName);
  // Both are needed, so a character without a model or player, or a name that loads nothing,
  // leaves the click without effect.
  if (!player || !animation) return;
  player->m_CAT2SO = animation;
  player->PlayACustomAnimation(animation->customAnimation);
}

// Sends the same guide signal as the character panel's opening effect.
void ClothingView::OnInitTimelineEnd() { PlayerGuideManager::AnimationFinishSignal(1); }

// ----- small components -----

void BackToMain::back() { ViewMgr::ShowView(std::string("MainView")); }
void BackToMain::ToUpgrade() { ViewMgr::ShowView(std::string("UpgradeView")); }
void BackToMain::ToClothing() { ViewMgr::ShowView(std::string("ClothingView")); }

// Dresses each character the player has in the story outfit, whatever mode the wardrobe was left
// in.
void InitClothes::OnFirstFrame() {
  for (int id : MagicPositions::CurrentHaveRoles) ClothChanging::UpdateRoleDress(id, Mode::AVG, false);
}

}  // namespace varel::game

// An empty body registers the type and its base with no fields or methods.
ENGINE_REGISTER(varel::game::ClothingViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ClothingViewController, varel::game::IUIController) {}
// The names are plain strings, so renaming a member does not change them; whatever refers to a
// field or handler by name depends on this spelling.
ENGINE_REGISTER(varel::game::ClothingView, varel::game::View) {
  using V = varel::game::ClothingView;
  // The one field here registered with private visibility.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("m_sendDressInfo", &V::m_sendDressInfo);
  t.Field("initClothingGender", &V::initClothingGender);
  t.Field("AnimationTesTName", &V::AnimationTesTName);
  t.Field("AnimationTesTroleNum", &V::AnimationTesTroleNum);
  t.Field("ToUpgradeBtn", &V::ToUpgradeBtn);
  t.Field("ZoomBtn", &V::ZoomBtn);
  t.Field("ZoomIn1", &V::ZoomIn1);
  t.Field("ZoomIn2", &V::ZoomIn2);
  t.Field("ZoomOut1", &V::ZoomOut1);
  t.Field("ZoomOut2", &V::ZoomOut2);
  t.Field("RoleSelectPanel", &V::RoleSelectPanel);
  t.Field("RoleSelectPanelBlackBg", &V::RoleSelectPanelBlackBg);
  t.Field("RoleSelectPanelWindow", &V::RoleSelectPanelWindow);
  t.Field("RoleSelectLoadTarget", &V::RoleSelectLoadTarget);
  t.Field("RoleSelectBtnPrefab", &V::RoleSelectBtnPrefab);
  t.Field("TriangleStats", &V::TriangleStats);
  t.Field("grayScale", &V::grayScale);
  t.Field("SpecialClothParticle", &V::SpecialClothParticle);
  t.Field("BattleBottomLeft", &V::BattleBottomLeft);
  t.Field("AVGBottomLeft", &V::AVGBottomLeft);
  t.Field("BattleBtn", &V::BattleBtn);
  t.Field("AVGBtn", &V::AVGBtn);
  t.Field("BaseStats", &V::BaseStats);
  t.Field("DetailStats", &V::DetailStats);
  t.Field("PassiveSkillPanel", &V::PassiveSkillPanel);
  t.Field("PassiveSkillPanelBlackBg", &V::PassiveSkillPanelBlackBg);
  t.Field("PassiveSkillPanelWindow", &V::PassiveSkillPanelWindow);
  t.Field("passiveSkillContent", &V::passiveSkillContent);
  t.Field("TestBtn", &V::TestBtn);
  t.Field("InitTimeline", &V::InitTimeline);
  t.Field("ShowCutInBtn", &V::ShowCutInBtn);
  t.Field("CutInPanel", &V::CutInPanel);
  t.Field("CutinRawImage", &V::CutinRawImage);
  t.Field("HelpBtn", &V::HelpBtn);
  t.Field("BtnTipsGlow", &V::BtnTipsGlow);
  // Handlers reached through the messenger or the timeline, such as OnRoleSelectClicked and
  // OnInitTimelineEnd, are connected in Init and not listed here.
  t.Method("OnModeSwitchBtnClick", &V::OnModeSwitchBtnClick);
  t.Method("OnRoleSelectBtnClick", &V::OnRoleSelectBtnClick);
  t.Method("OnZoomClicked", &V::OnZoomClicked);
  t.Method("SwitchToBaseStats", &V::SwitchToBaseStats);
  t.Method("SwitchToDetailStats", &V::SwitchToDetailStats);
  t.Method("OnPassiveSkillBtnClick", &V::OnPassiveSkillBtnClick);
  t.Method("ShowCutIn", &V::ShowCutIn);
  t.Method("HideCutIn", &V::HideCutIn);
  t.Method("ShowClothingChangeTips", &V::ShowClothingChangeTips);
  t.Method("OnBgBtnClicked", &V::OnBgBtnClicked);
  t.Method("OnCameraBtnClicked", &V::OnCameraBtnClicked);
  t.Method("BackToUpgradeView", &V::BackToUpgradeView);
  t.Method("ShowTestBtn", &V::ShowTestBtn);
  t.Method("OnTestBtnClicked", &V::OnTestBtnClicked);
}
// InitGender tests each of these for null before use, so a layout may leave parts out.
ENGINE_REGISTER(varel::game::InitClothingGender, engine::Component) {
  using T = varel::game::InitClothingGender;
  t.Field("clothskill", &T::clothskill);
  t.Field("roleskill", &T::roleskill);
  t.Field("stats", &T::stats);
  t.Field("DetailedStats", &T::DetailedStats);
  t.Field("spawnPassiveSkill", &T::spawnPassiveSkill);
  t.Field("barSwap", &T::barSwap);
  t.Field("ZoomBtn", &T::ZoomBtn);
  t.Field("SkillStats", &T::SkillStats);
  t.Field("ItemStats", &T::ItemStats);
  t.Field("TitleText", &T::TitleText);
}
ENGINE_REGISTER(varel::game::BackToMain, engine::Component) {
  using T = varel::game::BackToMain;
  t.Method("back", &T::back);
  t.Method("ToUpgrade", &T::ToUpgrade);
  t.Method("ToClothing", &T::ToClothing);
}
ENGINE_REGISTER(varel::game::SwitchScene, engine::Component) {
  using T = varel::game::SwitchScene;
  t.Method("SwitchToUpgrade", &T::SwitchToUpgrade);
  t.Method("SwitchToStar", &T::SwitchToStar);
}
// Has nothing to set or call by name: its work is done in OnFirstFrame.
ENGINE_REGISTER(varel::game::InitClothes, engine::Component) {}
