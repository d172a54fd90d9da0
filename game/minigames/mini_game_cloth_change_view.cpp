#include "game/minigames/mini_game_cloth_change_view.h"

#include <cmath>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

using parts::Show;

namespace {
float Width(engine::Image* image) {
  auto* rect = image ? image->rectTransform() : nullptr;
  return rect ? rect->sizeDelta().x : 0.f;
}
void SetWidth(engine::Image* image, float width) {
  auto* rect = image ? image->rectTransform() : nullptr;
  if (rect) rect->sizeDelta({width, rect->sizeDelta().y});
}
}  // namespace

// ---- Gauges

int HeartPercentage::GradeOf(float ratio, float normal, float soso, float good, float excellent) {
  if (normal <= ratio && ratio < soso) return 0;
  if (soso <= ratio && ratio < good) return 1;
  if (good <= ratio && ratio < excellent) return 2;
  if (std::fabs(ratio - excellent) < 0.0001f) return 3;
  return -1;
}

void HeartPercentage::OnCreated() { TargetImageOriginalWidth = Width(TargetImage.get()); }

void HeartPercentage::showTargetResultText(int num) {
  for (size_t i = 0; i < ResultText.size(); ++i) Show(ResultText[i].get(), static_cast<int>(i) == num);
}

void HeartPercentage::SetPercentage(float ratio, float transTime) {
  preRatio = ratio;
  const int grade = GradeOf(ratio, m_normal, m_soso, m_good, m_excellent);
  if (grade >= 0) {
    if (TargetImage) TargetImage->sprite(grade == 0 ? LowPercentSprite.get() : HighPercentSprite.get());
    showTargetResultText(grade);
    if (grade == 3 && perfectTimeline) perfectTimeline->Play();
  }
  if (!TargetImage) return;
  const float width = TargetImageOriginalWidth * ratio;
  auto* rect = TargetImage->rectTransform();
  if (!rect) return;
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
  SetPercentage(preRatio, 0);
}

void CountDownBar::OnCreated() { DefaultBarLength = Width(BarImage.get()); }

void CountDownBar::SetPercentage(float ratio) {
  SetWidth(BarImage.get(), DefaultBarLength * ratio);
  const bool red = ratio < 0.3f;
  if (ClockImage) ClockImage->sprite(red ? RedClockSp.get() : BlueClockSp.get());
  if (BarImage) BarImage->sprite(red ? RedBarSp.get() : BlueBarSp.get());
}

// ---- Screen

void MiniGameClothChangeView::LoadHintText(const std::string& title, const std::vector<HintLine>& lines) {
  if (hintTitle) hintTitle->text(title);
  std::string text;
  for (const HintLine& line : lines) {
    if (!text.empty()) text += "\n";
    text += line.actorName + "：" + line.dialog;
  }
  if (hintText) hintText->text(text);
}

void MiniGameClothChangeView::OnSetData(std::any value) {
  if (auto* given = std::any_cast<std::shared_ptr<MiniGameClothChangeViewModel>>(&value)) {
    model = *given;
    miniGameID = model ? model->miniGameID : 0;
  }
}

void MiniGameClothChangeView::InitListener() {
  Messenger::AddEventListener("MINIGAME_CLOTH_CHANGE", this,
                              CallBack<>(ENGINE_BIND(this, MiniGameClothChangeView::UpdateRankScore)));
  Messenger::AddEventListener("MINIGAME_CLOTHCHANGE_FINISH", this,
                              CallBack<>(ENGINE_BIND(this, MiniGameClothChangeView::SetAndShowResultPanel)));
  Messenger::AddEventListener("MINIGAME_CLOTHCHANGE_FINISHNORESULT", this, CallBack<>(ENGINE_BIND(this, MiniGameClothChangeView::CloseWithoutResult)));
  Messenger::AddEventListener("MINIGAMECOUNTDOWN", this,
                              CallBack<>(ENGINE_BIND(this, MiniGameClothChangeView::CountDownBarUpdate)));
}

void MiniGameClothChangeView::RemoveListener() { Messenger::ClearListener(this); }

void MiniGameClothChangeView::CloseWithoutResult() { Close(); }

void MiniGameClothChangeView::OnDisabled() {
  View::OnDisabled();
  if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
}

void MiniGameClothChangeView::OnStart() {
  View::OnStart();
  Show(ResultPanel.get(), false);
  Show(HintPanel.get(), false);
  Show(TagSPanel.get(), false);
  auto game = MiniGameClothChangeManager::gi();
  if (!game) game = MiniGameClothChangeManager::Create(true);
  game->InitMiniGame(miniGameID);
  if (heartPercentage) {
    const auto& r = game->RankInterval;
    heartPercentage->SetInterval(r[0] / 100.f, r[1] / 100.f, r[2] / 100.f, r[3] / 100.f);
  }
  if (countDownBar) countDownBar->gameObject()->SetActive(game->FullCountDown > 0.001f);
}

void MiniGameClothChangeView::UpdateRankScore() {
  auto game = MiniGameClothChangeManager::gi();
  if (game && heartPercentage) heartPercentage->SetPercentage(game->ResultRank() / 100.f, 1);
}

void MiniGameClothChangeView::CountDownBarUpdate() {
  auto game = MiniGameClothChangeManager::gi();
  if (game && countDownBar && game->FullCountDown > 0) countDownBar->SetPercentage(game->CountDown / game->FullCountDown);
}

