/*
 * Shows a tab's achievements through a small window of reused cells that moves along the list as
 * the player scrolls. The service's view model is the shared source: an update event raises a
 * flag, and the next frame rebinds the cells from scrollRecord and redraws the trophy panel.
 * offset is the entry under the first cell, and SetOffset pads the layout for the rows before it.
 * A claim runs from a cell through the screen's claims gate to the service.
 */
#include "game/missions/achievement_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/missions/tab_button.h"
#include "game/missions/trophy_effect.h"
#include "game/models/live2_d_capture.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

namespace {

constexpr int kDescLabel = 256, kTimeLabel = 257, kRateLabel = 258, kNotFinished = 259, kLevelLabel = 339;

using parts::Show;
void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

void ShowModel(int roleId, Live2DCapture::BGType background) {
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(roleId, background, 1);
}

}  // namespace

// ---- one entry

std::string AchievementItemRender::RateText(float finishedRate) {
  // The rate counts hundredths of a percent. Rounding up keeps a tiny rate from reading as zero: 1
  // becomes one tenth and prints "0.1%", while 1000 becomes 100 tenths and prints "10%". A
  // negative rate prints "0%".
  const int64_t tenths = engine::mathf::CeilToLong(std::max(0.f, finishedRate) / 10.f);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + "%";
}

std::string AchievementItemRender::TimeText(const DateTime& time) {
  char out[32];
  std::snprintf(out, sizeof out, "%04d/%02d/%02d %02d:%02d:%02d", time.Year(), time.Month(), time.Day(), time.Hour(),
                time.Minute(), time.Second());
  return out;
}

bool AchievementItemRender::Claimed() const {
  return model && model->status && model->status->status == AchievementStatus::kClaimed;
}

// Redraws the cell from the bound entry. An entry without its record or table row leaves the cell
// as it was.
void AchievementItemRender::RefreshView(bool withAnimation) {
  if (!model || !model->status || !model->data) return;
  const AchievementStatus& record = *model->status;
  const AchievementModel& row = *model->data;
  FINISHTIME_PREFIX = TextById(kTimeLabel) + ":";
  FINISHRTE_PREFIX = TextById(kRateLabel) + ":";
  NOFINISH = TextById(kNotFinished);
  SetText(Desc.get(), TextById(row.Desc));
  SetText(Title.get(), TextById(row.Name));
  auto achievements = AchievementService::gi();
  if (TypeIcon && achievements) TypeIcon->sprite(achievements->GetTypeIcon(row.Icon));
  SetText(achievementPoint.get(), std::to_string(row.Exp));
  SetText(finishTime.get(),
          FINISHTIME_PREFIX + (record.finishedTime == DateTime{} ? NOFINISH : TimeText(record.finishedTime)));
  SetText(finishRate.get(), FINISHRTE_PREFIX + RateText(record.finishedRate));
  if (progressBar) progressBar->SetProgress(record.progress, model->total, false);
  if (rewardItem && model->reward)
    rewardItem->WithRewardId(model->reward->Id)->WithoutName()->WithoutClothinTipsView()->WithCircleBg()->WithRoundMask();
  const int state = record.status;
  // GetReward enters the gate; a record that comes back in a state other than claimable releases
  // it here.
  if (state != AchievementStatus::kClaimable)
    if (auto screen = engine::FindObjectOfType<AchievementView>()) screen->claims.Leave(std::to_string(record.id));
  Show(collectStatus.get(), state == AchievementStatus::kClaimed || state == AchievementStatus::kClaimable);
  if (collectStatus) collectStatus->sprite(state == AchievementStatus::kClaimed ? collected.get() : unCollected.get());
  Show(blinkEF.get(), state == AchievementStatus::kClaimable);
  if (withAnimation)
    PlayAnimation();
  else
    ChangeOverallColor(Claimed() ? 0.3f : 1.f);
  Show(RewardClicker.get(), state == AchievementStatus::kClaimable);
  // isShowed lives on the entry and not on the cell, so the slide plays once per entry although
  // cells are rebound while scrolling.
  if (!model->isShowed && collectStatus) {
    model->isShowed = true;
    auto* rect = collectStatus->rectTransform();
    rect->anchoredPosition({animationDistance, 0});
    engine::DoAnchorPos(rect, {0, 0}, animationDuration);
  }
}

