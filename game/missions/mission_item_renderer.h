#pragma once
// One cell of a mission page: a daily, weekly or activity task, or a mission-screen achievement, with its
// progress, rewards, count-down and claim state; it claims, lists the rewards and jumps to the feature
// where the task is done. Cells are reused by position: a sent claim locks the cell until another entry
// is bound to it.
#include <functional>
#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game::ui {

class AchievementItemRenderModel;
class MissionItemRendererModel;
class TrophyProgressBar;
class UIGameItem;

class MissionItemRenderer : public ItemRenderer {
  ENGINE_REFLECT(MissionItemRenderer)

 public:
  enum class ModelType { mission = 0, achievement = 1, activity = 2 };
  // Any alpha below this asks for the automatic one.
  static constexpr float kAutoAlpha = -999;
  static constexpr int kRewardListText = 2801;

  engine::Ref<engine::CanvasGroup> canvas;
  engine::Ref<engine::Image> typeIcon;
  engine::Ref<engine::Text> Title, Desc;
  engine::Ref<TrophyProgressBar> progress;
  engine::Ref<engine::Text> remainTime;
  engine::Ref<UIGameItem> reward, reward_2;
  engine::Ref<engine::Text> rText_1, rText_2, activityNum;
  engine::Ref<engine::Image> rayCast;
  engine::Ref<engine::GameObject> jumpBtn, rewardDetail;
  engine::Ref<engine::Image> collectFlag;
  engine::Ref<engine::Sprite> active, inactive;
  bool claimable_ = false;  // the flag shows a reward to claim

  std::shared_ptr<MissionItemRendererModel> missionModel;
  std::shared_ptr<AchievementItemRenderModel> achieveModel;
  ModelType currentModelType = ModelType::mission;
  float currentAlpha = -1;
  bool tryLock = false;

  void BindModel(std::shared_ptr<MissionItemRendererModel> model, bool isActivity);
  void BindModel(std::shared_ptr<AchievementItemRenderModel> model);
  void Refresh();
  void TryRefreshTime();
  void SetAlpha(float alpha);
  void FadeOut(float duration);

  void TryGetReward();
  void Jump();
  void ShowRewardDetail();

  // The flag shows a reward to claim: what the screen's tab dots look for.
  bool ShowsClaimable() const;

 protected:
  void OnFrame() override;

 private:
  void ShowTaskHead(const MissionItemRendererModel& m);
  void RefreshActivity();
  void RefreshMission();
  void RefreshAchievement();
  void ShowFlag(bool claimed, bool claimable);
  int BoundId() const;
};

}  // namespace varel::game::ui
