/*
 * Draws the dress-up challenge and passes the player's choices on, while the scoring and the clock
 * stay in MiniGameClothChangeManager. Starting the screen initialises the manager first, then
 * fills the gauge thresholds, tag chips and countdown bar from it. From then on the manager's
 * messages drive the gauges, and a finish message opens the result panel or closes the screen. The
 * finish messages are heeded only while the opening that started the challenge is the one shown.
 * The tag filter is edited in a local copy and written to the manager's shared set on
 * confirmation.
 */
#include "game/minigames/mini_game_cloth_change_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "engine/reflect/array_field.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/texts.h"
#include "core/text_localization.h"
#include "core/ugui_tools.h"
#include "engine/ui/effects.h"
#include "frame/view/view_mgr.h"
#include "game/characters/magic_positions.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/minigames_joins.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/outfits/wardrobe_pickers.h"
#include "resources/resource_downloader_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/ui_item_view.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

using parts::Show;

namespace {
constexpr int kRole = 1;
float Width(engine::Image* image) {
  auto* rect = image ? image->rectTransform() : nullptr;
  return rect ? rect->sizeDelta().x : 0.f;
}
// Changes the width alone and reads the height back. A missing image is ignored here, while Width
// reports 0 for one.
void SetWidth(engine::Image* image, float width) {
  auto* rect = image ? image->rectTransform() : nullptr;
  if (rect) rect->sizeDelta({width, rect->sizeDelta().y});
}
}  // namespace

// ---- Gauges

int HeartPercentage::GradeOf(float ratio, float normal, float soso, float good, float excellent) {
  // Each band includes its lower bound and excludes its upper one: with 0, 0.6, 0.8 and 1, a ratio
  // of 0.6 gives 1 and 0.8 gives 2. The bands are tested before the tolerance, so 0.99995 is still
  // 2; the tolerance only lets in 1 itself and values a hair above it. A ratio of 1.2 gives -1.
  if (normal <= ratio && ratio < soso) return 0;
  if (soso <= ratio && ratio < good) return 1;
  if (good <= ratio && ratio < excellent) return 2;
  if (std::fabs(ratio - excellent) < 0.0001f) return 3;
  return -1;
}

// Must run before the first SetPercentage, which scales this width. Scaling from the stored
// original instead of the current width keeps repeated calls from compounding.
void HeartPercentage::OnCreated() { TargetImageOriginalWidth = Width(TargetImage.get()); }

// Shows the label whose index is the grade and hides the others, so the list has to be in grade
// order.
void HeartPercentage::showTargetResultText(int num) {
  for (size_t i = 0; i < ResultText.size(); ++i) Show(ResultText[i].get(), static_cast<int>(i) == num);
}

void HeartPercentage::SetPercentage(float ratio, float transTime) {
  // Remembered so that SetInterval can grade the same ratio again under new thresholds.
  preRatio = ratio;
  const int grade = GradeOf(ratio, m_normal, m_soso, m_good, m_excellent);
  // A ratio outside the thresholds keeps the previous sprite and label, but the width below still
  // follows it. Grade 0 alone uses the low sprite. The perfect timeline is played on every call
  // that lands on grade 3, even if the gauge was already there.
  if (grade >= 0) {
    if (TargetImage) TargetImage->sprite(grade == 0 ? LowPercentSprite.get() : HighPercentSprite.get());
    showTargetResultText(grade);
    if (grade == 3 && perfectTimeline) perfectTimeline->Play();
  }
  if (!TargetImage) return;
  // An original width of 200 and a ratio of 0.75 give 150.
  const float width = TargetImageOriginalWidth * ratio;
  auto* rect = TargetImage->rectTransform();
  if (!rect) return;
  // A transition of 0.01 or less is applied at once; SetInterval passes 0 to get this.
  if (transTime <= 0.01f)
    SetWidth(TargetImage.get(), width);
  else
    engine::DoSizeDelta(rect, {width, rect->sizeDelta().y}, transTime);
}

void HeartPercentage::SetInterval(float normal, float soso, float good, float excellent) {
  m_normal = normal;
  m_soso = soso;
  m_good = good;
  m_excellent = excellent;
  // The sprite and label depend on the thresholds, so the last ratio is graded again without
  // animation.
  SetPercentage(preRatio, 0);
}