// The sibling index staggers the rows: index 0 starts at once, index 2 after 0.1 s. needAnimation
// must be set, since OnFrame copies alpha to the canvas group only while it is.
void AchievementItemRender::PlayAnimation() {
  needAnimation = true;
  ChangeColorWithAni(static_cast<float>(transform()->GetSiblingIndex()) * 0.05f);
}

void AchievementItemRender::ChangeColorWithAni(float delay) {
  // Two running fades would both write alpha, so the earlier one is stopped first.
  if (t) t->Kill(false);
  alpha = 0;
  ChangeOverallColor(0);
  t = engine::Tweens::To<float>(
      this, [this] { return alpha; }, [this](float a) { alpha = a; }, Claimed() ? 0.3f : 1.f, 0.5f);
  engine::Ref<AchievementItemRender> self = this;
  t->SetDelay(delay).OnComplete([self] {
    if (self) self->needAnimation = false;
  });
}

void AchievementItemRender::ChangeOverallColor(float targetAlpha) {
  if (canvasGroup && std::fabs(canvasGroup->alpha() - targetAlpha) >= 0.01f) canvasGroup->alpha(targetAlpha);
}

void AchievementItemRender::OnFrame() {
  if (needAnimation) ChangeOverallColor(alpha);
}

// Leaves the cell transparent, so a later fade does not begin with a flash at the old opacity.
void AchievementItemRender::OnDisabled() {
  ItemRenderer::OnDisabled();
  alpha = 0;
  ChangeOverallColor(0);
}

// Claims a claimable entry. The gate is keyed by the achievement id and ends a repeated tap here;
// with no screen found, the request goes out without it.
void AchievementItemRender::GetReward() {
  if (!model || !model->status || model->status->status != AchievementStatus::kClaimable) return;
  const int id = model->status->id;
  auto screen = engine::FindObjectOfType<AchievementView>();
  if (screen && !screen->claims.Enter(std::to_string(id))) return;
  engine::console::Log("正在试图领取奖励 Id：" + std::to_string(id));
  // A refresh rebuilds the list from scrollRecord, so without this save the list would jump to the
  // row recorded earlier.
  if (screen) screen->RecordOffset();
  // A refused claim is tappable again; an answered one waits for the push that says it is claimed.
  engine::Ref<AchievementView> held = screen;
  if (auto achievements = AchievementService::gi())
    achievements->GetRewardById(id, CallBack<>([held, id] {
                                  if (held) held->claims.Leave(std::to_string(id));
                                }));
}

// ---- the screen

void AchievementView::OnCreated() {
  View::OnCreated();
  if (auto achievements = AchievementService::gi()) model = achievements->viewModel;
  itemrenderArray.clear();
  scrollRecord = {};
  auto resources = ResourceManager::gi();
  itemPrefab = resources ? resources->LoadResources<engine::GameObject>(ITEMRENDERER_PATH) : nullptr;
  if (!itemPrefab) engine::console::Error(std::string("AchievementView: no template ") + ITEMRENDERER_PATH);
  SetText(DescText.get(), TextById(kDescLabel));
  SetText(lvText.get(), TextById(kLevelLabel));
  toTop = parts::Part<engine::Button>(transform(), "Top2/ToTop", "AchievementView");
  // Only the tab state is set here, because OnEnabled draws the list.
  SetTapVisualNoRefresh(0);
  if (rewardIcon) rewardIcon->Init();
}

void AchievementView::OnEnabled() {
  View::OnEnabled();
  // Claims awaited from an earlier opening are forgotten, so their rows can be tapped again.
  claims.Clear();
  Messenger::DispatchEvent("SHOW_VIEW", std::string(ViewMap::AchievementView));
  ShowModel(0, Live2DCapture::BGType::empty);
  needAnimation = true;
  ReFreash();
  // The listener only raises a flag, so several updates between two frames cost a single rebuild
  // in OnFrame.
  Messenger::AddEventListener("ACHIEVEMENT_UPDATE", this, CallBack<>(ENGINE_BIND(this, AchievementView::MarkReFreash)));
}

