/*
 * Judges a name by its characters alone, without looking for the asset itself.
 */
#include "ui/widgets/asset_name.h"

#include <string>

#include "engine/base/log.h"

namespace varel::game::AssetName {

bool IsPlain(std::string_view name, std::string_view what) {
  // Two dots are refused anywhere, so "a..b" fails while "icon.v2" passes.
  const bool plain = !name.empty() && name.find("..") == std::string_view::npos &&
                     name.find_first_of("/\\:") == std::string_view::npos;
  if (!plain) engine::console::Error(std::string(what) + ": refused asset name '" + std::string(name) + "'");
  return plain;
}

}  // namespace varel::game::AssetName
