#pragma once
// The chapter gift bag screen: one chapter package's caption, countdown, rewards and price (money, or an
// in-game cost with its icon); its buy action raises the gift-bag purchase popup and buys on confirmation.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Transform;
class Text;
class Image;
class Sprite;
class ScrollRect;
class HorizontalLayoutGroup;
}  // namespace engine

namespace varel::game {
class ChapterGiftBagInfo;
}  // namespace varel::game

namespace varel::game::ui {

class CountTimeUI;

class ChapterGiftBagViewModel : public VModel {};

class ChapterGiftBagView : public View {
  ENGINE_REFLECT(ChapterGiftBagView)

 public:
  static constexpr int kEndedTip = 2246, kFailedTip = 2251, kCountTimeText = 2418;

  engine::Ref<engine::Text> chapter;
  engine::Ref<CountTimeUI> countTime;
  engine::Ref<engine::Text> countTimeText;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
  engine::Ref<engine::Transform> itemPrefab;
  engine::Ref<engine::Text> showPrice, discountPrice, discountTxt;
  engine::Ref<engine::Transform> noMoneyRoot;
  engine::Ref<engine::Image> noMoneyDiscountIcon, noMoneyCostIcon;
  engine::Ref<engine::Text> noMoneyDiscountValue, noMoneyCostValue;
  std::vector<engine::Ref<engine::Sprite>> qualitySprite;  // entry q - 1: quality q
  std::shared_ptr<ChapterGiftBagViewModel> model;

  void Refresh();
  void RefreshItem(ChapterGiftBagInfo& info);
  void BuyGift();
  void Buy();
  void CloseThis();
  void BuyCallBack(const ChapterGiftBagInfo&) {}

  void OnCreated() override;
  void OnEnabled() override;
};

class ChapterGiftBagViewController : public UIController<ChapterGiftBagView, ChapterGiftBagViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
