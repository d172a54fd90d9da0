// The model copies beside the stage: the role and NPC template caches, variants made from their
// base role, dressing, and the one-off picture of a model.
#include "game/models/live2_d_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/role_db.h"
#include "config/tables/battle_setup_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "game/models/model_drawable_renderer.h"
#include "game/models/models_joins.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Checks the model copies made by Live2DManager, using small role and NPC tables built in memory
// and the models under assets/Resources. SetUp fills the tables before the manager is created. The
// dress join is replaced by one that only notes the role and the battle flag in dressed, so tests
// can compare the exact sequence of dressings. The last two tests leave the manager aside and
// drive the helper components on objects they build themselves.
class Live2DManagerTest : public varel::testing::GameTest {
 protected:
  Live2DManager* manager = nullptr;
  engine::GameObject* parent = nullptr;
  std::vector<std::pair<int, bool>> dressed;  // (role, battle set)

  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    RoleDB::Create();
    // Role 12 is a variant that points to role 2 through RoleId, and role 7 has a row but no
    // model. Ids without a row, such as 99, cover the remaining case.
    RoleDB::gi()->Init(json{{"Role", json::array({{{"Id", 2}, {"Type", 1}, {"RoleId", 0}},
                                                  {{"Id", 12}, {"Type", 3}, {"RoleId", 2}},
                                                  {{"Id", 7}, {"Type", 1}, {"RoleId", 0}}})}});
    NpcDB::Create();
    // The second NPC shares id 2 with a role on purpose, to show that the two kinds do not mix.
    // Both rows name the same model.
    NpcDB::gi()->Init(json{{"Npc", json::array({{{"Id", 9001}, {"Live2DModel", "npc/NpcGuard"}},
                                                 {{"Id", 2}, {"Live2DModel", "npc/NpcGuard"}}})}});
    manager = engine::GameObject::Create("Live2DManager")->AddComponent<Live2DManager>();
    parent = engine::GameObject::Create("Parent");
  }
  // Declared after dressed, which it writes to, so it is destroyed before that vector is.
  varel::testing::ReplaceJoin<decltype(ModelsJoins::updateRoleDress)> dress{
      ModelsJoins::Get().updateRoleDress, [this](engine::GameObject*, int role, bool battle) {
        dressed.push_back({role, battle});
      }};
  varel::testing::ReplaceJoin<decltype(ModelsJoins::haveBattleOutfits)> outfitsKnown{
      ModelsJoins::Get().haveBattleOutfits, [] { return true; }};
};

TEST_F(Live2DManagerTest, CopiesComeFromOneCachedTemplatePerIdAndOnlyPlayableRolesAreDressed) {
  engine::GameObject* first = manager->LoadLive2D(2, parent->transform(), false, true);
  engine::GameObject* second = manager->LoadLive2D(2, parent->transform(), true, true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->transform()->parent(), parent->transform());
  // Two copies but one entry: the map holds the template by role id, not the copies made from it.
  EXPECT_EQ(manager->live2dMap.size(), 1u);
  EXPECT_EQ(dressed, (std::vector<std::pair<int, bool>>{{2, false}, {2, true}}));

  // A variant comes from its base role's template and is not dressed.
  dressed.clear();
  // Id 12 leads to role 2 through its row, so the copy has role 2's name and the map stays at one
  // entry. A template stored under 12 would make it two.
  engine::GameObject* variant = manager->LoadLive2D(12, parent->transform(), false, true);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->name(), first->name());
  EXPECT_TRUE(dressed.empty());
  EXPECT_EQ(manager->live2dMap.size(), 1u);

  // An NPC whose id is also a role's gets its own model, not the role's cached one, and the role's next copy
  // is still the role.
  engine::GameObject* npc = manager->LoadNPCLive2D(2, parent->transform());
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->name(), "NpcGuard(Clone)");
  engine::GameObject* guard = manager->LoadNPCLive2D(9001, parent->transform());
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->name(), "NpcGuard(Clone)");
  EXPECT_EQ(manager->live2dMap.size(), 1u);
  // Two entries although both NPCs use one model, because this cache goes by NPC id.
  EXPECT_EQ(manager->npcLive2dMap.size(), 2u);
  engine::GameObject* third = manager->LoadLive2D(2, parent->transform(), false, false);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->name(), first->name());
}

