#pragma once
// The gift-bag collection screen behind the home screen's package entrance: a list of cards with several
// running packages; with one, or once a card is picked, the package's own purchase screen over it with page
// dots and arrows to step through the packages.
#include <functional>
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
class GameObject;
class ScrollRect;
class VerticalLayoutGroup;
class HorizontalLayoutGroup;
}  // namespace engine

namespace varel::game {
struct GiftBagCollectionInfo;
}

namespace varel::game::ui {

class CountTimeUI;

// One package's card.
class GiftBagCollectionItem : public engine::Component {
  ENGINE_REFLECT(GiftBagCollectionItem)

 public:
  std::vector<engine::Ref<engine::Image>> qualitys;  // marker i (from 1): quality i
  std::vector<engine::Ref<engine::Sprite>> belongTo;  // by character id
  engine::Ref<engine::Image> bg, itemIcon, manHead;
  engine::Ref<engine::Text> price, discount, itemCount, chapter;
  engine::Ref<CountTimeUI> countTime;
  engine::Ref<engine::Transform> tip;
  std::function<void(const GiftBagCollectionInfo&)> clickCallBack;
  std::shared_ptr<GiftBagCollectionInfo> tempInfo;

  void Info(const GiftBagCollectionInfo& info);
  void Refresh();
  void Click();
  void OnCreated() override;
};

class GiftBagCollectionViewModel : public VModel {};

class GiftBagCollectionView : public View {
  ENGINE_REFLECT(GiftBagCollectionView)

 public:
  engine::Ref<engine::Transform> giftBagList, showGift;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::VerticalLayoutGroup> verticalLayoutGroup;
  engine::Ref<engine::Transform> prefab;
  engine::Ref<engine::Transform> tip;
  engine::Ref<engine::ScrollRect> dotScrollRect;
  engine::Ref<engine::HorizontalLayoutGroup> dotHorizontalLayoutGroup;
  engine::Ref<engine::Transform> dotPrefab;
  engine::Ref<engine::Transform> leftBtn, rightBtn;
  std::shared_ptr<GiftBagCollectionViewModel> model;
  std::vector<GiftBagCollectionInfo> infos;
  int selectIndex = -1;
  engine::Ref<engine::GameObject> view;  // the purchase screen this view opened

  void EnterGiftBagList();
  void OpenTip(int packageID);
  void EnterShowGift(const GiftBagCollectionInfo* info, bool isShowBuyTip);
  void RefrshGiftBagList();
  void RefreshShowGift(const GiftBagCollectionInfo& info, bool isShowBuyView);
  void RefreshDot(int index);
  void RefreshBtn(int index);
  void ExitShowGift();
  void ExitGiftBagList();
  void ClickLeftBtn();
  void ClickRightBtn();
  void ClickCloseView();
  void AfterBuy() { ClickCloseView(); }

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Step(int by);
  bool listening_ = false;
};

class GiftBagCollectionViewController : public UIController<GiftBagCollectionView, GiftBagCollectionViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
