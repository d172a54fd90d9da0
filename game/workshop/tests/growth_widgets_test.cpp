// The experience bar's geometry from its fraction, the stat change row's texts and the skill-level preview.
#include <cmath>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/workshop/workshop_panels.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

// The fixture wires the bar to two bare rects, so each frame's result can be read straight from
// their RectTransforms without a scene. The bar component itself sits on their parent.
class GrowthWidgetsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::GameObject* frame = Rect("Bar", canvas);
    bar = frame->AddComponent<UpgradeEXPBar>();
    bar->bar = Rect("Fill", frame)->GetComponent<engine::RectTransform>();
    bar->shining = Rect("Shine", frame)->GetComponent<engine::RectTransform>();
  }
  UpgradeEXPBar* bar = nullptr;
};

TEST_F(GrowthWidgetsTest, TheBarDrawsFromItsFractionClampingOnlyAboveOneAndNaN) {
  struct Case {
    float fraction, stored, fillRight, shineX;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The numbers imply a full width of 308: the fill's right edge is (fraction - 1) * 308 and the
  // shine sits at fraction * 308. At 0.5 that gives -154 and 154. 1.7 is stored back as 1 and NaN
  // as 0, while -0.1 stays as it is and draws past the left end: -1.1 * 308 = -338.8.
  for (const Case& c : {Case{0.5f, 0.5f, -154, 154}, Case{1.7f, 1, 0, 308}, Case{nan, 0, -308, 0},
                        Case{-0.1f, -0.1f, -338.8f, -30.8f}}) {
    SCOPED_TRACE(c.fraction);
    bar->ExpPercentage = c.fraction;
    // The clamped fraction and the geometry are checked after a frame, because the test only
    // assigns the field and calls nothing on the bar.
    driver.Step();
    EXPECT_FLOAT_EQ(bar->ExpPercentage, c.stored);
    EXPECT_NEAR(bar->bar->offsetMax().x, c.fillRight, 1e-3);
    EXPECT_FLOAT_EQ(bar->bar->offsetMax().y, 9);
    EXPECT_NEAR(bar->shining->anchoredPosition().x, c.shineX, 1e-3);
    EXPECT_FLOAT_EQ(bar->shining->anchoredPosition().y, 0);
  }
  bar->ExpPercentage = 0.8f;
  driver.Step();
  // The bar is first drawn at 0.8, so the zeros below can't be left over from an earlier state.
  bar->SetToZero();
  driver.Step();
  EXPECT_FLOAT_EQ(bar->ExpPercentage, 0);
  EXPECT_FLOAT_EQ(bar->bar->offsetMax().x, -308);
  EXPECT_FLOAT_EQ(bar->shining->anchoredPosition().x, 0);
}

TEST_F(GrowthWidgetsTest, TheChangeRowShowsNumbersOrReadyTexts) {
  engine::GameObject* row = Rect("Row", canvas);
  auto* changing = row->AddComponent<UpgradeStatsChangingBar>();
  changing->Icon = Rect("Icon", row)->AddComponent<engine::Image>();
  changing->OriginNum = Rect("Origin", row)->AddComponent<engine::Text>();
  changing->Sign = Rect("Sign", row)->AddComponent<engine::Text>();
  changing->NumChanged = Rect("Change", row)->AddComponent<engine::Text>();
  // The sign is a text of its own and isn't derived from the number: -5 keeps its minus while the
  // sign still reads "+".
  changing->Init(nullptr, 120, -5, "+");
  EXPECT_EQ(changing->OriginNum->text(), "120");
  EXPECT_EQ(changing->NumChanged->text(), "-5");
  EXPECT_EQ(changing->Sign->text(), "+");
  // The overload for ready texts runs on the same row, so it must replace the numbers written
  // above.
  changing->Init(nullptr, "1.5%", "0.2%", "+");
  EXPECT_EQ(changing->OriginNum->text(), "1.5%");
  EXPECT_EQ(changing->NumChanged->text(), "0.2%");
}

TEST_F(GrowthWidgetsTest, TheSkillLevelPreviewShowsTheLevelBandNowAndAfterOnlyForAnOutfitWithASkill) {
  ItemEquipDB::Create();
  // Outfit 301 has a skill and 302 has no SkillId, which is the case that hides the widget.
  ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip", {{{"Id", 301}, {"SkillId", "1_501"}}, {{"Id", 302}}}}});
  engine::GameObject* widget = Rect("SkillStats", canvas);
  auto* stats = widget->AddComponent<UpgradeSkillStats>();
  stats->SkillIcon = Rect("Icon", widget)->AddComponent<engine::Image>();
  stats->CurrentText = Rect("Current", widget)->AddComponent<engine::Text>();
  stats->TargetText = Rect("Target", widget)->AddComponent<engine::Text>();
  stats->sign = Rect("Arrow", widget);
  stats->Init(std::make_shared<EquipItem>(301, 19, 0, 1, 0, 1));
  EXPECT_TRUE(widget->activeSelf());
  // Level 19 shows 2 and level 20 shows 3, which fits level / 10 + 1 in whole numbers. A target in
  // the same band therefore shows no arrow.
  EXPECT_EQ(stats->CurrentText->text(), "2");
  EXPECT_EQ(stats->TargetText->text(), "");
  EXPECT_FALSE(stats->sign->activeSelf());
  stats->UpdateSkillTargetLevel(19);
  EXPECT_FALSE(stats->sign->activeSelf()) << "the same band";
  stats->UpdateSkillTargetLevel(20);
  EXPECT_EQ(stats->TargetText->text(), "3");
  EXPECT_TRUE(stats->sign->activeSelf());

  stats->Init(std::make_shared<EquipItem>(302, 1, 0, 1, 0, 1));
  EXPECT_FALSE(widget->activeSelf()) << "no skill";
  // The marker text proves that an update after an outfit without a skill writes nothing, even for
  // level 40.
  stats->TargetText->text("kept");
  stats->UpdateSkillTargetLevel(40);
  EXPECT_EQ(stats->TargetText->text(), "kept");
  stats->Init(nullptr);
  EXPECT_FALSE(widget->activeSelf());
}

}  // namespace
}  // namespace varel::game
