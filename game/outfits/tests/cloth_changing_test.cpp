// Painting outfits onto a fixture model's drawable groups, releasing what no drawable shows any more, and
// dressing models from the outfit sets, the defaults, cut-ins and the dress-up challenge.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/workshop_tables.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "frame/view/view_mgr.h"
#include "game/models/live2_d_capture.h"
#include "game/models/particle_follower.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/outfits/role_clothing_data.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using json = nlohmann::json;
using engine::GameObject;
using Part = ClothChanging;

// Every group the tests paint, each a drawable with a renderer.
const char* const kGroups[] = {
    "1/1_0/1_0_0", "1/1_0/1_0_1", "1/1_1/1_1_1", "1/1_1/1_1_2", "2/2_0", "2/2_1", "4/4_0", "5/5_0", "3/3_0/3_0_0", "3/3_0/3_0_1",
    "3/3_0/3_0_2", "3/3_1/3_1_A", "3/3_1/3_1_B", "3/3_1/3_1_C", "3/3_1/3_1_D", "3/3_1/3_1_1", "3/3_2/3_2_1",
    "7/7_1/7_1_1", "7/7_1/7_1_2", "7/7_3/7_3_1", "7/7_3/7_3_2", "8/8_3/8_3_1", "8/8_3/8_3_2", "6/6_0", "6/6_2",
    "9/9_1", "9/9_2", "9/9_3"};

// Fixture that builds models by hand, dresses them through ClothChanging and reads the result as
// the atlas name shown by each drawable group. Textures and effect templates come from the fixture
// folder.
class ClothChangingTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Atlas names such as 11 and effect names such as Sparkle are looked up under this root, so a
    // row may name just what the folder holds, unless the test is about a missing file.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/outfits/tests/fixtures/Resources");
    ResourceManager::Create(true);
    // Special outfits hang effects on the front and back holders of this stage, and calls that
    // take a character id find their model through it.
    stage = engine::GameObject::Create("Live2DCapture")->AddComponent<Live2DCapture>();
    stage->FrontParticle = Node(stage->gameObject(), "FrontParticle")->transform();
    stage->BackParticle = Node(stage->gameObject(), "BackParticle")->transform();
    ItemEquipDB::Create();
    UnitEquipDB::Create();
    ClothEquipping::Create();
    NativeDataManager::Create();
    // An empty store means no look has been chosen for an outfit. A test that needs a choice
    // writes it under LookKey.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
  }
  void TearDown() override {
    // The top holder is static and would otherwise carry over into the next test.
    ViewMgr::vTopHolder.reset();
    GameTest::TearDown();
  }

  // Walks the path one name at a time and creates just the missing steps. After 3/3_0/3_0_0, the
  // path 3/3_0/3_0_1 reuses both parents and adds one leaf.
  static GameObject* Node(GameObject* parent, const std::string& path) {
    GameObject* at = parent;
    for (const std::string& name : engine::Split(path, '/')) {
      engine::Transform* found = at->transform()->Find(name);
      if (!found) {
        auto* made = engine::GameObject::Create(name);
        made->transform()->SetParent(at->transform(), false);
        found = made->transform();
      }
      at = found->gameObject();
    }
    return at;
  }
  // A model with every group hidden and blank-free, "Effect" and one part-effect holder per part.
  static GameObject* Model(const std::string& name) {
    auto* model = engine::GameObject::Create(name);
    for (const char* path : kGroups) {
      GameObject* group = Node(model, std::string("Drawables/") + path);
      auto* renderer = group->AddComponent<ModelDrawableRenderer>();
      // Vertex 2 at (2, 5, 0) is the one the part-effect test anchors to. Its offset differs from
      // the other two, so a wrong index would show.
      renderer->vertices = {{0, 0, 0}, {1, 0, 0}, {2, 5, 0}};
      // The group 9 layers start visible because hiding them is what HidenPart does. All the other
      // groups start hidden, so a visible one has been painted.
      if (std::string(path).rfind("9/", 0) != 0) group->SetActive(false);
    }
    Node(model, "Effect");
    for (int part = 1; part <= 6; ++part) Node(model, "PartEffect/" + std::to_string(part));
    return model;
  }
  // Hangs a model as role `role`'s on the stage.
  GameObject* StageModel(int role) {
    // The name matters: dressing a model directly takes the character from the digits in it.
    GameObject* model = Model("Role" + std::to_string(role));
    auto* record = stage->gameObject()->AddComponent<Live2DCaptureHolder>();
    record->holder = engine::GameObject::Create("Holder" + std::to_string(role));
    record->live2D = model;
    // This entry is how a call with a character id reaches the model. A character without one is
    // treated as absent from the stage.
    stage->avatarHolderMap[role] = record;
    return model;
  }
  // Fields a row leaves out take their defaults. Many rows below rely on a missing MappingType
  // painting variant 0.
  static void Rows(const json& rows) { ItemEquipDB::gi()->Init(json{{"ItemEquip", rows}}); }
  // The lookup is not checked, so the id must be among the rows given to Rows.
  static ItemEquipModel Row(int id) { return *ItemEquipDB::gi()->GetDataById(id); }

  // Gives null for a path the model lacks, while Shown and Atlas use the result directly. Their
  // paths must therefore come from kGroups.
  static ModelDrawableRenderer* At(GameObject* model, const std::string& path) {
    engine::Transform* found = model->transform()->Find("Drawables/" + path);
    return found ? found->gameObject()->GetComponent<ModelDrawableRenderer>() : nullptr;
  }
  static bool Shown(GameObject* model, const std::string& path) { return At(model, path)->gameObject()->activeSelf(); }
  // The atlas a group shows: "" for none, "-" when hidden.
  static std::string Atlas(GameObject* model, const std::string& path) {
    ModelDrawableRenderer* renderer = At(model, path);
    // Visibility is tested before the texture, so a hidden group reads as - whatever texture it
    // may still hold.
    if (!renderer->gameObject()->activeSelf()) return "-";
    return renderer->mainTexture() ? renderer->mainTexture()->name() : "";
  }
  // Paints straight onto the drawables without comparing characters, so a test may put an outfit
  // of character 3 on a model of character 4.
  static void Dress(GameObject* model, const ItemEquipModel& row, bool max = false,
                    const std::string& folder = ClothChanging::LIVE2DPATH) {
    ClothChanging::dressUp(model->transform()->Find("Drawables")->gameObject(), row, max, folder, true);
  }
  static engine::Texture2D* Cached(const std::string& name) {
    // Looks in the cache without loading anything, so asking does not change what is being
    // measured. The key is the streaming-assets address of the atlas in the model folder; cut-in
    // textures sit under another key and are not found here.
    auto resources = ResourceManager::gi();
    auto it = resources->cache.find(
        ResourceManager::GetResourceURL(ClothChanging::LIVE2DPATH + name + ".png", NetResourceType::STREAMING_ASSETS));
    return it == resources->cache.end() ? nullptr : dynamic_cast<engine::Texture2D*>(it->second->data.get());
  }

  Live2DCapture* stage = nullptr;
};

