/*
 * Builds Resource values from kinds, item ids, server records, reward rows and protocol elements,
 * and answers display questions about them. Nearly all constructors go through
 * InitLocalDataWithType, which sets the kind and ids and hands items on to InitToolLocalData. The
 * getters then branch on Type: items read their Item row, other kinds their ResourceEnum row. A
 * missing row or table does not stop construction; the getters return empty text, 0 or null
 * instead. The static functions turn whole lists or reward groups into entities and merge
 * duplicates.
 */
#include "frame/items/resource.h"

#include "config/country_db.h"
#include "config/item_db.h"
#include "config/item_tag_db.h"
#include "config/resource_enum_db.h"
#include "config/reward_db.h"
#include "config/reward_group_db.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/logger.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/base/wrap.h"
#include "engine/reflect/register.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kClothItemType = 1;

// Gives null for a number without an enum member, such as 8 or 9, so the caller can print the
// number itself. The switch has no default, which lets a compiler warn when a new member is not
// handled.
const char* KindName(int kind) {
  switch (static_cast<ResourceType>(kind)) {
    case ResourceType::None: return "None";
    case ResourceType::TOOL: return "TOOL";
    case ResourceType::ROLE: return "ROLE";
    case ResourceType::GOLD: return "GOLD";
    case ResourceType::Diamond: return "Diamond";
    case ResourceType::PaidDiamond: return "PaidDiamond";
    case ResourceType::FreeDiamond: return "FreeDiamond";
    case ResourceType::SP: return "SP";
    case ResourceType::GOODFEELING: return "GOODFEELING";
    case ResourceType::AdminExp: return "AdminExp";
    case ResourceType::RoleExp: return "RoleExp";
    case ResourceType::FinshExp: return "FinshExp";
    case ResourceType::NationExp: return "NationExp";
  }
  return nullptr;
}

// Looks up a row in any table that has gi() and GetDataById(int). The return type is taken from
// the table's own lookup, and a table that is not there gives the same null as a missing row.
template <class DB>
auto RowOf(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

}  // namespace

// ResourceType is a scoped enum and does not convert to int, so this two-argument form cannot be
// confused with the (itemId, amount) one.
Resource::Resource(ResourceType kind, int id) { InitLocalDataWithType(static_cast<int>(kind), id); }

// Amount must be set before the body runs, because the item branch of InitLocalDataWithType passes
// the current Amount on to InitToolLocalData.
Resource::Resource(ResourceType kind, int amount, int id) : Amount(amount) {
  InitLocalDataWithType(static_cast<int>(kind), id);
}

Resource::Resource(int itemId, int amount) { InitToolLocalData(itemId, amount); }

// The new id comes from the item row, so a copy of a non-item, or of an item whose row is missing,
// gets id 0. ServerData is not carried over and stays null.
Resource::Resource(const Resource& other, int amount) : Amount(amount) {
  auto row = other.ToolLocalData();
  InitLocalDataWithType(static_cast<int>(other.Type), row ? row->Id : 0);
}

Resource::Resource(std::shared_ptr<ResourceServerData> server) : ServerData(std::move(server)) {
  // A null record leaves the defaults: kind None, amount 0, with no error logged.
  if (!ServerData) return;
  Amount = ServerData->amount;
  InitLocalDataWithType(static_cast<int>(ServerData->type), ServerData->id);
}

Resource::Resource(const RewardModel& reward) : Amount(reward.Num) { InitLocalDataWithType(reward.Type, reward.ItemId); }

// Sets the kind and id and clears both owner ids first, so calling it again on a used entity
// leaves no stale RoleID or CountryID. Amount is left as it was, and must already be right when
// the kind is TOOL.
void Resource::InitLocalDataWithType(int kind, int newId) {
  Type = static_cast<ResourceType>(kind);
  id = newId;
  RoleID = 0;
  CountryID = 0;
  switch (Type) {
    case ResourceType::TOOL:
      // An item id of 0 or below keeps the TOOL kind but skips the lookup and its error;
      // ToolLocalData then returns null for it.
      if (newId > 0) InitToolLocalData(newId, Amount);
      return;
    case ResourceType::ROLE:
    case ResourceType::GOLD:
    case ResourceType::Diamond:
    case ResourceType::PaidDiamond:
    case ResourceType::FreeDiamond:
    case ResourceType::SP:
    case ResourceType::AdminExp:
    case ResourceType::RoleExp:
    case ResourceType::FinshExp:
      return;
    case ResourceType::GOODFEELING:
      RoleID = newId;
      return;
    case ResourceType::NationExp:
      CountryID = newId;
      return;
    case ResourceType::None:
      break;
  }
  // Reached by None and by numbers without a member; the entity keeps that kind and only the log
  // tells. Kind 0 is logged as "None", kind 8 as "8".
  const char* name = KindName(kind);
  engine::console::Error("找不到类型为:" + (name ? std::string(name) : std::to_string(kind)) + "的资源");
}

