/*
 * Checks that the Escape key hides an EscAdapter's panel in the overseas edition alone, and that
 * Utils::CloseViewCheck is set only while such a panel shows. The same steps run for both SDK
 * types, with the type set before the component is added.
 */
#include "account/esc_adapter.h"

#include "account/sdk_manager.h"
#include "core/utils/helpers.h"
#include "engine/input/input_driver.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class EscAdapterTest : public varel::testing::GameTest {
 protected:
  void TearDown() override {
    // The flag is static, so a test that stops halfway would leave it set for the next one.
    Utils::CloseViewCheck = false;
    GameTest::TearDown();
  }
};

TEST_F(EscAdapterTest, TheBackKeyClosesThePanelOnlyInTheOverseasEdition) {
  for (SDKType type : {SDKType::VarelOversea, SDKType::Native}) {
    SCOPED_TRACE(static_cast<int>(type));
    const bool overseas = type == SDKType::VarelOversea;
    SDKManager::Create(true)->SDKParams.SDKType = type;
    auto* panel = engine::GameObject::Create("Panel");
    panel->AddComponent<EscAdapter>();
    EXPECT_EQ(Utils::CloseViewCheck, overseas);
    driver.Step();
    EXPECT_TRUE(panel->activeSelf()) << "no key, no close";

    engine::InputDriver input(driver);
    input.PressKey(engine::KeyCode::Escape);
    driver.Step();
    EXPECT_EQ(panel->activeSelf(), !overseas);
    EXPECT_FALSE(Utils::CloseViewCheck) << "the next back key takes the general path";

    // Closing the panel any other way hands the key back too.
    panel->SetActive(true);
    EXPECT_EQ(Utils::CloseViewCheck, overseas);
    panel->SetActive(false);
    EXPECT_FALSE(Utils::CloseViewCheck);
    // Panel and manager go at once, so the next round starts with its own.
    engine::Object::DestroyImmediate(panel);
    engine::Object::DestroyImmediate(SDKManager::gi()->gameObject());
    SDKManager::Clear();
  }
}

}  // namespace
}  // namespace varel::game
