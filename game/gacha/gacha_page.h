#pragma once
// One pool's page on the gacha screen and the display data it is built from. The page decides nothing
// about draws: its buttons hand over to the gacha screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/game_object.h"
#include "game/gacha/gacha_mall_info.h"

namespace engine {
class Text;
}

namespace varel::game {

class Materials;

class GachaPage : public engine::Component {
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

  GachaPoolInfo info;
  engine::Ref<engine::Text> ticket, endTime, drawCount;
  bool isMain = false;
  bool isOnly = false;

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
};

}  // namespace varel::game
