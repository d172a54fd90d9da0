#pragma once
// Downloads of missing resources.
#include "core/singleton.h"

namespace varel::game {

class ResourceDownloaderManager : public SingleMonoBehaviour<ResourceDownloaderManager> {};

}  // namespace varel::game
