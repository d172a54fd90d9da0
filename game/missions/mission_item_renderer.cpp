/*
 * Draws one mission, activity or achievement entry in a shared cell and handles taps on it.
 * BindModel stores the entry and sets currentModelType, and Refresh then picks the drawing method
 * by that type; the claim, detail and jump handlers consult it as well. Binding alone draws
 * nothing, so Refresh has to follow. While the cell is alive, OnFrame keeps the remaining time
 * current and applies a running fade. tryLock holds back repeated claims until a different entry
 * is bound.
 */
#include "game/missions/mission_item_renderer.h"

#include <string>
#include <vector>

#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/missions/mission_view.h"
#include "game/missions/missions_joins.h"
#include "game/missions/reward_rows.h"
#include "game/missions/trophy_effect.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

namespace {

// Status 2 means the reward can be claimed and 3 that it has been; lower values still show the
// remaining time.
constexpr int kUnaward = 2, kEnd = 3;
constexpr int kCoinType = 3, kProtagonistExpType = 11;

using parts::Show;
// A part that the template lacks counts as hidden.
bool Shown(engine::Component* part) { return part && part->gameObject()->activeSelf(); }

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

// A missing row leaves the item as it was drawn before.
void ShowRewardRow(UIGameItem* item, const std::shared_ptr<const RewardModel>& row) {
  if (item && row) item->WithRewardId(row->Id)->WithoutName();
}

void ShowEffect(UIGameItem* item, bool on) {
  if (!item) return;
  Show(parts::ChildAt(item->transform(), "effect"), on);
}

std::shared_ptr<const DailyQuestModel> QuestRow(int id) {
  auto table = DailyQuestDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

}  // namespace

// -1 stands for a cell with no usable entry bound.
int MissionItemRenderer::BoundId() const {
  if (currentModelType == ModelType::achievement)
    return achieveModel && achieveModel->status ? achieveModel->status->id : -1;
  return missionModel ? missionModel->Id : -1;
}

void MissionItemRenderer::BindModel(std::shared_ptr<MissionItemRendererModel> model, bool isActivity) {
  // Compared before the new model replaces the old one. An update of the same task keeps the claim
  // lock, while a cell reused for another task must start unlocked.
  const bool sameTask =
      currentModelType != ModelType::achievement && missionModel && model && missionModel->Id == model->Id;
  if (!sameTask) tryLock = false;
  missionModel = std::move(model);
  currentModelType = isActivity ? ModelType::activity : ModelType::mission;
}

void MissionItemRenderer::BindModel(std::shared_ptr<AchievementItemRenderModel> model) {
  // Both records must exist for the ids to be compared; if either is missing, the entry counts as
  // a different one and the lock is cleared.
  const bool sameAchievement = currentModelType == ModelType::achievement && achieveModel && achieveModel->status &&
                               model && model->status && achieveModel->status->id == model->status->id;
  if (!sameAchievement) tryLock = false;
  achieveModel = std::move(model);
  currentModelType = ModelType::achievement;
}

// Draws the bound entry in full and ends by setting the opacity, which depends on the entry's
// state.
void MissionItemRenderer::Refresh() {
  if (reward) reward->Init();
  TryRefreshTime();
  switch (currentModelType) {
    case ModelType::activity: RefreshActivity(); break;
    case ModelType::mission: RefreshMission(); break;
    case ModelType::achievement: RefreshAchievement(); break;
  }
  SetAlpha(kAutoAlpha);
}

// The flag is shown for claimed and claimable entries alike, with a different sprite. claimable_
// keeps the state itself for ShowsClaimable. Call this before deciding on jumpBtn, which depends
// on whether the flag is visible.
void MissionItemRenderer::ShowFlag(bool claimed, bool claimable) {
  claimable_ = claimable;
  if (collectFlag) collectFlag->sprite(claimed ? inactive.get() : active.get());
  Show(collectFlag.get(), claimed || claimable);
  Show(rayCast.get(), claimable);
}

void MissionItemRenderer::ShowTaskHead(const MissionItemRendererModel& m) {
  // Daily entries take the first icon set, weekly and activity entries the second.
  if (typeIcon)
    typeIcon->sprite(m.missionType == 1 ? MissionView::GetTypeIcon_1(m.iconId) : MissionView::GetTypeIcon_2(m.iconId));
  SetText(Title.get(), m.title);
  if (progress) progress->SetProgress(m.progress, m.total, false);
  ShowRewardRow(reward.get(), m.reward);
}

void MissionItemRenderer::RefreshActivity() {
  if (!missionModel) return;
  const auto& m = *missionModel;
  ShowTaskHead(m);
  ShowEffect(reward.get(), m.status == kUnaward);
  // An activity value of 0 hides the number instead of printing "0".
  Show(activityNum.get(), m.activityValue > 0);
  if (m.activityValue > 0) SetText(activityNum.get(), std::to_string(m.activityValue));
  Show(reward_2.get(), m.activityReward_2 != nullptr);
  if (m.activityReward_2) {
    ShowRewardRow(reward_2.get(), m.activityReward_2);
    ShowEffect(reward_2.get(), m.status == kUnaward);
  }
  Show(remainTime.get(), m.status < kEnd);
  ShowFlag(m.status == kEnd, m.status == kUnaward);
  // The jump button needs a guide target and a hidden flag. With a guide set, status 1 shows the
  // button, while 2 and 3 show the flag in its place.
  Show(jumpBtn.get(), !m.guide.empty() && !Shown(collectFlag.get()));
  gameObject()->name(std::to_string(m.Id));
  Show(rewardDetail.get(), false);
}

void MissionItemRenderer::RefreshMission() {
  if (!missionModel) return;
  const auto& m = *missionModel;
  ShowTaskHead(m);
  SetText(Desc.get(), m.desc);
  Show(rText_1.get(), m.reward_1 != 0);
  Show(rText_2.get(), m.reward_2 != 0);
  SetText(rText_1.get(), std::to_string(m.reward_1));
  SetText(rText_2.get(), std::to_string(m.reward_2));
  ShowFlag(m.status == kEnd, m.status == kUnaward);
  // Unlike in RefreshActivity, the type decides here, so a daily entry shows its number even when
  // it is 0.
  Show(activityNum.get(), m.missionType == 1);
  if (m.missionType == 1) SetText(activityNum.get(), std::to_string(m.activityValue));
  Show(remainTime.get(), m.status < kEnd);
  Show(jumpBtn.get(), !m.guide.empty() && !Shown(collectFlag.get()));
  gameObject()->name(std::to_string(m.Id));
  Show(rewardDetail.get(), m.status != kUnaward && m.isNeedRewardDetail);
}

// Needs the record but not the table row: without the row the title and description are blank and
// there is no jump button. Activity value and remaining time do not apply to achievements and are
// hidden.
void MissionItemRenderer::RefreshAchievement() {
  if (!achieveModel || !achieveModel->status) return;
  const auto& a = *achieveModel;
  const int state = a.status->status;
  if (typeIcon) typeIcon->sprite(MissionView::GetTypeIcon_1("1"));
  SetText(Title.get(), a.data ? TextById(a.data->Name) : std::string());
  SetText(Desc.get(), a.data ? TextById(a.data->Desc) : std::string());
  Show(activityNum.get(), false);
  if (progress) progress->SetProgress(a.status->progress, a.status->total, false);
  ShowRewardRow(reward.get(), a.reward);
  Show(rText_1.get(), a.reward_Gold != 0);
  Show(rText_2.get(), a.reward_Exp != 0);
  SetText(rText_1.get(), std::to_string(a.reward_Gold));
  SetText(rText_2.get(), std::to_string(a.reward_Exp));
  ShowFlag(state == AchievementStatus::kClaimed, state == AchievementStatus::kClaimable);
  Show(jumpBtn.get(), a.data && !a.data->Guide.empty() && !Shown(collectFlag.get()));
  Show(remainTime.get(), false);
  gameObject()->name(std::to_string(a.status->id));
  Show(rewardDetail.get(), state != AchievementStatus::kClaimed && a.isNeedRewardDetail);
}

void MissionItemRenderer::SetAlpha(float alpha) {
  // A value below -100 asks for the opacity that fits the state: 0.3 for a claimed entry and 1 for
  // the rest. Other values are applied as given.
  if (alpha < -100) {
    if (currentModelType == ModelType::achievement)
      alpha = achieveModel && achieveModel->status && achieveModel->status->status == AchievementStatus::kClaimed
                  ? 0.3f
                  : 1.0f;
    else
      alpha = missionModel && missionModel->status == kEnd ? 0.3f : 1.0f;
  }
  if (canvas) canvas->alpha(alpha);
}

void MissionItemRenderer::TryRefreshTime() {
  // Shown also proves that remainTime is not null, so it can be used below without another test.
  if (!Shown(remainTime.get()) || currentModelType == ModelType::achievement || !missionModel) return;
  auto missions = MissionService::gi();
  if (missions) remainTime->text(missions->GetTimeStringByID(missionModel->Id, missionModel->time));
}

void MissionItemRenderer::OnFrame() {
  // While a fade runs, this overrides the opacity that Refresh set. Once currentAlpha is 0 or
  // less, the canvas is left alone.
  if (currentAlpha > 0) SetAlpha(currentAlpha);
  TryRefreshTime();
}

// The target lies just below 0 so that currentAlpha ends up negative. OnFrame then stops writing,
// and a later Refresh can set the opacity again.
void MissionItemRenderer::FadeOut(float duration) {
  currentAlpha = 1;
  engine::Tweens::To<float>(
      this, [this] { return currentAlpha; }, [this](float a) { currentAlpha = a; }, -0.01f, duration);
}

bool MissionItemRenderer::ShowsClaimable() const {
  // By state, not by sprite: a template without the two sprites shows both states alike.
  return claimable_ && Shown(collectFlag.get());
}

// Sends the claim to the service that fits the entry's type. The lock is taken only at the end, so
// an early return for a missing model leaves the cell ready for another tap.
void MissionItemRenderer::TryGetReward() {
  if (tryLock) return;
  if (currentModelType == ModelType::achievement) {
    if (!achieveModel || !achieveModel->status) return;
    if (auto achievements = AchievementService::gi()) achievements->GetRewardById(achieveModel->status->id);
  } else {
    if (!missionModel) return;
    auto missions = MissionService::gi();
    if (!missions) return;
    if (currentModelType == ModelType::activity)
      missions->GetActivityReward(missionModel->Id);
    else
      missions->GetDailyReward(missionModel->Id);
  }
  tryLock = true;
}

// A mission finds its reward group in the quest table by id, an achievement in its own table row.
// Group 0 means there is nothing to list, and no popup opens.
void MissionItemRenderer::ShowRewardDetail() {
  int group = 0;
  if (currentModelType == ModelType::mission) {
    auto row = missionModel ? QuestRow(missionModel->Id) : nullptr;
    if (row) group = row->Reward;
  } else if (achieveModel && achieveModel->data) {
    group = achieveModel->data->Reward;
  }
  if (group == 0) return;
  std::vector<std::shared_ptr<Resource>> list;
  // Coins and protagonist experience stand on the cell as numbers.
  for (const auto& row : RewardRowsOfGroup(group))
    if (row->Type != kCoinType && row->Type != kProtagonistExpType) list.push_back(std::make_shared<Resource>(*row));
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {list, TextById(kRewardListText)});
}

