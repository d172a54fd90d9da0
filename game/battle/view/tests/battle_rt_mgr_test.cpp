// The battle's models and render rigs on a small model stage: which models a battle makes, where a rig
// mounts them, units without a model, and two battles one after the other.
#include "game/battle/view/battle_rt_mgr.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/models/live2_d_capture.h"
#include "gtest/gtest.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds a small model stage by hand, runs the model manager and the rig manager against it, and
// follows where each model hangs. InitRolesL2D takes the characters' models from the stage and
// makes the NPCs' own; GetRT mounts one of them on a rig; ReturnRT puts it back under the model
// manager; ResetL2D returns it to its holder on the stage. The role, NPC and cut-in tables are
// filled first, because models and mounting places are looked up there. A battle ends with
// ClearRT, then ResetL2D, and destroyed objects are checked after one step of the driver.
constexpr int kRigAssistant = 20;      // an NPC assistant with a standing model of its own
constexpr int kRigSeventh = 21;        // an assistant standing for model 7, which does not exist
constexpr int kRigNpc = 10023;         // its standing model's name carries the role digit
constexpr int kRigNpcNoDigit = 10024;  // its standing model's name does not
constexpr int kRigNpcNoModel = 10025;  // no standing model

class BattleRTMgrTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    RoleDB::Create();
    // Only the Type 3 rows steer the model choice here: unit 20 names a model path of its own and
    // ends up with "Role5", while unit 21 points through RoleId at model 7 and ends up with no
    // model.
    RoleDB::gi()->Init(json{{"Role",
                             {{{"Id", 1}, {"Type", 1}},
                              {{"Id", 2}, {"Type", 2}},
                              {{"Id", 3}, {"Type", 2}},
                              {{"Id", kRigAssistant}, {"Type", 3}, {"RoleId", 0}, {"NpcLive2D", "role5/Role5"}},
                              {{"Id", kRigSeventh}, {"Type", 3}, {"RoleId", 7}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", kRigNpc}, {"Live2DModel", "role3/Role3"}},
                             {{"Id", kRigNpcNoDigit}, {"Live2DModel", "npc/NpcGuard"}},
                             {{"Id", kRigNpcNoModel}, {"Live2DModel", ""}}}}});
    // Character 2 has models but no cut-in row.
    CutInConfigDB::Create();
    // Each place carries the role's number on an axis of its own: role 3 talks at (3,0,0), shows
    // its result at (0,3,0) and casts at (0,0,3). A swapped column or a wrong row therefore shows
    // up as a wrong coordinate.
    CutInConfigDB::gi()->Init(json{{"CutInConfig",
                                    {{{"Id", 1}, {"RoleId", 1}, {"TalkPos", "1|0|0"}, {"ResultPos", "0|1|0"},
                                      {"SkillPos", "0|0|1"}, {"CombinedSkillPos", "1|1|1"}},
                                     {{"Id", 3}, {"RoleId", 3}, {"TalkPos", "3|0|0"}, {"ResultPos", "0|3|0"},
                                      {"SkillPos", "0|0|3"}, {"CombinedSkillPos", "3|3|3"}}}}});
    MakeStage({1, 2, 3});
    savedPortrait = Live2DCapture::portrait;
    // A lambda without captures, since the hook is a plain function pointer. It answers only for
    // the cut-in picture, and at() throws for a role that has no portrait in the map.
    Live2DCapture::portrait = [](const Live2DCapture&, int roleId, bool cutIn) -> engine::Sprite* {
      return cutIn ? portraits.at(roleId) : nullptr;
    };
    for (int role : {1, 2, 3}) {
      portraits[role] = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4});
      portraits[role]->name("Role" + std::to_string(role) + "CutInPhoto");
    }
    models = BattleLive2DMgr::Create(false).get();
    rigs = BattleRTMgr::Create(false).get();
  }
  // The hook and the map are static and would outlive this test, so both are put back here; the
  // next test would otherwise find pointers to this test's sprites.
  void TearDown() override {
    Live2DCapture::portrait = savedPortrait;
    portraits.clear();
    GameTest::TearDown();
  }

  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* made = engine::GameObject::Create(name, true);
    made->transform()->SetParent(parent->transform(), false);
    return made;
  }
  // The model stage as the login leaves it: each character's standing model on its holder, its cut-in
  // model on its cut-in holder.
  void MakeStage(std::initializer_list<int> roles) {
    // For role 3 this gives Live2DCapture > AnchorRole3 > Holder > Role3 and Live2DCapture >
    // AnchorCutInRole3 > Holder > Role3CutIn. Both inner holders have the same name, so only the
    // grandparent tells them apart.
    auto* root = engine::GameObject::Create("Live2DCapture", true);
    capture = root->AddComponent<Live2DCapture>();
    for (int role : roles) {
      const std::string n = std::to_string(role);
      auto* anchor = Child(root, "AnchorRole" + n);
      auto* holder = Child(anchor, "Holder");
      auto* record = anchor->AddComponent<Live2DCaptureHolder>();
      record->roleId = role;
      record->holder = holder;
      record->live2D = Child(holder, "Role" + n);
      capture->avatarHolderMap[role] = record;
      auto* cutInHolder = Child(Child(root, "AnchorCutInRole" + n), "Holder");
      capture->CutInGameObjectDic[role] = Child(cutInHolder, "Role" + n + "CutIn");
    }
  }
  engine::GameObject* Standing(int role) const { return capture->GetRoleObject(role); }
  engine::GameObject* CutIn(int role) const { return capture->GetCutInGameObject(role); }
  // A missing item and an item without a living object both read as "-", so the tables of cases
  // can state "no model" as plain text.
  static std::string Name(const std::shared_ptr<Live2DItem>& item) {
    return item && item->Go ? item->Go->name() : "-";
  }
  static std::string ParentName(engine::GameObject* go) {
    return go->transform()->parent() ? go->transform()->parent()->gameObject()->name() : "-";
  }

  // Static because the portrait hook has no captures and cannot reach the fixture's own members.
  static inline std::map<int, engine::Sprite*> portraits;
  engine::Sprite* (*savedPortrait)(const Live2DCapture&, int, bool) = nullptr;
  Live2DCapture* capture = nullptr;
  BattleLive2DMgr* models = nullptr;
  BattleRTMgr* rigs = nullptr;
};

