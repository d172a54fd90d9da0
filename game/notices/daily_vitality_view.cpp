/*
 * Fills the timed-vitality screen from DailyVitalityService and handles its collect and back
 * buttons. OnCreated finds the parts and attaches the clicks; each OnEnabled runs Fill, which
 * picks the period's look, sets the button and amount, then starts the character and the fitting
 * of its line. A click sends the request through the service, and its callbacks grey the button if
 * this opening is still shown. Parts are checked for null before use, so a missing one leaves the
 * rest of the screen working.
 */
#include "game/notices/daily_vitality_view.h"

#include "config/tables/sign_in_tables.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/characters/magic_positions.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/notices/daily_vitality_service.h"
#include "game/notices/view_parts.h"
#include "game/outfits/cloth_changing.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"

namespace varel::game {

namespace {

constexpr const char* kAfternoonBackdrop = "Atlas/UI/DailyVitality/gogo.jpg";
constexpr const char* kMorningBackdrop = "Atlas/UI/DailyVitality/asa.jpg";
constexpr int kCharacterMask = 3;

template <class T>
T* VitalityPart(engine::Transform* root, const char* path) {
  return notices::Part<T>(root, path, "DailyVitalityView");
}

// Turns 0 to 255 channels into the 0 to 1 range of the engine's colour, fully opaque: 154 becomes
// about 0.6.
engine::Color OutlineRgb(int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

void SetVitalitySprite(engine::Image* image, engine::Sprite* sprite) {
  if (image) image->sprite(sprite);
}

// The line's layout and its parent's, at once.
void RebuildLine(engine::RectTransform* line) {
  // The line goes first, so that the parent is laid out around its new size. A parent that is not
  // a RectTransform is skipped.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(line);
  if (auto* parent = dynamic_cast<engine::RectTransform*>(line->parent()))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

void SetOutline(engine::Outline* outline, const engine::Color& color) {
  if (outline) outline->effectColor(color);
}

}  // namespace

void DailyVitalityView::OnCreated() {
  View::OnCreated();
  engine::Transform* root = transform();
  DailyTextBGImage = VitalityPart<engine::Image>(root, "DailyTextBG");
  BreakfastTimeImage = VitalityPart<engine::Image>(root, "Breakfast");
  AfternoonTeaTimeImage = VitalityPart<engine::Image>(root, "AfternoonTea");
  BreakfastText = VitalityPart<engine::Outline>(root, "Breakfast/Label");
  AfternoonTeaText = VitalityPart<engine::Outline>(root, "AfternoonTea/Label");
  time1 = VitalityPart<engine::Outline>(root, "Breakfast/From");
  time2 = VitalityPart<engine::Outline>(root, "Breakfast/To");
  time3 = VitalityPart<engine::Outline>(root, "AfternoonTea/From");
  time4 = VitalityPart<engine::Outline>(root, "AfternoonTea/To");
  VitalityAmountText = VitalityPart<engine::Text>(root, "Amount");
  FeiHuaText = VitalityPart<engine::Text>(root, "DailyTextBG/Line");
  ReceiveBtn = VitalityPart<engine::Button>(root, "Receive");
  ReceiveBtnText = VitalityPart<engine::Text>(root, "Receive/Text");
  if (auto* glow = root->Find("Receive/Glow")) ReceiveBtnGlow = glow->gameObject();
  // The listeners hold a Ref and test it at each click, so a click that arrives after the view is
  // destroyed does nothing.
  engine::Ref<DailyVitalityView> self = this;
  if (ReceiveBtn) ReceiveBtn->onClick.AddListener(CallBack<>([self] {
      if (self) self->OnReceiveBtnClicked();
    }));
  if (auto* back = VitalityPart<engine::Button>(root, "Back")) back->onClick.AddListener(CallBack<>([self] {
      if (self) self->OnBackBtnClick();
    }));
}

void DailyVitalityView::OnEnabled() {
  View::OnEnabled();
  Fill();
}

void DailyVitalityView::Fill() {
  auto service = DailyVitalityService::gi();
  auto rows = DailyVitalityDB::gi();
  // Row 1 is also the service's own starting value, so a missing service shows the same row as one
  // that has not picked yet.
  const int showing = service ? service->GetCurShowingID() : 1;
  auto row = rows ? rows->GetDataById(showing) : nullptr;
  // Only the morning state has the morning look; a closed period shows the afternoon's.
  const bool afternoon =
      !service || service->GetCurTimePeriod() != OntimeVitUpdateType::OntimeVitTypeMorningOpen;
  // Set before ShowCharacter opens the capture with the DailyVitality background type.
  Live2DCapture::DailyVitalityBG = afternoon ? kAfternoonBackdrop : kMorningBackdrop;
  SetVitalitySprite(DailyTextBGImage.get(), afternoon ? AfternoonDailyTextBGSP.get() : MorningDailyTextBGSP.get());
  engine::Sprite* periods = afternoon ? AfternoonTimeBGSP.get() : MorningTimeBGSP.get();
  SetVitalitySprite(BreakfastTimeImage.get(), periods);
  SetVitalitySprite(AfternoonTeaTimeImage.get(), periods);
  const engine::Color label = afternoon ? OutlineRgb(154, 104, 32) : OutlineRgb(80, 109, 164);
  const engine::Color times = afternoon ? OutlineRgb(209, 155, 80) : OutlineRgb(92, 136, 223);
  SetOutline(BreakfastText.get(), label);
  SetOutline(AfternoonTeaText.get(), label);
  for (engine::Outline* time : {time1.get(), time2.get(), time3.get(), time4.get()}) SetOutline(time, times);

  const int amount = service ? service->GetCurCanReceiveVitality() : -1;
  // Covers both 0, nothing left, and -1, no answer from the server yet: either way the button is
  // greyed and cannot be pressed.
  if (amount < 1) {
    SetCollected();
  } else {
    // Undoes each change SetCollected makes, since the same view may have been greyed in an
    // earlier showing.
    if (ReceiveBtn) {
      ReceiveBtn->interactable(true);
      if (auto* image = ReceiveBtn->gameObject()->GetComponent<engine::Image>()) image->material(nullptr);
    }
    if (ReceiveBtnText) {
      ReceiveBtnText->material(nullptr);
      ReceiveBtnText->text(ui::TextById(2033));
    }
    if (ReceiveBtnGlow) ReceiveBtnGlow->SetActive(true);
    // An amount of 30 reads "X30".
    if (VitalityAmountText) VitalityAmountText->text("X" + std::to_string(amount));
  }

  // By now the button and amount are set, so without a row only the line and the character are
  // missing and collecting still works.
  if (!row) {
    engine::console::Error("DailyVitalityView: no DailyVitality row " + std::to_string(showing));
    if (FeiHuaText) FeiHuaText->text("");
    return;
  }
  if (FeiHuaText) FeiHuaText->text(ui::TextById(row->Text));
  // The text must be set before this, because the routine measures it. It runs on over later
  // frames while the character is being shown.
  engine::StartRoutine(this, FitLine(this));
  ShowCharacter(row->Role, row->Action);
}

void DailyVitalityView::ShowCharacter(int role, const std::string& action) {
  // Roles count from 1 and index the position list at role - 1, so role 1 takes entry 0. The upper
  // bound follows the list's size and guards that access.
  if (role < 1 || role > static_cast<int>(MagicPositions::PositionForMainV4.size())) {
    engine::console::Error("DailyVitalityView: no character position for role " + std::to_string(role));
    return;
  }
  auto capture = Live2DCapture::gi();
  if (!capture) return;
  // Opening comes first: the dressing, the placing and the later GetRoleObject call all refer to
  // this role's model.
  capture->OpenTheOnlyLive2D(role, Live2DCapture::BGType::DailyVitality, kCharacterMask);
  ClothChanging::UpdateRoleDress(role, ClothChanging::ClothingMode::AVG, false);
  capture->SetLive2DHolderWithoutRenderTexture(role, MagicPositions::PositionForMainV4[role - 1], false);
  // A row without an action still shows the dressed and placed character, just without a custom
  // animation.
  if (action.empty()) return;
  auto cat = CAT2SO::Load("CATs/" + action);
  engine::GameObject* model = capture->GetRoleObject(role);
  auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
  // Either the animation asset or the model's player may be absent; the character then simply
  // stays as placed.
  if (!cat || !player) return;
  player->m_CAT2SO = cat;
  player->PlayACustomAnimation(cat->customAnimation);
}

// Static, and given a Ref rather than using this, because the view can be destroyed while the
// routine waits.
engine::Routine DailyVitalityView::FitLine(engine::Ref<DailyVitalityView> self) {
  if (!self || !self->FeiHuaText) co_return;
  auto* line = self->FeiHuaText->rectTransform();
  auto* fitter = self->FeiHuaText->gameObject()->GetComponent<engine::ContentSizeFitter>();
  // An earlier, longer line may have left the fitter unconstrained, so it is switched back on
  // before measuring; the box then takes the text's own width.
  if (fitter) fitter->horizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  RebuildLine(line);
  co_await engine::WaitFrames(2);
  // Checked again after the wait, and the line and fitter are fetched anew rather than trusting
  // pointers from two frames ago.
  if (!self || !self->FeiHuaText) co_return;
  line = self->FeiHuaText->rectTransform();
  fitter = self->FeiHuaText->gameObject()->GetComponent<engine::ContentSizeFitter>();
  if (engine::RectTransformUtil::GetRect(line).width <= kLineWidth) co_return;
  // Has to come before the width is set, or the fitter would stretch the box back to the text's
  // full width.
  if (fitter) fitter->horizontalFit(engine::ContentSizeFitter::FitMode::Unconstrained);
  line->sizeDelta(engine::Vector2(kLineWidth, line->sizeDelta().y));  // the height read at the new width
  // The first assignment narrowed the box, so the preferred height now counts the wrapped lines
  // and the box grows to hold them.
  line->sizeDelta(engine::Vector2(kLineWidth, self->FeiHuaText->preferredHeight()));
  RebuildLine(line);
}

// Used both by Fill, when there is nothing to collect, and after a collection. Any look added here
// must also be reset in Fill's other branch.
void DailyVitalityView::SetCollected() {
  if (ReceiveBtn) {
    ReceiveBtn->interactable(false);
    if (auto* image = ReceiveBtn->gameObject()->GetComponent<engine::Image>()) image->material(GrayScale.get());
  }
  if (ReceiveBtnText) {
    ReceiveBtnText->material(GrayScale.get());
    ReceiveBtnText->text(ui::TextById(2034));
  }
  if (ReceiveBtnGlow) ReceiveBtnGlow->SetActive(false);
  if (VitalityAmountText) VitalityAmountText->text("");
}

void DailyVitalityView::OnCollected() {
  SetCollected();
  TellCollected();
}

// Static and free of view members, so the callback can still run it when no view is left.
void DailyVitalityView::TellCollected() {
  PopupMessageManager::ShowInfo(ui::TextById(2009) + ui::TextById(106));
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Result.ogg");
}

void DailyVitalityView::OnReceiveBtnClicked() {
  auto service = DailyVitalityService::gi();
  if (!service) return;
  Opening<DailyVitalityView> self = this;
  // The vitality is the account's whether or not this opening is still shown: only the look waits for it.
  auto collected = [self] {
    // The pointer is empty once this opening has ended; then only the tip and sound are given and
    // no part of the screen is touched.
    if (auto* view = self.get()) view->OnCollected();
    else TellCollected();
  };
  // Nothing changes on screen until one of these runs. If the service turns the request down at
  // once, neither does, and the button stays as it was.
  service->TryReceivingVitality(CallBack<>(collected), CallBack<>([collected] {
                                  engine::console::Log("领取体力失败了， 应该是已经领过了");
                                  collected();
                                }));
}

void DailyVitalityView::OnBackBtnClick() {
  ViewMgr::CloseView<DailyVitalityView>();
  ViewMgr::ShowView(ViewMap::MainView);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::DailyVitalityViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::DailyVitalityView, varel::game::View) {
  using V = varel::game::DailyVitalityView;
  // OnCreated does not look up these sprites and the grey material; they are exposed here by name
  // instead. Renaming a string breaks whatever refers to the field by that name.
  t.Field("MorningDailyTextBGSP", &V::MorningDailyTextBGSP);
  t.Field("AfternoonDailyTextBGSP", &V::AfternoonDailyTextBGSP);
  t.Field("MorningTimeBGSP", &V::MorningTimeBGSP);
  t.Field("AfternoonTimeBGSP", &V::AfternoonTimeBGSP);
  t.Field("GrayScale", &V::GrayScale);
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::DailyVitalityViewController, varel::game::IUIController) {}