TEST_F(ClothChangingTest, ASuitPaintsItsVariantAndLayersAndClearsThePartBeforeIt) {
  // The layer fields pack a group number and an atlas: 2000012 is group 2 with atlas 12, and
  // 1000013 is group 1 with atlas 13. So the suit's SpAtlasName 2000012 shows atlas 12 on 3_0_2,
  // and its extra layer 1000013 shows atlas 13 on 7_3_1.
  Rows({{{"Id", 301}, {"RoleId", 3}, {"Position", 3}, {"MappingType", 0}, {"AtlasName", 11}, {"SpAtlasName", 2000012},
         {"OriginExtraAtlas", 1000013}, {"MaxStarExtraAtlas", 2000014}, {"SharedAtlas", 1000021}, {"MaxStarSharedAtlas", 2000022}},
        {{"Id", 302}, {"RoleId", 3}, {"Position", 3}, {"MappingType", 1}, {"AtlasName", -1}, {"SeparatedAtlas", "21|22"},
         {"MaxStarAtlas", "31|32|31"}, {"MaxStarDisplay", 4}, {"SpAtlasName", 1000000}, {"MaxStarSpAtlas", 1000031}},
        {{"Id", 303}, {"RoleId", 3}, {"Position", 3}, {"MappingType", 2}, {"AtlasName", 11}, {"SpAtlasName", 1000012},
         {"OriginExtraAtlas", 1000000}}});
  GameObject* model = Model("Role3");

  Dress(model, Row(301));
  EXPECT_EQ(Atlas(model, "3/3_0/3_0_0"), "11");
  EXPECT_EQ(Atlas(model, "3/3_0/3_0_2"), "12");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_1"), "13");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_2"), "-");
  EXPECT_EQ(Atlas(model, "8/8_3/8_3_1"), "21");
  // The maximum look swaps the extra and shared layers to their second groups, so the normal extra
  // layer has to be hidden again.
  Dress(model, Row(301), true);
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_1"), "-");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_2"), "14");
  EXPECT_EQ(Atlas(model, "8/8_3/8_3_2"), "22");

  // Split atlases: the list's entries, the blank past its end; the packed 1000000 is group 1, atlas 0.
  Dress(model, Row(302));
  // Outfit 301 was variant 0. Its main group must go when variant 1 is painted, or two suits would
  // be drawn over each other.
  EXPECT_EQ(Atlas(model, "3/3_0/3_0_0"), "-");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_A"), "21");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_B"), "22");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_C"), "0");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_D"), "0");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_1"), "0");
  // Outfit 302 names no extra layer, so the one left by 301 is cleared with the rest of the suit.
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_1"), "-");
  Dress(model, Row(302), true);
  // The maximum list 31|32|31 has a third entry, so group C takes 31 where the two-entry normal
  // list left it blank.
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_C"), "31");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_1"), "31");

  // No main group for the variant: no extra layer either; a packed extra of exactly 1000000 paints nothing.
  Dress(model, Row(303));
  // Variant 2 has the layer group 3_2_1 on this model but no main group, and for a suit that stops
  // the layer as well.
  EXPECT_EQ(Atlas(model, "3/3_2/3_2_1"), "-");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_1"), "-");
  // The split groups of 302 are cleared even though 303 paints nothing in their place.
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_A"), "-");
}

