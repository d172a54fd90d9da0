/*
 * Checks the components that drive animator parameters against a small controller built in code.
 * One test calls the motion cycler directly and reads the parameter after each call; the other
 * lets the animator enter its state, so that the behaviours named on it run. Random draws are
 * compared with a second generator given the same seed.
 */
#include "app/home/widgets/animator_params.h"

#include <set>

#include "engine/anim/animator_controller.h"
#include "engine/base/random.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class AnimatorParamsTest : public varel::testing::GameTest {
 protected:
  // The integer parameters are declared by the names the tested code writes, and the behaviours
  // are attached by their full type names, as strings.
  engine::Animator* MakeAnimator(std::vector<std::string> behaviours) {
    auto* controller = engine::Object::New<engine::AnimatorController>();
    controller->AddInt("BFM");
    controller->AddInt("FFM");
    controller->AddInt("idleNum");
    int base = controller->AddLayer("Base");
    engine::AnimatorState idle;
    idle.name = "Idle";
    idle.loop = true;
    idle.behaviours = std::move(behaviours);
    controller->AddState(base, idle);
    auto* go = engine::GameObject::Create("Role");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->controller(controller);
    return animator;
  }
};

TEST_F(AnimatorParamsTest, MotionCyclesFromEightToTwelve) {
  auto* animator = MakeAnimator({});
  auto* runner = animator->gameObject()->AddComponent<RunARandomAnime>();
  runner->RunAnAnime();  // no animator yet: nothing moves
  EXPECT_EQ(runner->b, 8);
  runner->am = animator;
  // Six calls for five values, so the last one shows the wrap from 12 back to 8.
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    runner->RunAnAnime();
    seen.push_back(animator->GetInteger("BFM"));
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 9, 10, 11, 12, 8}));
}

TEST_F(AnimatorParamsTest, StateBehavioursSetTheirParametersOnEnter) {
  auto* animator = MakeAnimator({"varel::game::RandomIdle", "varel::game::BFMToDefault"});
  // Starts away from -1, so the reset on entry is visible.
  animator->SetInteger("BFM", 9);
  engine::SharedRandom().InitState(7);
  animator->Update(0.1f);
  EXPECT_EQ(animator->GetInteger("BFM"), -1);
  // Holds only if the behaviour takes the first draw after the seeding.
  EXPECT_EQ(animator->GetInteger("idleNum"), engine::Random(7).Range(1, 4)) << "drawn from the shared source";

  // Each entry draws anew: over a few seeds every idle of 1..3 comes up, and nothing else.
  RandomIdle idle;
  std::set<int> seen;
  for (int seed = 0; seed < 30; ++seed) {
    engine::SharedRandom().InitState(seed);
    idle.OnStateEnter(*animator, engine::AnimatorStateInfo{}, 0);
    EXPECT_EQ(animator->GetInteger("idleNum"), engine::Random(seed).Range(1, 4)) << seed;
    seen.insert(animator->GetInteger("idleNum"));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace varel::game
