// gift-bag: the mall's diamond gift bag 101 of store 3, its contents shown on its tip, bought; the reward
// panel shows the same contents and the bag's purchases left count down as the stand-in answered. A player
// who has bought today's three finds the bag sold out, with the time to its restock at the day's reset.
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_gift_bag_item.h"

namespace varel::client::play {

namespace {

constexpr const char* kGrid = "ShoppingMall:Canvas/LiBao/LiBao/Scroll View/Viewport/Content";
constexpr const char* kTip = "PopupView:Canvas/GiftBagTips/Holder/GiftBagTips/Content";
constexpr int kBag = 101;

game::ShoppingGiftBagItem* Card(int bag) {
  engine::GameObject* card = FindUnder(kGrid, [bag](engine::GameObject* object) -> engine::GameObject* {
    auto* item = object->GetComponent<game::ShoppingGiftBagItem>();
    return item && item->data() && item->data()->id == bag ? object : nullptr;
  });
  return card ? card->GetComponent<game::ShoppingGiftBagItem>() : nullptr;
}

// The purchases left the bag's card shows.
std::string Left(int bag) {
  game::ShoppingGiftBagItem* card = Card(bag);
  engine::Transform* num = card ? card->transform()->Find("LimitBuy/Num") : nullptr;
  auto* text = num && num->gameObject()->activeInHierarchy() ? num->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

// Whether the bag's card shows it sold out: its sold-out mark and restock countdown, no purchases left.
bool SoldOut(int bag) {
  game::ShoppingGiftBagItem* card = Card(bag);
  auto shown = [card](const char* part) {
    engine::Transform* t = card ? card->transform()->Find(part) : nullptr;
    return t && t->gameObject()->activeInHierarchy();
  };
  return card && shown("Sell") && shown("CannotBuyMask") && shown("Refresh") && !shown("LimitBuy");
}

// The contents rows the bag's tip lists.
int TipRows() {
  engine::GameObject* rows = Shown(std::string(kTip) + "/Scroll View/Viewport/Content");
  int shown = 0;
  for (int i = 0; rows && i < rows->transform()->childCount(); ++i)
    shown += rows->transform()->GetChild(i)->gameObject()->activeInHierarchy() ? 1 : 0;
  return shown;
}

}  // namespace

Walk GiftBag() {
  auto contents = std::make_shared<int>(0);
  auto before = std::make_shared<std::string>();
  Walk walk{"gift-bag", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/layout/shop"));
  s.push_back(Tap("ShoppingMall:Canvas/ShorcutBar_BigLabel/Scroll View/Viewport/Content/3"));
  auto soldOut = std::make_shared<bool>(false);
  s.push_back(WaitFor("gift bag 101 with purchases left, or sold out for today", [before, soldOut] {
    *before = Left(kBag);
    *soldOut = SoldOut(kBag);
    return *soldOut || (!before->empty() && before->front() != '0');
  }));
  std::vector<Step> buy;
  buy.push_back(TapAt("gift bag 101's card", []() -> engine::GameObject* {
    game::ShoppingGiftBagItem* card = Card(kBag);
    return card ? card->gameObject() : nullptr;
  }));
  buy.push_back(WaitFor("the bag's contents on its tip", [contents] {
    auto bag = Card(kBag) ? Card(kBag)->data() : nullptr;
    *contents = TipRows();
    return bag && *contents > 0 && *contents == static_cast<int>(bag->resources().size());
  }));
  buy.push_back(Tap(std::string(kTip) + "/Confirm_YellowBtn"));
  buy.push_back(WaitFor("one purchase fewer on the bag's card, or sold out after the last", [before] {
    if (*before == "1" || before->rfind("1/", 0) == 0) return SoldOut(kBag);
    const std::string now = Left(kBag);
    return !now.empty() && !before->empty() && now.front() + 1 == before->front();
  }));
  Then(buy, RewardsTaken("the bag's contents as the purchase's reward", "gold:100 10001:1"));
  ThenIf(s, [soldOut] { return !*soldOut; }, std::move(buy));
  s.push_back(Tap("ShoppingMall:Canvas/Top/Back"));
  return walk;
}

}  // namespace varel::client::play