TEST_F(ClothChangingTest, HairAndTheOtherPartsPickTheirLooks) {
  Rows({{{"Id", 101}, {"RoleId", 3}, {"Position", 1}, {"MappingType", 1}, {"AtlasName", 11}, {"SpAtlasName", 1000012},
         {"MaxStarSpAtlas", 2000013}, {"OriginExtraAtlas", 1000021}, {"MaxStarExtraAtlas", 2000022}, {"MaxStarDisplay", 2}},
        {{"Id", 102}, {"RoleId", 3}, {"Position", 1}, {"MappingType", 5}, {"AtlasName", 11}, {"SpAtlasName", 1000012},
         {"MaxStarExtraAtlas", 2000022}, {"MaxStarDisplay", 3}},
        {{"Id", 201}, {"RoleId", 3}, {"Position", 2}, {"MappingType", 1}, {"AtlasName", 31}},
        {{"Id", 202}, {"RoleId", 3}, {"Position", 2}, {"MappingType", 0}, {"AtlasName", -2}}});
  GameObject* model = Model("Role3");
  // The maximum look of hair takes its layer from MaxStarSpAtlas: 2000013 shows atlas 13 on group
  // 1_1_2, while the main atlas 11 stays the same in both looks.
  Dress(model, Row(101), true);
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_1"), "11");
  EXPECT_EQ(Atlas(model, "1/1_1/1_1_2"), "13");
  // Display 2 has no maximum extra layer for hair: the normal one shows.
  EXPECT_EQ(Atlas(model, "7/7_1/7_1_1"), "21");
  EXPECT_EQ(Atlas(model, "7/7_1/7_1_2"), "-");

  // Variant 5 has no main group; the extra layer is painted all the same.
  Dress(model, Row(102), true);
  // This is the group 101 painted, so it must be cleared although variant 5 has nothing to paint
  // over it.
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_1"), "-");
  // Outfit 102 names no MaxStarSpAtlas, so even the maximum look uses the normal layer, 1000012.
  // Hair differs here from a suit, whose layers stop when the main group is missing.
  EXPECT_EQ(Atlas(model, "1/1_1/1_1_1"), "12");
  // With MaxStarDisplay 3 the maximum extra layer 2000022 is used, where display 2 kept the normal
  // one.
  EXPECT_EQ(Atlas(model, "7/7_1/7_1_2"), "22");

  Dress(model, Row(201));
  EXPECT_EQ(Atlas(model, "2/2_1"), "31");
  // A main atlas below -1 paints the variant blank.
  Dress(model, Row(202));
  // Changing from variant 1 to variant 0 hides the old variant even though the new one is blank.
  EXPECT_EQ(Atlas(model, "2/2_1"), "-");
  EXPECT_EQ(Atlas(model, "2/2_0"), "0");
}

TEST_F(ClothChangingTest, EachOutfitShowsTheHiddenLayersAgainBeforeHidingItsOwn) {
  // The middle entry is not a number. It is logged and passed over, and the entries on both sides
  // of it still count.
  Rows({{{"Id", 201}, {"RoleId", 3}, {"Position", 2}, {"AtlasName", 11}, {"HidenPart", "1|x|2"}},
        {{"Id", 202}, {"RoleId", 3}, {"Position", 2}, {"AtlasName", 11}, {"HidenPart", "3|0"}}});
  GameObject* model = Model("Role3");
  Dress(model, Row(201));
  EXPECT_FALSE(Shown(model, "9/9_1"));
  EXPECT_FALSE(Shown(model, "9/9_2"));
  EXPECT_TRUE(Shown(model, "9/9_3"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "hidden part \"x\""));
  // Layers 1 and 2 come back because 202 does not list them. Without that reset, hidden layers
  // would pile up from outfit to outfit.
  Dress(model, Row(202));
  EXPECT_TRUE(Shown(model, "9/9_1"));
  EXPECT_TRUE(Shown(model, "9/9_2"));
  EXPECT_FALSE(Shown(model, "9/9_3"));

  struct Case {
    std::string text;
    std::vector<int> parts;
  };
  // Zero and negative numbers are kept by the parser, an empty entry between two bars is dropped,
  // and 99999999999 is dropped because it does not fit an int. The entries that follow a dropped
  // one are still read.
  for (const Case& c : {Case{"", {}}, Case{"4", {4}}, Case{"1|-2|0", {1, -2, 0}}, Case{"1||2", {1, 2}},
                        Case{"99999999999|3", {3}}})
    EXPECT_EQ(ClothChanging::getHidenPart(c.text), c.parts) << c.text;
}

