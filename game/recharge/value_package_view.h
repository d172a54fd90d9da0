#pragma once
// The value package screen: one package's price in the player's region, its picture and description, up
// to four rewards and a countdown that closes the screen when the package runs out; its buy popup buys the
// shown package.
#include <array>
#include <cstdint>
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
}  // namespace engine

class PTGameElement;

namespace varel::game {

struct ValuePackageModel;
namespace ui {
class UIGameItem;
}

// One reward slot.
struct ValuePackageItem {
  engine::Ref<engine::Transform> itemTransfrom;
  engine::Ref<engine::Transform> UIGameItemAndBg;
  engine::Ref<engine::Image> BGimage;
  engine::Ref<ui::UIGameItem> UIItem;
  engine::Ref<engine::Image> QualityImage;
  engine::Ref<engine::Text> AmountText, NameText;
};

class ValuePackageViewModel : public VModel {};

class ValuePackageView : public View {
  ENGINE_REFLECT(ValuePackageView)

 public:
  static constexpr int kDayText = 278, kPrefixText = 279, kFailedTip = 2251;

  engine::Ref<engine::Image> BigImage;
  engine::Ref<engine::Text> FeihuaText, PurchaseSignText, PurchaseCurPriceText, PurchaseOrgPriceText, CountDownTimeText;
  std::array<ValuePackageItem, 4> items;  // ValuePackageItem1..4
  std::vector<engine::Ref<engine::Sprite>> qualitySP;  // by quality value
  engine::Ref<engine::Sprite> smallbg, bigbg;
  std::shared_ptr<ValuePackageViewModel> model;
  int64_t _expireTimeStamp = 0;
  std::shared_ptr<ValuePackageModel> m_valuePackageModel;
  std::string DAY, PREFIX;
  int64_t lastTime = 0;

  void ShowCurrentValuePackageView();
  void ShowCurrentValuePackageView(int remainTime, int packageID);
  void LoadValuePackageByID(int packageID, int64_t expireTimeStamp);
  void BuyGift();
  void BuyGift(const std::shared_ptr<ValuePackageModel>& row);
  void OnPurchaseBtnClick();
  void BuySuccessCallBack();
  void BuyFailCallBack();
  void CloseThisView();
  // The countdown's text for `remaining` seconds; empty when the view should close.
  static std::string CountDownText(int64_t remaining, const std::string& prefix, const std::string& day);
  // Which slot (0-based) shows reward i: 1→3, 2→4, 3→2, 4→1.
  static constexpr std::array<int, 4> kSlotOfReward{2, 3, 1, 0};

  void OnCreated() override;
  void OnFrame() override;

 private:
  void SetItems(const std::vector<PTGameElement>& rewards);
  void SetItem(ValuePackageItem& slot, const PTGameElement* element);
  int shownPackage_ = 0;
};

class ValuePackageViewController : public UIController<ValuePackageView, ValuePackageViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
