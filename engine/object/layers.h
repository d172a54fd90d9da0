#pragma once
// Names of the 32 object layers: the built-in ones, and those the client's content names.
#include <string>
#include <string_view>

namespace engine::layers {

// -1 when no layer has that name.
int NameToLayer(std::string_view name);
// "" for an unnamed layer or one outside 0..31.
std::string LayerToName(int layer);
// Names a user layer (8..31); the built-in names stay.
void SetLayerName(int layer, std::string name);

}  // namespace engine::layers