TEST_F(ClothChangingTest, APartEffectFollowsItsVertexAndGoesWhenThePartIsDressedAgain) {
  // PartEffect holds four fields: the group to follow, the effect of the normal look, the effect
  // of the maximum look and the vertex index.
  Rows({{{"Id", 301}, {"RoleId", 3}, {"Position", 3}, {"AtlasName", 11}, {"PartEffect", "3/3_0/3_0_0|Sparkle|SparkleMax|2"}},
        {{"Id", 302}, {"RoleId", 3}, {"Position", 3}, {"AtlasName", 11}, {"PartEffect", "3/3_0/3_0_0|Sparkle"}},
        {{"Id", 303}, {"RoleId", 3}, {"Position", 3}, {"AtlasName", 11}, {"PartEffect", "x|../Sparkle|../Sparkle|1"}},
        {{"Id", 201}, {"RoleId", 3}, {"Position", 2}, {"AtlasName", 11}, {"PartEffect", "2/2_0|Sparkle|Sparkle|0"}}});
  GameObject* model = Model("Role3");
  engine::Transform* holder = model->transform()->Find("PartEffect/3");
  // The group is moved so that its vertex differs between local and world space: (2, 5, 0) becomes
  // (12, 5, 0). An effect placed by the raw vertex would fail the position check.
  At(model, "3/3_0/3_0_0")->transform()->localPosition({10, 0, 0});

  Dress(model, Row(301), true);
  ASSERT_EQ(holder->childCount(), 1);
  GameObject* effect = holder->GetChild(0)->gameObject();
  EXPECT_EQ(effect->name(), "SparkleMax(Clone)");
  auto* anchor = effect->GetComponent<CubismArchorController>();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->archorTarget.get(), At(model, "3/3_0/3_0_0"));
  EXPECT_EQ(anchor->archorIndex, 2);
  EXPECT_EQ(effect->GetComponent<ParticleFollower>()->cubismArchorController.get(), anchor);
  // The effect takes its position during a frame, not when it is created, so one step is needed
  // before the check.
  driver.Step();
  EXPECT_EQ(effect->transform()->position(), (engine::Vector3{12, 5, 0}));

  Dress(model, Row(301));
  // The count is still one without a frame in between, so the old effect is destroyed on the spot
  // instead of at the end of the frame.
  ASSERT_EQ(holder->childCount(), 1);
  EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), "Sparkle(Clone)");
  // Not four fields, or a name climbing out of the folder: the old effect goes, none comes.
  for (int id : {302, 303}) {
    // 302 has two fields in place of four. 303 has all four but a name with a parent folder in it.
    Dress(model, Row(id));
    EXPECT_EQ(holder->childCount(), 0) << id;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused part effect name ../Sparkle"));

  // A model without the part's holder skips the step, logged.
  engine::Object::DestroyImmediate(model->transform()->Find("PartEffect/2")->gameObject());
  Dress(model, Row(201));
  // The missing holder costs just the effect; the atlas is painted all the same.
  EXPECT_EQ(Atlas(model, "2/2_0"), "11");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "has no PartEffect/2"));
}

TEST_F(ClothChangingTest, ReplacedTexturesGoOnlyOnceNoModelShowsThem) {
  Rows({{{"Id", 201}, {"RoleId", 3}, {"Position", 2}, {"AtlasName", 11}},
        {{"Id", 202}, {"RoleId", 3}, {"Position", 2}, {"AtlasName", 12}},
        {{"Id", 203}, {"RoleId", 3}, {"Position", 2}, {"MappingType", 1}, {"AtlasName", 11}}});
  GameObject* first = Model("Role3");
  GameObject* second = Model("Role3CutIn");
  Dress(first, Row(201));
  Dress(second, Row(201));
  // The reference does not keep the texture alive. It turns false once the texture is destroyed,
  // which is how the test sees the release below.
  engine::Ref<engine::Texture2D> eleven(Cached("11"));
  ASSERT_TRUE(eleven);

  // The same outfit again releases nothing it still shows.
  Dress(first, Row(201));
  EXPECT_EQ(Cached("11"), eleven.get());
  // Another group of the same model still shows it.
  Dress(first, Row(203));
  EXPECT_EQ(Cached("11"), eleven.get());
  // The other model still shows it.
  Dress(first, Row(202));
  EXPECT_EQ(Cached("11"), eleven.get());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "卸载图片名: 11"));
  // This was the last group showing 11, so the texture is now destroyed, dropped from the cache
  // and logged.
  Dress(second, Row(202));
  EXPECT_FALSE(eleven);
  EXPECT_EQ(Cached("11"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "卸载图片名: 11"));
  // The blank stays.
  EXPECT_NE(Cached("0"), nullptr);
  EXPECT_EQ(Atlas(second, "2/2_0"), "12");
}

TEST_F(ClothChangingTest, SpecialOutfitsPlaceEffectsOrDrawAsTexturesAndShareTheStageHolders) {
  // Outfit 601 is placed as effect objects named after its atlas: 40 on the model and 40Front on
  // the stage's front holder, with one more on the back holder.
  Rows({{{"Id", 601}, {"RoleId", 3}, {"Position", 6}, {"AtlasName", 40}, {"MappingType", 3}},
        {{"Id", 602}, {"RoleId", 4}, {"Position", 6}, {"AtlasName", 0}, {"MappingType", 1}},
        {{"Id", 603}, {"RoleId", 3}, {"Position", 6}, {"AtlasName", 11}, {"MappingType", 2}, {"SpAtlasName", 888}}});
  GameObject* three = Model("Role3");
  GameObject* four = Model("Role4");
  engine::Transform* effect = three->transform()->Find("Effect");
  ClothChanging::takeOnSpEffect(effect->gameObject(), Row(601));
  ASSERT_EQ(effect->childCount(), 1);
  EXPECT_EQ(effect->GetChild(0)->gameObject()->name(), "40(Clone)");
  ASSERT_EQ(stage->FrontParticle->childCount(), 1);
  EXPECT_EQ(stage->FrontParticle->GetChild(0)->gameObject()->name(), "40Front(Clone)");
  ASSERT_EQ(stage->BackParticle->childCount(), 1);

  // Another model's special outfit takes the shared effects with it; atlas 0 has no effect of its own,
  // and a missing front template adds nothing.
  ClothChanging::takeOnSpEffect(four->transform()->Find("Effect")->gameObject(), Row(602));
  EXPECT_EQ(effect->childCount(), 1);
  EXPECT_EQ(stage->FrontParticle->childCount(), 0);
  EXPECT_EQ(stage->BackParticle->childCount(), 0);
  EXPECT_EQ(four->transform()->Find("Effect")->childCount(), 0);

  // Drawn as textures: the group 6 variant, no effect objects.
  ClothChanging::takeOnSpEffect(effect->gameObject(), Row(603));
  EXPECT_EQ(effect->childCount(), 0);
  EXPECT_EQ(Atlas(three, "6/6_2"), "11");
  EXPECT_EQ(stage->BackParticle->childCount(), 0);

  // Going back to effect objects must also hide the painted group 6 variant, or both forms would
  // show together.
  ClothChanging::takeOnSpEffect(effect->gameObject(), Row(601));
  EXPECT_EQ(Atlas(three, "6/6_2"), "-");
  // Taking off wants the model itself, where putting on wants its Effect object.
  ClothChanging::takeOffSpEffect(three);
  EXPECT_EQ(effect->childCount(), 0);
  EXPECT_EQ(stage->FrontParticle->childCount(), 0);
  EXPECT_EQ(stage->BackParticle->childCount(), 0);
}

