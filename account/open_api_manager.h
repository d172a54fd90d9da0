#pragma once
// The publisher's web API.
#include "core/singleton.h"

namespace varel::game {

class OpenApiManager : public SingleMonoBehaviour<OpenApiManager> {};

}  // namespace varel::game