void CountDownBar::OnCreated() { DefaultBarLength = Width(BarImage.get()); }

// The ratio is the share of time left, so the bar shrinks towards 0. With 15 of 60 seconds left it
// is 0.25, which is under 0.3 and turns both clock and bar red. The colour is chosen anew on each
// call, so a new countdown returns to blue.
void CountDownBar::SetPercentage(float ratio) {
  SetWidth(BarImage.get(), DefaultBarLength * ratio);
  const bool red = ratio < 0.3f;
  if (ClockImage) ClockImage->sprite(red ? RedClockSp.get() : BlueClockSp.get());
  if (BarImage) BarImage->sprite(red ? RedBarSp.get() : BlueBarSp.get());
}

// ---- Tag chips and reward cells

void DressTagInit::Init(int TagID) {
  auto tags = EquipTagDB::gi();
  auto row = tags ? tags->GetDataById(TagID) : nullptr;
  if (TagName) {
    // A name label with a TextLocalization is given the text id, so that component sets the text;
    // otherwise the looked-up string is written directly. An unknown tag gives id 0 or an empty
    // string.
    if (auto* label = TagName->gameObject()->GetComponent<TextLocalization>()) {
      label->SetAndRefreshText(row ? row->Name : 0);
    } else {
      TagName->text(row ? ReturnTextById(row->Name) : std::string());
    }
  }
  struct Look {
    engine::Sprite* bg;
    engine::Color text, outline;
  };
  // Colour components are shares of 1, hence the division: 102 becomes 0.4.
  auto rgb = [](int r, int g, int b) { return engine::Color(r / 255.f, g / 255.f, b / 255.f, 1); };
  std::optional<Look> look;
  // Two tags share each look, and the sprite's name carries the pair. Any other tag returns here,
  // so the optional is always filled when it is read below.
  switch (TagID) {
    case 1: case 4: look = Look{Sp701704.get(), rgb(102, 48, 99), rgb(255, 202, 211)}; break;
    case 2: case 7: look = Look{Sp702707.get(), rgb(48, 49, 102), rgb(203, 226, 255)}; break;
    case 3: case 5: look = Look{Sp703705.get(), rgb(76, 48, 102), rgb(228, 204, 254)}; break;
    case 6: case 8: look = Look{Sp706708.get(), rgb(111, 77, 41), rgb(255, 227, 176)}; break;
    default: return;  // only the name
  }
  if (TagBg) TagBg->sprite(look->bg);
  if (TagName) {
    TagName->color(look->text);
    if (auto* outline = TagName->gameObject()->GetComponent<engine::Outline>()) outline->effectColor(look->outline);
  }
}

void ObtainMaterialBtn::Init(int matID, int matCount) {
  // Stored first, because the three steps that follow read the id and count from the fields.
  _matID = matID;
  _matCount = matCount;
  InitQuality();
  LoadMatIcon();
  InitCount();
}

void ObtainMaterialBtn::InitQuality() {
  if (_matID == 0 || !QualityImage) return;  // coins keep the template's frame
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_matID) : nullptr;
  // A missing row becomes -1, which the range check rejects together with qualities that have no
  // sprite, so the template's frame stays.
  const int quality = row ? row->Quality : -1;
  if (quality < 0 || quality >= static_cast<int>(ObtainMatQualitySP.size())) return;
  QualityImage->sprite(ObtainMatQualitySP[static_cast<size_t>(quality)].get());
}

void ObtainMaterialBtn::LoadMatIcon() {
  if (!MatIcon) return;
  // The texture is replaced only if an icon was loaded; otherwise the cell keeps the one it has.
  if (auto* icon = SpriteLoader::loadItemIcon(_matID)) MatIcon->texture(icon);
}

void ObtainMaterialBtn::InitCount() {
  // A count below 1 leaves the label empty instead of printing 0.
  if (MatCount) MatCount->text(_matCount < 1 ? std::string() : std::to_string(_matCount));
}

void ObtainMaterialBtn::OnMatItemClicked() {
  auto* info = ViewMgr::ShowView<ui::UIItemView>();
  // Id 0 stands for coins in the reward table, so it has to be opened as gold and not looked up as
  // an item.
  if (info) info->UpdateSimpleUI(_matID, _matID == 0 ? ResourceType::GOLD : ResourceType::TOOL, -1);
}

