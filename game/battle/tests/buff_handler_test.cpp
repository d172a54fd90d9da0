// A unit's buffs of one kind, listed without a cast per component, are what a cast per component finds.
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "game/battle/buff_handler.h"
#include "game/battle/role.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class Scorch : public BuffHandler {};
class DeepScorch : public Scorch {};
class Ward : public BuffHandler {};

class BuffsOnTest : public varel::testing::GameTest {};

// Each object's components by letter: r Role, c canvas group, s Scorch, d DeepScorch, w Ward. The same
// classes in other orders, classes met for the first time on a later object, and an object of no buff.
TEST_F(BuffsOnTest, ListsTheKindsGetComponentsLists) {
  const std::vector<std::string> layouts = {"rcsw", "rcsw", "wscr", "rdcsdw", "", "cr", "dd", "rcswd"};
  for (int round = 0; round < 2; ++round)
    for (const std::string& layout : layouts) {
      SCOPED_TRACE(layout);
      auto* go = engine::GameObject::Create("Unit");
      for (char kind : layout) switch (kind) {
          case 'r': go->AddComponent<Role>(); break;
          case 'c': go->AddComponent<engine::CanvasGroup>(); break;
          case 's': go->AddComponent<Scorch>(); break;
          case 'd': go->AddComponent<DeepScorch>(); break;
          case 'w': go->AddComponent<Ward>(); break;
        }
      EXPECT_EQ(BuffsOn<BuffHandler>(*go), go->GetComponents<BuffHandler>());
      EXPECT_EQ(BuffsOn<Scorch>(*go), go->GetComponents<Scorch>());
      EXPECT_EQ(BuffsOn<DeepScorch>(*go), go->GetComponents<DeepScorch>());
      EXPECT_EQ(BuffsOn<Ward>(*go), go->GetComponents<Ward>());
      engine::Object::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace varel::game