void MissionItemRenderer::Jump() {
  // The target is copied first, so it stays valid even if closing the views releases the model it
  // came from.
  std::string target;
  if (currentModelType == ModelType::achievement) {
    if (achieveModel && achieveModel->data) target = achieveModel->data->Guide;
  } else if (missionModel) {
    target = missionModel->guide;
  }
  // Checked before the views close, so an entry without a target leaves the player on this screen.
  if (target.empty()) return;
  ViewMgr::CloseView(ViewMap::MissionView);
  ViewMgr::CloseView(ViewMap::MainView);
  // The opener is a replaceable hook and may be unset, in which case the views close and nothing
  // else opens.
  if (auto& open = MissionsJoins::Get().openJumpTarget) open(target);
}

}  // namespace varel::game::ui

// The models, tryLock and currentAlpha are not listed, since they are set while the cell is in
// use.
ENGINE_REGISTER(varel::game::ui::MissionItemRenderer, varel::game::ui::ItemRenderer) {
  using T = varel::game::ui::MissionItemRenderer;
  t.Field("canvas", &T::canvas);
  t.Field("typeIcon", &T::typeIcon);
  t.Field("Title", &T::Title);
  t.Field("Desc", &T::Desc);
  t.Field("progress", &T::progress);
  t.Field("remainTime", &T::remainTime);
  t.Field("reward", &T::reward);
  t.Field("reward_2", &T::reward_2);
  t.Field("rText_1", &T::rText_1);
  t.Field("rText_2", &T::rText_2);
  t.Field("activityNum", &T::activityNum);
  t.Field("rayCast", &T::rayCast);
  t.Field("jumpBtn", &T::jumpBtn);
  t.Field("rewardDetail", &T::rewardDetail);
  t.Field("collectFlag", &T::collectFlag);
  t.Field("active", &T::active);
  t.Field("inactive", &T::inactive);
  t.Method("TryGetReward", &T::TryGetReward);
  t.Method("Jump", &T::Jump);
  t.Method("ShowRewardDetail", &T::ShowRewardDetail);
}
