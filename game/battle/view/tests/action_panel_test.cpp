// The action panel's screen entry: the view framework pairs it with its controller, which gives it a model
// of its own, and a model handed to it is kept as a private copy.
#include "frame/view/facade.h"
#include "game/battle/view/action_panel.h"
#include "tests/support/game_fixture.h"

namespace varel::game::ui {
namespace {

using ActionPanelTest = varel::testing::GameTest;

TEST_F(ActionPanelTest, ThePanelGetsItsControllerAndKeepsACopyOfItsModel) {
  Facade::Create();
  Facade::gi()->InitController();
  auto* panel = engine::GameObject::Create("ActionPanel", true)->AddComponent<ActionPanel>();
  EXPECT_NE(dynamic_cast<ActionPanelController*>(Facade::gi()->GetController(panel).get()), nullptr);
  ASSERT_TRUE(panel->Model()) << "the controller's model";
  auto given = VModel::New<ActionPanelModel>();
  panel->SetData(std::any(given));
  ASSERT_TRUE(panel->Model());
  EXPECT_NE(panel->Model(), given) << "a copy of its own";
  EXPECT_EQ(panel->GetModel(), panel->Model());
}

}  // namespace
}  // namespace varel::game::ui
