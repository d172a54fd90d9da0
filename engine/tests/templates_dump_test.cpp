// Writing live trees back to the template format.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/templates/template.h"
#include "engine/tests/templates_support.h"

namespace {

using nlohmann::json;
using namespace engine;
using namespace tpl;

// Builds trees without a scene, writes them out with templates::Dump and compares the JSON with
// what was read or expected. The fixture sets the assets root so that nested templates in the
// loaded file can be found, and clears it before resetting the engine. The component types used
// here are registered in templates_build_test.cpp, so the two files must be linked into the same
// program.
class TemplatesDump : public ::testing::Test {
 protected:
  void SetUp() override { templates::SetAssetsRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures"); }
  void TearDown() override {
    templates::SetAssetsRoot("");
    ResetEngine();
  }
};

TEST_F(TemplatesDump, RoundTripsTheFixture) {
  GameObject* root = templates::LoadFile(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/Resources/Prefabs/UI/MVCUI/MainView.prefab",
                                         nullptr);
  json first = templates::Dump(root);
  // The comparison is dump against dump, not against the file, because dumping expands nested
  // templates and drops defaults.
  GameObject* rebuilt = templates::Build(first, "dump", nullptr);
  json second = templates::Dump(rebuilt);
  EXPECT_EQ(first, second) << first.dump(2) << "\n---\n" << second.dump(2);

  // Small: defaults are left out, nested templates come out expanded, references as paths.
  EXPECT_FALSE(first.contains("layer"));
  // The root has a RectTransform, so its placement is written under "rect" instead, without the
  // pivot, which has its default value.
  EXPECT_FALSE(first.contains("transform"));
  EXPECT_EQ(first["rect"], json::parse(R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]})"));
  const json& view = first["components"][0];
  EXPECT_EQ(view["type"], "TplView");
  EXPECT_EQ(view["fields"]["close"], json::parse(R"({"ref": "Canvas/Close", "comp": "TplButton"})"));
  // The path is written with the target's actual type, RectTransform, though the field accepts a
  // Transform.
  EXPECT_EQ(view["fields"]["list"], json::parse(R"({"ref": "Canvas/List", "comp": "RectTransform"})"));
  EXPECT_EQ(view["fields"]["tint"], "#FF8000FF");
  EXPECT_FALSE(view["fields"].contains("icon"));
  const json& close = first["children"][0]["children"][0];
  EXPECT_EQ(close["tag"], "CloseButton");
  EXPECT_EQ(close["components"][0]["fields"]["onClick"], json::parse(R"([
      {"ref": "", "comp": "TplView", "method": "Close"}, {"ref": "", "method": "Select", "arg": 2}])"));
  const json& item1 = first["children"][0]["children"][1]["children"][1];
  EXPECT_EQ(item1["name"], "Item1");
  EXPECT_EQ(item1["components"][0]["fields"]["interactable"], false);
  EXPECT_EQ(item1["children"][1]["active"], false);
  const json& world = first["children"][1];
  EXPECT_EQ(world["transform"], json::parse(R"({"pos": [1, 2, 3], "rot": [0, 90, 0], "scale": [2, 2, 2]})"));
}

TEST_F(TemplatesDump, AssetsByTheirRecordedPathAndOutsideReferencesAsNull) {
  AssetLoaderHook loader = [](const std::string&, const std::string&, const std::string& sub) -> Object* {
    auto* s = Object::New<TplSprite>();
    s->name(sub);
    return s;
  };
  json doc = json::parse(R"({"name": "R", "components": [{"type": "TplView", "enabled": false,
    "fields": {"icon": {"asset": "Atlas/UI/x.png", "type": "Sprite", "sub": "star"}}}],
    "children": [{"name": "L", "active": false, "layer": 3, "components": [{"type": "TplLabel"}]}]})");
  GameObject* root = templates::Build(doc, "R.prefab", nullptr, loader);
  json dumped = templates::Dump(root);
  // Equality holds only because the document contains nothing but non-default values; a
  // spelled-out default would be missing from the dump.
  EXPECT_EQ(dumped, doc);

  GameObject* outside = GameObject::Create("Elsewhere");
  root->GetComponent<TplView>()->labels = {Ref<TplLabel>(outside->AddComponent<TplLabel>())};
  LogCapture log;
  dumped = templates::Dump(root);
  // The unreachable entry becomes null instead of being dropped, which keeps the positions of the
  // other entries in a list.
  EXPECT_EQ(dumped["components"][0]["fields"]["labels"], json::parse("[null]"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside the subtree"));

  // Components the registry can't name can't be written.
  struct Unregistered : Component {};
  // Adding a component works by its C++ type alone; only writing it needs a registered name.
  root->AddComponent<Unregistered>();
  EXPECT_THROW(templates::Dump(root), TemplateError);
}

}  // namespace
