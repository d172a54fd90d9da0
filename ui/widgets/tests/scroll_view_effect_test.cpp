// The card strip: positions with spacer cards at both ends, and each card's fade, depth and turn by its
// distance from the scroll position.
#include "ui/widgets/scroll_view_effect.h"

#include <cmath>
#include <vector>

#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

class ScrollViewEffectTest : public UiScreen<GameTest> {
 protected:
  // Builds a strip with the given number of cards and steps one frame, so the component has its
  // items and positions when this returns. Each card needs a CanvasGroup because the fade is read
  // from its alpha. A second call builds another strip and points the members at it.
  void Build(int cards) {
    strip = ImageAt("Strip", {540, 960}, {100, 100});
    engine::GameObject* viewport = Rect("Viewport", strip);
    // At least two cards wide, so the content keeps a width even when there are no cards.
    content = Rect("Content", viewport, {0, 0}, {100.0f * std::max(cards, 2), 100});
    content->rectTransform()->anchorMin({0, 0.5f});
    content->rectTransform()->anchorMax({0, 0.5f});
    content->rectTransform()->pivot({0, 0.5f});
    for (int i = 0; i < cards; ++i) {
      engine::GameObject* card = Rect("Card" + std::to_string(i), content, {100.0f * i, 0});
      card->AddComponent<engine::CanvasGroup>();
    }
    scroll = strip->AddComponent<engine::ScrollRect>();
    scroll->content(content->rectTransform());
    scroll->viewport(viewport->rectTransform());
    scroll->vertical = false;
    // Without inertia and with unrestricted movement nothing drifts or springs back, so a position
    // set by a test is still exact after the next frame.
    scroll->inertia = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    effect = strip->AddComponent<ScrollViewEffect>();
    driver.Step();
  }
  float Alpha(int i) const { return effect->items[i]->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); }
  float Depth(int i) const { return effect->items[i]->localPosition().z; }
  // The turn about y, signed.
  float Turn(int i) const {
    // Euler angles are read from 0 to 360, so a turn of -40 comes back as 320 and is shifted down
    // by 360.
    float y = effect->items[i]->rotation().eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }

  engine::GameObject* strip = nullptr;
  engine::GameObject* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  ScrollViewEffect* effect = nullptr;
};

TEST_F(ScrollViewEffectTest, SevenCardsFadeSinkAndTurnByDistance) {
  Build(7);
  EXPECT_EQ(effect->UIGrid.get(), content->transform());
  // The five inner cards share 0 to 1 evenly, (i - 1) / 4 for card i. The end cards are spacers
  // placed at 10, far outside the scroll range, so they stay faded wherever the strip stands.
  EXPECT_EQ(effect->pageArray, (std::vector<float>{10, 0, 0.25f, 0.5f, 0.75f, 1, 10}));
  scroll->horizontalNormalizedPosition(0.5f);
  driver.Step();  // the scroll rect's value-changed event runs SetAlpha
  ASSERT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.5f);
  EXPECT_FLOAT_EQ(Alpha(3), 1);
  EXPECT_FLOAT_EQ(Depth(3), 0);
  EXPECT_NEAR(Turn(3), 0, 1e-3f);
  // These cards sit at 0.25 and 0.75, a distance of 0.25 from the scroll position. That gives half
  // of each effect: alpha 0.5, depth 225 of 450 and a turn of 40 out of 80, with the sign telling
  // the side.
  for (int i : {2, 4}) {
    EXPECT_FLOAT_EQ(Alpha(i), 0.5f) << i;
    EXPECT_FLOAT_EQ(Depth(i), 225) << i;
  }
  EXPECT_NEAR(Turn(4), 40, 1e-3f);
  EXPECT_NEAR(Turn(2), -40, 1e-3f);
  EXPECT_FLOAT_EQ(Alpha(0), 0);
  EXPECT_FLOAT_EQ(Alpha(6), 0);
  // The anchored place is kept.
  EXPECT_FLOAT_EQ(effect->items[4]->gameObject()->rectTransform()->anchoredPosition().x, 400);
}

TEST_F(ScrollViewEffectTest, FewCardsShowOnlyTheSecond) {
  struct Case {
    int cards;
    std::vector<float> positions;
  };
  // With three cards the lone inner card takes position 0, as there is no range to divide. With
  // two the second still does, and a single card is just a spacer. Zero cards must give an empty
  // list.
  for (const Case& c : {Case{3, {10, 0, 10}}, Case{2, {10, 0}}, Case{1, {10}}, Case{0, {}}}) {
    Build(c.cards);
    EXPECT_EQ(effect->pageArray, c.positions) << c.cards;
    for (int i = 0; i < c.cards; ++i) {
      const bool shown = i == 1;
      EXPECT_FLOAT_EQ(Alpha(i), shown ? 1 : 0) << c.cards << " cards, card " << i;
      EXPECT_FLOAT_EQ(Depth(i), shown ? 0 : 450);
      EXPECT_NEAR(Turn(i), shown ? 0 : 80, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace varel::testing