// Outfits of role 3: hair 101 (its default hair 109), face 201, suits 301 and 302, back 501, special 601.
class DressingTest : public ClothChangingTest {
 protected:
  void SetUp() override {
    // The base fixture creates the tables and the stage, which the rows and the staged model below
    // depend on.
    ClothChangingTest::SetUp();
    // Suit 301 has MaxSkillLevel 5 and a different extra layer for each look, 21 on 7_3_1 and 22
    // on 7_3_2, so that layer tells which look was chosen. Outfit 401 belongs to character 4 and
    // serves the mismatch checks.
    Rows({{{"Id", 101}, {"RoleId", 3}, {"Position", 1}, {"AtlasName", 11}, {"PartEffect", "1/1_0/1_0_0|Sparkle|Sparkle|0"}},
          {{"Id", 109}, {"RoleId", 3}, {"Position", 1}, {"AtlasName", 12}},
          {{"Id", 201}, {"RoleId", 3}, {"Position", 2}, {"AtlasName", 13}},
          {{"Id", 301}, {"RoleId", 3}, {"Position", 3}, {"AtlasName", 11}, {"MaxSkillLevel", 5},
           {"OriginExtraAtlas", 1000021}, {"MaxStarExtraAtlas", 2000022}},
          {{"Id", 302}, {"RoleId", 3}, {"Position", 3}, {"MappingType", 1}, {"AtlasName", -1}, {"SeparatedAtlas", "14"}},
          {{"Id", 501}, {"RoleId", 3}, {"Position", 5}, {"AtlasName", 11}},
          {{"Id", 601}, {"RoleId", 3}, {"Position", 6}, {"AtlasName", 40}},
          {{"Id", 401}, {"RoleId", 4}, {"Position", 4}, {"AtlasName", 11}}});
    // Default hair comes from InitHair, apart from the Equip list. The entry bad must be logged
    // without losing 302 and 201. Character 4 has neither a list nor a default hair.
    UnitEquipDB::gi()->Init(json{{"UnitEquip", {{{"Id", 3}, {"Equip", "302|201|bad"}, {"InitHair", 109}},
                                                {{"Id", 4}, {"Equip", ""}, {"InitHair", 0}}}}});
    model = StageModel(3);
  }
  // The skill level decides the look: 5 reaches MaxSkillLevel of suit 301, while the default of 1
  // stays below it.
  static std::shared_ptr<EquipItem> Piece(int id, int skill = 1) { return std::make_shared<EquipItem>(id, 3, 1, 1, 0, skill); }
  // UpdateRoleDress reads this grid in AVG mode and the battle grid in Battle mode.
  ClothEquipping::Grid& Story() { return ClothEquipping::gi()->AVGRoleEquipping; }
  ClothEquipping::Grid& Battle() { return ClothEquipping::gi()->roleEquipping; }
  size_t Effects() { return model->transform()->Find("Effect")->childCount(); }

  GameObject* model = nullptr;
};

TEST_F(DressingTest, TheStorySetWearsEachPieceInItsChosenLookAndClearsTheRest) {
  // The skill is at its maximum and no choice is stored, so the maximum look is used: layer 22 on
  // 7_3_2.
  Story()[3][Part::SUIT] = Piece(301, 5);
  Story()[3][Part::SPEACIAL] = Piece(601);
  // The story set has no face piece, so this face must be gone after the update.
  Dress(model, Row(201));
  ClothChanging::UpdateRoleDress(3, ClothChanging::ClothingMode::AVG, true);
  EXPECT_EQ(Atlas(model, "3/3_0/3_0_0"), "11");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_2"), "22");
  EXPECT_EQ(Atlas(model, "2/2_0"), "-");
  // Hair is never cleared: the default hair goes on.
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_0"), "12");
  // The keep-off flag is for the battle set only.
  EXPECT_EQ(Effects(), 1u);

  // A stored false overrides the skill level, and the same piece now shows its normal layer, 21 on
  // 7_3_1.
  NativeDataManager::gi()->SetBool(ClothChanging::LookKey(301), false);
  ClothChanging::UpdateRoleDress(3, ClothChanging::ClothingMode::AVG, false);
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_1"), "21");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_2"), "-");
}