// ---- Screen

void MiniGameClothChangeView::LoadHintText(const std::string& TitleText, const std::vector<HintLine>& storyReviews) {
  if (StoryReviewTitleText) StoryReviewTitleText->text(TitleText);
  std::string text;
  for (const HintLine& line : storyReviews) text += line.actorName + "：" + line.dialog + "\n";
  if (StoryReviewContentText) StoryReviewContentText->text(text);
}

void MiniGameClothChangeView::OnSetData(std::any value) {
  // Without a usable copy the earlier model and id remain. OnStart prefers the model's id and
  // falls back on the field.
  if (auto copy = VModel::CopyData<MiniGameClothChangeViewModel>(this, value)) {
    model = copy;
    miniGameID = model->miniGameID;
  }
}

void MiniGameClothChangeView::InitListener() {
  // Every listener is registered under this view, which is what RemoveListener passes to clear
  // them. The two finish listeners also check the challenge, since an answer may arrive after the
  // screen was left.
  Messenger::AddEventListener("MINIGAME_CLOTH_CHANGE", this,
                              CallBack<>(ENGINE_BIND(this, MiniGameClothChangeView::UpdateRankScore)));
  Messenger::AddEventListener("MINIGAME_CLOTHCHANGE_FINISH", this, CallBack<>([this] {
                                if (challenge) SetAndShowResultPanel();
                              }));
  Messenger::AddEventListener("MINIGAME_CLOTHCHANGE_FINISHNORESULT", this, CallBack<>([this] {
                                if (challenge) CloseWithoutResult();
                              }));
  Messenger::AddEventListener("MINIGAMECOUNTDOWN", this,
                              CallBack<>(ENGINE_BIND(this, MiniGameClothChangeView::CountDownBarUpdate)));
}

void MiniGameClothChangeView::RemoveListener() { Messenger::ClearListener(this); }

// Bypasses the closing hook that CloseAs calls.
void MiniGameClothChangeView::CloseWithoutResult() { Close(); }

void MiniGameClothChangeView::OnEnabled() {
  View::OnEnabled();
  Messenger::DispatchEvent("SHOW_VIEW", std::string("MiniGameClothChangeView"));
}

void MiniGameClothChangeView::OnDisabled() {
  View::OnDisabled();
  if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
}

namespace {
void ShowPanel(PanelController* panel, bool on) {
  if (!panel) return;
  if (on) panel->ShowPanel();
  else panel->HidePanel();
}
// The effect needs both its backdrop and its window.
void PopUp(engine::CanvasGroup* bg, engine::RectTransform* window) {
  if (bg && window) UGUITools::BgFadeWindowPopUpEffect(bg, window);
}
// Prefers the object's own PanelController and merely switches the object on or off if it has
// none. The controller overload has to stay declared above, because the inner call selects it by
// argument type.
void ShowPanel(engine::GameObject* panel, bool on) {
  if (!panel) return;
  if (auto* controller = panel->GetComponent<PanelController>()) ShowPanel(controller, on);
  else panel->SetActive(on);
}
}  // namespace

