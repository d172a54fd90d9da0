#pragma once
// A tailoring request of the clothing workshop: the outfit to tailor, the chosen tailor and the add-on items
// raising the success and perfect odds (item id -> count, in the order chosen).
#include <utility>

#include "engine/base/ordered_map.h"

namespace varel::game {

class Synthesis {
 public:
  Synthesis() = default;
  Synthesis(int equipid, int roleid, engine::OrderedMap<int, int> success, engine::OrderedMap<int, int> perfect)
      : equipid(equipid), roleid(roleid), SuccessAddOnDic(std::move(success)), PerfectAddOnDic(std::move(perfect)) {}

  int equipid = 0;
  int roleid = 0;
  engine::OrderedMap<int, int> SuccessAddOnDic;
  engine::OrderedMap<int, int> PerfectAddOnDic;
};

}  // namespace varel::game