TEST_F(DressingTest, TheBattleSetTakesTheSpecialOffOnRequestAndWithoutASuitPutsEveryDefaultOn) {
  Battle()[3][Part::HAIR] = Piece(101);
  Battle()[3][Part::BACK] = Piece(501);
  Battle()[3][Part::SPEACIAL] = Piece(601);
  // The keep-off flag is false, so the special outfit is placed. The second update passes true and
  // must remove that effect as well as not add a new one.
  ClothChanging::UpdateRoleDress(3, ClothChanging::ClothingMode::Battle, false);
  EXPECT_EQ(Effects(), 1u);
  // No suit: the defaults go on after the set, over its parts.
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_A"), "14");
  // The set has no face either, so 2_0 shows atlas 13 from the default face 201.
  EXPECT_EQ(Atlas(model, "2/2_0"), "13");
  // The worn hair 101 stays. The default hair 109 would show atlas 12.
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_0"), "11");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "default outfit list of role 3 has bad"));

  // A worn suit keeps the defaults away. The default suit and face of the first update must then
  // disappear, as the set itself holds no face.
  Battle()[3][Part::SUIT] = Piece(301, 5);
  ClothChanging::UpdateRoleDress(model, 3, ClothChanging::ClothingMode::Battle, true);
  EXPECT_EQ(Effects(), 0u);
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_A"), "-");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_2"), "22");
  EXPECT_EQ(Atlas(model, "2/2_0"), "-");
  EXPECT_EQ(Atlas(model, "5/5_0"), "11");
}

TEST_F(DressingTest, PiecesOfAnotherCharacterOrWithoutARowOrModelAreRefusedAndLogged) {
  // One piece has a row but belongs to character 4; the other has no row at all. Each is refused
  // for its own reason and logged with its own message.
  const EquipItem other(401, 1, 0, 0, 0, 1), unknown(777, 1, 0, 0, 0, 1);
  ClothChanging::changePart(3, other);
  ClothChanging::changePart(3, unknown);
  // A null piece is an ordinary empty slot: it is logged as information, not as an error.
  ClothChanging::changePart(3, nullptr);
  ClothChanging::changePart(model, other);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "服装与角色不匹配！！！角色ID:3服装id401"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_itemModel为空,ID:777"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "EquipItem未空,RoleID:3"));
  // Outfit 401 was offered both by character id and on the model, and neither way may paint it.
  EXPECT_EQ(Atlas(model, "4/4_0"), "-");
  // Character 5 has no model here and the piece is made for character 3. The call just has to
  // return, and the next one shows that dressing still works.
  ClothChanging::changePart(5, *Piece(101));
  ClothChanging::changePart(3, *Piece(101));
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_0"), "11");
  // A character without a model on the stage is logged and skipped.
  ClothChanging::UpdateRoleDress(6, ClothChanging::ClothingMode::AVG, false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "role 6 has no model on the stage"));

  // A model name without digits is dressed without the character check.
  GameObject* nameless = Model("Stand-in");
  // The same piece was refused on Role3. With no digits in the name there is no character to
  // compare with, so it is painted.
  ClothChanging::changePart(nameless, other);
  EXPECT_EQ(Atlas(nameless, "4/4_0"), "11");
  // A model lacking "Drawables" is left as it is.
  engine::Object::DestroyImmediate(nameless->transform()->Find("Drawables")->gameObject());
  ClothChanging::changePart(nameless, other);
}

TEST_F(DressingTest, ClearingAPartFallsBackToTheDefaultHairAndClearsTheSharedLayerOnTheModelForm) {
  Dress(model, Row(301));
  Dress(model, Row(101));
  // The suit's main group and its extra layer 7_3_1 go together. Leaving the layer would draw
  // parts of a suit that is no longer worn.
  ClothChanging::takeOffCloth(model, Part::SUIT);
  EXPECT_EQ(Atlas(model, "3/3_0/3_0_0"), "-");
  EXPECT_EQ(Atlas(model, "7/7_3/7_3_1"), "-");
  // Hair is replaced rather than removed: InitHair 109 brings atlas 12, so the character is not
  // left bald.
  ClothChanging::takeOffCloth(3, Part::HAIR);
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_0"), "12");

  GameObject* four = StageModel(4);
  Dress(four, Row(101));
  // InitHair of character 4 is 0, so there is nothing to fall back on. Both the id form and the
  // model form then leave the worn hair in place.
  ClothChanging::takeOffCloth(4, Part::HAIR);
  ClothChanging::takeOffCloth(four, Part::HAIR);
  EXPECT_EQ(Atlas(four, "1/1_0/1_0_0"), "11");
}

TEST_F(DressingTest, DefaultsDressEveryPartAndTheWantedListGoesOverThem) {
  // The defaults have no back piece, so this one shows that parts without a default are cleared
  // too.
  Dress(model, Row(501));
  // 301 replaces the default suit 302, whose split group A is then hidden. 777 has no row and is
  // logged without stopping the rest.
  const std::vector<int> wanted{301, 777};
  ClothChanging::RoleDefaultDress(3, ClothChanging::ClothingMode::AVG, &wanted);
  EXPECT_EQ(Atlas(model, "3/3_0/3_0_0"), "11");
  EXPECT_EQ(Atlas(model, "3/3_1/3_1_A"), "-");
  EXPECT_EQ(Atlas(model, "2/2_0"), "13");
  EXPECT_EQ(Atlas(model, "5/5_0"), "-");
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_0"), "12");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no outfit row for default outfit 777"));

  GameObject* copy = Model("Role3(Clone)");
  // This copy is not registered on the stage, so the form taking a model has to work without
  // looking the character up there.
  ClothChanging::defaultDress(copy, 3, ClothChanging::ClothingMode::Battle);
  EXPECT_EQ(Atlas(copy, "3/3_1/3_1_A"), "14");
  EXPECT_EQ(Atlas(copy, "2/2_0"), "13");
}

