// The combined skill's gathering and return on the player's units, driven by the unit template's clips.
#include "game/battle/combined_anime.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_system.h"
#include "engine/assets/resources.h"
#include "engine/object/transform_decl.h"
#include "engine/reflect/reflect.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Builds a small stage of three units and a three-place formation, then sends the units through
// CombinedAnime's gathering and return. The fighters share one queen WaitRole and one counting
// callback, and the frame driver plays the clips that move them and call back. StartAnime comes
// before EndAnime, with frames stepped between them when the units are animated. The derived
// fixture leaves the animators out, so the same calls must finish without a frame being stepped.
class CombinedAnimeTest : public testing::GameTest {
 protected:
  engine::GameObject* Under(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  void SetUp() override {
    GameTest::SetUp();
    // The resource root has to be set before the controller is loaded, because the load path is
    // relative to it.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    auto* clips = engine::resources::Load<engine::AnimatorController>("Animator/BattleUnit");
    ASSERT_NE(clips, nullptr);
    mgr = BattleUnitMgr::Create(engine::GameObject::Create("Units", true)).get();
    auto* side = Under(engine::GameObject::Create("Holder", true), "RoleM");
    auto* formation = Under(side, "CombinedPos");
    // Each place gets its own coordinates, P_3 at (3, 2, 0) for example, so a unit sent to the
    // wrong place fails the position checks.
    for (int p = 1; p <= 3; ++p) {
      auto* place = Under(formation, "P_" + std::to_string(p));
      place->transform()->localPosition({p * 1.0f, 2.0f, 0});
      Under(place, "UIGlow01")->AddComponent<engine::ParticleSystem>();
      Under(Under(place, "SkillLight"), "Light")->AddComponent<engine::ParticleSystem>();
    }
    int slot = 1;
    // The ids are deliberately out of order against the slots: fighter 7 stands in slot 1 at x =
    // 10, so a place chosen by slot instead of by id would show up.
    for (int id : {7, 1, 3}) {
      auto* go = Under(Under(side, "Role_" + std::to_string(slot)), "Unit");
      go->transform()->localPosition({10.0f * slot, 0, 0});
      ++slot;
      auto* r = go->AddComponent<Role>();
      r->Id = id;
      r->Uid(100 + id);
      r->attributes[UnitAtt::Hp] = 10;
      r->CurHp(10);
      auto* unit = go->AddComponent<BattleUnit>();
      unit->role = r;
      r->BattleUnit = unit;
      unit->GrayMark = Under(go, "Gray");
      // The animator is the only difference between the two fixtures' units.
      if (animated) go->AddComponent<engine::Animator>()->controller(clips);
      auto* anime = go->AddComponent<CombinedAnime>();
      anime->Init(r);
      mgr->AddRole(r);
      fighters[id] = anime;
    }
  }
  // Takes a copy, so the recorded order stays as it was; the tests check who called back, not in
  // which order.
  std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Frames of game time through the disappearing and the showing clip.
  void PlayClips() { driver.StepDelta(0.1f, 8); }

  // SetUp reads this, so a derived fixture has to change it before calling the base SetUp.
  bool animated = true;
  BattleUnitMgr* mgr = nullptr;
  std::map<int, CombinedAnime*> fighters;
};

TEST_F(CombinedAnimeTest, JoinersGoToTheirPlacesTheOthersAreGreyedAndEachCallsBackOnce) {
  auto queen = std::make_shared<WaitRole>();
  queen->role(fighters[1]->role.get());
  auto partner = std::make_shared<WaitRole>();
  partner->role(fighters[7]->role.get());
  // Fighter 1 leads and fighter 7 is its only member, which leaves fighter 3 outside the skill and
  // greyed.
  queen->members = {partner};

  std::vector<int> done;
  CallBack<Role*> count([&](Role* r) { done.push_back(r->Id); });
  for (auto& [id, anime] : fighters) anime->StartAnime(queen, count);
  EXPECT_EQ(fighters[7]->index, 3) << "ids 1, 3, 7: fighter 7 takes the third place";
  // Places are counted over all three fighters, not just the joiners: fighter 3 holds index 2
  // without joining, which is why fighter 7 gets 3 and not 2.
  EXPECT_EQ(fighters[3]->index, 2);
  EXPECT_EQ(partner->combinePos, 3);
  EXPECT_TRUE(fighters[1]->isJoin);
  EXPECT_TRUE(fighters[7]->isJoin);
  EXPECT_FALSE(fighters[3]->isJoin);
  EXPECT_TRUE(fighters[3]->battleRole->GrayMark->activeSelf());
  EXPECT_FALSE(fighters[7]->battleRole->GrayMark->activeSelf());
  EXPECT_EQ(fighters[7]->combinedSkillLights.size(), 1u);

  auto* seven = fighters[7];
  // Read before any frame is stepped, since the clips move the unit; the return is measured
  // against it.
  const engine::Vector3 before = seven->transform()->localPosition();
  EXPECT_TRUE(done.empty()) << "the clips call back";
  PlayClips();
  const engine::Vector3 there = seven->combinedPosChildHolder->position();
  // World positions are compared because the unit and its place hang under different parents.
  EXPECT_FLOAT_EQ(seven->transform()->position().x, there.x);
  EXPECT_FLOAT_EQ(seven->transform()->position().y, there.y);
  EXPECT_EQ(Sorted(done), (std::vector<int>{1, 3, 7}));
  seven->Anime_2_Completed();  // a clip that raises its event again
  EXPECT_EQ(done.size(), 3u) << "once per start";

  done.clear();
  // Fighter 1 is not sent back here, so only 3 and 7 are expected in the cleared list.
  seven->EndAnime(queen, count);
  fighters[3]->EndAnime(queen, count);
  PlayClips();
  EXPECT_FLOAT_EQ(seven->transform()->localPosition().x, before.x);
  EXPECT_FALSE(fighters[3]->battleRole->GrayMark->activeSelf()) << "ungreyed on the return";
  EXPECT_EQ(Sorted(done), (std::vector<int>{3, 7}));
}

// A unit without its clips would never call back and the battle would wait for ever: it moves at once.
class CombinedAnimeWithoutClipsTest : public CombinedAnimeTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, which has already built the units by the time it returns.
    animated = false;
    CombinedAnimeTest::SetUp();
  }
};

TEST_F(CombinedAnimeWithoutClipsTest, EachCallsBackAtOnce) {
  auto queen = std::make_shared<WaitRole>();
  queen->role(fighters[1]->role.get());
  std::vector<int> done;
  CallBack<Role*> count([&](Role* r) { done.push_back(r->Id); });
  for (auto& [id, anime] : fighters) anime->StartAnime(queen, count);
  EXPECT_EQ(Sorted(done), (std::vector<int>{1, 3, 7}));
  for (auto& [id, anime] : fighters) anime->EndAnime(queen, count);
  // The list is not cleared between the phases: three callbacks from the start plus three from the
  // return.
  EXPECT_EQ(done.size(), 6u);
  EXPECT_FALSE(fighters[3]->battleRole->GrayMark->activeSelf());
}

// The methods are looked up by string, so a rename or a lost registration would still compile and
// only show here.
TEST_F(CombinedAnimeTest, TheClipEventsReachTheComponentByName) {
  const auto& type = engine::registry::Of<CombinedAnime>();
  EXPECT_NE(type.FindMethod("Anime_1_Completed"), nullptr);
  EXPECT_NE(type.FindMethod("Anime_2_Completed"), nullptr);
}

}  // namespace
}  // namespace varel::game