// Undoes OnEnabled: the main screen's role model returns, with 0 used when there is no local data,
// and the listeners are dropped.
void AchievementView::OnDisabled() {
  View::OnDisabled();
  auto local = NativeDataManager::gi();
  ShowModel(local ? local->GetInt(NativeDataManager::RoleAtMain, 0) : 0, Live2DCapture::BGType::Main);
  Messenger::ClearListener(this);
}

void AchievementView::OnDestroyed() {
  View::OnDestroyed();
  if (auto achievements = AchievementService::gi()) achievements->ViewDestory();
}

// Gives an empty list when there is no model or the tab is out of range, so callers can loop
// without a check. That list is static because a reference is returned.
const std::vector<std::shared_ptr<AchievementItemRenderModel>>& AchievementView::Entries() const {
  static const std::vector<std::shared_ptr<AchievementItemRenderModel>> kNone;
  if (!model || currentTap < 0 || currentTap >= kTabs) return kNone;
  return model->achievementItemModelList[currentTap];
}

void AchievementView::SetOffset(int value) {
  offset = value;
  if (!itemRenderRoot) return;
  if (auto* layout = itemRenderRoot->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
    engine::RectOffset padding = layout->padding();
    padding.top = static_cast<int>(offset * kRowHeight) + kTopInset;
    layout->padding(padding);
  }
  // The list is as tall as its rows down to the window's end: a list shorter than the window cannot stay scrolled.
  const int rows = std::min(offset + itemCount, static_cast<int>(Entries().size()));
  itemRenderRoot->sizeDelta({0, static_cast<float>(rows) * kRowHeight + kTopInset});
}

void AchievementView::OnFrame() {
  // The refresh comes before the fade, so the fade runs on cells that are already bound to the
  // current entries.
  if (needToRefreash) ReFreash();
  if (needAnimation) {
    PlayMidAni();
    needAnimation = false;
  }
  // Builds one cell a frame, which spreads the cost of cloning the window. -1 means nothing is
  // left to build.
  if (generateIndex >= 0) {
    BuildAItem(generateIndex);
    if (generateIndex + 1 == itemCount) {
      generateIndex = -1;
      return;
    }
    ++generateIndex;
  }
  if (toTop && itemRenderRoot) toTop->interactable(itemRenderRoot->anchoredPosition().y > 0.5f);
  if (!itemRenderRoot || itemrenderArray.empty()) return;
  const float y = itemRenderRoot->anchoredPosition().y;
  const int n = static_cast<int>(Entries().size());
  const int cells = static_cast<int>(itemrenderArray.size());
  // The window advances one row a frame, once a full row height has been scrolled past its start.
  // At offset 0 that takes y over 276.2; the first cell then moves to the end and shows entry 1 +
  // 5 = 6. It holds still while cells are missing or the last entry is already in the window.
  if (y > (offset + 1) * kRowHeight) {
    if (offset + itemCount >= n || cells < itemCount) return;
    SetOffset(offset + 1);
    auto first = itemrenderArray.front();
    itemrenderArray.erase(itemrenderArray.begin());
    itemrenderArray.push_back(first);
    // The layout group places children in sibling order, which therefore has to match
    // itemrenderArray.
    if (first) first->transform()->SetAsLastSibling();
    BuildAItem(itemCount - 1);
  } else if (offset >= 1 && y < offset * kRowHeight) {
    // At offset 1 the window goes back under 276.2 but forward only over 552.4. This gap of one
    // row keeps it from flipping to and fro at an edge.
    SetOffset(offset - 1);
    auto last = itemrenderArray.back();
    itemrenderArray.pop_back();
    itemrenderArray.insert(itemrenderArray.begin(), last);
    if (last) last->transform()->SetAsFirstSibling();
    BuildAItem(0);
  }
}

