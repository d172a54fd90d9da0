// Resources read through the template reader: data assets and prefabs, and the assets their fields name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/templates/template.h"
#include "tests/support/engine_fixture.h"

namespace assets_test {

// A plain reflected class, not a component, so it can be the root object of a data asset. Its
// fields cover three kinds of value the reader fills: a string, a list and a reference to an
// asset.
struct SkillTable : engine::Reflected {
  std::string title;
  std::vector<int> levels;
  engine::Ref<engine::Sprite> icon;
};

class BadgeView : public engine::Component {
 public:
  engine::Ref<engine::Sprite> icon;
  // Counts runs of OnCreated, which tells a template on the asset side (0) from an instance in the
  // scene (1).
  int created = 0;
  void OnCreated() override { ++created; }
};

}  // namespace assets_test

ENGINE_REGISTER(assets_test::BadgeView, engine::Component) { t.Field("icon", &assets_test::BadgeView::icon); }

// The first argument of each Field call is the key looked for in the file. The class itself is
// found by its name without the namespace, as in "$type": "SkillTable".
ENGINE_REGISTER(assets_test::SkillTable, void) {
  t.Field("title", &assets_test::SkillTable::title);
  t.Field("levels", &assets_test::SkillTable::levels);
  t.Field("icon", &assets_test::SkillTable::icon);
}

namespace engine {
namespace {

class AssetsTemplates : public varel::testing::EngineTest {
 protected:
  // The root is set after the base SetUp, so that paths such as "Data/skills" resolve below the
  // fixture folder in each test.
  void SetUp() override {
    EngineTest::SetUp();
    resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/assets/Resources");
  }
};

TEST_F(AssetsTemplates, DataAssetReadsARegisteredClass) {
  auto* asset = resources::Load<DataAsset>("Data/skills");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name(), "skills");
  ASSERT_NE(asset->type(), nullptr);
  EXPECT_EQ(asset->type()->name(), "SkillTable");
  std::shared_ptr<assets_test::SkillTable> table = asset->As<assets_test::SkillTable>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->title, "Skill nodes");
  EXPECT_EQ(table->levels, (std::vector<int>{1, 2, 5}));
  // The field's asset path carries the extension; the sprite is the sheet's cached one.
  EXPECT_EQ(table->icon.get(), resources::LoadNamed<Sprite>("Atlas/icons", "icon_blue"));
  // Asking for the base class yields the same shared object, not a copy: the comparison is of
  // pointers.
  EXPECT_EQ(asset->As<Reflected>(), table);

  // A used data asset keeps the sprite its field names.
  resources::Retain(asset);
  // Only the data asset is retained. The sprite has to be reached through the table's icon field,
  // and the texture through the sprite.
  resources::UnloadUnusedAssets();
  EXPECT_TRUE(table->icon);
  EXPECT_TRUE(IsAlive(table->icon->texture()));
}