// Makes the entity an item whatever it was before. RoleID and CountryID are not touched here;
// InitLocalDataWithType clears them before it calls this.
void Resource::InitToolLocalData(int itemId, int amount) {
  Type = ResourceType::TOOL;
  Amount = amount;
  id = itemId;
  // The row is looked up only to report a missing one and is not stored; later getters look it up
  // again.
  if (!RowOf<ItemDB>(itemId)) engine::console::Error("找不到Item为" + std::to_string(itemId) + "的配置");
}

std::shared_ptr<ItemModel> Resource::ToolLocalData() const {
  if (Type != ResourceType::TOOL || id <= 0) return nullptr;
  return RowOf<ItemDB>(id);
}

// Scans the table because rows are matched by their ResourceType column, not by row id.
std::shared_ptr<ResourceEnumModel> Resource::EnumLocalData() const {
  auto kinds = ResourceEnumDB::gi();
  if (!kinds) return nullptr;
  for (const auto& row : kinds->GetAllData())
    if (row && row->ResourceType == static_cast<int>(Type)) return row;
  return nullptr;
}

std::shared_ptr<CountryModel> Resource::CountryData() const {
  auto countries = CountryDB::gi();
  if (!countries) return nullptr;
  for (const auto& row : countries->GetAllData())
    if (row && row->Id == id) return row;
  return nullptr;
}

// Items take their name from their own row, and a missing item row gives an empty text without
// falling back to the TOOL kind's name. Description, Quality and IconSprite choose their source
// the same way.
std::string Resource::Name() const {
  if (Type == ResourceType::TOOL) {
    auto row = ToolLocalData();
    return row ? TextById(row->Name) : std::string();
  }
  auto kind = EnumLocalData();
  return kind ? TextById(kind->Name) : std::string();
}

std::string Resource::Description() const {
  if (Type == ResourceType::TOOL) {
    auto row = ToolLocalData();
    return row ? TextById(row->Desc) : std::string();
  }
  auto kind = EnumLocalData();
  return kind ? TextById(kind->Desc) : std::string();
}

int Resource::Quality() const {
  if (Type == ResourceType::TOOL) {
    auto row = ToolLocalData();
    return row ? row->Quality : 0;
  }
  auto kind = EnumLocalData();
  return kind ? kind->Quality : 0;
}

engine::Sprite* Resource::IconSprite() const {
  if (Type == ResourceType::TOOL) {
    auto row = ToolLocalData();
    return row ? SpriteLoader::loadItemIconSpriteByIconId(row->Icon) : nullptr;
  }
  auto kind = EnumLocalData();
  return kind ? SpriteLoader::loadItemIconSpriteByIconId(kind->Icon) : nullptr;
}

// Needs no test of Type, since ToolLocalData is already null for anything but an item.
engine::Sprite* Resource::BigIconSprite() const {
  auto row = ToolLocalData();
  return row ? SpriteLoader::loadBigIconSpriteByIconId(row->BigIcon) : nullptr;
}

std::string Resource::ItemTip() const {
  auto row = ToolLocalData();
  if (!row) return {};
  // Tag rows are keyed by type times 100 plus kind: type 1 and kind 3 read row 103. Kinds must
  // stay below 100 for the keys of two types not to overlap.
  auto tag = RowOf<ItemTagDB>(row->Type * 100 + row->Kind);
  return tag ? TextById(tag->Tag) : std::string();
}

int Resource::ItemId() const {
  auto row = ToolLocalData();
  return row ? row->Id : 0;
}

bool Resource::IsNeedOpenClothView() const {
  auto row = ToolLocalData();
  return row && row->Type == needOpenKind;
}

std::string Resource::GetClothingKindName(int kind) {
  if (kind < 1 || kind > 6) return {};
  return TextById(40 + kind);
}

