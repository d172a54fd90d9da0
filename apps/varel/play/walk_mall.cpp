// mall: two of supply store 1's goods 101 bought from the mall's supply page, then the store's goods
// refreshed for diamonds; the purchases left and the refreshed goods as the stand-in answered them. A
// returning player finds the goods of that refresh: one of goods 102 bought for gold while any are left (else
// it shows none left), and the store refreshed again at its next price while today's three refreshes last
// (else it offers none until the day's reset).
#include <fmt/format.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_supply_item.h"

namespace varel::client::play {

namespace {

constexpr const char* kGrid = "ShoppingMall:Canvas/Supply/Supply/Scroll View/Viewport/Content";
constexpr const char* kBuyTip = "PopupView:Canvas/BuyTip/Holder/bg";
constexpr const char* kRefresh = "ShoppingMall:Canvas/Supply/Supply/Refresh/Button/Button";
constexpr const char* kFee = "ShoppingMall:Canvas/Supply/Supply/Refresh/Button/Button/Fee";
constexpr int kGoods = 101, kDrawn = 102;  // goods 102 is among a refresh's new goods

game::ShoppingSupplyItem* Cell(int goods) {
  engine::GameObject* cell = FindUnder(kGrid, [goods](engine::GameObject* object) -> engine::GameObject* {
    auto* item = object->GetComponent<game::ShoppingSupplyItem>();
    return item && item->Data() && item->Data()->id == goods ? object : nullptr;
  });
  return cell ? cell->GetComponent<game::ShoppingSupplyItem>() : nullptr;
}

engine::GameObject* CellObject(int goods) {
  game::ShoppingSupplyItem* cell = Cell(goods);
  return cell ? cell->gameObject() : nullptr;
}

// The purchases left a cell shows: "5/5".
std::string Left(int goods) {
  game::ShoppingSupplyItem* cell = Cell(goods);
  engine::Transform* num = cell && cell->gameObject()->activeInHierarchy() ? cell->transform()->Find("LimitBuy/Num") : nullptr;
  auto* text = num ? num->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : std::string();
}

// The goods the grid shows, by id.
std::set<int> ShownGoods() {
  std::set<int> ids;
  FindUnder(kGrid, [&ids](engine::GameObject* object) -> engine::GameObject* {
    auto* item = object->GetComponent<game::ShoppingSupplyItem>();
    if (item && item->Data() && object->activeInHierarchy()) ids.insert(item->Data()->id);
    return nullptr;
  });
  return ids;
}

}  // namespace

Walk Mall() {
  Walk walk{"mall", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/TopRightBtns/layout/shop"));
  s.push_back(Tap("ShoppingMall:Canvas/ShorcutBar_BigLabel/Scroll View/Viewport/Content/2"));
  auto refreshedBefore = std::make_shared<bool>(false);
  s.push_back(Poll("goods 101 with 5 of 5 purchases left, or the goods of an earlier run's refresh",
                   [refreshedBefore] {
                     *refreshedBefore = ShownGoods() == std::set<int>{kDrawn, 104};
                     if (*refreshedBefore || Left(kGoods) == "5/5") return Outcome::Done();
                     return Outcome::Pending("goods 101 shows " + Left(kGoods) + " purchases left");
                   }));
  std::vector<Step> first;
  first.push_back(TapAt("goods 101's cell", [] { return CellObject(kGoods); }));
  first.push_back(Tap(std::string(kBuyTip) + "/Middle/plusBtn"));
  first.push_back(WaitFor("two on the purchase tip", [] {
    return TextAt(std::string(kBuyTip) + "/Middle/ItemSelectedNum/InputField/Text") == "2";
  }));
  first.push_back(Tap(std::string(kBuyTip) + "/ConfirmBtn"));
  first.push_back(WaitFor("goods 101 with 3 of 5 purchases left", [] { return Left(kGoods) == "3/5"; }));
  Then(first, RewardsTaken("two of item 10001 as the purchase's reward", "10001:2"));
  ThenIf(
      s, [refreshedBefore] { return !*refreshedBefore; }, std::move(first));
  auto left = std::make_shared<int>(-1);
  std::vector<Step> again;
  again.push_back(WaitFor("goods 102 with its purchases left of 5", [left] {
    const std::string shown = Left(kDrawn);
    *left = shown.size() == 3 && shown.substr(1) == "/5" && shown[0] >= '0' && shown[0] <= '5' ? shown[0] - '0' : -1;
    return *left >= 0;
  }));
  std::vector<Step> buy;
  buy.push_back(TapAt("goods 102's cell", [] { return CellObject(kDrawn); }));
  // The last purchase left is confirmed on the mall's own tip, without a count to choose.
  ThenIf(buy, [left] { return *left >= 2; }, {Tap(std::string(kBuyTip) + "/ConfirmBtn")});
  ThenIf(buy, [left] { return *left == 1; }, {Tap("ShoppingMall:Canvas/Tip/CommonTip/Holder/bg/ConfirmBtn")});
  buy.push_back(WaitFor("goods 102 with one purchase fewer", [left] { return Left(kDrawn) == fmt::format("{}/5", *left - 1); }));
  Then(buy, RewardsTaken("one of item 10002 as the purchase's reward", "10002:1"));
  ThenIf(again, [left] { return *left > 0; }, std::move(buy));
  ThenIf(
      s, [refreshedBefore] { return *refreshedBefore; }, std::move(again));
  // The store's three refreshes cost 10, 20, then 50 diamonds; the stand-in's new goods are 102 and 104.
  auto fee = std::make_shared<std::string>();
  s.push_back(WaitFor("the refresh for 10 diamonds, or the next after an earlier refresh today, or none left",
                      [refreshedBefore, fee] {
                        *fee = Shown(kRefresh) ? TextAt(kFee) : std::string();
                        return *fee == "10" || (*refreshedBefore && (*fee == "20" || *fee == "50" || fee->empty()));
                      }));
  std::vector<Step> refresh;
  refresh.push_back(Tap(kRefresh));
  refresh.push_back(Tap("PopupView:Canvas/BuyComfirm/window/ComfirmBtn"));
  refresh.push_back(WaitFor("the refreshed goods 102 and 104, 102 with 2 of 5 left", [] {
    return ShownGoods() == std::set<int>{kDrawn, 104} && Left(kDrawn) == "2/5";
  }));
  refresh.push_back(Check("the next refresh at the next price, none after the third",
                          [fee]() -> std::optional<std::string> {
                            const std::string next = *fee == "10" ? "20" : *fee == "20" ? "50" : "";
                            const std::string shown = Shown(kRefresh) ? TextAt(kFee) : std::string();
                            if (shown != next)
                              return "the refresh after one for " + *fee + " shows '" + shown + "'";
                            return std::nullopt;
                          }));
  ThenIf(
      s, [fee] { return !fee->empty(); }, std::move(refresh));
  s.push_back(Tap("ShoppingMall:Canvas/Top/Back"));
  return walk;
}

}  // namespace varel::client::play
