#pragma once
// One pool's page on the gacha screen and the display data it is built from. The page decides nothing
// about draws: its buttons hand over to the gacha screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/events/handlers.h"
#include "game/gacha/gacha_mall_info.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class Materials;

class GachaPage : public engine::Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
  ENGINE_REFLECT(GachaPage)

 public:
  // The display data of one pool: its row and its state in the gacha service.
  struct GachaPoolInfo {
    int id = 0;
    int giftBagId = 0;
    int storeId = 0;
    GachaCoupon coupon;
    int resId = 0;
    std::string mainPaths, cgPaths, bgPaths;
    std::string ruleDec, ruleGrid;
    std::string endTime;

    GachaPoolInfo() = default;
    // From the pool's GachaPoolInfo row; a missing row leaves everything but the id empty.
    explicit GachaPoolInfo(int poolId);
    std::vector<std::string> mainSpriteList() const;
    std::vector<std::string> CGSpriteList() const;
    // The pool's page template; null (logged) when it is missing.
    engine::GameObject* LoadPage() const;
    static std::string PagePath(int resId);
  };

  static constexpr int kTextCharacterView = 2384;  // the switch's label while the character art shows
  static constexpr int kTextCGView = 2385;
  static constexpr int kTextDrawCount = 2516;  // "<count>" of "<total>" draws

  GachaPoolInfo info;
  engine::Ref<engine::CanvasGroup> cgRoot, characterRoot;
  engine::Ref<engine::Text> ticket, switchText, endTime, drawCount;
  bool isMain = false;
  bool isShowingCG = false;
  bool isOnly = false;
  float dragSpeed = 1;
  float MaxMove = 200;
  std::vector<engine::Ref<engine::RectTransform>> objNeedsToMove;
  std::vector<float> initPosSaver;
  float beginPos = 0;
  bool isStartDrag = false;
  std::vector<engine::Ref<engine::GameObject>> objCloseInCG;
  float cgSwitchTime = 0.3f;
  float fadeInTime = 0.5f;
  float changeMainTime = 5;
  float timer = 0;
  int currentBG = 0;
  int currentCGIndex = 0, currentCHIndex = 0;
  engine::Random random;

  // The art: character image `currentBG`, or its CG image, cross-faded or at once.
  void ChangeMain(bool needAnimation);
  void ChangeCG(bool needAnimation);
  void SwitchCG();
  // The swipe pages the screen; only the current page of more than one can be swiped.
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void Reset();
  void SwitchTo(bool isNext);

  void Mount(const GachaPoolInfo& data);
  void SetMain(bool main);
  int ID() const { return info.id; }
  // The ticket count and draw progress again, from the pool's state.
  void RefreshPool();
  void OnTicket(int poolId);

  // The coupon the pool gives per draw on the draw buttons, and its count on the coupon button (which
  // opens the gacha mall on the pool's store).
  void SetCoupon();
  void CouponUpdate(std::shared_ptr<Materials> oldMat, std::shared_ptr<Materials> newMat);
  void CouponUpdate();
  void OpenGachaMall();
  // The pool's gift bag, offered by the page's "GiftBag" button while it can be bought.
  void SetGiftBagInfo();
  void RefreshGiftBag(int changedId);
  void BuyGiftBag();
  static constexpr int kGiftBagFunction = 500;
  int bagId = 0;
  engine::Ref<engine::Text> couponAmount;

  void Btn_Gacha1();
  void Btn_Gacha10();
  void Btn_BuyTicket();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void ShowCharacterView();
  void ShowArt(engine::Transform* pair, int& visible, const std::string& path, bool needAnimation, bool nativeSize);
  engine::TweenRef viewFades_[2];
};

}  // namespace varel::game
