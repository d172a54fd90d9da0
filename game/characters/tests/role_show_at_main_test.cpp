// The home screen's character: the chosen one alone on the model stage, dressed in its story set.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "config/tables/workshop_tables.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "game/characters/role_show_at_main.h"
#include "game/models/model_drawable_renderer.h"
#include "game/outfits/cloth_equipping.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using json = nlohmann::json;

// Checks that the home screen's character component shows the stored character alone on a model
// stage and puts its story outfit on the model. SetUp builds the stage before the models, because
// StageModel registers each one with it, and stores role 1 as the choice. The test fills the story
// set, runs InitRoleAtMain and reads which holders are active and what Hair reports for both
// roles.
class RoleShowAtMainTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The outfits' fixture textures: atlas 11 is a hair's.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/outfits/tests/fixtures/Resources");
    ResourceManager::Create(true);
    stage = engine::GameObject::Create("Live2DCapture")->AddComponent<Live2DCapture>();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 31101}, {"RoleId", 1}, {"Position", 1}, {"AtlasName", 11}}}}});
    UnitEquipDB::Create();
    // InitHair is 0, so the atlas seen on the model has to come from the story set and not from a
    // starting hair.
    UnitEquipDB::gi()->Init(json{{"UnitEquip", {{{"Id", 1}, {"Equip", ""}, {"InitHair", 0}}}}});
    ClothEquipping::Create();
    NativeDataManager::Create();
    // Puts an empty object in place of the stored settings before the one key is written, so
    // nothing saved earlier takes part.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    NativeDataManager::gi()->SetInt(NativeDataManager::RoleAtMain, 1);
    for (int role : {1, 2}) models[role] = StageModel(role);
  }

  // Role `role`'s model on the stage, its hair group hidden and blank.
  engine::GameObject* StageModel(int role) {
    auto* model = engine::GameObject::Create("Role" + std::to_string(role));
    engine::GameObject* at = model;
    // Each object becomes the parent of the next, giving the path that Hair looks up; at ends on
    // the innermost one.
    for (const char* name : {"Drawables", "1", "1_0", "1_0_0"}) {
      auto* child = engine::GameObject::Create(name);
      child->transform()->SetParent(at->transform(), false);
      at = child;
    }
    at->AddComponent<ModelDrawableRenderer>()->vertices = {{0, 0, 0}, {1, 0, 0}, {2, 5, 0}};
    at->SetActive(false);
    for (const char* name : {"Effect", "PartEffect"}) engine::GameObject::Create(name)->transform()->SetParent(model->transform(), false);
    auto* record = stage->gameObject()->AddComponent<Live2DCaptureHolder>();
    record->holder = engine::GameObject::Create("Holder" + std::to_string(role));
    model->transform()->SetParent(record->holder->transform(), false);
    record->live2D = model;
    stage->avatarHolderMap[role] = record;
    return model;
  }
  // Gives a dash for a hidden hair group, an empty string for one shown without a texture, and
  // otherwise the texture's name, so being shown and being dressed are told apart.
  std::string Hair(int role) {
    engine::Transform* hair = models[role]->transform()->Find("Drawables/1/1_0/1_0_0");
    if (!hair->gameObject()->activeSelf()) return "-";
    auto* renderer = hair->gameObject()->GetComponent<ModelDrawableRenderer>();
    return renderer->mainTexture() ? renderer->mainTexture()->name() : "";
  }

  Live2DCapture* stage = nullptr;
  std::map<int, engine::GameObject*> models;
};

TEST_F(RoleShowAtMainTest, TheChosenCharacterStandsAloneInItsStorySet) {
  // Has to be in place before InitRoleAtMain dresses the model. Item 31101 has atlas 11, the name
  // Hair is expected to return.
  ClothEquipping::gi()->AVGRoleEquipping[1][ClothChanging::HAIR] = std::make_shared<EquipItem>(31101, 1, 0, 1, 0, 1);
  auto* shown = engine::GameObject::Create("Home")->AddComponent<RoleShowAtMain>();
  shown->InitRoleAtMain(true);
  EXPECT_EQ(shown->roleAtMain, 1);
  EXPECT_TRUE(stage->GetRoleHolder(1)->activeSelf());
  EXPECT_FALSE(stage->GetRoleHolder(2)->activeSelf());
  EXPECT_EQ(Hair(1), "11") << "dressed in the story set's hair";
  EXPECT_EQ(Hair(2), "-");
}

}  // namespace
}  // namespace varel::game
