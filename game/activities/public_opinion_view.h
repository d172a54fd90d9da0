#pragma once
// The reputation screen: the nations' map with each one's stage, the speech tours enterable now with the
// selected tour's panel, and over or in place of it the weekly rewards, the nations' shops and the
// nations' prestige panel. It reads the manager's records in place and asks through the manager.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Material;
class Sprite;
class Toggle;
}  // namespace engine

class UICanveGroupEffect;

namespace varel::game {

class PublicOpinionActivityInfo;
class PublicOpinionInfo;
struct PublicOpinionShoppingInfo;
enum class PublicOpinionType : int32_t;

class PublicOpinionViewModel : public VModel {};

class PublicOpinionView : public View {
  ENGINE_REFLECT(PublicOpinionView)

 public:
  static constexpr int kShopFunction = 2201;
  static constexpr float kTourBarDelay = 1.5f;

  std::shared_ptr<PublicOpinionViewModel> model;
  std::shared_ptr<PublicOpinionActivityInfo> curInfo;
  bool fromOutSide = false;

  // Set in the template, index nation - 1.
  std::vector<engine::Ref<engine::Sprite>> countryIcons, bgIcon;
  std::vector<engine::Ref<engine::Material>> countryEffectIcons, countryMap;
  std::vector<engine::Vector3> conturyPos;

  // Template parts, found when the screen is created.
  engine::Ref<engine::Transform> mainPage, tourBar, tourList, tourTemplate, tourPanel, rewardRow, rewardTemplate;
  engine::Ref<engine::Transform> entranceEffect, marker, top, shopButton;
  engine::Ref<engine::Transform> rewardPanel, lastWeekPanel, shopPanel, shopPage, npcMask, countryPanel, commonTip;
  std::vector<engine::Ref<engine::Transform>> maps, shopTypes, countryInfos;

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any data) override;

  void InitTransform();
  void AddListener();
  void DeleteListener();
  void DelayShowUI(float rate, bool needDelayTime);
  void ResetShowUI();

  // ---- main page, map and tours
  void EnterMainView();
  void RefreshMap(int selectCountry);
  void SelectOneMap(int type);
  void SetSelect(int country, PublicOpinionInfo& info);
  void RefreshAcitivities();
  void RefreshAcitivitiesItems(engine::Transform* item, PublicOpinionActivityInfo& info, int selectID);
  void SelectAcitivitiesItem(engine::Transform* item);
  void EnterActivityView(std::shared_ptr<PublicOpinionActivityInfo> info);
  void ExitActivityView();
  void EnterSpeechGame();
  void ExitMainView();

  // ---- weekly rewards
  void GetLastWeekReward();
  // The last week's reward asked and not answered yet: the main page entered again meanwhile (its tours'
  // update) asks no second time, which would show the same reward twice.
  bool lastWeekRewardAsked = false;
  void EnterWeekReward();
  void EnterCurWeekReward();
  void EnterReward(bool isGet);
  void ExitReward();
  void EnterLastWeekReward();
  void ExitLastWeekReward();

  // ---- shop and nation panel
  void EnterShop(bool fromOutSide);
  // The main page's shop button.
  void EnterShopFromMain() { EnterShop(false); }
  void EnterShop(PublicOpinionType nation);
  void RefreshOneShopType();
  void SelectOneShopType(engine::Transform* item);
  void SelectOneShopItem(engine::Transform* item);
  void ExitShop();
  void ExitShopInside();
  void RefreshShopBeyondTime();
  void CloseCommonTip();
  void EnterCountryInfo();
  void ExitCountryInfo();

  // Whether the tour bar's delayed fill is still to come.
  bool tourBarPending() const { return delayEnter.running(); }

 private:
  static engine::Routine DelayEnter(engine::Ref<PublicOpinionView> self);
  void LeaveShop(bool resetAlphas);
  engine::Transform* FirstShownShopTab() const;
  UICanveGroupEffect* Fade(engine::Transform* part) const;

  engine::RoutineHandle delayEnter;
  CallBack<> onTours, onRefresh;
  CallBack<PublicOpinionType> onShop;
};

class PublicOpinionViewController : public UIController<PublicOpinionView, PublicOpinionViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// Grows the map on screens taller in proportion than the 9:16 the art was made for.
class PublicOpinionMapScale : public engine::Component {
  ENGINE_REFLECT(PublicOpinionMapScale)

 public:
  bool update = false;
  float rate = 0.02f;
  engine::Vector2 developScreen{1080, 1920};
  engine::Vector3 constScale{1, 1, 1};

  // The factor on `constScale` for a screen of the given size.
  static float ScaleFactor(int width, int height, float rate = 0.02f);

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Apply();
};

}  // namespace varel::game
