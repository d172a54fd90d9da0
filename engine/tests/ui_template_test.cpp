#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/tests/ui_support.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

class UiTemplateTest : public varel::testing::UiTest {
 protected:
  static nlohmann::json Fixture() {
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/ui/ShopList.prefab");
    return nlohmann::json::parse(in);
  }
  // What the screen must look like once laid out, whichever way it was built.
  void CheckScreen(GameObject* root) {
    Transform* t = root->transform();
    auto* canvas = root->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 10);
    auto* content = static_cast<RectTransform*>(t->Find("Viewport/Content"));
    ASSERT_NE(content, nullptr);
    // 10 + 120 + 8 + 120 + 8 + two grid rows (100 + 10 + 100) + 10
    EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(content).height, 486);
    auto* item1 = static_cast<RectTransform*>(t->Find("Viewport/Content/Item1"));
    Vector3 corners[4];
    RectTransformUtil::GetWorldCorners(item1, corners);
    // Screen 1080x1920 at scale 1: the content's top is 80 below the screen's top; Item1 is 10+120+8 further.
    EXPECT_NEAR(corners[1].y, 1920 - 80 - 138, 1e-2f);
    EXPECT_NEAR(corners[1].x, 20, 1e-2f);
    EXPECT_NEAR(corners[2].x, 1060, 1e-2f);
    auto* cell4 = static_cast<RectTransform*>(t->Find("Viewport/Content/Grid/Cell4"));
    EXPECT_EQ(cell4->sizeDelta(), (Vector2{200, 100}));
    auto* title = t->Find("Title")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(title->cachedTextGenerator().characterCountVisible(), 8);
    EXPECT_EQ(title->mesh().vertices.size(), 8u * 6 * 2);  // shadowed
    auto* fill = t->Find("Viewport/Content/Item0")->gameObject()->GetComponent<Image>();
    EXPECT_EQ(fill->type(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_NE(t->Find("Viewport")->gameObject()->GetComponent<RectMask2D>(), nullptr);
  }
};

TEST_F(UiTemplateTest, ScreensBuildFromTemplatesAndDumpBack) {
  GameObject* root = templates::Build(Fixture(), "ShopList.prefab", scenes::GetActiveScene());
  ASSERT_NE(root, nullptr);
  driver.Step();
  CheckScreen(root);

  // The dump carries the UI fields (enums by name) and builds the same screen again.
  nlohmann::json dumped = templates::Dump(root);
  Object::DestroyImmediate(root);
  GameObject* again = templates::Build(dumped, "dump", scenes::GetActiveScene());
  driver.Step();
  CheckScreen(again);

  // A copy of the list lays out on its own.
  GameObject* copy = Instantiate(again->transform()->Find("Viewport/Content")->gameObject(),
                                 again->transform()->Find("Viewport"));
  driver.Step();
  EXPECT_FLOAT_EQ(RectTransformUtil::GetRect(copy->rectTransform()).height, 486);
}

}  // namespace