TEST_F(DressingTest, CutInsPaintFromTheirOwnFolderWithoutSpecialsOrPartEffects) {
  // Hair 101 carries a part effect and 601 is a special outfit, so both kinds of effect would
  // appear here if the cut-in did not leave them out.
  Battle()[3][Part::HAIR] = Piece(101);
  Battle()[3][Part::SUIT] = Piece(301);
  Battle()[3][Part::SPEACIAL] = Piece(601);
  GameObject* cutIn = Model("Role3CutIn");
  ClothChanging::UpdateCutInRoleDress(cutIn, 3, ClothChanging::ClothingMode::Battle);
  EXPECT_EQ(Atlas(cutIn, "1/1_0/1_0_0"), "11");
  EXPECT_EQ(ResourceManager::gi()->cache.count(ResourceManager::GetResourceURL(
                ClothChanging::CUTINPATH + "11.png", NetResourceType::STREAMING_ASSETS)),
            1u);
  // No model painted from the normal folder in this test, so a copy of 11 under that key would
  // mean the folder argument was ignored.
  EXPECT_EQ(Cached("11"), nullptr);
  EXPECT_EQ(cutIn->transform()->Find("PartEffect/1")->childCount(), 0);
  EXPECT_EQ(cutIn->transform()->Find("Effect")->childCount(), 0);
  EXPECT_EQ(Atlas(cutIn, "3/3_0/3_0_0"), "11");
  // The cut-in folder has no atlas 21: the layer is painted with none.
  EXPECT_EQ(Atlas(cutIn, "7/7_3/7_3_1"), "");
}

TEST_F(DressingTest, TheDressUpChallengeWearsItsCurrentPieces) {
  // The worn pieces are static and outlive a test, so they are emptied before the one piece is
  // set.
  MiniGameOutfit::worn = {};
  MiniGameOutfit::worn[Part::FACE] = Piece(201);
  Dress(model, Row(501));
  ClothChanging::UpdateRoleDressToMiniGame(model);
  EXPECT_EQ(Atlas(model, "2/2_0"), "13");
  // The back piece put on beforehand is cleared because the challenge has none, and the missing
  // hair falls back to the default.
  EXPECT_EQ(Atlas(model, "5/5_0"), "-");
  EXPECT_EQ(Atlas(model, "1/1_0/1_0_0"), "12");
}

TEST_F(ClothChangingTest, TheEffectHolderIsMadeOnTheTopLayerAndEmptiedAtOnce) {
  auto effects = ClothSpecialEffectManager::Create(true);
  // Without a top layer no holder can be made: the getter gives null, and hiding has to cope with
  // that.
  EXPECT_EQ(effects->getEffectHolder(), nullptr);
  effects->HideSPEffect();
  ViewMgr::vTopHolder = engine::GameObject::Create("Top")->transform();
  // The holder is made on the first request after the top layer exists, and later requests must
  // return the same object.
  GameObject* holder = effects->getEffectHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "ClothSpecialEffectHolder");
  EXPECT_EQ(holder->transform()->parent(), ViewMgr::vTopHolder.get());
  EXPECT_EQ(effects->getEffectHolder(), holder);
  Node(holder, "Glow");
  effects->ShowSPEffect(3);
  // The child put in by hand is still the only one, so showing for character 3 neither adds an
  // effect here nor empties the holder.
  EXPECT_EQ(holder->transform()->childCount(), 1);
  effects->HideSPEffect();
  // Checked without a frame in between, so the children must be gone when the call returns.
  EXPECT_EQ(holder->transform()->childCount(), 0);
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// Story actors: role 3's clothing 1 is hair 101, an undressed face, suit 301 at two stars and brooch 401 of
// another character; clothing 2 is face 201 and suit 302.
TEST_F(DressingTest, AStoryClothingChangeDressesItsEntriesAndRecordsThemByPart) {
  GameObject* actor = Model("Role3(Clone)");
  // The face entry of clothing 1 is undressed, and such an entry leaves the part alone: this face
  // is still there afterwards, with atlas 13.
  Dress(actor, Row(201));
  RoleClothingData::ChangeClothing(actor, 3, 1);
  EXPECT_EQ(Atlas(actor, "1/1_0/1_0_0"), "11");
  EXPECT_EQ(Atlas(actor, "2/2_0"), "13");
  EXPECT_EQ(Atlas(actor, "3/3_0/3_0_0"), "11");
  EXPECT_EQ(Atlas(actor, "4/4_0"), "-");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "服装与角色不匹配！！！角色ID:3服装id401"));
  // The records are kept by character and then by part. This reference is read again after the
  // second change, which must update the same entry.
  auto& base = RoleClothingData::baseEquips[3];
  ASSERT_TRUE(base.count(3));
  EXPECT_EQ(base[3]->id, 301);
  EXPECT_EQ(base[3]->star, 2);
  EXPECT_EQ(base[3]->level, 99);
  EXPECT_EQ(base[3]->skilllevel, 1);
  // An undressed entry leaves no record, so restoring later does not count it as something the
  // action put on.
  EXPECT_FALSE(base.count(2));
  // The recorded brooch was refused by the dressing but still counts as what the action put on.
  EXPECT_TRUE(base.count(4));

  RoleClothingData::ChangeClothing(actor, 3, 2);
  // Clothing 2 replaces the recorded suit and adds a face, while the hair of clothing 1 stays. The
  // records build up over several changes.
  EXPECT_EQ(base[3]->id, 302);
  EXPECT_EQ(base[2]->id, 201);
  EXPECT_EQ(base[1]->id, 101);
  EXPECT_EQ(Atlas(actor, "3/3_1/3_1_A"), "14");

  // Missing entries and a missing actor leave the actor as it was.
  RoleClothingData::ChangeClothing(actor, 9, 1);
  RoleClothingData::ChangeClothing(actor, 3, 7);
  RoleClothingData::ChangeClothing(nullptr, 3, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到角色服装配置:9"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到角色服装配置:3:7"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "空的角色预制"));
  EXPECT_EQ(Atlas(actor, "3/3_1/3_1_A"), "14");

  // Restoring: the recorded parts go on, the others come off.
  GameObject* copy = Model("Role3(Clone)");
  // Part 5 has no record, so restoring must take this back piece off.
  Dress(copy, Row(501));
  RoleClothingData::ChangeToBaseClothing(3, copy);
  EXPECT_EQ(Atlas(copy, "3/3_1/3_1_A"), "14");
  EXPECT_EQ(Atlas(copy, "5/5_0"), "-");
  // Character 5 has no records at all, which is logged rather than taken as a wish to clear the
  // part.
  RoleClothingData::ChangeToBaseClothingPart(5, copy, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有记录当前橘色初始服装：5"));
  // The records are static, so they are emptied here and do not reach other tests.
  RoleClothingData::ClearBaseEquips();
  EXPECT_TRUE(RoleClothingData::baseEquips.empty());
}

