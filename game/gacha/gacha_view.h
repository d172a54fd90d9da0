#pragma once
// The gacha screen: one page per active pool on an endless strip, the pool backgrounds behind it, the
// diamond bar, draws of one or ten with missing tickets bought on the way, and the draw presentation it
// hands a successful draw to. The resource check runs before it opens.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/gacha/gacha_page.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

struct BuyTipInfo;
class GachaMall;
class GachaPopUps;
class GachaProgress;
class GachaViewModel;

class GachaView : public View {
  ENGINE_REFLECT(GachaView)

 public:
  static constexpr int kTen = 10;

  // Runs the callback once the pools' art is on the device (at once while the tutorial runs); a cancelled
  // download opens the screen all the same.
  static void ResCheck(CallBack<> callback);
  static std::vector<std::string> FindResources();

  engine::Ref<GachaPopUps> popups;
  // The exchange counter, made on first use.
  engine::Ref<GachaMall> gachaMall;
  static constexpr const char* kGachaMallTemplate = "Prefabs/UI/Gacha/GachaMall.Prefab";
  std::unique_ptr<GachaProgress> progress;
  static constexpr const char* kGachaEffectTemplate = "Prefabs/UI/Gacha/GachaEffect";
  engine::Ref<engine::Text> diamondText, Cn_Title, En_Title;
  engine::Ref<engine::Button> btnNext, btnLast;
  engine::Ref<engine::Image> cover;
  engine::Ref<engine::Transform> bgRoot;
  float bgFadeTime = 0.5f;
  int currentPoolIndex = 0;
  engine::Ref<engine::RectTransform> pageRoot;
  std::vector<std::pair<int, engine::Ref<GachaPage>>> pages;
  float screenWidth = 1080;
  std::vector<GachaPage::GachaPoolInfo> rawData;
  engine::TweenRef moveTweener, bgSwitcher, t;
  bool btnLock = false;

  GachaViewModel* model() const;
  // The pool of the current page; 0 without pages.
  int currentPool() const;
  GachaPage* MainPage() const;
  const GachaPage::GachaPoolInfo* CurrentPageInfo() const;

  // Whether another screen lies over this one (the top-up, opened from the diamond bar: ViewMgr::Covered), never
  // while the tutorial runs. The screen stays shown beneath it, but what an answer would open here (the draw's
  // presentation, the exchange) must not come over that screen.
  bool Covered() const;

  void SetEnterPage(int poolId);
  void MovePage(bool isGoNext);
  void Btn_Gacha(int type);
  void Btn_BuyTicket();
  void Btn_BuyDiamond();
  void Btn_PopInfo();
  void Btn_Back();
  void ShowGachaMall(int openStoreId);
  void FadeOut(CallBack<> callback);
  void FadeIn(CallBack<> callback = {});
  void UpdateDiamond();
  void TimeEnd();
  void DoPurchase(std::shared_ptr<BuyTipInfo> info);

  // Strip building, for the pages and tests.
  void LoadAllPoolInfo();
  void CheckPoolState();
  void UnloadPool(int id);
  void LoadPages(int initID);
  void MountPool(int id);
  void PreLoadPools();
  void ChangeBg();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void DoGacha(int count);
  // The screen closed by any way (a close of all screens, at a return to login, too): what it started ends
  // here, as its frames and callbacks stop with it.
  void ReleaseOnClose();
  void LoadProgress();
  // The presentation panel's buttons reach the presentation, which is no component of its own.
  void BindPanelButtons();
  void ShowMainPage();
  void SetBgSprite(int child, const std::string& bg);
  int IndexOf(int id) const;
  void FadeCover(float to, CallBack<> callback);
  void FadeEnded();
  CallBack<> fadeDone_, queuedFadeIn_;
  bool fadeInQueued_ = false;
  bool drawSent_ = false;  // a draw's request awaits its answer
  std::vector<engine::TweenRef> arrowTweens_;
  bool pagesBuilt_ = false;
};

class GachaViewController : public UIController<GachaView, GachaViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
