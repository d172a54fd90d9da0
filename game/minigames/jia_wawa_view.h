/*
 * Declares the screen's view, the component that fills one store cell, and the controller that
 * pairs the view with its empty view model. The view holds the screen's state: item ids, the
 * pending confirm step and the store's countdown. Its public references are registered by name in
 * the source file, and Init sets the ids and the price that later handlers read.
 */
#pragma once
// The claw machine screen: tickets and medals, the coin slot (buying a ticket with gold when none is left),
// leaving (confirmed during a game), and the doll store where medals buy the store's goods.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
class JiaWawaGameController;
class Materials;
struct StoreGoodsModel;
}  // namespace varel::game

namespace varel::game::ui {

class StoreItemPrefab : public engine::Component {
  ENGINE_REFLECT(StoreItemPrefab)

 public:
  engine::Ref<engine::CanvasGroup> ballpart;
  engine::Ref<engine::GameObject> pricePart, SoldOutTag;
  engine::Ref<engine::Image> ItemIcon;
  engine::Ref<engine::Text> ItemCountText, PriceText, BallCountText;
  std::shared_ptr<StoreGoodsModel> m_storeGoodsModel;
  int m_storeGoodsID = 0;
  // Count left for sale; at 0 the cell shows as sold out and OnThisClick ignores it.
  int m_dollCount = 0;

  void Init(int storeGoodsID, int dollcount);
  void OnThisClick();
};

class JiaWawaViewModel : public VModel {};

class JiaWawaView : public View {
  ENGINE_REFLECT(JiaWawaView)

 public:
  // Text ids: the first three are joined with numbers, the last two are popup notices.
  static constexpr int kDay = 278, kTimeLeftPrefix = 2418, kLeftPrefix = 2323, kNoGold = 128, kNoMedals = 84;

  engine::Ref<JiaWawaGameController> m_JiaWawaGameController;
  engine::Ref<engine::GameObject> ToubiControlPanel, GamingControlPanel;
  engine::Ref<engine::Text> TicketCountText, CountDownText, ExchangeTkText;
  // The cell template (named as the screen's layout names it; the class is ui::StoreItemPrefab).
  engine::Ref<engine::GameObject> Store, StoreEntranceButton, StoreItemPrefab;
  engine::Ref<engine::Transform> StoreItemListSVContent, StoreWindow, ComfirmWindow;
  engine::Ref<engine::Text> StoreTimeLeftText;
  engine::Ref<engine::CanvasGroup> StoreBlackBg, ComfirmBlackBg;
  engine::Ref<engine::GameObject> ComfirmObj, BuyTicketText, BuyItemText, QuitConfirmText;
  engine::Ref<engine::Text> TicketPriceText, BuyItemCostText, BuyItemNameAndCountText;

  // This id and the next are defaults that Init overwrites when ConstantDB has their rows.
  int TicketItemID = 108201;
  int ExchangeTID = 108202;
  // Gold for one ticket, from the ticket's Item row.
  int TicketPrice = 0;
  // Run by ComfirmWindowComfirm; cancelling hides the window but does not clear it.
  std::function<void()> ComfirmAction;
  // True between ShowStore and HideStore; OnFrame needs it to do anything.
  bool storeCountDown = false;
  // Copy of the service's expiry, renewed by ShowStore and RefreshStore.
  int64_t _expireTimeStamp = 0;
  // Keeps OnFrame from repeating the request for new goods every second.
  bool storeRefreshNoticeSend = false;
  // The second OnFrame last handled; -1 matches no current time, so the first tick runs.
  int64_t lastTime = -1;
  std::string DAY, TimeLeftPREFIX;

  int MachineID() const { return machineID; }
  void SetMachineID(int aamachineID);
  void OnTouBiKowClick();
  void TouBi();
  void ShowBuyTicketWindow();
  void QuitJiaWawa();
  void ComfirmWindowComfirm();
  void ComfirmWindowCancel();
  void ShowStore();
  void HideStore();
  void RefreshStore();
  void ShowBuyItemComfirmWindow(int storegoodsID);
  void refreshTicketCount(std::shared_ptr<Materials> old, std::shared_ptr<Materials> now);
  // "{prefix}{days}{day word}" past a day, else "{prefix}:HH:MM:SS"; empty at or below 0.
  static std::string TimeLeftText(int64_t left, const std::string& prefix, const std::string& day);

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  void OnFrame() override;

 private:
  int machineID = 0;
  bool GameUnderWay() const;
  void ShowConfirm(engine::GameObject* body, std::function<void()> action);
  // Same clock as the service's StoreItemExpireTime, so the two can be subtracted.
  static int64_t Now();
  static int Owned(int itemId);
};

class JiaWawaViewController : public UIController<JiaWawaView, JiaWawaViewModel> {
 protected:
  // Asks for no notifications, which is why the handler below is empty; the view listens to
  // Messenger itself.
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