void MiniGameClothChangeView::OnStart() {
  View::OnStart();
  TmpStaticDataSave::isBattleClothingView = false;
  ShowPanel(ResultPanel.get(), false);
  ShowPanel(HintPanel.get(), false);
  ShowPanel(TagSPanel.get(), false);
  auto game = MiniGameClothChangeManager::gi();
  if (!game) game = MiniGameClothChangeManager::Create(true);
  // Has to come before the thresholds, chips and countdown bar below, which all read what the
  // manager holds for this stage.
  game->InitMiniGame(model ? model->miniGameID : miniGameID);
  // Ties the challenge just started to this opening; the finish listeners test it.
  challenge = this;
  if (heartPercentage) {
    const auto& r = game->RankInterval;
    // The manager keeps percentages and the gauge works in shares of 1, so 60 becomes 0.6.
    heartPercentage->SetInterval(r[0] / 100.f, r[1] / 100.f, r[2] / 100.f, r[3] / 100.f);
  }
  InitHintTags();
  if (auto capture = Live2DCapture::gi()) {
    capture->OpenTheOnlyLive2D(kRole, Live2DCapture::BGType::ClothingFemale, 1);
    ClothChanging::UpdateRoleDressToMiniGame(capture->GetRoleObject(kRole));
    capture->SetLive2DHolderWithoutRenderTexture(kRole, MagicPositions::Role1PositionForClothingFar, false);
    if (FemaleRoleRawImage) FemaleRoleRawImage->texture(capture->GetRenderTexture(kRole));
  }
  // During play the role is placed without the render texture, so both images that could show it
  // are hidden. SetAndShowResultPanel switches the holder to the texture and shows its own image.
  Show(FemaleRoleRawImage.get(), false);
  if (auto outfits = ClothEquipping::gi()) outfits->currentEditingRoleID = kRole;
  Show(ResultRoleRenderTexture.get(), false);
  InitCountDownBar();
  // The lambda captures nothing, so when the routine resumes two frames later it depends neither
  // on the destroyed closure nor on this view.
  StartRoutine([]() -> engine::Routine {
    co_await engine::WaitFrames(2);
    PlayerGuideManager::AnimationFinishSignal(1);
  }());
}

void MiniGameClothChangeView::AddChips(engine::Transform* row, const std::vector<int>& tags) {
  if (!row) return;
  // Cleared before the prefab check, so filling a row again does not pile up chips, and a missing
  // prefab leaves it empty.
  UGUITools::ClearCurrentChildren(row);
  if (!TagPrefab) return;
  for (int tag : tags) {
    engine::GameObject* chip = engine::Instantiate(TagPrefab.get(), row);
    // Lets the template itself be kept inactive; the same is done for the reward cells.
    chip->SetActive(true);
    if (auto* init = chip->GetComponent<DressTagInit>()) init->Init(tag);
  }
}

// Takes only the tag ids from the two score tables; the values are not shown. Without a manager
// both rows end up empty.
void MiniGameClothChangeView::InitHintTags() {
  auto game = MiniGameClothChangeManager::gi();
  std::vector<int> best, worst;
  if (game) {
    for (const auto& [tag, value] : game->BestScoreDic()) best.push_back(tag);
    for (const auto& [tag, value] : game->WorstScoreDic()) worst.push_back(tag);
  }
  AddChips(TagLayoutTransform.get(), best);
  AddChips(WorstTagLayoutTransform.get(), worst);
}

void MiniGameClothChangeView::InitCountDownBar() {
  auto game = MiniGameClothChangeManager::gi();
  // A stage without a countdown has a full time of about 0, and its bar is hidden. The cloth
  // download is requested in either case.
  if (countDownBar) countDownBar->gameObject()->SetActive(game && game->FullCountDown > 0.001f);
  if (auto downloads = ResourceDownloaderManager::gi()) downloads->GetAllCloth({});
}

void MiniGameClothChangeView::UpdateRankScore() {
  auto game = MiniGameClothChangeManager::gi();
  // The live rank is a percentage, so 85 moves the heart to 0.85.
  if (game && heartPercentage) heartPercentage->SetPercentage(game->ResultRank() / 100.f, 1);
}

void MiniGameClothChangeView::CountDownBarUpdate() {
  auto game = MiniGameClothChangeManager::gi();
  // The check on the full time prevents a division by zero.
  if (game && countDownBar && game->FullCountDown > 0) countDownBar->SetPercentage(game->CountDown / game->FullCountDown);
}

