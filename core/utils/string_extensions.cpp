/*
 * Turns the two-character escape in table texts into real line breaks.
 */
#include "core/utils/string_extensions.h"

#include "engine/base/text.h"

namespace varel::game {

std::string StringExtensions::ReturnText(const std::string& str) { return engine::ReplaceAll(str, "\\n", "\n"); }

}  // namespace varel::game
