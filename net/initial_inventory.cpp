/*
 * Fetches the clothes and items owned at login as two independent paged exchanges. ReadClothPage
 * and ReadItemPage give the network manager a page's position, and the pages it hands back go to a
 * join function that parses them afresh and flattens them into one list. A failed exchange and an
 * unparsable page both reach the caller as nullopt.
 */
#include "net/initial_inventory.h"

#include "engine/base/log.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

template <class Page>
std::pair<int, int> ReadPage(const TcpClientEventArgs& args) {
  Page page;
  if (!page.ParseFromString(args.msg)) return {0, 0};
  return {page.page_num(), page.total_page()};
}

}  // namespace

std::pair<int, int> ReadClothPage(const TcpClientEventArgs& page) { return ReadPage<l2c_initialize_equip>(page); }
std::pair<int, int> ReadItemPage(const TcpClientEventArgs& page) { return ReadPage<l2c_initialize_item>(page); }

std::optional<std::vector<InitialCloth>> JoinClothPages(const NetworkManager::Pages& pages) {
  std::vector<InitialCloth> out;
  for (const auto& [index, args] : pages) {
    l2c_initialize_equip page;
    // One bad page discards the entries gathered so far, so a caller never gets a partial list. An
    // empty set of pages gives an empty list, not nullopt.
    if (!page.ParseFromString(args.msg)) return std::nullopt;
    for (const auto& e : page.equipments())
      out.push_back({e.id(), e.level(), e.exp(), e.stars(), e.stage(), e.count()});
  }
  return out;
}

std::optional<std::vector<InitialItem>> JoinItemPages(const NetworkManager::Pages& pages) {
  std::vector<InitialItem> out;
  for (const auto& [index, args] : pages) {
    l2c_initialize_item page;
    if (!page.ParseFromString(args.msg)) return std::nullopt;
    for (const auto& e : page.items()) out.push_back({e.id(), e.count()});
  }
  return out;
}

void RequestInitialInventory(CallBack<std::optional<std::vector<InitialCloth>>> onClothes,
                             CallBack<std::optional<std::vector<InitialItem>>> onItems) {
  auto network = NetworkManager::gi();
  // Both callbacks still run here, before the function returns, so a caller must be ready for them
  // that early.
  if (!network) {
    engine::console::Error("RequestInitialInventory: no network manager");
    if (onClothes) onClothes(std::nullopt);
    if (onItems) onItems(std::nullopt);
    return;
  }
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_INITIALIZE_EQUIP, c2l_initialize_equip(), LOGIC_MSG_L2C_INITIALIZE_EQUIP,
      NetworkManager::OnePagedCallback([onClothes](bool failed, NetworkManager::Pages pages) {
        // A failed exchange skips the join, so its pages are not read.
        auto joined = failed ? std::nullopt : JoinClothPages(pages);
        if (!joined) engine::console::Error("装备初始化错误");
        if (onClothes) onClothes(std::move(joined));
      }),
      ReadClothPage);
  network->SendPktWithMultipleCallback(
      LOGIC_MSG_C2L_INITIALIZE_ITEM, c2l_initialize_item(), LOGIC_MSG_L2C_INITIALIZE_ITEM,
      NetworkManager::OnePagedCallback([onItems](bool failed, NetworkManager::Pages pages) {
        auto joined = failed ? std::nullopt : JoinItemPages(pages);
        if (!joined) engine::console::Error("物品初始化错误");
        if (onItems) onItems(std::move(joined));
      }),
      ReadItemPage);
}

}  // namespace varel::game