// Builds the panel from what the manager holds after the answer: the server's rank, the rewards
// and the tags to improve. The live rank plays no part here. The contents are filled in before the
// panel is shown and its animation started.
void MiniGameClothChangeView::SetAndShowResultPanel() {
  auto game = MiniGameClothChangeManager::gi();
  if (!game) return;
  Show(ResultRoleRenderTexture.get(), true);
  if (auto capture = Live2DCapture::gi()) {
    capture->SetBGSprite(Live2DCapture::BGType::empty);
    capture->SetLive2DHolderWithRenderTexture(kRole, MagicPositions::Role1PositionForClothingFar, true);
  }
  ClothChanging::takeOffCloth(kRole, 6);
  const unsigned rank = game->ServerRank();
  // An exact comparison is enough because the manager counts anything past 100 as perfect. The
  // sound has a lower bar: a rank of 85 gets the normal title with the GamePerfectSuccess sound.
  const bool perfect = rank == 100;
  if (ResultTitle) ResultTitle->sprite(perfect ? ResultTitlePerfect.get() : ResultTitleNormal.get());
  for (auto* addon : {ResultTitleAddon1.get(), ResultTitleAddon2.get()})
    if (addon) addon->sprite(perfect ? ResultTitleAddonPerfect.get() : ResultTitleAddonNormal.get());
  if (auto audio = AudioManager::gi())
    audio->PlayUISound(rank >= 80 ? "sound_effect_GamePerfectSuccess.ogg" : "sound_effect_GameNormalSuccess.ogg");
  // This heart is separate from the live one. OnStart gives the stage's thresholds to the live
  // heart, while this one grades by its defaults of 0, 0.6, 0.8 and 1.
  if (RsultHeartPercentage) RsultHeartPercentage->SetPercentage(static_cast<float>(rank) / 100.f, 1);
  if (RewardContentLocation) {
    // Removes the cells of an earlier result. The map is walked in id order, so coins at 0 come
    // before positive item ids.
    UGUITools::ClearCurrentChildren(RewardContentLocation.get());
    if (RewardItemPrefab)
      for (const auto& [id, count] : game->RewardDic) {
        engine::GameObject* cell = engine::Instantiate(RewardItemPrefab.get(), RewardContentLocation.get());
        cell->SetActive(true);
        if (auto* reward = cell->GetComponent<ObtainMaterialBtn>()) reward->Init(id, count);
      }
  }
  Show(resultItemsZhuangshiXianImage.get(), !game->RewardDic.empty());
  // All marks are hidden first, then the listed ones shown. Tag 3 lights index 2, and a tag
  // without a mark is passed over.
  for (auto& tag : ResultTags) Show(tag.get(), false);
  for (int tag : game->NeedToImproveTags)
    if (tag >= 1 && tag <= static_cast<int>(ResultTags.size())) Show(ResultTags[static_cast<size_t>(tag - 1)].get(), true);
  Show(NeedToImproveObj.get(), !game->NeedToImproveTags.empty());
  ShowPanel(ResultPanel.get(), true);
  if (ResultPanelAnime) ResultPanelAnime->Play();
}

void MiniGameClothChangeView::OnMiniGameConfirmBtnClick() {
  // The screen stays open after this; the finish message decides whether it shows a result or
  // closes.
  if (auto game = MiniGameClothChangeManager::gi()) game->EndGame();
}

void MiniGameClothChangeView::OnBackBtnClick() {
  // Closing comes first, because without a network the service calls back at once instead of
  // later, and the finish message could then find the challenge still on screen.
  CloseAs(true);
  // Leaving still submits the outfit.
  if (auto game = MiniGameClothChangeManager::gi()) game->EndGame();
}

void MiniGameClothChangeView::OnResultPanelConfirmBtnClick() { CloseAs(false); }

void MiniGameClothChangeView::OnHintBtnClick() {
  ShowPanel(HintPanel.get(), true);
  PopUp(HintPanelBlackBg.get(), HintPanelWindow.get());
}

void MiniGameClothChangeView::CloseAs(bool byBack) {
  // The hook is optional. It runs before the close and learns whether the player left by Back
  // (true) or by confirming the result (false).
  if (auto& closing = MinigamesJoins::Get().clothChangeClosing) closing(byBack);
  Close();
}

void MiniGameClothChangeView::ShowTag(int tagID, bool selected) {
  // Callers must pass 1 to 8, since the index is not checked here and 0 would wrap around to a
  // huge value.
  const size_t at = static_cast<size_t>(tagID - 1);
  tagBtnSelected[at] = selected;
  if (TagBtnCanvasGroups[at]) TagBtnCanvasGroups[at]->alpha(selected ? 1.f : 0.5f);
  Show(TagBtnGous[at].get(), selected);
  // Recomputed from all eight flags after each change, so the button goes dead as soon as every
  // tag is selected.
  if (TagResetBtn)
    TagResetBtn->interactable(std::any_of(tagBtnSelected.begin(), tagBtnSelected.end(), [](bool on) { return !on; }));
}