// index is a place in the window and the entry shown is index + offset, so cell 5 at offset 1
// shows entry 6. A cell is cloned only when the array does not reach that far.
void AchievementView::BuildAItem(int index) {
  if (index < 0 || !itemRenderRoot) return;
  AchievementItemRender* cell = nullptr;
  if (index < static_cast<int>(itemrenderArray.size())) {
    cell = itemrenderArray[index].get();
  } else {
    if (!itemPrefab) return;
    cell = engine::Instantiate(itemPrefab.get(), itemRenderRoot.get())->GetComponent<AchievementItemRender>();
    if (!cell) return;
    if (cell->rewardItem) cell->rewardItem->Init();
    itemrenderArray.push_back(cell);
  }
  if (!cell) return;
  const auto& entries = Entries();
  // A cell past the list's end is hidden: left shown, it would be a blank row whose reward and claim answer a
  // finger with nothing (a list shorter than the window, or a kept offset past a list that has since shrunk).
  const int entry = index + offset;
  if (entry >= static_cast<int>(entries.size())) {
    cell->gameObject()->SetActive(false);
    return;
  }
  cell->gameObject()->SetActive(true);
  cell->BindModel(entries[entry]);
  cell->RefreshView(false);
}

void AchievementView::ReFreash() {
  UpdateMidView(false);
  UpdateTopView();
  needToRefreash = false;
}

// Rebinds the cells from the tab's recorded row, not from where the list stands now. To keep the
// current position, call RecordOffset first.
void AchievementView::UpdateMidView(bool withAnimation) {
  if (currentTap < 0 || currentTap >= kTabs) return;
  const auto& entries = Entries();
  const int o = scrollRecord[currentTap];
  offset = o;
  for (size_t i = 0; i < itemrenderArray.size(); ++i) {
    auto& cell = itemrenderArray[i];
    if (!cell) continue;
    const size_t entry = i + static_cast<size_t>(offset);
    if (entry >= entries.size()) {
      cell->gameObject()->SetActive(false);
      continue;
    }
    cell->gameObject()->SetActive(true);
    cell->BindModel(entries[entry]);
    cell->RefreshView(withAnimation);
  }
  // An incomplete window goes on building after the cells it has: with none it starts at 0, with
  // four at 4.
  if (static_cast<int>(itemrenderArray.size()) < itemCount) generateIndex = static_cast<int>(itemrenderArray.size());
  if (model)
    for (size_t i = 0; i < taps.size(); ++i)
      if (taps[i] && taps[i]->redDot) taps[i]->redDot->SetActive(i < model->tabRedDot.size() && model->tabRedDot[i]);
  SetOffset(o);
  // Offset 3 gives y 828.6. Both limits in OnFrame are strict, so a list resting here does not
  // shift the window again.
  if (itemRenderRoot) itemRenderRoot->anchoredPosition({0, offset * kRowHeight});
}

void AchievementView::PlayMidAni() {
  const auto& entries = Entries();
  for (size_t i = 0; i < itemrenderArray.size(); ++i) {
    auto& cell = itemrenderArray[i];
    if (!cell) continue;
    if (i + static_cast<size_t>(offset) >= entries.size())
      cell->gameObject()->SetActive(false);
    else
      cell->PlayAnimation();
  }
}

// Saves the first row and not the pixel position, so returning to a tab lands on a row's edge.
void AchievementView::RecordOffset() {
  if (currentTap >= 0 && currentTap < kTabs) scrollRecord[currentTap] = offset;
}

void AchievementView::SetTapVisual(int newTap) {
  if (newTap == currentTap || newTap < 0 || newTap >= kTabs) return;
  // This has to precede the change of currentTap, or the old tab's row would be saved under the
  // new one.
  RecordOffset();
  SetTapVisualNoRefresh(newTap);
  UpdateMidView(true);
}

void AchievementView::SetTapVisualNoRefresh(int newTap) {
  if (newTap < 0 || newTap >= kTabs) return;
  currentTap = newTap;
  for (size_t i = 0; i < taps.size(); ++i)
    if (taps[i]) taps[i]->SetActive(static_cast<int>(i) == newTap);
}

void AchievementView::BackToMain() {
  ViewMgr::CloseView(ViewMap::AchievementView);
  ViewMgr::ShowView(ViewMap::MainView);
}

// The record is cleared too, so a refresh during the glide also starts from the top. OnFrame walks
// the window back as y falls.
void AchievementView::ScrollToTop() {
  if (currentTap >= 0 && currentTap < kTabs) scrollRecord[currentTap] = 0;
  if (itemRenderRoot) engine::DoAnchorPos(itemRenderRoot.get(), {itemRenderRoot->anchoredPosition().x, 0}, 0.2f);
}

