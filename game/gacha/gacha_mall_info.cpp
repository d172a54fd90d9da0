/*
 * Turns store messages into records and derives the state of goods from them. A store update
 * rebuilds its goods, and each entry keeps the server's seconds beside a local time mark. Later
 * time updates subtract the elapsed time from those seconds and run the state check again.
 */
#include "game/gacha/gacha_mall_info.h"

#include <cmath>
#include <optional>

#include "config/tables/gacha_tables.h"
#include "config/tables/store_tables.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "frame/frame_joins.h"
#include "frame/items/resource.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

int WholeSecondsSince(double mark) {
  return static_cast<int>(std::floor(engine::Time::realtimeSinceStartup() - mark));
}

}  // namespace

GachaCoupon::GachaCoupon(const std::string& extraGet) {
  for (const auto& entry : engine::Split(extraGet, '|')) {
    if (entry.empty()) continue;
    const auto parts = engine::Split(entry, '_');
    std::optional<int> kind, id, count;
    if (parts.size() == 3) {
      kind = Utils::TryParseInt(parts[0]);
      id = Utils::TryParseInt(parts[1]);
      count = Utils::TryParseInt(parts[2]);
    }
    if (!kind || !id || !count) {
      Logger::LogError("GachaCoupon: extra gain \"" + entry + "\" is not kind_id_amount, skipped");
      continue;
    }
    amount = *count;
    res = std::make_shared<Resource>(static_cast<ResourceType>(*kind), *id);
  }
}

std::string GachaCoupon::GetItemCount() const {
  if (!res) return "";
  // The three diamond kinds share one combined balance, and items are counted by id.
  switch (res->Type) {
    case ResourceType::Diamond:
    case ResourceType::PaidDiamond:
    case ResourceType::FreeDiamond:
      return std::to_string(FrameJoins::Get().Diamond());
    case ResourceType::GOLD:
      return std::to_string(FrameJoins::Get().Gold());
    case ResourceType::TOOL:
      return std::to_string(FrameJoins::Get().ItemNum(res->ItemId()));
    default:
      return "";
  }
}

GachaMallGoodsInfo::GachaMallGoodsInfo(const StoreGacha& goods) {
  auto table = GachaStoreGoodsDB::gi();
  // The row has to be set before Update, because CheckState reads its EndTime.
  cfg = table ? table->GetDataById(goods.good_id()) : nullptr;
  Update(goods);
}

void GachaMallGoodsInfo::Update(const StoreGacha& goods) {
  goodsId = goods.good_id();
  buyCount = goods.count();
  serverTimeToOpen = timeToOpen = goods.remain_unlock();
  serverTimeToEnd = timeToEnd = goods.remain_end();
  timeMark = engine::Time::realtimeSinceStartup();
  locks.clear();
  // A trigger without parameters is stored with 0, and further parameters are dropped.
  for (const auto& t : goods.limit_triggers())
    locks.emplace_back(t.trigger_type(), t.trigger_param_size() > 0 ? t.trigger_param(0) : 0);
  CheckState();
}

void GachaMallGoodsInfo::UpdateTime() {
  // Starting from the server's value avoids drift: 100 seconds received 2.7 seconds ago give 98,
  // however often this runs.
  const int elapsed = WholeSecondsSince(timeMark);
  // The server's seconds at the int's bottom, less the time since, stay at the bottom.
  if (state == State::open) timeToEnd = engine::saturate::ToInt(int64_t{serverTimeToEnd} - elapsed);
  else if (state == State::locked) timeToOpen = engine::saturate::ToInt(int64_t{serverTimeToOpen} - elapsed);
  CheckState();
}

// The order decides. A pending opening comes before the rest; then an elapsed end, which counts
// only with a configured EndTime, wins over sold out, and sold out wins over locks.
void GachaMallGoodsInfo::CheckState() {
  if (timeToOpen >= 1) state = buyCount > 0 ? State::locked : State::soldout;
  else if (timeToEnd <= 0 && cfg && cfg->EndTime != 0) state = State::end;
  else if (buyCount <= 0) state = State::soldout;
  else if (!locks.empty()) state = State::locked;
  else state = State::open;
}

GachaMallInfo::GachaMallInfo(const l2c_store_upd& msg) {
  Update(msg);
  auto stores = StoreDB::gi();
  cfg = stores ? stores->GetDataById(id) : nullptr;
}

void GachaMallInfo::Update(const l2c_store_upd& msg) {
  id = msg.store_id();
  endtime = msg.remaintimes();
  // Clearing the list invalidates pointers that FindGoods returned earlier.
  goodsInMall.clear();
  for (const auto& g : msg.gachas()) goodsInMall.emplace_back(g);
  timeMark = engine::Time::realtimeSinceStartup();
}

// The pointer is good until the list is rebuilt; after a sort it may show other goods.
GachaMallGoodsInfo* GachaMallInfo::FindGoods(int goodsId) {
  for (auto& goods : goodsInMall)
    if (goods.goodsId == goodsId) return &goods;
  return nullptr;
}

}  // namespace varel::game