void MiniGameClothChangeView::SetAndShowResultPanel() {
  auto game = MiniGameClothChangeManager::gi();
  if (!game) return;
  const unsigned rank = game->ServerRank();
  if (auto audio = AudioManager::gi())
    audio->PlayUISound(rank >= 80 ? "sound_effect_GamePerfectSuccess.ogg" : "sound_effect_GameNormalSuccess.ogg");
  if (RsultHeartPercentage) RsultHeartPercentage->SetPercentage(static_cast<float>(rank) / 100.f, 1);
  for (auto& tag : ResultTags) Show(tag.get(), false);
  for (int tag : game->NeedToImproveTags)
    if (tag >= 1 && tag <= static_cast<int>(ResultTags.size())) Show(ResultTags[static_cast<size_t>(tag - 1)].get(), true);
  Show(NeedToImproveObj.get(), !game->NeedToImproveTags.empty());
  Show(ResultPanel.get(), true);
}

void MiniGameClothChangeView::OnMiniGameConfirmBtnClick() {
  if (auto game = MiniGameClothChangeManager::gi()) game->EndGame();
}

void MiniGameClothChangeView::OnBackBtnClick() {
  CloseAs(true);
  // Leaving still submits the outfit.
  if (auto game = MiniGameClothChangeManager::gi()) game->EndGame();
}

void MiniGameClothChangeView::OnResultPanelConfirmBtnClick() { CloseAs(false); }

void MiniGameClothChangeView::CloseAs(bool byBack) {
  if (closing) closing(byBack);
  Close();
}

void MiniGameClothChangeView::ShowTag(int tagID, bool selected) {
  const size_t at = static_cast<size_t>(tagID - 1);
  tagBtnSelected[at] = selected;
  if (TagBtnCanvasGroups[at]) TagBtnCanvasGroups[at]->alpha(selected ? 1.f : 0.5f);
  Show(TagBtnGous[at].get(), selected);
}

void MiniGameClothChangeView::OnShowTagSelectBtnClick() {
  auto game = MiniGameClothChangeManager::gi();
  tmphashSet = game ? game->SelectTagList : std::set<int>{};
  for (int tag = 1; tag <= 8; ++tag) ShowTag(tag, tmphashSet.count(tag) != 0);
  Show(TagSPanel.get(), true);
}

void MiniGameClothChangeView::OnTagSelectPanelTagClick(int tagID) {
  if (tagID < 1 || tagID > 8) return;
  ShowTag(tagID, !tagBtnSelected[static_cast<size_t>(tagID - 1)]);
}

void MiniGameClothChangeView::OnResetTagSelectBtnClick() {
  for (int tag = 1; tag <= 8; ++tag) ShowTag(tag, true);
}

void MiniGameClothChangeView::OnComfirmTagSelectBtnClick() {
  if (auto game = MiniGameClothChangeManager::gi()) {
    game->SelectTagList.clear();
    for (int tag = 1; tag <= 8; ++tag)
      if (tagBtnSelected[static_cast<size_t>(tag - 1)]) game->SelectTagList.insert(tag);
  }
  Show(TagSPanel.get(), false);
}

void MiniGameClothChangeView::OnCancelTagSelectBtnClick() { Show(TagSPanel.get(), false); }

}  // namespace varel::game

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
ENGINE_REGISTER(varel::game::MiniGameClothChangeViewModel, varel::game::VModel) {
  t.Field("miniGameID", &varel::game::MiniGameClothChangeViewModel::miniGameID);
}
ENGINE_REGISTER(varel::game::MiniGameClothChangeView, varel::game::View) {
  using V = varel::game::MiniGameClothChangeView;
  t.Field("hintTitle", &V::hintTitle);
  t.Field("hintText", &V::hintText);
  t.Field("btnBack", &V::btnBack);
  t.Field("btnConfirm", &V::btnConfirm);
  t.Field("heartPercentage", &V::heartPercentage);
  t.Field("RsultHeartPercentage", &V::RsultHeartPercentage);
  t.Field("countDownBar", &V::countDownBar);
  t.Field("ResultPanel", &V::ResultPanel);
  t.Field("HintPanel", &V::HintPanel);
  t.Field("TagSPanel", &V::TagSPanel);
  t.Field("NeedToImproveObj", &V::NeedToImproveObj);
  t.Field("ResultTags", &V::ResultTags);
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Method("OnBackBtnClick", &V::OnBackBtnClick);
  t.Method("OnMiniGameConfirmBtnClick", &V::OnMiniGameConfirmBtnClick);
  t.Method("OnResultPanelConfirmBtnClick", &V::OnResultPanelConfirmBtnClick);
  t.Method("OnShowTagSelectBtnClick", &V::OnShowTagSelectBtnClick);
  t.Method("OnTagSelectPanelTagClick", &V::OnTagSelectPanelTagClick);
  t.Method("OnResetTagSelectBtnClick", &V::OnResetTagSelectBtnClick);
  t.Method("OnComfirmTagSelectBtnClick", &V::OnComfirmTagSelectBtnClick);
  t.Method("OnCancelTagSelectBtnClick", &V::OnCancelTagSelectBtnClick);
}
ENGINE_REGISTER(varel::game::MiniGameClothChangeViewController, varel::game::IUIController) {}