TEST_F(AssetsTemplates, DataAssetErrorsAreLoggedAndLoadNull) {
  LogCapture log;
  EXPECT_EQ(resources::Load<DataAsset>("Data/unknown"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchClass"));
  EXPECT_EQ(resources::Load<DataAsset>("Data/badfield"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Data/badfield.asset"));
  EXPECT_EQ(resources::Load<DataAsset>("Data/none"), nullptr);
  // One error for the unknown class and one for the bad field. Loading "Data/none" also gives null
  // but adds no error of its own.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(AssetsTemplates, FilesNestedTooDeepAreRefusedNamingTheFile) {
  std::string root = ::testing::TempDir() + "/varel-deep-assets";
  std::filesystem::create_directories(root + "/Data");
  std::filesystem::create_directories(root + "/Prefabs");
  // The brackets balance, so the text is well formed and only its depth, far beyond 128, can make
  // the reader refuse it.
  std::string deep = std::string(1000, '[') + std::string(1000, ']');
  // Each stream is a temporary that closes at the end of its statement, so the files are fully
  // written before the first load.
  std::ofstream(root + "/Data/deep.asset") << R"({"$type": "SkillTable", "levels": )" + deep + "}";
  std::ofstream(root + "/Prefabs/Deep.prefab") << R"({"name": "D", "components": [{"type": "BadgeView", "fields": {"icon": )" + deep + "}}]}";
  // This file is shallow itself. It fails because the child template it names is refused.
  std::ofstream(root + "/Prefabs/Outer.prefab") << R"({"name": "O", "children": [{"template": "Prefabs/Deep"}]})";
  resources::SetRoot(root);
  LogCapture log;
  EXPECT_EQ(resources::Load<DataAsset>("Data/deep"), nullptr);
  EXPECT_EQ(resources::Load<GameObject>("Prefabs/Deep"), nullptr);
  EXPECT_EQ(resources::Load<GameObject>("Prefabs/Outer"), nullptr);
  auto errors = log.Entries();
  // One error for each load. Deep.prefab is reported a second time when Outer pulls it in, and the
  // third message names the nested file where the depth was exceeded. The assertion also guards
  // the indexing below.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].text.find("Data/deep.asset"), std::string::npos) << errors[0].text;
  EXPECT_NE(errors[1].text.find("Prefabs/Deep.prefab"), std::string::npos) << errors[1].text;
  EXPECT_NE(errors[2].text.find("Prefabs/Deep.prefab: nested deeper than 128 levels"), std::string::npos)
      << errors[2].text;
  for (auto& e : errors) EXPECT_NE(e.text.find("nested deeper than 128 levels"), std::string::npos) << e.text;
  std::filesystem::remove_all(root);
}

TEST_F(AssetsTemplates, PrefabIsBuiltOnTheAssetSideWithItsNestedTemplatesAndSprites) {
  using assets_test::BadgeView;
  auto* prefab = resources::Load<GameObject>("Prefabs/Badge");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab, resources::Load<GameObject>("Prefabs/Badge"));
  EXPECT_FALSE(prefab->activeInHierarchy());
  auto* view = prefab->GetComponent<BadgeView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->created, 0);  // no hooks on the asset side
  Sprite* red = resources::LoadNamed<Sprite>("Atlas/icons", "icon_red");
  EXPECT_EQ(view->icon.get(), red);
  // The nested template came through the resources folder.
  auto views = prefab->GetComponentsInChildren<BadgeView>(true);
  // Index 0 is the view on the root and index 1 the one from the nested template, which names a
  // different sprite.
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1]->icon.get(), resources::Load<Sprite>("Images/quad"));

  GameObject* copy = Instantiate(prefab);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->GetComponent<BadgeView>()->icon.get(), red);
  // Instantiating runs the hook once on the copy, while the count on the template was 0.
  EXPECT_EQ(copy->GetComponent<BadgeView>()->created, 1);

  // A used template keeps what its fields name; once let go, all of it goes.
  resources::Retain(prefab);
  EXPECT_EQ(resources::UnloadUnusedAssets(), 1);  // only the sheet's other sprite
  EXPECT_TRUE(IsAlive(red));
  EXPECT_TRUE(IsAlive(red->texture()));
  resources::Release(prefab);
  // A Ref does not keep its object alive; it is taken here only to see the template go.
  Ref<GameObject> prefabRef = prefab;
  // The copy's icon field still names the red sprite, yet that does not hold the asset: with the
  // template released, the sprite and its texture are destroyed while the copy lives on.
  EXPECT_EQ(resources::UnloadUnusedAssets(), 5);  // the template, both sprites, both textures
  EXPECT_FALSE(prefabRef);
  EXPECT_FALSE(IsAlive(red));
  EXPECT_TRUE(IsAlive(copy));  // instances are scene objects, not assets
  EXPECT_THROW(resources::Unload(copy), ResourceError);
}

TEST_F(AssetsTemplates, PrefabNamingAMissingAssetIsLoggedAndLoadsNull) {
  LogCapture log;
  // A bad reference fails the whole prefab instead of leaving the field empty, and the error names
  // the prefab that holds it.
  EXPECT_EQ(resources::Load<GameObject>("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefabs/Broken.prefab"));
}

}  // namespace
}  // namespace engine
