// mall: two of supply store 1's goods 101 bought from the mall's supply page, then the store's goods
// refreshed for diamonds; the purchases left and the refreshed goods as the stand-in answered them.
#include <fmt/format.h>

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
constexpr int kGoods = 101;

game::ShoppingSupplyItem* Cell(int goods) {
  engine::GameObject* cell = FindUnder(kGrid, [goods](engine::GameObject* object) -> engine::GameObject* {
    auto* item = object->GetComponent<game::ShoppingSupplyItem>();
    return item && item->Data() && item->Data()->id == goods ? object : nullptr;
  });
  return cell ? cell->GetComponent<game::ShoppingSupplyItem>() : nullptr;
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
  s.push_back(WaitFor("goods 101 with 5 of 5 purchases left", [] { return Left(kGoods) == "5/5"; }));
  s.push_back(TapAt("goods 101's cell", []() -> engine::GameObject* {
    game::ShoppingSupplyItem* cell = Cell(kGoods);
    return cell ? cell->gameObject() : nullptr;
  }));
  s.push_back(Tap(std::string(kBuyTip) + "/Middle/plusBtn"));
  s.push_back(WaitFor("two on the purchase tip",
                      [] { return TextAt(std::string(kBuyTip) + "/Middle/ItemSelectedNum/InputField/Text") == "2"; }));
  s.push_back(Tap(std::string(kBuyTip) + "/ConfirmBtn"));
  s.push_back(WaitFor("goods 101 with 3 of 5 purchases left", [] { return Left(kGoods) == "3/5"; }));
  Then(s, RewardsTaken("two of item 10001 as the purchase's reward", "10001:2"));
  // The first refresh costs 10 diamonds; the stand-in's new goods are 102 and 104.
  s.push_back(WaitFor("the refresh for 10 diamonds",
                      [] { return TextAt("ShoppingMall:Canvas/Supply/Supply/Refresh/Button/Button/Fee") == "10"; }));
  s.push_back(Tap("ShoppingMall:Canvas/Supply/Supply/Refresh/Button/Button"));
  s.push_back(Tap("PopupView:Canvas/BuyComfirm/window/ComfirmBtn"));
  s.push_back(WaitFor("the refreshed goods 102 and 104", [] { return ShownGoods() == std::set<int>{102, 104}; }));
  s.push_back(Check("the next refresh for 20 diamonds", []() -> std::optional<std::string> {
    const std::string fee = TextAt("ShoppingMall:Canvas/Supply/Supply/Refresh/Button/Button/Fee");
    if (fee != "20") return "the refresh shows " + fee;
    return std::nullopt;
  }));
  s.push_back(Tap("ShoppingMall:Canvas/Top/Back"));
  return walk;
}

}  // namespace varel::client::play