TEST_F(BattleRTMgrTest, ABattleMakesEachUnitsTwoModelsAndGoesOnWithoutThoseItCannotMake) {
  models->InitRolesL2D({1, 3, kRigNpc, kRigNpcNoDigit, kRigNpcNoModel, kRigAssistant, kRigSeventh});
  // A character's standing model is renamed while it is borrowed (Role1 becomes Role1Normal), but
  // an NPC's or assistant's keeps its model's name. Fight models are named after the unit's id, so
  // unit 10023 has "Role3" standing and "Role10023Fight" fighting.
  const struct {
    int unit;
    const char* normal;
    const char* fight;
  } cases[] = {
      {1, "Role1Normal", "Role1Fight"},
      {3, "Role3Normal", "Role3Fight"},
      {kRigNpc, "Role3", "Role10023Fight"},
      {kRigNpcNoDigit, "-", "Role10024Fight"},
      {kRigNpcNoModel, "-", "Role10025Fight"},
      {kRigAssistant, "Role5", "Role20Fight"},
      {kRigSeventh, "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(Name(models->GetRoleL2D(Live2DType::Normal, c.unit)), c.normal);
    EXPECT_EQ(Name(models->GetRoleL2D(Live2DType::Fight, c.unit)), c.fight);
  }
  // Two each for units 1, 3, 10023 and 20 make 8, the fight models of 10024 and 10025 make 10, and
  // unit 21 adds nothing.
  EXPECT_EQ(models->allL2D.size(), 10u);
  EXPECT_EQ(models->GetRoleL2D(Live2DType::Normal, 1)->Go.get(), Standing(1)) << "borrowed, not copied";
  // The 7 is the RoleId of unit 21's row, not the unit's id.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CreateMainRoleL2D Error: RoldID 7"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"npc/NpcGuard\" has no role digit"));
}

TEST_F(BattleRTMgrTest, ARigMountsTheModelAtItsPlace) {
  models->InitRolesL2D({1, 2, 3, kRigNpc});
  // Only the NPC's Talk case lands here. Characters take their place from the cut-in row, and the
  // NPC's ActiveSkill goes to a fixed place whatever the caller asked for.
  const engine::Vector3 asked{9, 9, 9};
  const struct {
    BattleRTMgr::RTType type;
    int unit;
    const char* model;
    engine::Vector3 at;
  } cases[] = {
      {BattleRTMgr::RTType::ActiveSkill, kRigNpc, "Role10023Fight", {2.93f, -2.87f, 20}},
      {BattleRTMgr::RTType::Talk, kRigNpc, "Role3", asked},
      {BattleRTMgr::RTType::Talk, 1, "Role1Normal", {1, 0, 0}},
      {BattleRTMgr::RTType::Result, 3, "Role3Normal", {0, 3, 0}},
      {BattleRTMgr::RTType::ActiveSkill, 3, "Role3Fight", {0, 0, 3}},
      {BattleRTMgr::RTType::OrderSkill, 1, "Role1Fight", {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    auto rig = rigs->GetRT(c.type, c.unit, asked);
    ASSERT_TRUE(rig && rig->L2D);
    EXPECT_EQ(rig->L2D->Go->name(), c.model);
    EXPECT_EQ(rig->L2D->Go->transform()->parent(), rig->Holder.get());
    EXPECT_TRUE(rig->L2D->Go->activeSelf());
    EXPECT_TRUE(rig->Camera->enabled());
    const engine::Vector3 at = rig->Holder->localPosition();
    EXPECT_FLOAT_EQ(at.x, c.at.x);
    EXPECT_FLOAT_EQ(at.y, c.at.y);
    EXPECT_FLOAT_EQ(at.z, c.at.z);
    // Given back within the same pass, so the next case gets this rig again; that is why a single
    // rig serves all six cases. The shared pointer stays valid, but the rig has let go of its
    // model and switched its camera off.
    rigs->ReturnRT(rig);
    EXPECT_FALSE(rig->Camera->enabled());
    EXPECT_EQ(Name(rig->L2D), "-");
  }
  EXPECT_EQ(rigs->AllRTs.size(), 1u) << "one rig, lent again and again";
  EXPECT_EQ(Standing(1)->transform()->parent(), models->transform()) << "back with its manager";
  EXPECT_FALSE(Standing(1)->activeSelf());

  // A character without a cut-in row: logged, an empty rig, and the model is not lent.
  auto rig = rigs->GetRT(BattleRTMgr::RTType::Talk, 2, asked);
  // GetRT hands out a rig even when nothing can be mounted, so callers have to check L2D and not
  // just the rig.
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->L2D, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no cut-in row of role 2"));
  EXPECT_EQ(Standing(2)->transform()->parent(), models->transform());
  rigs->ReturnRT(rig);
}

// If the second return were pooled too, the next two requests would both get the same rig and two
// screens would fight over one picture.
TEST_F(BattleRTMgrTest, ARigGivenBackTwiceIsLentOnce) {
  auto a = rigs->GetIdleRT();
  auto b = rigs->GetIdleRT();
  rigs->ReturnRT(a);
  rigs->ReturnRT(a);
  EXPECT_EQ(rigs->RTPool.size(), 1u);
  EXPECT_EQ(rigs->GetIdleRT(), a);
  // The pool is empty after a is lent again, so this request makes a third rig beside a and b.
  EXPECT_NE(rigs->GetIdleRT(), a);
  EXPECT_EQ(rigs->AllRTs.size(), 3u);
}

TEST_F(BattleRTMgrTest, OverTwoBattlesNoBorrowedModelDiesWithARig) {
  models->InitRolesL2D({1, 3, kRigNpc});
  rigs->CreateRolesHead({1, 3, kRigNpc});
  // The head is the stage's own sprite, renamed and not copied, so clearing the heads must not
  // destroy it.
  EXPECT_EQ(rigs->GetRoleHeadSprite(3), portraits[3]);
  EXPECT_EQ(rigs->GetRoleHeadSprite(3)->name(), "RoleHeadSprite3");
  // References taken before the reset: they read as empty once their object is destroyed, which is
  // how the NPC's models are seen to go while the characters' models survive.
  engine::Ref<engine::GameObject> npcStanding = models->GetRoleL2D(Live2DType::Normal, kRigNpc)->Go;
  engine::Ref<engine::GameObject> npcFight = models->GetRoleL2D(Live2DType::Fight, kRigNpc)->Go;
  // Two rigs still lent when the battle ends: a dialogue's head and a cut-in.
  auto talk = rigs->GetRT(BattleRTMgr::RTType::Talk, 3, {});
  auto cutIn = rigs->GetRT(BattleRTMgr::RTType::ActiveSkill, 1, {});
  engine::Ref<engine::GameObject> oldRig = talk->Go;

  // The battle's reset: rigs first, then the models.
  rigs->ClearRT();
  // A mounted model is a child of its rig and would be destroyed with it. ClearRT has to hand the
  // models back to their manager first, and only then can this call put the borrowed ones back on
  // the stage.
  models->ResetL2D();
  driver.Step();
  EXPECT_FALSE(oldRig) << "the rig is destroyed";
  EXPECT_TRUE(rigs->AllRTs.empty());
  EXPECT_EQ(rigs->GetRoleHeadSprite(3), nullptr);
  EXPECT_TRUE(portraits[3]) << "the portrait stays with the model stage";
  EXPECT_FALSE(npcStanding);
  EXPECT_FALSE(npcFight);
  for (int role : {1, 3}) {
    SCOPED_TRACE(role);
    ASSERT_NE(Standing(role), nullptr);
    // The borrowed name is undone as well: Role3Normal is Role3 again, ready to be borrowed by the
    // next battle.
    EXPECT_EQ(Standing(role)->name(), "Role" + std::to_string(role));
    EXPECT_EQ(Standing(role)->transform()->parent(), capture->GetRoleHolder(role)->transform());
    ASSERT_NE(CutIn(role), nullptr);
    EXPECT_EQ(CutIn(role)->name(), "Role" + std::to_string(role) + "CutIn");
    EXPECT_EQ(ParentName(CutIn(role)), "Holder");
    EXPECT_EQ(CutIn(role)->transform()->parent()->parent()->gameObject()->name(),
              "AnchorCutInRole" + std::to_string(role));
  }

  // A screen that gives its rig back late does not hand the dead rig to the next battle.
  rigs->ReturnRT(talk);
  // Both records are still held by this test although their rigs are destroyed. The pool has to
  // refuse them, or the next GetRT would lend a rig without objects.
  rigs->ReturnRT(cutIn);
  EXPECT_TRUE(rigs->RTPool.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a rig of an earlier battle was given back"));

  // The next battle borrows the same models again, in new rigs.
  models->InitRolesL2D({3, kRigNpc});
  auto again = rigs->GetRT(BattleRTMgr::RTType::Talk, 3, {});
  ASSERT_TRUE(again && again->L2D && again->Go);
  EXPECT_EQ(again->L2D->Go.get(), Standing(3));
  EXPECT_EQ(Standing(3)->name(), "Role3Normal");
  // Numbering starts over after ClearRT, so the first rig of the second battle is number 1 again.
  EXPECT_EQ(again->RT->name(), "BattleRT1");
  auto npc = rigs->GetRT(BattleRTMgr::RTType::Talk, kRigNpc, {});
  ASSERT_TRUE(npc && npc->L2D);
  EXPECT_NE(npc->L2D->Go.get(), nullptr) << "the enemy's model is made anew";
  rigs->ReturnRT(again);
  rigs->ReturnRT(npc);
  rigs->ClearRT();
  models->ResetL2D();
  driver.Step();
  EXPECT_EQ(Standing(3)->transform()->parent(), capture->GetRoleHolder(3)->transform());
}

}  // namespace
}  // namespace varel::game