// Hides the rows and restarts building at 0. Existing cells are rebound and shown again one a
// frame, not cloned anew.
void AchievementView::MidOpen() {
  generateIndex = 0;
  if (scrollRect) scrollRect->verticalNormalizedPosition(0);
  if (itemRenderRoot)
    for (int i = 0; i < itemRenderRoot->childCount(); ++i) itemRenderRoot->GetChild(i)->gameObject()->SetActive(false);
}

// With no current reward the bar stands at its maximum and the reward icon and claim mark are
// hidden.
void AchievementView::UpdateTopView() {
  if (!model || !model->TrophyModel) return;
  const auto& level = *model->TrophyModel;
  auto achievements = AchievementService::gi();
  if (trophyImage && achievements) trophyImage->sprite(achievements->GetTrophySp(std::to_string(level.Icon)));
  if (model->currentReward) {
    if (trophyProgress) trophyProgress->SetProgress(model->remainingExp, level.ExpReq, true);
    if (rewardIcon) {
      rewardIcon->gameObject()->SetActive(true);
      rewardIcon->WithRewardId(model->currentReward->Id)->WithoutName()->WithCircleBg()->WithRoundMask();
    }
    Show(rewardStatus.get(), model->CanCollectReward());
  } else {
    Show(rewardIcon.get(), false);
    if (trophyProgress) trophyProgress->SetMax();
    Show(rewardStatus.get(), false);
  }
  SetText(archiveLevel.get(), std::to_string(level.Level));
}

void AchievementView::TrophyRewardClick() {
  engine::console::Log("正在试图升级");
  // Hidden before the request goes out; the second callback redraws it from the model.
  Show(rewardStatus.get(), false);
  auto achievements = AchievementService::gi();
  if (!achievements) return;
  // Refused, the reward shows as claimable again on this opening (a later one draws it from the account).
  Opening<AchievementView> self = this;
  achievements->HandleLevelUp(CallBack<>([] {
                                if (auto audio = AudioManager::gi()) audio->PlayUISound(kLevelUpSound);
                              }),
                              CallBack<>([self] {
                                if (self) self->UpdateTopView();
                              }));
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::AchievementItemRender, varel::game::ui::ItemRenderer) {
  using T = varel::game::ui::AchievementItemRender;
  t.Field("Title", &T::Title);
  t.Field("Desc", &T::Desc);
  t.Field("TypeIcon", &T::TypeIcon);
  t.Field("achievementPoint", &T::achievementPoint);
  t.Field("finishTime", &T::finishTime);
  t.Field("finishRate", &T::finishRate);
  t.Field("progressBar", &T::progressBar);
  t.Field("rewardItem", &T::rewardItem);
  t.Field("collectStatus", &T::collectStatus);
  t.Field("collected", &T::collected);
  t.Field("unCollected", &T::unCollected);
  t.Field("blinkEF", &T::blinkEF);
  t.Field("RewardClicker", &T::RewardClicker);
  t.Field("canvasGroup", &T::canvasGroup);
  t.Field("animationDistance", &T::animationDistance);
  t.Field("animationDuration", &T::animationDuration);
  t.Method("GetReward", &T::GetReward);
}
// toTop and itemPrefab are not listed because OnCreated fetches them by path.
ENGINE_REGISTER(varel::game::ui::AchievementView, varel::game::View) {
  using T = varel::game::ui::AchievementView;
  t.Field("trophyImage", &T::trophyImage);
  t.Field("trophyProgress", &T::trophyProgress);
  t.Field("archiveLevel", &T::archiveLevel);
  t.Field("rewardIcon", &T::rewardIcon);
  t.Field("rewardStatus", &T::rewardStatus);
  t.Field("DescText", &T::DescText);
  t.Field("lvText", &T::lvText);
  t.Field("itemRenderRoot", &T::itemRenderRoot);
  t.Field("scrollRect", &T::scrollRect);
  t.Field("itemCount", &T::itemCount);
  t.Field("taps", &T::taps);
  t.Method("SetTapVisual", &T::SetTapVisual);
  t.Method("BackToMain", &T::BackToMain);
  t.Method("TrophyRewardClick", &T::TrophyRewardClick);
  t.Method("ScrollToTop", &T::ScrollToTop);
  t.Method("MidOpen", &T::MidOpen);
}
ENGINE_REGISTER(varel::game::ui::AchievementViewController, varel::game::IUIController) {}