TEST_F(Live2DManagerTest, NoRowOrNoModelGivesNoneAndTheMissingTemplateIsNotAskedAgain) {
  EXPECT_EQ(manager->LoadLive2D(0, parent->transform(), false, true), nullptr);
  EXPECT_EQ(manager->LoadLive2D(99, parent->transform(), false, true), nullptr);
  EXPECT_EQ(manager->LoadNPCLive2D(5, parent->transform()), nullptr);
  EXPECT_EQ(manager->LoadLive2D(7, parent->transform(), false, true), nullptr);  // role 7 has no model
  EXPECT_EQ(manager->LoadLive2D(7, parent->transform(), false, true), nullptr);
  int asked = 0;
  // Each log entry holding the message adds 1, so the total is the number of attempts to load. Two
  // calls for role 7 with one message mean the failure was remembered.
  for (const auto& entry : log.Entries()) asked += entry.text.find("no model at Models/role7/Role7") != std::string::npos;
  EXPECT_EQ(asked, 1);
  // None of the failed calls may leave an object behind on the parent.
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(Live2DManagerTest, APictureHidesTheImageUntilReadyAndReleasesItsRenderTexture) {
  auto* canvas = engine::GameObject::Create("Canvas");
  auto* image = engine::GameObject::Create("Picture")->AddComponent<engine::Image>();
  image->transform()->SetParent(canvas->transform(), false);
  // The routine runs up to its first wait inside this call. That is why the hidden image, the rig,
  // the model and the camera's texture can all be checked before any frame is stepped.
  manager->StartRoutine(manager->GetLive2DImg(image, 2));
  EXPECT_FALSE(image->enabled());
  engine::GameObject* rig = engine::GameObject::Find("Live2DHodler");
  ASSERT_NE(rig, nullptr);
  engine::GameObject* model = manager->img_live2d[2].get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name(), "Role2");
  EXPECT_TRUE(model->activeSelf());
  auto* camera = rig->transform()->Find("Role_2/Camera")->GetComponent<engine::Camera>();
  ASSERT_NE(camera->targetTexture(), nullptr);
  // Held as a Ref and not as a raw pointer, because it is tested again after the texture has been
  // destroyed and must then read as empty.
  engine::Ref<engine::RenderTexture> texture = camera->targetTexture();
  EXPECT_EQ(texture->name(), "Live2DManager131");
  EXPECT_EQ(texture->width(), 1024);

  // At 0.1 s the picture is not ready yet. Two more frames of 0.15 s bring the total to 0.4 s, by
  // which time it is shown and the model and camera are off again.
  driver.StepDelta(0.1f);
  EXPECT_FALSE(image->enabled());
  driver.StepDelta(0.15f, 2);
  EXPECT_TRUE(image->enabled());
  EXPECT_NE(image->sprite(), nullptr);
  EXPECT_FALSE(model->activeSelf());
  EXPECT_FALSE(camera->enabled());
  EXPECT_FALSE(texture);  // freed once the picture holds the pixels

  // The second picture of the role reuses its model and the rig.
  manager->StartRoutine(manager->GetLive2DImg(image, 2));
  // The model is kept by role id after the first picture, hidden and not destroyed, so a second
  // request finds the same object.
  EXPECT_EQ(manager->img_live2d[2].get(), model);
  EXPECT_EQ(rig->transform()->Find("Role_2")->childCount(), 2);  // the camera and the one model
}

TEST_F(Live2DManagerTest, SceneModelsAreDressedByTheRoleInTheirName) {
  struct Case {
    const char* name;
    int id;
  };
  // The number must be everything after "Role": "Role12" gives 12, while no digits or a trailing
  // letter, as in "Role2b", gives 0 for no role.
  for (const Case& c : std::vector<Case>{{"Role2", 2}, {"Role12", 12}, {"Role", 0}, {"RoleX", 0}, {"Role2b", 0}})
    EXPECT_EQ(Live2DInitClothesByGameObject::RoleIdOf(c.name), c.id) << c.name;
  auto* dresser = engine::GameObject::Create("Dresser")->AddComponent<Live2DInitClothesByGameObject>();
  auto* shown = engine::GameObject::Create("Role3");
  auto* hidden = engine::GameObject::Create("Role4");
  hidden->SetActive(false);
  // Only the first of the three gets dressed: Role4 is inactive, and "Lamp" names no role.
  dresser->roles = {shown, hidden, engine::GameObject::Create("Lamp")};
  dresser->InitClothesByGameObject();
  EXPECT_EQ(dressed, (std::vector<std::pair<int, bool>>{{3, false}}));
  dressed.clear();
  // The second path matches no object and is passed over without stopping the rest.
  dresser->RolePathes = {"Role3", "Nowhere"};
  dresser->InitClothesByPath();
  EXPECT_EQ(dressed, (std::vector<std::pair<int, bool>>{{3, false}}));
}

