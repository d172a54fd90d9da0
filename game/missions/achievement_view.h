#pragma once
// The achievement screen: the trophy level panel with its level reward, and three tabs of achievements in
// a scrolling window of reused cells that keeps each tab's position. It shows the achievement service's
// state object, which stays current whether the screen is open or not.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/missions/achievement_service.h"
#include "ui/widgets/claim_gate.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class AchievementTap;

namespace ui {

class TrophyProgressBar;
class UIGameItem;

class AchievementItemRender : public ItemRenderer {
  ENGINE_REFLECT(AchievementItemRender)

 public:
  engine::Ref<engine::Text> Title, Desc, achievementPoint, finishTime, finishRate;
  engine::Ref<engine::Image> TypeIcon;
  engine::Ref<TrophyProgressBar> progressBar;
  engine::Ref<UIGameItem> rewardItem;
  engine::Ref<engine::Image> collectStatus;
  engine::Ref<engine::Sprite> collected, unCollected;
  engine::Ref<engine::GameObject> blinkEF, RewardClicker;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  float alpha = 0;
  engine::TweenRef t;
  bool needAnimation = false;
  float animationDistance = 180;
  float animationDuration = 1;
  std::shared_ptr<AchievementItemRenderModel> model;
  std::string FINISHTIME_PREFIX, FINISHRTE_PREFIX, NOFINISH;

  // "12.4%" for 1234 hundredths of a percent: tenths rounded up, no trailing zero.
  static std::string RateText(float finishedRate);
  // The completion time as the client's default date-time text.
  static std::string TimeText(const DateTime& time);

  void BindModel(std::shared_ptr<AchievementItemRenderModel> entry) { model = std::move(entry); }
  void RefreshView(bool withAnimation);
  void PlayAnimation();
  void ChangeColorWithAni(float delay);
  void ChangeOverallColor(float targetAlpha);
  void GetReward();

 protected:
  void OnFrame() override;
  void OnDisabled() override;

 private:
  bool Claimed() const;
};

class AchievementView : public View {
  ENGINE_REFLECT(AchievementView)

 public:
  static constexpr const char* ITEMRENDERER_PATH = "Prefabs/ItemRender/Achievement/AchievementItemRenderer.prefab";
  static constexpr float kRowHeight = 276.2f;
  static constexpr int kTopInset = 15;
  static constexpr int kTabs = 3;
  static constexpr const char* kLevelUpSound = "sound_effect_Levelup.ogg";

  engine::Ref<engine::Image> trophyImage;
  engine::Ref<TrophyProgressBar> trophyProgress;
  engine::Ref<engine::Text> archiveLevel;
  engine::Ref<UIGameItem> rewardIcon;
  engine::Ref<engine::GameObject> rewardStatus;
  engine::Ref<engine::Text> DescText, lvText;
  engine::Ref<engine::RectTransform> itemRenderRoot;
  engine::Ref<engine::ScrollRect> scrollRect;
  // Pressable only while the list is scrolled away from its top.
  engine::Ref<engine::Button> toTop;
  std::vector<engine::Ref<AchievementItemRender>> itemrenderArray;
  engine::Ref<engine::GameObject> itemPrefab;
  int itemCount = 6;
  int offset = 0;
  int generateIndex = -1;
  std::array<int, kTabs> scrollRecord{};
  std::vector<engine::Ref<AchievementTap>> taps;
  int currentTap = -1;
  // Achievements whose claim is awaited: one claim a row until its record comes back claimed (or the
  // screen is opened again).
  ClaimGate claims;
  bool needAnimation = false;
  bool needToRefreash = false;
  std::shared_ptr<AchievementViewModel> model;

  void SetTapVisual(int newTap);
  void SetTapVisualNoRefresh(int newTap);
  void BackToMain();
  void TrophyRewardClick();
  void ScrollToTop();
  void MidOpen();
  void ReFreash();
  void MarkReFreash() { needToRefreash = true; }
  void UpdateTopView();
  void UpdateMidView(bool withAnimation);
  void PlayMidAni();
  void RecordOffset();
  void BuildAItem(int index);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  const std::vector<std::shared_ptr<AchievementItemRenderModel>>& Entries() const;
  void SetOffset(int value);
};

class AchievementViewController : public UIController<AchievementView, AchievementViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace ui
}  // namespace varel::game
