#pragma once
// The resource-kind table: name and looks of every element type that is not an item, by element type.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct ResourceEnumModel {
  int Id = 0;    // element type
  int Name = 0;  // text id
  std::string Icon;
  int Quality = 0;       // rarity 1..4
  int ResourceType = 0;  // element type
};

class ResourceEnumDB : public BaseDB<ResourceEnumDB, ResourceEnumModel> {};

}  // namespace varel::game
