/*
 * Lookups and renames share one table of 32 names, indexed by layer number and built on first use.
 */
#include "engine/object/layers.h"

#include <array>

namespace engine::layers {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  // Among duplicates the lowest index wins.
  for (int i = 0; i < 32; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }

void SetLayerName(int layer, std::string name) {
  if (layer < 8 || layer >= 32) return;
  Names()[layer] = std::move(name);
}

}  // namespace engine::layers
