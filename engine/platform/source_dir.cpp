/*
 * Returns the source path that the build defines as VAREL_SOURCE_PATH.
 */
#include "engine/platform/source_dir.h"

namespace engine {

const char* SourceDir() { return VAREL_SOURCE_PATH; }

}  // namespace engine
