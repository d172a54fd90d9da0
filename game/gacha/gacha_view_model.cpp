/*
 * Turns the lottery replies into pool and card records and keeps the view model's pool map
 * together with its display order. A pool's constructor takes the message's counters, then the
 * ticket item from the table row, and last the price and owned count, which both depend on that
 * item. UpdatePool writes only the map, so a new pool appears in activePools once SortPool has
 * run; RemovePool takes the id out of both.
 */
#include "game/gacha/gacha_view_model.h"

#include <algorithm>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "frame/frame_joins.h"
#include "frame/items/resource.h"
#include "proto/logic.pb.h"
#include "ui/popup/buy_tip_info.h"

namespace varel::game {
namespace {

GachaElement ElementOf(const PTGameElement& e) { return {static_cast<int>(e.etype()), e.nid(), e.ncount()}; }

// A missing table or row gives 0, the same as a row without a price; GetMaxPurchase relies on this
// to avoid dividing by zero.
int TicketPrice(int itemId) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  return row ? row->Parm1 : 0;
}

}  // namespace

GaChaPool::GaChaPool(const l2c_lottery_pool_upd& msg)
    : id(msg.pool_id()),
      endTime(msg.end_time()),
      countDown(msg.end_secs()),
      drawCount(msg.draw_num()),
      totalDraw(msg.total_draw_num()) {
  auto table = GachaPoolInfoDB::gi();
  if (auto row = table ? table->GetDataById(id) : nullptr) {
    itemId = row->ItemId;
    type = row->PoolType;
  }
  cost = TicketPrice(itemId);
  UpdateTicket();
}

bool GaChaPool::UpdateTicket() {
  // Clamped while still 64 bits wide: 3,000,000,000 tickets become 2,147,483,647 instead of
  // wrapping to a negative count.
  const int owned = static_cast<int>(std::clamp<int64_t>(FrameJoins::Get().ItemNum(itemId), 0, INT32_MAX));
  const bool changed = owned != amount;
  amount = owned;
  return changed;
}

void GaChaPool::AddTicket(int ticketId, int count) {
  if (ticketId == itemId) amount += count;
}

std::shared_ptr<BuyTipInfo> GaChaPool::GetBuyInfo() const {
  auto info = std::make_shared<BuyTipInfo>();
  info->buyRes = Resource(ResourceType::TOOL, itemId);
  info->costRes = Resource(ResourceType::Diamond, -1);
  info->feeOneBuyRes = cost;
  return info;
}

int GaChaPool::GetMaxPurchase() const {
  const int price = TicketPrice(itemId);
  if (price <= 0) return 0;
  // Whole tickets only: 950 diamonds at 100 each pay for 9.
  return FrameJoins::Get().Diamond() / price;
}

bool GaChaPool::Before(const GaChaPool& a, const GaChaPool& b) {
  if (a.type != b.type) return a.type > b.type;
  if (a.countDown != b.countDown) return a.countDown > b.countDown;
  return a.id > b.id;
}

GachaResult::GachaResult(const l2c_lottery_cost_GachaInfo& info)
    : index(info.index()), isNew(info.is_new()), item(ElementOf(info.items())) {
  for (const auto& e : info.attach()) attachItems.push_back(ElementOf(e));
}

bool GachaViewModel::isPoolActive(int id) const {
  auto* pool = GetPool(id);
  return pool && pool->isActive();
}

const GaChaPool* GachaViewModel::GetPool(int id) const {
  auto it = pools.find(id);
  return it == pools.end() ? nullptr : &it->second;
}

GaChaPool* GachaViewModel::GetPool(int id) {
  auto it = pools.find(id);
  return it == pools.end() ? nullptr : &it->second;
}

void GachaViewModel::UpdatePool(const GaChaPool& pool) { pools[pool.id] = pool; }

void GachaViewModel::SortPool() {
  // The pointers refer to nodes of the map, which stays unchanged until the ids are copied out
  // below.
  std::vector<const GaChaPool*> sorted;
  for (const auto& [id, pool] : pools) sorted.push_back(&pool);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const GaChaPool* a, const GaChaPool* b) { return GaChaPool::Before(*a, *b); });
  activePools.clear();
  for (const auto* pool : sorted) activePools.push_back(pool->id);
}

void GachaViewModel::RemovePool(int id) {
  pools.erase(id);
  activePools.erase(std::remove(activePools.begin(), activePools.end(), id), activePools.end());
}

void GachaViewModel::RecordGacha(const l2c_lottery_cost_GachaInfo& info) { currentGacha.emplace_back(info); }

}  // namespace varel::game
