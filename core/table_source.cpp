/*
 * Get hands every caller the same process-wide TableSource, by reference.
 */
#include "core/table_source.h"

namespace varel::game {

namespace {
TableSource g_source;
}  // namespace

TableSource& TableSource::Get() { return g_source; }

}  // namespace varel::game