void MiniGameClothChangeView::OnShowTagSelectBtnClick() {
  auto game = MiniGameClothChangeManager::gi();
  // Loads the buttons from the filter in force, which discards choices left over from a cancelled
  // visit. A filter of {1, 3} lights buttons 1 and 3 and dims the other six.
  tmphashSet = game ? game->SelectTagList : std::set<int>{};
  for (int tag = 1; tag <= 8; ++tag) ShowTag(tag, tmphashSet.count(tag) != 0);
  ShowPanel(TagSPanel.get(), true);
  PopUp(TagSPanelBlackBg.get(), TagSPanelWindow.get());
}

void MiniGameClothChangeView::OnTagSelectPanelTagClick(int tagID) {
  // Guards both the array read below and the unchecked index in ShowTag.
  if (tagID < 1 || tagID > 8) return;
  ShowTag(tagID, !tagBtnSelected[static_cast<size_t>(tagID - 1)]);
}

// Reset means everything selected, not nothing. Only the buttons change; the filter waits for
// confirmation.
void MiniGameClothChangeView::OnResetTagSelectBtnClick() {
  for (int tag = 1; tag <= 8; ++tag) ShowTag(tag, true);
}

void MiniGameClothChangeView::OnComfirmTagSelectBtnClick() {
  if (auto game = MiniGameClothChangeManager::gi()) {
    // Writes into the set shared with the wardrobe list, so it has to be complete before
    // UpdateMiniGameItem is called. With no button selected the set is left empty.
    game->SelectTagList.clear();
    for (int tag = 1; tag <= 8; ++tag)
      if (tagBtnSelected[static_cast<size_t>(tag - 1)]) game->SelectTagList.insert(tag);
  }
  if (m_barSwap) m_barSwap->UpdateMiniGameItem();
  ShowPanel(TagSPanel.get(), false);
}

// Hiding is enough to cancel, as the edits were made only in tagBtnSelected.
void MiniGameClothChangeView::OnCancelTagSelectBtnClick() { ShowPanel(TagSPanel.get(), false); }

}  // namespace varel::game

