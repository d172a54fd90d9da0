#pragma once
// The client's one entity for anything the player gets or pays: an item, gold, diamonds, vitality, favour
// with a character, experience, nation experience. Display data (name, icons, quality, texts) is read from
// the config tables on every call; nothing is cached.
#include <memory>
#include <string>
#include <vector>

#include "frame/items/resource_type.h"

#include "proto/logic_fwd.h"
namespace google::protobuf {
template <class T>
class RepeatedPtrField;
}  // namespace google::protobuf
namespace engine {
class Sprite;
}  // namespace engine

namespace varel::game {

struct ItemModel;
struct ResourceEnumModel;
struct CountryModel;
struct RewardModel;

// A resource as a server-side record carries it.
class ResourceServerData {
 public:
  ResourceType type = ResourceType::None;
  int id = 0;
  int amount = 0;
  // The owned record's instance, where the server keeps several of one item.
  int instanceID = 0;
};

class Resource {
 public:
  // The item type for which the purchase tips offer the outfit preview.
  static constexpr int needOpenKind = 6;

  Resource() = default;
  // A kind and its id (item, role or country id), amount 0.
  Resource(ResourceType kind, int id);
  Resource(ResourceType kind, int amount, int id);
  // An item and its amount.
  Resource(int itemId, int amount);
  // A copy of an item resource with another amount; a non-item resource copies without an item row.
  Resource(const Resource& other, int amount);
  explicit Resource(std::shared_ptr<ResourceServerData> server);
  explicit Resource(const RewardModel& reward);
  Resource(const Resource&) = default;
  Resource& operator=(const Resource&) = default;

  ResourceType Type = ResourceType::None;
  int Amount = 0;
  // The item, role or country id the entity was made from.
  int id = 0;
  // Set only for favour, else 0.
  int RoleID = 0;
  // Set only for nation experience, else 0.
  int CountryID = 0;
  std::shared_ptr<ResourceServerData> ServerData;

  void InitLocalDataWithType(int kind, int id);
  void InitToolLocalData(int itemId, int amount);

  // The item row of an item with a positive id, else null.
  std::shared_ptr<ItemModel> ToolLocalData() const;
  // The first ResourceEnum row of this kind, items included; null without one.
  std::shared_ptr<ResourceEnumModel> EnumLocalData() const;
  // The Country row of the id, for every kind; null without one.
  std::shared_ptr<CountryModel> CountryData() const;

  // Name and description texts; empty when the row or its text is missing.
  std::string Name() const;
  std::string Description() const;
  int Quality() const;
  engine::Sprite* IconSprite() const;
  // Items only; null for other kinds.
  engine::Sprite* BigIconSprite() const;
  // The tag text of the item's type and kind; empty for other kinds.
  std::string ItemTip() const;
  // The item row's id; 0 for other kinds.
  int ItemId() const;
  bool IsNeedOpenClothView() const;
  bool CanShow() const { return static_cast<int>(Type) > 0; }

  // Texts 41 to 46 for cloth kinds 1 to 6, else empty.
  static std::string GetClothingKindName(int kind);

  // One entity per element, in order; elements of kinds without a member still give one.
  static std::vector<std::shared_ptr<Resource>> GetResource(
      const google::protobuf::RepeatedPtrField<PTGameElement>& elements);
  static std::vector<std::shared_ptr<Resource>> GetResource(const std::vector<PTGameElement>& elements);
  // The rewards of a reward group row; missing reward rows are skipped, a missing group gives none.
  static std::vector<std::shared_ptr<Resource>> GetResource(int rewardGroupId);

  // The entries merged: each adds its amount to the first earlier entry of its kind (items by item id,
  // except clothes, which stay apart; favour by character; nation experience by nation; anything else by
  // type); unmatched entries follow in order. The result holds new entries: the caller's list and its
  // entries are left as they were, and a result stays valid across later merges.
  static std::vector<std::shared_ptr<Resource>> CombineReward(const std::vector<std::shared_ptr<Resource>>& list);
};

}  // namespace varel::game