// The development aids beside the models: placeholder parts hidden once per new model, the role field's
// check, the drawing order logged, and the vertices of the shown categories placed in the world.
TEST_F(Live2DManagerTest, TheDevelopmentAidsHidePlaceholdersLogTheOrderAndPlaceVertices) {
  auto* holder = engine::GameObject::Create("Holder");
  auto* aid = holder->AddComponent<DisableEmptyDrawables>();
  // Builds a drawable whose texture has the given name, since the name "0" is what marks a
  // placeholder below. Passing no parent leaves the part at the top of the scene.
  auto part = [](const char* name, engine::Transform* under, const char* texture) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(under, false);
    auto* renderer = go->AddComponent<ModelDrawableRenderer>();
    auto* image = engine::Object::New<engine::Texture2D>(2, 2);
    image->name(texture);
    renderer->mainTexture(image);
    return go;
  };
  auto* model = engine::GameObject::Create("Role2");
  model->transform()->SetParent(holder->transform(), false);
  auto* empty = part("Hat", model->transform(), "0");
  auto* painted = part("Coat", model->transform(), "coat");
  driver.Step();
  EXPECT_FALSE(empty->activeSelf());
  EXPECT_TRUE(painted->activeSelf());
  empty->SetActive(true);
  driver.Step();  // the same first child: not looked at again
  EXPECT_TRUE(empty->activeSelf());
  // The object is the same and only its name changes, yet its placeholders are hidden again. The
  // aid tells a new model by the name of the first child.
  model->name("Role3");
  driver.Step();
  EXPECT_FALSE(empty->activeSelf());

  auto* field = engine::GameObject::Create("Field")->AddComponent<engine::InputField>();
  aid->inputField = field;
  for (const char* text : {"7", "0", "9", "x"}) {
    // Cleared in each round so that the message found belongs to this text and not to an earlier
    // one. Role 7 is refused although the table has a row for it.
    log.Clear();
    field->text(text);
    aid->loadRole();
    EXPECT_TRUE(log.Contains("不存在这个角色")) << text;
    EXPECT_EQ(holder->transform()->childCount(), 1) << text;
  }
  field->text("2");
  aid->loadRoleBattleCutIn();
  // The count is taken after a frame has passed. The earlier model is gone by then and nothing
  // stands in its place.
  driver.Step();
  EXPECT_EQ(holder->transform()->childCount(), 0);

  auto* drawable = part("Skirt", nullptr, "skirt");
  drawable->GetComponent<ModelDrawableRenderer>()->LocalSortingOrder = 41;
  drawable->AddComponent<Live2DSortDebugger>();
  // Emptied first, so that the 41 found afterwards can only come from the frame stepped here.
  log.Clear();
  driver.Step();
  EXPECT_TRUE(log.Contains("41"));

  auto* shown = engine::GameObject::Create("Shown");
  shown->transform()->position({10, 0, 0});
  auto* inner = part("Sleeve", shown->transform(), "sleeve");
  // Vertices are local to the model, so with the parent at x = 10 the vertex (1, 2, 0) is marked
  // at (11, 2, 0) and the origin at (10, 0, 0).
  inner->GetComponent<ModelDrawableRenderer>()->vertices = {{1, 2, 0}, {0, 0, 0}};
  auto* hiddenCategory = engine::GameObject::Create("Hidden");
  part("Collar", hiddenCategory->transform(), "collar")->GetComponent<ModelDrawableRenderer>()->vertices = {{5, 5, 0}};
  auto* vertices = engine::GameObject::Create("Vertices")->AddComponent<Live2DVertices>();
  // The last value says whether a category is shown. The hidden one has a vertex too, so a count
  // of two and not three proves that it was left out.
  vertices->verticesCategories = {{shown, engine::Color::red(), 0.5f, true}, {hiddenCategory, {}, 0.001f, false}};
  const auto marks = vertices->Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].position, (engine::Vector3{11, 2, 0}));
  EXPECT_EQ(marks[1].position, (engine::Vector3{10, 0, 0}));
  EXPECT_EQ(marks[0].color, engine::Color::red());
  EXPECT_FLOAT_EQ(marks[0].size, 0.5f);
}

}  // namespace
}  // namespace varel::game