// Fields are registered under literal strings, so renaming a member does not rename its entry. The
// original width, the thresholds and the last ratio are not registered; they are set at run time.
ENGINE_REGISTER(varel::game::HeartPercentage, engine::Component) {
  using H = varel::game::HeartPercentage;
  t.Field("TargetImage", &H::TargetImage);
  t.Field("HighPercentSprite", &H::HighPercentSprite);
  t.Field("LowPercentSprite", &H::LowPercentSprite);
  t.Field("ResultText", &H::ResultText);
  t.Field("perfectTimeline", &H::perfectTimeline);
}
ENGINE_REGISTER(varel::game::CountDownBar, engine::Component) {
  using C = varel::game::CountDownBar;
  t.Field("ClockImage", &C::ClockImage);
  t.Field("BarImage", &C::BarImage);
  t.Field("RedClockSp", &C::RedClockSp);
  t.Field("BlueClockSp", &C::BlueClockSp);
  t.Field("RedBarSp", &C::RedBarSp);
  t.Field("BlueBarSp", &C::BlueBarSp);
}
ENGINE_REGISTER(varel::game::DressTagInit, engine::Component) {
  using D = varel::game::DressTagInit;
  t.Field("TagName", &D::TagName);
  t.Field("TagBg", &D::TagBg);
  t.Field("Sp701704", &D::Sp701704);
  t.Field("Sp706708", &D::Sp706708);
  t.Field("Sp702707", &D::Sp702707);
  t.Field("Sp703705", &D::Sp703705);
}
ENGINE_REGISTER(varel::game::ObtainMaterialBtn, engine::Component) {
  using O = varel::game::ObtainMaterialBtn;
  t.Field("MatIcon", &O::MatIcon);
  t.Field("QualityImage", &O::QualityImage);
  t.Field("MatCount", &O::MatCount);
  t.Field("ObtainMatQualitySP", &O::ObtainMatQualitySP);
  // The tap handler is the one method registered here; Init is called directly by the result
  // panel.
  t.Method("OnMatItemClicked", &O::OnMatItemClicked);
}
ENGINE_REGISTER(varel::game::MiniGameClothChangeViewModel, varel::game::VModel) {
  t.Field("miniGameID", &varel::game::MiniGameClothChangeViewModel::miniGameID);
}
ENGINE_REGISTER(varel::game::MiniGameClothChangeView, varel::game::View) {
  using V = varel::game::MiniGameClothChangeView;
  t.Field("m_barSwap", &V::m_barSwap);
  t.Field("StoryReviewTitleText", &V::StoryReviewTitleText);
  t.Field("StoryReviewContentText", &V::StoryReviewContentText);
  t.Field("HintPanel", &V::HintPanel);
  t.Field("HintPanelBlackBg", &V::HintPanelBlackBg);
  t.Field("HintPanelWindow", &V::HintPanelWindow);
  t.Field("TagLayoutTransform", &V::TagLayoutTransform);
  t.Field("WorstTagLayoutTransform", &V::WorstTagLayoutTransform);
  t.Field("TagPrefab", &V::TagPrefab);
  t.Field("FemaleRoleRawImage", &V::FemaleRoleRawImage);
  t.Field("heartPercentage", &V::heartPercentage);
  t.Field("countDownBar", &V::countDownBar);
  t.Field("ResultPanel", &V::ResultPanel);
  t.Field("ResultRoleRenderTexture", &V::ResultRoleRenderTexture);
  t.Field("RsultHeartPercentage", &V::RsultHeartPercentage);
  t.Field("NeedToImproveObj", &V::NeedToImproveObj);
  t.Field("ResultTags", &V::ResultTags);
  t.Field("RewardContentLocation", &V::RewardContentLocation);
  t.Field("RewardItemPrefab", &V::RewardItemPrefab);
  t.Field("ResultPanelAnime", &V::ResultPanelAnime);
  t.Field("ResultTitle", &V::ResultTitle);
  t.Field("ResultTitleAddon1", &V::ResultTitleAddon1);
  t.Field("ResultTitleAddon2", &V::ResultTitleAddon2);
  t.Field("ResultTitlePerfect", &V::ResultTitlePerfect);
  t.Field("ResultTitleNormal", &V::ResultTitleNormal);
  t.Field("ResultTitleAddonPerfect", &V::ResultTitleAddonPerfect);
  t.Field("ResultTitleAddonNormal", &V::ResultTitleAddonNormal);
  t.Field("resultItemsZhuangshiXianImage", &V::resultItemsZhuangshiXianImage);
  t.Field("TagSPanel", &V::TagSPanel);
  t.Field("TagSPanelBlackBg", &V::TagSPanelBlackBg);
  t.Field("TagSPanelWindow", &V::TagSPanelWindow);
  t.Field("TagBtnCanvasGroups", &V::TagBtnCanvasGroups);
  t.Field("TagBtnGous", &V::TagBtnGous);
  t.Field("TagResetBtn", &V::TagResetBtn);
  t.Field("model", &V::model, engine::Visibility::Private);
  // The button handlers are reached through these names, as nothing in this class calls them.
  // OnTagSelectPanelTagClick is the one that needs an argument, a tag id from 1 to 8.
  t.Method("OnBackBtnClick", &V::OnBackBtnClick);
  t.Method("OnMiniGameConfirmBtnClick", &V::OnMiniGameConfirmBtnClick);
  t.Method("OnResultPanelConfirmBtnClick", &V::OnResultPanelConfirmBtnClick);
  t.Method("OnHintBtnClick", &V::OnHintBtnClick);
  t.Method("OnShowTagSelectBtnClick", &V::OnShowTagSelectBtnClick);
  t.Method("OnTagSelectPanelTagClick", &V::OnTagSelectPanelTagClick);
  t.Method("OnResetTagSelectBtnClick", &V::OnResetTagSelectBtnClick);
  t.Method("OnComfirmTagSelectBtnClick", &V::OnComfirmTagSelectBtnClick);
  t.Method("OnCancelTagSelectBtnClick", &V::OnCancelTagSelectBtnClick);
}
ENGINE_REGISTER(varel::game::MiniGameClothChangeViewController, varel::game::IUIController) {}
