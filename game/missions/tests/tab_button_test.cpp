// A tab's two looks: the sprite and the label gradient, each left alone when its part is missing.
#include "game/missions/tab_button.h"

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {
namespace {

class TabButtonTest : public varel::testing::GameTest {
 protected:
  // The object stays inactive until its parts and sprites are assigned, so they are in place when
  // activation runs the tab's start-up work. Without withGradient the gradient member keeps its
  // earlier value, so KeyColor needs a tab built with one first.
  AchievementTap* Tab(bool withImage, bool withGradient) {
    auto* go = engine::GameObject::Create("Tab", true);
    go->SetActive(false);
    auto* label = engine::GameObject::Create("Label", true);
    label->transform()->SetParent(go->transform(), false);
    auto* tab = go->AddComponent<AchievementTap>();
    tab->text = label->AddComponent<engine::Text>();
    if (withGradient) gradient = label->AddComponent<ui::Gradient>();
    if (withImage) tab->displayImage = go->AddComponent<engine::Image>();
    tab->activeSp = on;
    tab->inactiveSp = off;
    tab->activeColor_A = engine::Color::black();  // authored colours give way to the tab's own
    go->SetActive(true);
    return tab;
  }
  engine::Color KeyColor(int key) const {
    return gradient->EffectGradient().colorKeys()[static_cast<size_t>(key)].color;
  }

  void SetUp() override {
    GameTest::SetUp();
    // Two separate sprites let the tests tell the looks apart by pointer.
    on = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4});
    off = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(4, 4), {0, 0, 4, 4});
  }

  engine::Sprite* on = nullptr;
  engine::Sprite* off = nullptr;
  ui::Gradient* gradient = nullptr;
};

TEST_F(TabButtonTest, SelectedAndUnselectedLooks) {
  auto* tab = Tab(true, true);
  // Black was assigned before activation, so white here shows that the tab replaced it before its
  // own SetActive was called. Comparing as Color32 ignores tiny float differences.
  EXPECT_EQ(engine::Color32(tab->activeColor_A), engine::Color32(255, 255, 255));
  tab->SetActive(true);
  EXPECT_EQ(tab->displayImage->sprite(), on);
  EXPECT_EQ(engine::Color32(KeyColor(0)), engine::Color32(255, 255, 255));
  // The selected label ends in the colour the unselected one starts with, so both keys are checked
  // to tell the two looks apart.
  EXPECT_EQ(engine::Color32(KeyColor(1)), engine::Color32(181, 178, 226));
  tab->SetActive(true);
  EXPECT_TRUE(gradient->enabled()) << "switched off and on again, so the label redraws";
  tab->SetActive(false);
  EXPECT_EQ(tab->displayImage->sprite(), off);
  EXPECT_EQ(engine::Color32(KeyColor(0)), engine::Color32(181, 178, 226));
  EXPECT_EQ(engine::Color32(KeyColor(1)), engine::Color32(111, 112, 156));
  EXPECT_TRUE(gradient->EffectGradient().alphaKeys().empty());
}

TEST_F(TabButtonTest, MissingPartsAreLeftOut) {
  auto* labelOnly = Tab(false, true);
  labelOnly->SetActive(false);
  EXPECT_EQ(engine::Color32(KeyColor(1)), engine::Color32(111, 112, 156));

  auto* spriteOnly = Tab(true, false);
  // The helper does not assign gra. With no gradient on the label it must be null, and the sprite
  // must still change.
  EXPECT_EQ(spriteOnly->gra, nullptr);
  spriteOnly->SetActive(false);
  EXPECT_EQ(spriteOnly->displayImage->sprite(), off);
}

}  // namespace
}  // namespace varel::game
