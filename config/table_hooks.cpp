/*
 * Holds the one TableHooks object that Get hands to all callers.
 */
#include "config/table_hooks.h"

namespace varel::game {

namespace {
TableHooks g_hooks;
}  // namespace

TableHooks& TableHooks::Get() { return g_hooks; }

}  // namespace varel::game