std::vector<std::shared_ptr<Resource>> Resource::GetResource(
    const google::protobuf::RepeatedPtrField<PTGameElement>& elements) {
  std::vector<std::shared_ptr<Resource>> out;
  out.reserve(elements.size());
  for (const auto& e : elements)
    out.push_back(std::make_shared<Resource>(static_cast<ResourceType>(static_cast<int>(e.etype())), e.ncount(), e.nid()));
  return out;
}

std::vector<std::shared_ptr<Resource>> Resource::GetResource(const std::vector<PTGameElement>& elements) {
  std::vector<std::shared_ptr<Resource>> out;
  out.reserve(elements.size());
  for (const auto& e : elements)
    out.push_back(std::make_shared<Resource>(static_cast<ResourceType>(static_cast<int>(e.etype())), e.ncount(), e.nid()));
  return out;
}

// RewardId holds reward keys joined by "|", which are passed to the reward table as text. With
// "a||b" the empty middle piece is skipped and the two rewards keep their order.
std::vector<std::shared_ptr<Resource>> Resource::GetResource(int rewardGroupId) {
  std::vector<std::shared_ptr<Resource>> out;
  auto group = RowOf<RewardGroupDB>(rewardGroupId);
  if (!group) return out;
  auto rewards = RewardDB::gi();
  for (const auto& piece : engine::Split(group->RewardId, '|')) {
    if (piece.empty() || !rewards) continue;
    auto row = rewards->GetDataById(piece);
    if (row) out.push_back(std::make_shared<Resource>(*row));
  }
  return out;
}

// Gold 100, item 5 x2, gold 50 and item 5 x1 become gold 150 and item 5 x3, with item 5 not being
// clothing. The search runs over the results so far, so the cost grows with the list length times
// the number of distinct entries.
std::vector<std::shared_ptr<Resource>> Resource::CombineReward(const std::vector<std::shared_ptr<Resource>>& list) {
  std::vector<std::shared_ptr<Resource>> out;
  for (const auto& e : list) {
    if (!e) continue;
    std::shared_ptr<Resource> match;
    for (const auto& k : out) {
      if (k->Type != e->Type) continue;
      if (e->Type == ResourceType::TOOL) {
        auto mine = e->ToolLocalData();
        auto theirs = k->ToolLocalData();
        // Items without a row cannot be compared by row id and so are never merged, even with each
        // other.
        if (!mine || !theirs || mine->Id != theirs->Id) continue;
      } else if (e->Type == ResourceType::GOODFEELING && k->RoleID != e->RoleID) {
        continue;
      } else if (e->Type == ResourceType::NationExp && k->CountryID != e->CountryID) {
        continue;
      }
      match = k;
      break;
    }
    // Clothing is tested after the search, so a piece that did find a match is still added as its
    // own entry.
    const bool cloth = [&] {
      auto row = e->ToolLocalData();
      return row && row->Type == kClothItemType;
    }();
    // Adding to match changes only the copy made for the result. That copy shares its ServerData
    // with the source entry, so the record's own amount stays as it was and can differ from the
    // merged Amount.
    if (match && !cloth) match->Amount = engine::wrap::Add(match->Amount, e->Amount);
    else out.push_back(std::make_shared<Resource>(*e));
  }
  return out;
}

}  // namespace varel::game

// Asset files (rewards of story nodes, say) name the element kinds by name or number.
ENGINE_REGISTER_ENUM(varel::game::ResourceType,
                     {{"None", varel::game::ResourceType::None},
                      {"TOOL", varel::game::ResourceType::TOOL},
                      {"ROLE", varel::game::ResourceType::ROLE},
                      {"GOLD", varel::game::ResourceType::GOLD},
                      {"Diamond", varel::game::ResourceType::Diamond},
                      {"PaidDiamond", varel::game::ResourceType::PaidDiamond},
                      {"FreeDiamond", varel::game::ResourceType::FreeDiamond},
                      {"SP", varel::game::ResourceType::SP},
                      {"GOODFEELING", varel::game::ResourceType::GOODFEELING},
                      {"AdminExp", varel::game::ResourceType::AdminExp},
                      {"RoleExp", varel::game::ResourceType::RoleExp},
                      {"FinshExp", varel::game::ResourceType::FinshExp},
                      {"NationExp", varel::game::ResourceType::NationExp}});
