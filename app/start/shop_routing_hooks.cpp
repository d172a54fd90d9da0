// The owners of the store groups the mall does not keep take their store states from the mall's routing;
// the popup's gift-bag panel shows its offers in the shop's tip, and the mall's pictures open the gacha
// through the top.
#include "app/start/top_wiring.h"
#include "core/messenger.h"
#include "engine/base/join.h"
#include "game/activities/public_opinion_manager.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/shop/shopping_gift_bag_tip.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shop_joins.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_view.h"

namespace varel::game {

void top::WireShop() {
  const engine::joins::WiringStep step("top::WireShop");
  ShopJoins::Get().gachaStore = [](const l2c_store_upd& msg) {
    if (auto gacha = GachaService::gi()) gacha->OnExchangeStore(msg);
  };
  ShopJoins::Get().gachaGoods = [](const l2c_store_goods_upd& msg) {
    if (!msg.has_gachas()) return;
    if (auto gacha = GachaService::gi()) gacha->OnExchangeGoods(msg.store_id(), msg.gachas());
  };
  ShopJoins::Get().reputationStore = [](const l2c_store_upd& msg) {
    if (auto reputation = PublicOpinionManager::gi()) reputation->UpdateShop(msg);
  };
  ShopJoins::Get().dollGoods = [](const l2c_store_goods_upd& msg) {
    auto dolls = JiaWawaService::gi();
    if (!dolls) return;
    for (auto& goods : dolls->StoreItems)
      if (goods && goods->good_id() == msg.goods().good_id()) {
        goods->set_count(msg.goods().count());
        break;
      }
    Messenger::DispatchEvent("DOLL_STORE_REFRESHED");
  };
  ShopJoins::Get().openGachaPool = [](int poolID) {
    GachaView::ResCheck(CallBack<>([poolID] {
      engine::GameObject* gacha = ViewMgr::ShowView(ViewMap::GachaView);
      if (gacha) gacha->SendMessage("SetEnterPage", poolID);
    }));
  };
  // The popup owns the gift-bag panel, the shop its tip.
  PopupJoins::Get().fillGiftBag = &ShoppingGiftBagTip::FillOffer;
}

}  // namespace varel::game
