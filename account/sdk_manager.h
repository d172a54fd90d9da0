#pragma once
// The publisher SDK's bridge object and its settings.
#include "core/singleton.h"

namespace varel::game {

enum class SDKType { None = 0, Native = 1, NativeOstrin = 2, Oversea = 3, VarelOversea = 4 };

struct SDKParams {
  ::varel::game::SDKType SDKType = ::varel::game::SDKType::None;
  int CchId = 0;  // distribution channel id
};

class SDKManager : public SingleMonoBehaviour<SDKManager> {
 public:
  ::varel::game::SDKParams SDKParams;
};

}  // namespace varel::game