TEST_F(DressingTest, TheCachedRecordOfAnEntryLastsWhileItsIdAndStarDo) {
  RoleClothData entry;
  entry.id = 301;
  entry.star = 1;
  auto first = entry.GetEquipItem();
  EXPECT_EQ(entry.GetEquipItem(), first);
  // The record carries a copy of the star, so one kept after this change would still say 1. The
  // cache must notice the difference and build a new record.
  entry.star = 2;
  auto second = entry.GetEquipItem();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->star, 2);
  EXPECT_EQ(entry.GetEquipItem(), second);
}

TEST_F(DressingTest, ActorsWearTheirOwnListOrTheStorySetWithoutASpecialOutfit) {
  Story()[3][Part::SUIT] = Piece(301);
  Story()[3][Part::SPEACIAL] = Piece(601);
  GameObject* actor = Model("Role3(Clone)");
  RoleClothingData::ChangeToEquipingClothing(3, actor);
  EXPECT_EQ(Atlas(actor, "3/3_0/3_0_0"), "11");
  // The story set contains special outfit 601, but an actor dressed from that set gets no effect.
  EXPECT_EQ(actor->transform()->Find("Effect")->childCount(), 0);

  // The null and the piece without a row are passed over. Two suits follow, and the first one in
  // the list, 302, is the one that shows. No hair is given, so the default hair goes on.
  RoleClothingData::ChangeToNeedClothing({nullptr, Piece(777), Piece(302), Piece(201), Piece(301)}, 3, actor);
  EXPECT_EQ(Atlas(actor, "3/3_1/3_1_A"), "14");
  EXPECT_EQ(Atlas(actor, "3/3_0/3_0_0"), "-");
  EXPECT_EQ(Atlas(actor, "2/2_0"), "13");
  EXPECT_EQ(Atlas(actor, "1/1_0/1_0_0"), "12");

  // The dress-up list: given pieces, else what story actions recorded, else the battle set.
  Battle()[3][Part::BACK] = Piece(501);
  // The list holds one slot per part in order, so index 1 is the face. The back slot is empty and
  // nothing is recorded for it, so it falls through to the battle set and shows 501. No source has
  // a suit, so the suit from before is cleared.
  RoleClothingData::ChangeMiniGameClothing({nullptr, Piece(201), nullptr, nullptr, nullptr, nullptr}, 3, actor);
  EXPECT_EQ(Atlas(actor, "5/5_0"), "11");
  EXPECT_EQ(Atlas(actor, "3/3_1/3_1_A"), "-");
  // A recorded null still counts as a record: the story left this part empty. The search stops
  // there, and the back comes off even though the battle set still holds 501.
  RoleClothingData::UpdateBaseEquips(5, 3, nullptr);
  Dress(actor, Row(501));
  RoleClothingData::ChangeMiniGameClothing({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, 3, actor);
  EXPECT_EQ(Atlas(actor, "5/5_0"), "-");
  // A list of any other length is refused with a message, since its slots could not be matched to
  // the six parts.
  RoleClothingData::ChangeMiniGameClothing({nullptr}, 3, actor);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "needs six pieces, not 1"));
}

}  // namespace
}  // namespace varel::game
