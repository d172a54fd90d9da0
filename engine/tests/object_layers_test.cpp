/*
 * Checks lookups between layer names and numbers: a miss gives -1 or an empty string, and a
 * built-in name can't be replaced.
 */
#include "engine/object/layers.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Layers, BuiltInAndUserNames) {
  EXPECT_EQ(layers::NameToLayer("Default"), 0);
  EXPECT_EQ(layers::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(layers::NameToLayer("UI"), 5);
  EXPECT_EQ(layers::NameToLayer("ui"), -1) << "names match exactly";
  EXPECT_EQ(layers::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
  EXPECT_EQ(layers::LayerToName(40), "");
  layers::SetLayerName(5, "Mine");
  EXPECT_EQ(layers::LayerToName(5), "UI") << "built-in names stay";
  // Layer 12 has no built-in name, unlike 5, so it takes this one.
  layers::SetLayerName(12, "Model");
  EXPECT_EQ(layers::NameToLayer("Model"), 12);
  layers::SetLayerName(12, "");
}

}  // namespace
}  // namespace engine
